/*
 * Opens a file through an infile module and gathers all its PCM in memory, or gives back the
 * opened infile when it hands a compressed stream. Every throw after the open leaves through the
 * stream's destructor, so in_close still runs.
 */
#include "decode_road/infile_render.h"

#include <cstdio>
#include <stdexcept>

#include "decode_road/infile_stream.h"

namespace zhost {

infile_render render_infile(const infile_module_table& table, const std::string& path) {
  // Held on the heap so that ownership can pass to the caller, still open, in the handed case.
  auto opened_stream = std::make_unique<infile_stream>(table, path);
  infile_stream& stream = *opened_stream;
  if (const int32_t opened = stream.open(); opened != MODULE_OK)
    throw std::runtime_error(path + ": in_open returned " + std::to_string(opened));
  infile_render rendered;
  if (stream.hands_stream()) {
    rendered.handed = std::move(opened_stream);
    return rendered;
  }
  const uint32_t bits = stream.bytes_per_sample() * 8;
  if (stream.audio().sample_rate == 0 || stream.output_channels() == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    throw std::runtime_error(path + ": in_open reported no usable PCM form");

  rendered.title = stream.title();
  rendered.audio.sample_rate = stream.audio().sample_rate;
  rendered.audio.channels = stream.output_channels();
  rendered.audio.bits_per_sample = bits;
  for (infile_step step = stream.read();; step = stream.read()) {
    if (step.result != MODULE_OK && step.result != MODULE_ERR_NO_DATA)
      throw std::runtime_error(path + ": in_read returned " + std::to_string(step.result));
    // Copied at once because the next read() renders into the same buffer. The bytes of the ending
    // step are kept too, so the end is tested only afterwards.
    rendered.audio.data.insert(rendered.audio.data.end(), step.data, step.data + step.bytes);
    if (step.end) break;
  }
  // Closed before the faults are printed, since closing can add one.
  stream.close();
  for (const std::string& fault : stream.faults()) std::fprintf(stderr, "zhost convert: infile module fault: %s\n", fault.c_str());
  // Whole frames only: a module that stopped mid-frame leaves no partial sample behind.
  const size_t frame_bytes = size_t{rendered.audio.channels} * (bits / 8);
  // With 16-bit stereo a frame is 4 bytes, so 1003 bytes are cut to 1000.
  rendered.audio.data.resize(rendered.audio.data.size() / frame_bytes * frame_bytes);
  return rendered;
}

}  // namespace zhost
