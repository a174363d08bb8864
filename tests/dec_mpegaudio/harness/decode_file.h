// One file decoded the way the player decodes it: through the zhost stand-in when it is built,
// else through the same calling sequence in-process (plugin_player.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "audio_files.h"
#include "mpeg_frames.h"
#include "peer_tools.h"
#include "plugin_player.h"

namespace mpeg_test {

struct decode_options {
  int channel_mode = 1;
  size_t block_bytes = 0;  // 0: the player's default
  bool passthrough = false;
  long seek_ms = -1;
};

struct decoded_file {
  bool ok = false;           // the decode ran (zhost exit 0, or the sequence finished)
  uint32_t sample_rate = 0;
  uint32_t channels = 0;
  std::vector<float> samples;  // interleaved, full scale 32768
  std::vector<uint8_t> raw;    // pass-through output
  std::string via;
};

inline uint32_t codec_for(const std::string& path) {
  return path.size() > 4 && path.substr(path.size() - 4) == ".mp2" ? 0x50 : 0x55;
}

inline decoded_file decode_in_process(const std::string& path, const decode_options& o) {
  decoded_file r;
  r.via = "in-process";
  if (!decoder_plugin::instance().table()) return r;
  const std::vector<uint8_t> data = read_file(path);
  player_options po;
  po.codec_id = codec_for(path);
  po.channel_mode = static_cast<uint32_t>(o.channel_mode);
  po.passthrough = o.passthrough;
  po.block_bytes = o.block_bytes ? o.block_bytes : 4096;
  player_stream p(po);
  if (p.open() != 0) return r;
  if (p.first_frame(data) != 0) {
    r.ok = true;  // no audio, a clean end
    return r;
  }
  const size_t start = id3v2_total_size(data);
  if (o.seek_ms >= 0) {
    // Instead of the restart: a seek clear and input from the byte the bit rate gives.
    const size_t at = start + static_cast<size_t>(o.seek_ms) * p.audio().bitrate_kbps / 8;
    p.seek(data, at, 0);
  } else {
    p.restart(data, start);
  }
  std::vector<std::vector<uint8_t>> frames;
  p.decode_to_end(&r.samples, &frames);
  for (const auto& f : frames) r.raw.insert(r.raw.end(), f.begin(), f.end());
  r.sample_rate = p.audio().sample_rate;
  r.channels = p.audio().out_channels;
  r.ok = true;
  return r;
}

inline decoded_file decode_with_zhost(const std::string& path, const decode_options& o) {
  decoded_file r;
  r.via = "zhost";
  std::string args;
  if (o.channel_mode != 1) args += " --channel-mode " + std::to_string(o.channel_mode);
  if (o.block_bytes) args += " --block " + std::to_string(o.block_bytes);
  if (o.passthrough) args += " --passthrough";
  if (o.seek_ms >= 0) args += " --seek-ms " + std::to_string(o.seek_ms);
  const zhost_result z = zhost_decode(path, args);
  r.ok = z.exit_code == 0;
  if (o.passthrough) {
    r.raw = z.raw;
  } else {
    r.sample_rate = z.audio.sample_rate;
    r.channels = z.audio.channels;
    r.samples = z.audio.samples;
    for (float& x : r.samples) x *= 32768.0f;  // zhost writes full scale +-1.0; exact in float
  }
  return r;
}

inline decoded_file decode_file(const std::string& path, const decode_options& o = {}) {
  return zhost_ready() ? decode_with_zhost(path, o) : decode_in_process(path, o);
}

}  // namespace mpeg_test
