#include "decode_road/mixer_road.h"

#include <algorithm>
#include <cstring>

namespace zhost {

namespace {

const mixer_module_table* find_mixer(plugin_folder& folder, const char* name, std::string* error) {
  const module_match match = folder.find_module(MODULE_TYPE_MIXER, name);
  if (!match) {
    *error = std::string("no mixer function ") + name + " in " + folder.directory();
    return nullptr;
  }
  return match.table<mixer_module_table>();
}

}  // namespace

std::unique_ptr<mixer_road> mixer_road::open(plugin_folder& folder, const mixer_settings& settings,
                                             std::string* error) {
  const mixer_module_table* bass = find_mixer(folder, "MxToneBass", error);
  const mixer_module_table* treble = bass ? find_mixer(folder, "MxToneHigh", error) : nullptr;
  const mixer_module_table* loudness = treble ? find_mixer(folder, "MxToneLoud", error) : nullptr;
  if (loudness == nullptr) return nullptr;
  if (!bass->mixer_init || !bass->mixer_process_int || !bass->mixer_process_float || !bass->mixer_is_active) {
    *error = "MxToneBass lacks its init, process or is-active function";
    return nullptr;
  }
  std::unique_ptr<mixer_road> road(new mixer_road());
  road->bass_ = bass;
  road->info_.bass = bass->centre_value;
  road->info_.treble = treble->centre_value;
  if (bass->mixer_init(&road->info_, 0) != 1) {
    *error = "mixer_init type 0 failed";
    road->bass_ = nullptr;  // nothing to destroy
    return nullptr;
  }
  if (settings.bass) bass->mixer_set_value(&road->info_, MIXER_SET_ABSOLUTE, *settings.bass);
  if (settings.treble) treble->mixer_set_value(&road->info_, MIXER_SET_ABSOLUTE, *settings.treble);
  if (settings.loudness) loudness->mixer_set_value(&road->info_, MIXER_SET_STEP, 1);
  return road;
}

mixer_road::~mixer_road() {
  if (bass_) bass_->mixer_init(&info_, 16);
}

void mixer_road::start_stream(uint32_t sample_rate, const pcm_layout& format, bool stream_start) {
  const bool new_format = sample_rate != info_.sample_rate || format.channels != info_.channels;
  info_.sample_rate = sample_rate;
  info_.channels = static_cast<uint8_t>(format.channels);
  if (stream_start || !started_) {
    bass_->mixer_init(&info_, 2);
    pending_.clear();
    fed_frames_ = input_frames_ = 0;
  } else if (new_format) {
    bass_->mixer_init(&info_, 1);
  }
  started_ = true;
  format_ = format;
  active_ = bass_->mixer_is_active(&info_) != 0;
}

// One block of block_frames from the front of pending_ through the mixer functions; of what
// comes back, the frames past the delay (and, while draining, before the input's end) are kept.
void mixer_road::run_block(bool draining) {
  const uint32_t sample_bytes = format_.bits / 8;
  const size_t block_bytes = size_t{block_frames} * format_.frame_bytes();
  const size_t count = size_t{block_frames} * format_.channels;
  room_.resize(count);
  std::memcpy(room_.data(), pending_.data(), block_bytes);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(block_bytes));
  info_.pcm_buffer = room_.data();
  info_.pcm_count = static_cast<uint32_t>(count);
  info_.bytes_per_sample = static_cast<uint8_t>(sample_bytes);
  if (format_.is_float) {
    bass_->mixer_process_float(&info_);
  } else {
    bass_->mixer_process_int(&info_);
  }
  const uint64_t first = fed_frames_;
  fed_frames_ += block_frames;
  if (info_.pcm_count == 0) return;  // the start-up skip, inside the delay
  const uint64_t end = draining ? std::min(fed_frames_, delay_frames + input_frames_) : fed_frames_;
  const uint64_t from = std::max(first, delay_frames);
  if (end <= from) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(room_.data());
  out_.insert(out_.end(), bytes + (from - first) * format_.frame_bytes(), bytes + (end - first) * format_.frame_bytes());
}

std::span<uint8_t> mixer_road::process(std::span<const uint8_t> block, uint32_t sample_rate, const pcm_layout& format,
                                       bool stream_start) {
  start_stream(sample_rate, format, stream_start);
  out_.clear();
  if (!active_ || format.frame_bytes() == 0) {
    out_.assign(block.begin(), block.end());
    return out_;
  }
  const size_t frames = block.size() / format.frame_bytes();
  pending_.insert(pending_.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(frames * format.frame_bytes()));
  input_frames_ += frames;
  while (pending_.size() >= size_t{block_frames} * format.frame_bytes()) run_block(false);
  return out_;
}

std::span<uint8_t> mixer_road::drain() {
  out_.clear();
  if (!started_ || !active_ || format_.frame_bytes() == 0 || input_frames_ == 0) return out_;
  // Silence behind the input until every frame of it has come out; 8-bit samples are unsigned.
  const uint8_t silence = !format_.is_float && format_.bits == 8 ? 0x80 : 0;
  const size_t block_bytes = size_t{block_frames} * format_.frame_bytes();
  while (fed_frames_ < delay_frames + input_frames_) {
    pending_.resize(block_bytes, silence);
    run_block(true);
  }
  pending_.clear();
  fed_frames_ = input_frames_ = 0;
  started_ = false;  // the next block starts a stream
  return out_;
}

}  // namespace zhost
