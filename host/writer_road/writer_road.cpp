/*
 * Runs one conversion from a pcm_input through a writer module to its file. The aui is the shared
 * state: it is filled with the source's form, the writer may change it at out_reopen, and what it
 * then holds decides the rate, sample form and channels to deliver. Blocks are read in the
 * source's channel count, mixed if the job has a mixer, reduced and written. The order matters:
 * name check, replace setting, out_clear, out_reopen, blocks, out_close. Once the open has
 * succeeded, each return comes after an out_close.
 */
#include "writer_road/writer_road.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "services/file_services.h"
#include "services/path_translation.h"
#include "services/service_table.h"
#include "writer_road/resampled_input.h"
#include "writer_road/writer_output_checks.h"
#include "writer_road/writer_passthrough.h"

namespace zhost {

namespace {

constexpr std::size_t DEFAULT_BLOCK_FRAMES = 4096;
constexpr uint64_t PROGRESS_FROM_SECONDS = 30;

// The pointer is borrowed from the job's tags, so they must outlive the writer's use of it; a
// missing tag becomes null.
const char* text_or_null(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

// What the player tells a writer about the PCM it has.
void describe_source(aui& output, const pcm_layout& source) {
  // For floats the bits field carries the scale and not the width; writer_layout() reads it back
  // the same way.
  if (source.is_float) {
    output.sample_format = SAMPLE_FORMAT_FLOAT;
    output.bytes_per_sample = 4;
    output.bits_per_sample = static_cast<uint8_t>(source.scale_bits);
  } else {
    output.sample_format = SAMPLE_FORMAT_INTEGER;
    output.bytes_per_sample = static_cast<uint8_t>(source.bits / 8);
    output.bits_per_sample = static_cast<uint8_t>(source.bits);
  }
}

class progress_meter {
 public:
  progress_meter(bool wanted, uint64_t total_frames, uint32_t rate)
      : total_(total_frames), on_(wanted && rate != 0 && total_frames / rate >= PROGRESS_FROM_SECONDS) {}
  void advance(uint64_t frames) {
    done_ += frames;
    // This return also guards the division: on_ needs at least 30 seconds of frames, so total_ is
    // not 0 below.
    if (!on_) return;
    // 750000 of 3000000 frames give 7500000 / 3000000 = 2, shown as 20%. A block that passes
    // several tenths prints only the last.
    const unsigned tenth = static_cast<unsigned>(done_ * 10 / total_);
    if (tenth <= shown_ || tenth > 10) return;
    shown_ = tenth;
    std::fprintf(stderr, "zhost convert: %u%%\n", tenth * 10);
  }

 private:
  uint64_t total_;
  uint64_t done_ = 0;
  unsigned shown_ = 0;
  bool on_;
};

}  // namespace

int run_writer_road(const output_module_table& writer, const writer_job& job, pcm_input& input,
                    writer_delivery* delivery) {
  const pcm_layout source = input.layout();
  // Kept in a named string because entry.source_path points into it until the writer is closed.
  const std::string dos_source = dos_path_from_host(job.input_path);

  pei entry{};
  entry.source_path = dos_source.c_str();
  entry.play_time_s = input.sample_rate() != 0 ? static_cast<uint32_t>(input.total_frames() / input.sample_rate()) : 0;
  entry.title_text = text_or_null(job.tags.title);
  entry.artist_text = text_or_null(job.tags.artist);
  entry.album_text = text_or_null(job.tags.album);
  entry.year_text = text_or_null(job.tags.year);
  entry.comment_text = text_or_null(job.tags.comment);
  entry.genre_text = text_or_null(job.tags.genre);
  entry.track_text = text_or_null(job.tags.track);
  entry_holder holder{};
  holder.entry_pei = &entry;

  aui output{};
  output.sample_rate = input.sample_rate();
  output.channels = static_cast<uint8_t>(source.channels);
  output.writer_options = static_cast<uint8_t>((job.tags_on ? WRITER_OPTION_TAGS : 0u) |
                                               (job.numbered ? WRITER_OPTION_FLAC_NAMING : 0u));
  output.holder = &holder;
  output.entry = &entry;
  describe_source(output, source);
  if (job.passthrough) output.input_flags |= INPUT_FLAG_COMPRESSED;

  // The player never lets a writer create the file it is reading.
  register_input_file(job.input_path);
  // Reads the entry and the writer options from the aui, so both must be filled by now.
  if (!job.replace_existing && output_name_taken(writer, job.writer_name, output)) return 1;
  files::set_replace_existing(job.replace_existing);
  writer.out_clear(&output);
  if (writer.out_reopen(&output) != 0) return 1;
  // A first figure, which stands for pass-through; the PCM way replaces it after the loop.
  if (delivery) *delivery = {input.total_frames(), input.sample_rate()};
  if (job.passthrough) return store_compressed_frames(writer, output, input);
  say_dropped_channels(job.writer_name, source.channels, output.channels);

  const pcm_layout target = writer_layout(output.sample_format, output.bits_per_sample, output.channels);
  std::unique_ptr<pcm_input> resampled;
  if (output.sample_rate != input.sample_rate()) {
    resampled = resample_for_writer(input, output.sample_rate, target);
    if (!resampled) {
      writer.out_close(&output);
      return 1;
    }
  }
  pcm_input& delivering = resampled ? *resampled : input;
  // A 24-bit input can go out as 24-bit, 16-bit or float; a request for 8-bit or 32-bit integers
  // is refused.
  if (!target.is_float && target.bits != 16 && target.bits != source.bits) {
    std::fprintf(stderr, "zhost convert: the writer asked for %u-bit integers; zhost delivers 16-bit or the input's %u\n",
                 target.bits, source.bits);
    writer.out_close(&output);
    return 1;
  }
  // Blocks keep the source's channel count until after the mixer, so this differs from the target
  // in its channels alone.
  pcm_layout delivered = target;
  delivered.channels = source.channels;
  std::size_t block_frames = DEFAULT_BLOCK_FRAMES;
  if (writer.out_buffer_bytes != nullptr && target.frame_bytes() != 0) {
    // A 4608-byte buffer and 4-byte frames make blocks of 1152 frames. The floor of 1 below
    // matters, as a read of 0 frames would end the loop at once.
    block_frames = writer.out_buffer_bytes(&output) / target.frame_bytes();
    if (block_frames == 0) block_frames = 1;
  }

  progress_meter progress(true, input.total_frames(), input.sample_rate());
  // A writer's only way to tell of a fault once it is writing is a host_message line.
  const unsigned lines_before_writing = message_lines_shown();
  uint64_t delivered_frames = 0;
  bool first_block = true;
  for (;;) {
    std::span<uint8_t> block = delivering.read(delivered, block_frames);
    const std::size_t frames = delivered.frame_bytes() != 0 ? block.size() / delivered.frame_bytes() : 0;
    if (frames == 0) break;
    if (job.mixer) block = job.mixer->process(block, delivering.sample_rate(), delivered, first_block);
    first_block = false;
    block = reduce_channels(block, block.size() / delivered.frame_bytes(), source.channels, target);
    if (!block.empty()) writer.out_write(&output, block.data(), static_cast<uint32_t>(block.size()));
    progress.advance(frames);
    delivered_frames += frames;
  }
  // The frames are counted after any resampling, so they go with the writer's rate and not the
  // input's.
  if (delivery) *delivery = {delivered_frames, output.sample_rate};
  writer.out_close(&output);
  // Compared after out_close, so that a message shown while closing counts too.
  if (message_lines_shown() != lines_before_writing) {
    std::fprintf(stderr, "zhost convert: %s reported a fault while writing; its file may be incomplete\n",
                 job.writer_name.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zhost
