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
#include "formats/tag_fields.h"
#include "writer_road/pcm_input.h"
#include "writer_road/writer_output_checks.h"

namespace zhost {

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

// Runs the whole road; 0 when the file was written, else non-zero (the writer has said why
// through host_message, or zhost explains on stderr).
int run_writer_road(const output_module_table& writer, const writer_job& job, pcm_input& input,
                    writer_delivery* delivery = nullptr);

}  // namespace zhost

#endif
