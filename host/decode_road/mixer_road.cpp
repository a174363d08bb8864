/*
 * Copies each PCM block into a buffer of its own and has the bass module's process function change
 * it there. One mixer_info carries the control values, the current format and the buffer to every
 * mixer call, so the settings made in open() act on all later blocks.
 */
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
  // Each lookup runs only if the one before succeeded, so the error names the first function that
  // is missing and one test of loudness covers all three.
  const mixer_module_table* treble = bass ? find_mixer(folder, "MxToneHigh", error) : nullptr;
  const mixer_module_table* loudness = treble ? find_mixer(folder, "MxToneLoud", error) : nullptr;
  if (loudness == nullptr) return nullptr;
  if (!bass->mixer_init || !bass->mixer_process_int || !bass->mixer_process_float || !bass->mixer_is_active) {
    *error = "MxToneBass lacks its init, process or is-active function";
    return nullptr;
  }
  std::unique_ptr<mixer_road> road(new mixer_road());
  road->bass_ = bass;
  // Both controls start at the centre their module names, before the init sees them; a setting the
  // caller left out stays there.
  road->info_.bass = bass->centre_value;
  road->info_.treble = treble->centre_value;
  if (bass->mixer_init(&road->info_, 0) != 1) {
    *error = "mixer_init type 0 failed";
    // The destructor runs the type 16 call only when bass_ is set, so a failed init is not
    // followed by it.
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

std::span<uint8_t> mixer_road::process(std::span<const uint8_t> block, uint32_t sample_rate, const pcm_layout& format,
                                       bool stream_start) {
  const uint32_t sample_bytes = format.bits / 8;
  const size_t count = sample_bytes ? block.size() / sample_bytes : 0;
  // One float of room per sample whatever the input size: 3072 bytes of 24-bit PCM are 1024
  // samples and get 4096 bytes, of which the copy fills the first 3072.
  room_.resize(count);
  std::memcpy(room_.data(), block.data(), count * sample_bytes);
  auto* bytes = reinterpret_cast<uint8_t*>(room_.data());
  // Compared before info_ takes the new values, or a change would never be seen.
  const bool new_format = sample_rate != info_.sample_rate || format.channels != info_.channels;
  info_.sample_rate = sample_rate;
  info_.channels = static_cast<uint8_t>(format.channels);
  // The first block counts as a stream start even if the caller does not say so. A start takes
  // precedence over a format change, so a block gets one init at most.
  if (stream_start || !started_) {
    bass_->mixer_init(&info_, 2);
  } else if (new_format) {
    bass_->mixer_init(&info_, 1);
  }
  started_ = true;
  // The inits above run even when the mixer is inactive; the block then goes back as an unchanged
  // copy.
  if (!bass_->mixer_is_active(&info_)) return {bytes, count * sample_bytes};
  info_.pcm_buffer = room_.data();
  info_.pcm_count = static_cast<uint32_t>(count);
  info_.bytes_per_sample = static_cast<uint8_t>(sample_bytes);
  if (format.is_float) {
    bass_->mixer_process_float(&info_);
  } else {
    bass_->mixer_process_int(&info_);
  }
  // The mixer reports through pcm_count how many samples it hands back: 0 gives an empty span, and
  // a count above the input is cut to it.
  return {bytes, std::min<size_t>(info_.pcm_count, count) * sample_bytes};
}

}  // namespace zhost
