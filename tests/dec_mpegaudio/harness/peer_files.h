// Streams that lame and twolame make at test time from the test signal, shared by the tests that
// compare them with mpg123 and those that pin our decoder's output.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "audio_files.h"
#include "mpeg_frames.h"
#include "peer_tools.h"
#include "signals.h"

namespace mpeg_test {

struct peer_case {
  const char* name;
  const char* encoder;  // "lame" or "twolame"
  uint32_t rate;
  uint32_t channels;
  const char* args;
  bool force_intensity = false;  // set the intensity bit in every joint-stereo frame (MPEG-1)
};

inline void PrintTo(const peer_case& c, std::ostream* os) { *os << c.name; }

inline const peer_case peer_cases[] = {
    {"lame_mpeg1_44k_stereo_cbr", "lame", 44100, 2, "-b 128 -m s"},
    {"lame_mpeg1_48k_joint_cbr", "lame", 48000, 2, "-b 160 -m j"},
    {"lame_mpeg1_32k_mono_crc", "lame", 32000, 1, "-b 64 -m m -p"},
    {"lame_mpeg1_44k_joint_vbr", "lame", 44100, 2, "-V 2 -m j"},
    {"lame_mpeg1_44k_dual", "lame", 44100, 2, "-b 192 -m d"},
    {"lame_mpeg1_44k_intensity", "lame", 44100, 2, "-b 112 -m j", true},
    {"lame_mpeg2_22k_joint_cbr", "lame", 22050, 2, "-b 64 -m j"},
    {"lame_mpeg2_24k_mono_vbr", "lame", 24000, 1, "-V 4 -m m"},
    {"lame_mpeg2_16k_stereo_crc", "lame", 16000, 2, "-b 48 -m s -p"},
    {"lame_mpeg25_11k_joint", "lame", 11025, 2, "-b 32 -m j"},
    {"lame_mpeg25_8k_mono_vbr", "lame", 8000, 1, "-V 5 -m m"},
    {"twolame_44k_stereo", "twolame", 44100, 2, "-b 192 -m s"},
    {"twolame_48k_joint", "twolame", 48000, 2, "-b 128 -m j"},
    {"twolame_32k_dual", "twolame", 32000, 2, "-b 192 -m d"},
    {"twolame_44k_mono_crc", "twolame", 44100, 1, "-b 96 -m m -p"},
    {"twolame_24k_joint", "twolame", 24000, 2, "-b 64 -m j"},
    {"twolame_16k_mono", "twolame", 16000, 1, "-b 32 -m m"},
};

inline bool peer_is_layer2(const peer_case& c) { return std::string(c.encoder) == "twolame"; }

// Two seconds of the test signal at the case's rate and channels.
inline signal_spec peer_signal(const peer_case& c) {
  signal_spec spec;
  spec.sample_rate = c.rate;
  spec.channels = c.channels;
  spec.frames = c.rate * 2;
  return spec;
}

// Sets mode-extension bit 0x1 (intensity stereo) in every joint-stereo frame of a file.
inline void force_intensity_stereo(std::vector<uint8_t>& bytes) {
  for (const frame_info& f : walk_frames(bytes, id3v2_total_size(bytes)))
    if (f.mode == 1) bytes[f.offset + 3] |= 0x10;
}

// Encodes the case's signal into dir; returns the stream's path, or "" when the encoder failed.
inline std::string make_peer_file(const peer_case& c, const std::string& dir) {
  const std::string wav = make_wav(dir + "/source.wav", peer_signal(c));
  const bool layer2 = peer_is_layer2(c);
  const std::string file = dir + (layer2 ? "/stream.mp2" : "/stream.mp3");
  if ((layer2 ? twolame_encode(wav, file, c.args) : lame_encode(wav, file, c.args)).empty()) return "";
  if (c.force_intensity) {
    std::vector<uint8_t> bytes = read_file(file);
    force_intensity_stereo(bytes);
    if (!write_file(file, bytes)) return "";
  }
  return file;
}

}  // namespace mpeg_test
