// zhost decode's road for a file that an infile module opens: in_open, then the PCM the module
// renders, one in_read per step, into an integer WAV of the module's bits_per_sample (or the
// samples as rendered with --raw), and in_close. The format text and the title go to stderr.
#ifndef ZHOST_INFILE_DECODE_H
#define ZHOST_INFILE_DECODE_H

#include <memory>
#include <string>

#include "decode_road/channel_mode.h"
#include "decode_road/decode_request.h"
#include "decode_road/infile_stream.h"
#include "decode_road/mixer_road.h"
#include "formats/wav_writer.h"

namespace zhost {

class infile_decode {
 public:
  // With a mixer, the rendered PCM goes through the tone controls on its way to the output.
  infile_decode(const infile_module_table& table, const decode_request& request, const decode_options& options,
                mixer_road* mixer = nullptr);

  // in_open, the seek, the output file; false when anything failed (it has said why). A module
  // that hands a compressed stream instead is only opened: see handed_stream().
  bool start();
  // The opened infile, for the decoder module of its codec, when it hands a stream; the road
  // then has nothing more to do.
  std::unique_ptr<infile_stream> handed_stream();
  // One in_read into the output; false once nothing more comes.
  bool step();
  // in_close and the output completed; false when the road failed anywhere.
  bool finish();

 private:
  bool fail(const std::string& line);
  // The road fails with its line said elsewhere: when OUT failed, by finish(), which names it
  // with the reason.
  bool stop_failed();
  void say(const std::string& line) const;

  decode_request request_;
  decode_options options_;
  std::unique_ptr<infile_stream> stream_;
  audio_file_writer writer_;
  bool failed_ = false;
  mixer_road* mixer_;
  bool stream_start_ = true;
  channel_mode_reduction reduction_;  // the player's channel mode on rendered PCM
};

}  // namespace zhost

#endif
