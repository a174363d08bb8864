/*
 * Works out and reports what stands in the way of a writer's output, what is lost in it, and what
 * was written. output_name_taken composes the writer's file name beforehand and looks for it on
 * disk. The two reports at the end walk the same list, files::created_files(): one names the
 * failures on stderr, the other the results on stdout.
 */
#include "writer_road/writer_output_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/numbered_name.h"
#include "common/text_path.h"
#include "common/writer_name.h"
#include "services/file_services.h"

namespace zhost {

bool output_name_taken(const output_module_table& writer, const std::string& writer_name, const aui& output) {
  const pei& entry = *output.entry;
  // Each case in which no name can be worked out answers false, which leaves the matter to the
  // writer's own open.
  if (writer.out_extension == nullptr) return false;
  zintaro::writer_name name;
  // Only the FLAC writer names its files by number, and only for an entry with an artist or title.
  const bool numbered = writer_name == "FLAC" && (output.writer_options & WRITER_OPTION_FLAC_NAMING) != 0 &&
                        (entry.artist_text != nullptr || entry.title_text != nullptr);
  zintaro::numbered_name_state fresh;
  const bool fits = numbered ? zintaro::compose_numbered_name(entry, fresh, name) : name.assign_stem(entry.source_path);
  if (!fits) return false;
  name.append(".");
  name.append(writer.out_extension);
  // A name equal to the source's is the writer's to refuse.
  if (!name.usable() || text_compare_nocase(name.text(), entry.source_path) == 0) return false;
  const std::string path = files::host_path_of(name.text());
  struct stat status {};
  // lstat does not follow links, so a link whose target is gone also counts as taken. A failed
  // lookup of any kind counts as free.
  if (::lstat(path.c_str(), &status) != 0) return false;
  std::fprintf(stderr, "zhost: %s exists; --force replaces it\n", path.c_str());
  return true;
}

void say_dropped_channels(const std::string& writer_name, uint32_t input_channels, uint32_t writer_channels) {
  if (writer_channels == 0 || writer_channels >= input_channels) return;
  if (writer_channels == 1)
    std::fprintf(stderr, "zhost: %s takes 1 channel: channels 1 and 2 are mixed", writer_name.c_str());
  else
    std::fprintf(stderr, "zhost: %s takes at most %u channels", writer_name.c_str(), writer_channels);
  // With 2 input channels and 1 taken this is 3, past the last input channel, so the second part
  // of the line is left out.
  const uint32_t first_dropped = writer_channels == 1 ? 3 : writer_channels + 1;
  if (first_dropped <= input_channels)
    std::fprintf(stderr, "%schannels %u to %u are dropped", writer_channels == 1 ? ", " : ": ", first_dropped,
                 input_channels);
  std::fprintf(stderr, "\n");
}

bool say_failed_files() {
  bool failed = false;
  for (const files::created_file& file : files::created_files()) {
    // The loop goes on after a failure, so that each failed file gets its line.
    if (file.error == 0) continue;
    failed = true;
    if (!file.created && file.error == EEXIST)
      std::fprintf(stderr, "zhost: %s exists; --force replaces it\n", file.path.c_str());
    else if (!file.created)
      std::fprintf(stderr, "zhost: cannot create %s: %s\n", file.path.c_str(), std::strerror(file.error));
    else
      std::fprintf(stderr, "zhost: writing %s failed: %s\n", file.path.c_str(), std::strerror(file.error));
  }
  return failed;
}

void say_written_files(const writer_delivery& delivery) {
  const double seconds = delivery.sample_rate ? static_cast<double>(delivery.frames) / delivery.sample_rate : 0.0;
  for (const files::created_file& file : files::created_files()) {
    struct stat status {};
    // A file that cannot be looked up is listed with 0 bytes. The seconds are those of the whole
    // delivery, the same for each file: 441000 frames at 44100 Hz print 10.0.
    const long long bytes = ::stat(file.path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    std::printf("%s: %lld bytes, %.1f s of audio\n", file.path.c_str(), bytes, seconds);
  }
}

}  // namespace zhost
