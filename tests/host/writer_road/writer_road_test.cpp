// The writer road's verdict: once a writer is writing, a host_message line is the only way it
// can tell of a fault, so a line then fails the road; lines at the open do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boundary/host_services.h"
#include "services/service_table.h"
#include "writer_road/writer_road.h"

namespace {

using namespace zhost;

// A second of silent 16-bit stereo at 8 kHz.
class silent_input : public pcm_input {
 public:
  pcm_layout layout() const override { return {2, 16, false, 1}; }
  uint32_t sample_rate() const override { return 8000; }
  uint64_t total_frames() const override { return 8000; }
  std::span<uint8_t> read(const pcm_layout& target, std::size_t max_frames) override {
    const std::size_t count = std::min<std::size_t>(max_frames, 8000 - next_);
    next_ += count;
    block_.assign(count * target.frame_bytes(), 0);
    return block_;
  }

 private:
  std::size_t next_ = 0;
  std::vector<uint8_t> block_;
};

// A writer that stores nothing and says one line at the step the test names.
enum class say_at { nowhere, open, fifth_write, close };
say_at speaking_step = say_at::nowhere;
int writes = 0;

void say(say_at step) {
  if (step == speaking_step) host_services()->host_message("writer fault");
}
int32_t clear(aui*) { return 1; }
int32_t reopen(aui* output) {
  writes = 0;
  output->sample_format = SAMPLE_FORMAT_FLOAT;
  output->bits_per_sample = 16;
  say(say_at::open);
  return 0;
}
void write(aui*, const void*, uint32_t) {
  if (++writes == 5) say(say_at::fifth_write);
}
void close(aui*) { say(say_at::close); }
uint32_t buffer_bytes(aui*) { return 576 * 2 * 4; }

const output_module_table speaking_writer = {
    "TST", 0x51, nullptr, clear, clear, nullptr, nullptr, nullptr, close, reopen, write, buffer_bytes, {},
};

TEST(WriterRoad, LineWhileWritingFailsTheRoadLinesAtTheOpenDoNot) {
  const struct {
    say_at step;
    int road;
  } cases[] = {{say_at::nowhere, 0}, {say_at::open, 0}, {say_at::fifth_write, 1}, {say_at::close, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    speaking_step = c.step;
    message_capture lines;
    writer_job job;
    job.input_path = "IN.WAV";
    job.writer_name = "TST";
    silent_input input;
    EXPECT_EQ(run_writer_road(speaking_writer, job, input), c.road);
    EXPECT_GT(writes, 5) << "every block reached the writer";
    EXPECT_EQ(lines.lines().size(), c.step == say_at::nowhere ? 0u : 1u);
  }
}

}  // namespace
