// Helpers of the WavPack writer tests: WAV files built from given bytes, and
// the verdicts of the independent WavPack tools on what the writer made.
#ifndef ZINTARO_TESTS_ENC_HYBRID_SUPPORT_H
#define ZINTARO_TESTS_ENC_HYBRID_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/shell_files.h"
#include "writer/test_folder.h"

namespace zintaro::test {

namespace fs = std::filesystem;
using test_support::command_result;
using test_support::quoted;
using test_support::read_file;
using test_support::run_command;
using test_support::tool_available;
using test_support::write_file;

inline void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline uint32_t get_le32(const std::vector<uint8_t>& in, std::size_t at) {
  return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}

// A plain RIFF WAVE file: format tag 1 (integers) or 3 (floats) around the given sample bytes.
inline std::vector<uint8_t> wav_file(uint32_t format_tag, uint32_t bits, uint32_t channels, uint32_t rate,
                                     const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  const uint32_t block_align = channels * bits / 8;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put_le(out, static_cast<uint32_t>(36 + data.size()), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_le(out, 16, 4);
  put_le(out, format_tag, 2);
  put_le(out, channels, 2);
  put_le(out, rate, 4);
  put_le(out, rate * block_align, 4);
  put_le(out, block_align, 2);
  put_le(out, bits, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put_le(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// The total sample count that the first block of a WavPack file states (0xFFFFFFFF: unknown).
inline uint32_t first_block_total(const std::vector<uint8_t>& file) {
  return file.size() >= 32 ? get_le32(file, 12) : 0;
}

inline int block_count(const std::vector<uint8_t>& file) {
  int count = 0;
  for (std::size_t at = 0; at + 8 <= file.size(); at += 8 + get_le32(file, at + 4)) {
    if (file[at] != 'w' || file[at + 1] != 'v' || file[at + 2] != 'p' || file[at + 3] != 'k') break;
    ++count;
  }
  return count;
}

// The fields of `wvunpack -f`: rate, bits, int or float, channels, channel mask, samples, MD5,
// encoder version, mode bits, name.
inline std::vector<std::string> wv_info(const fs::path& file) {
  const command_result info = run_command("wvunpack -f " + quoted(file.string()));
  std::vector<std::string> fields;
  std::stringstream line(info.output.substr(0, info.output.find('\n')));
  for (std::string field; std::getline(line, field, ';');) fields.push_back(field);
  return fields;
}

inline long wv_mode(const fs::path& file) {
  const std::vector<std::string> fields = wv_info(file);
  return fields.size() > 8 ? std::stol(fields[8], nullptr, 16) : -1;
}

// wvunpack's modes (its -f field 9).
inline constexpr long WV_MODE_LOSSLESS = 0x2, WV_MODE_HYBRID = 0x4, WV_MODE_HIGH = 0x20, WV_MODE_FAST = 0x40,
                      WV_MODE_EXTRA = 0x80, WV_MODE_VERY_HIGH = 0x400, WV_MODE_XMODE = 0x7000;

// `wvunpack -v` (and -m: the stored MD5 checked against the decoded audio) must pass.
inline std::string wv_verify_failure(const fs::path& file, bool md5 = false) {
  const command_result verified = run_command("wvunpack -q " + std::string(md5 ? "-vm " : "-v ") + quoted(file.string()));
  if (verified.status != 0) return "wvunpack -v: " + verified.output;
  if (md5 && verified.output.find("unpacked md5") == std::string::npos) return "no MD5 checked: " + verified.output;
  return {};
}

// The file decoded by wvunpack into a WAV file beside it; empty when it failed.
inline std::vector<uint8_t> wv_decode(const fs::path& file) {
  const fs::path out = fs::path(file).replace_extension(".out.wav");
  const command_result decoded =
      run_command("wvunpack -q -y " + quoted(file.string()) + " -o " + quoted(out.string()));
  EXPECT_EQ(decoded.status, 0) << decoded.output;
  return read_file(out);
}

inline std::string md5_hex(const fs::path& file) {
  const command_result sum = run_command("md5sum " + quoted(file.string()));
  return sum.output.substr(0, 32);
}

}  // namespace zintaro::test

#endif
