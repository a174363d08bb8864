// The test material folder beside the checkout (ZINTARO_SHARED_DIR): conformance streams, the
// standard's table files and recorded music that no one here made. A user's clone has none, so a
// test that needs it checks first and skips with one line naming the missing folder; test.sh
// counts those skips by their reason.
#ifndef ZINTARO_TESTS_SUPPORT_TEST_MATERIAL_H
#define ZINTARO_TESTS_SUPPORT_TEST_MATERIAL_H

#include <filesystem>
#include <string>

namespace test_support {

// A path inside the material folder, e.g. material_path("conformance/mpeg-audio").
inline std::string material_path(const std::string& relative) {
  return (std::filesystem::path(ZINTARO_SHARED_DIR) / relative).lexically_normal().string();
}

// Empty when the folder is there; otherwise the skip line, naming the material folder itself
// when that is what is missing.
inline std::string material_missing(const std::string& relative) {
  const std::string root = material_path("");
  std::string missing;
  if (!std::filesystem::is_directory(root))
    missing = root.ends_with('/') && root.size() > 1 ? root.substr(0, root.size() - 1) : root;
  else if (!std::filesystem::exists(material_path(relative)))
    missing = material_path(relative);
  return missing.empty() ? missing : "test material folder " + missing + " not found";
}

}  // namespace test_support

// Skips the running test when the material folder (or the part of it named) is absent.
#define SKIP_WITHOUT_MATERIAL(relative)                                                      \
  do {                                                                                       \
    const std::string zintaro_missing_material = test_support::material_missing(relative);   \
    if (!zintaro_missing_material.empty()) GTEST_SKIP() << zintaro_missing_material;          \
  } while (false)

#endif
