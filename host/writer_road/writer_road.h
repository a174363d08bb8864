// zhost's writer road: what the player does when it writes what it plays through a disk
// writer. It fills the aui and pei, calls out_clear, out_reopen, out_write in blocks and
// out_close, converting the PCM to the form the writer asked for.
#ifndef ZHOST_WRITER_ROAD_H
#define ZHOST_WRITER_ROAD_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "boundary/writer.h"
#include "decode_road/mixer_road.h"
#include "writer_road/writer_pcm.h"

namespace zhost {

struct writer_tags {
  std::optional<std::string> title, artist, album, year, comment, genre, track;
};

// Where the PCM comes from: a WAV file or a decoder.
class pcm_input {
 public:
  virtual ~pcm_input() = default;
  virtual pcm_layout layout() const = 0;
  virtual uint32_t sample_rate() const = 0;
  virtual uint64_t total_frames() const = 0;  // 0 when not known ahead
  // Up to max_frames frames in the target's sample form, with all of the input's channels, in
  // a buffer of the input's that stays valid until the next call; no frames at the end.
  // Integer targets are 16-bit or the input's own width.
  virtual std::span<uint8_t> read(const pcm_layout& target, std::size_t max_frames) = 0;
  // The next compressed frame as stored, empty at the end; only a pass-through input has them.
  virtual std::span<const uint8_t> read_compressed() { return {}; }
  // The tags the input carries (UTF-8), for those the command line does not give.
  virtual writer_tags tags() const { return {}; }
};

struct writer_job {
  std::string input_path;  // as given; handed to the writer in DOS form
  writer_tags tags;
  bool tags_on = true;
  bool numbered = false;
  mixer_road* mixer = nullptr;  // the tone controls, applied to each block before the writer
  bool passthrough = false;  // the input's compressed frames go to the writer unchanged
  std::string writer_name;   // the output module's, for zhost's own lines
  bool replace_existing = true;  // false: an output file that exists already is left alone
};

// What went to the writer: frames at its sample rate.
struct writer_delivery {
  uint64_t frames = 0;
  uint32_t sample_rate = 0;
};

// Runs the whole road; 0 when the file was written, else non-zero (the writer has said why
// through host_message, or zhost explains on stderr).
int run_writer_road(const output_module_table& writer, const writer_job& job, pcm_input& input,
                    writer_delivery* delivery = nullptr);

}  // namespace zhost

#endif
