// libFuzzer target over the tracker-module infile, driven as the player drives it through the
// stand-in's infile road: the bytes become a real file that the module reaches only through
// the player's file callbacks; in_open, reads, a seek, the title, more reads, in_close. The
// first two input bytes choose the PCM block and the seek target; the rest is the file.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decode_road/infile_stream.h"
#include "libmodplug_leak.h"
#include "tracker_module.h"

namespace {

// One file in the temporary folder, rewritten for every input.
const std::string& input_path() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/tracker_fuzz_XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) std::abort();
    ::close(fd);
    return pattern;
  }();
  return path;
}

void write_input(const uint8_t* data, size_t size) {
  const int fd = ::open(input_path().c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<size_t>(put);
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 2) return 0;
  const uint8_t shape = input[0], seek = input[1];
  write_input(input + 2, size - 2);
  const uint32_t block = 1 + (static_cast<uint32_t>(shape & 0x3F) << 8);  // 1 .. 16129 bytes per read
  zhost::infile_stream stream(tracker_table, input_path(), block);
  if (stream.open() == MODULE_OK) {
    for (int i = 0; i < 8 && !stream.read().end; ++i) {
    }
    if (shape & 0x40) stream.seek_ms(static_cast<uint64_t>(stream.info().play_time_ms) * seek / 255);
    stream.title();
    for (int i = 0; i < 8 && !stream.read().end; ++i) {
    }
  }
  stream.close();
  if (!stream.faults().empty()) __builtin_trap();  // past pcm_buffer, a count beyond it, the file left open
  return 0;
}
