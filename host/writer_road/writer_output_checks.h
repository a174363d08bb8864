// What zhost checks and says around a writer's output, so that nothing is replaced by surprise
// and no failure passes for success: an output name that is taken, channels the writer does not
// take, and what became of the files it created.
#ifndef ZHOST_WRITER_OUTPUT_CHECKS_H
#define ZHOST_WRITER_OUTPUT_CHECKS_H

#include <cstdint>
#include <string>

#include "boundary/writer.h"

namespace zhost {

// What went to the writer: frames at its sample rate.
struct writer_delivery {
  uint64_t frames = 0;
  uint32_t sample_rate = 0;
};

// True, and one line saying so, when the file the writer will create for the entry exists
// already in the player's current folder: the source's stem and the writer's extension, or the
// FLAC writer's numbered name as a freshly loaded writer counts it.
bool output_name_taken(const output_module_table& writer, const std::string& writer_name, const aui& output);

// One line when the writer took fewer channels at its open than the input has.
void say_dropped_channels(const std::string& writer_name, uint32_t input_channels, uint32_t writer_channels);

// After the road: one line for each created file that could not be created, written or closed;
// true when there was any.
bool say_failed_files();
// When all went well: one line with each file's name, its size and the seconds of audio in it.
void say_written_files(const writer_delivery& delivery);

}  // namespace zhost

#endif
