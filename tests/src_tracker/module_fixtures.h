// Tiny tracker modules written at test time: a MOD, an S3M and an XM of two channels that play
// a looped square sample for a few rows and then break off, and a six-line ABC tune. Each
// carries a title of its own.
#ifndef ZINTARO_TESTS_SRC_TRACKER_MODULE_FIXTURES_H
#define ZINTARO_TESTS_SRC_TRACKER_MODULE_FIXTURES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tracker_fixtures {

using bytes = std::vector<uint8_t>;

constexpr int rows_played = 16;  // the pattern breaks off after this many rows
constexpr int square_half = 16;  // bytes per half period of the sample

inline void put(bytes& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
inline void le16(bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void le32(bytes& out, uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}
inline void be16(bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void pad_to(bytes& out, size_t multiple) {
  while (out.size() % multiple) out.push_back(0);
}

// One period of a square wave, signed 8-bit.
inline bytes square_signed() {
  bytes wave(2 * square_half, 0x40);
  for (int i = square_half; i < 2 * square_half; ++i) wave[i] = 0xC0;
  return wave;
}

// ProTracker "M.K.": 31 sample slots, one pattern of four channels.
inline bytes mod_file(const std::string& title = "Zintaro MOD") {
  bytes out;
  put(out, title, 20);
  const bytes wave = square_signed();
  for (int s = 0; s < 31; ++s) {
    put(out, s == 0 ? "square" : "", 22);
    be16(out, s == 0 ? wave.size() / 2 : 0);  // length in words
    out.push_back(0);                          // finetune
    out.push_back(s == 0 ? 64 : 0);            // volume
    be16(out, 0);                              // loop start
    be16(out, s == 0 ? wave.size() / 2 : 1);   // loop length
  }
  out.push_back(1);    // song length
  out.push_back(127);  // restart byte
  bytes orders(128, 0);
  out.insert(out.end(), orders.begin(), orders.end());
  put(out, "M.K.", 4);
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      const bool note = (row % 4 == 0) && channel < 2;
      const uint32_t period = channel == 0 ? 428 : 320;  // two notes a fourth apart
      const bool last = row == rows_played - 1 && channel == 3;
      out.push_back(note ? static_cast<uint8_t>(period >> 8) : 0);  // sample 1: high nibble 0
      out.push_back(note ? static_cast<uint8_t>(period) : 0);
      out.push_back(note ? 0x10 : (last ? 0x0D : 0));  // sample 1 low nibble; D: pattern break
      out.push_back(0);
    }
  }
  out.insert(out.end(), wave.begin(), wave.end());
  return out;
}

// Scream Tracker 3: one instrument with an unsigned looped sample, one packed pattern.
inline bytes s3m_file(const std::string& title = "Zintaro S3M") {
  bytes out;
  put(out, title, 28);
  out.push_back(0x1A);
  out.push_back(16);  // module type
  le16(out, 0);
  le16(out, 2);       // orders
  le16(out, 1);       // instruments
  le16(out, 1);       // patterns
  le16(out, 0);       // flags
  le16(out, 0x1320);  // made by
  le16(out, 2);       // unsigned samples
  put(out, "SCRM", 4);
  out.push_back(64);    // global volume
  out.push_back(6);     // speed
  out.push_back(125);   // tempo
  out.push_back(0xB0);  // master volume, stereo
  out.push_back(0);     // ultra click
  out.push_back(0);     // no panning table
  put(out, "", 8);
  le16(out, 0);
  for (int c = 0; c < 32; ++c) out.push_back(c == 0 ? 0 : c == 1 ? 8 : 0xFF);  // left 1, right 1
  out.push_back(0);
  out.push_back(0xFF);  // end of song
  const size_t instrument_pointer = out.size();
  le16(out, 0);
  const size_t pattern_pointer = out.size();
  le16(out, 0);
  pad_to(out, 16);

  const size_t instrument_at = out.size();
  const bytes wave = square_signed();
  out.push_back(1);  // sample
  put(out, "square.smp", 12);
  const size_t memseg = out.size();
  out.push_back(0);
  le16(out, 0);
  le32(out, wave.size());  // length
  le32(out, 0);            // loop begin
  le32(out, wave.size());  // loop end
  out.push_back(64);       // volume
  out.push_back(0);
  out.push_back(0);        // not packed
  out.push_back(1);        // looped
  le32(out, 8363);
  put(out, "", 12);
  put(out, "square", 28);
  put(out, "SCRS", 4);
  pad_to(out, 16);

  const size_t pattern_at = out.size();
  bytes rows;
  for (int row = 0; row < 64; ++row) {
    if (row % 4 == 0) {
      for (int channel = 0; channel < 2; ++channel) {
        rows.push_back(static_cast<uint8_t>(0x20 | channel));
        rows.push_back(channel == 0 ? 0x40 : 0x45);  // C-4, F-4
        rows.push_back(1);
      }
    }
    if (row == rows_played - 1) {
      rows.push_back(0x80 | 2);
      rows.push_back(3);  // C: pattern break
      rows.push_back(0);
    }
    rows.push_back(0);
  }
  le16(out, rows.size() + 2);
  out.insert(out.end(), rows.begin(), rows.end());
  pad_to(out, 16);

  const size_t sample_at = out.size();
  for (uint8_t b : wave) out.push_back(static_cast<uint8_t>(b ^ 0x80));  // unsigned
  auto set16 = [&out](size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  set16(instrument_pointer, instrument_at / 16);
  set16(pattern_pointer, pattern_at / 16);
  out[memseg] = static_cast<uint8_t>((sample_at / 16) >> 16);
  set16(memseg + 1, (sample_at / 16) & 0xFFFF);
  return out;
}

// FastTracker 2: one pattern of two channels, one instrument with a delta-coded looped sample.
inline bytes xm_file(const std::string& title = "Zintaro XM") {
  bytes out;
  put(out, "Extended Module: ", 17);
  put(out, title, 20);
  out.push_back(0x1A);
  put(out, "zintaro tests", 20);
  le16(out, 0x0104);
  le32(out, 276);  // header size
  le16(out, 1);    // song length
  le16(out, 0);    // restart
  le16(out, 2);    // channels
  le16(out, 1);    // patterns
  le16(out, 1);    // instruments
  le16(out, 1);    // linear frequencies
  le16(out, 6);    // speed
  le16(out, 125);  // tempo
  put(out, "", 256);

  bytes cells;
  for (int row = 0; row < rows_played; ++row) {
    for (int channel = 0; channel < 2; ++channel) {
      const bool note = row % 4 == 0;
      const bool last = row == rows_played - 1 && channel == 1;
      if (note) {
        cells.push_back(0x80 | 0x01 | 0x02);
        cells.push_back(channel == 0 ? 49 : 54);  // C-4, F-4
        cells.push_back(1);
      } else if (last) {
        cells.push_back(0x80 | 0x08 | 0x10);
        cells.push_back(0x0D);  // pattern break
        cells.push_back(0);
      } else {
        cells.push_back(0x80);
      }
    }
  }
  le32(out, 9);
  out.push_back(0);
  le16(out, rows_played);
  le16(out, cells.size());
  out.insert(out.end(), cells.begin(), cells.end());

  const bytes wave = square_signed();
  le32(out, 263);
  put(out, "square", 22);
  out.push_back(0);
  le16(out, 1);   // samples
  le32(out, 40);  // sample header size
  put(out, "", 96 + 48 + 48);
  put(out, "", 2 + 3 + 3 + 2 + 4);  // envelope points, sustain and loops, types, vibrato
  le16(out, 0);                       // fadeout
  put(out, "", 22);
  le32(out, wave.size());  // length
  le32(out, 0);            // loop start
  le32(out, wave.size());  // loop length
  out.push_back(64);       // volume
  out.push_back(0);        // finetune
  out.push_back(1);        // forward loop, 8-bit
  out.push_back(128);      // panning
  out.push_back(0);        // relative note
  out.push_back(0);
  put(out, "square", 22);
  uint8_t previous = 0;
  for (uint8_t b : wave) {
    out.push_back(static_cast<uint8_t>(b - previous));
    previous = b;
  }
  return out;
}

inline bytes abc_file() {
  const std::string tune =
      "X:1\n"
      "T:Zintaro ABC\n"
      "M:4/4\n"
      "L:1/8\n"
      "K:C\n"
      "CDEF GABc|\n";
  return bytes(tune.begin(), tune.end());
}

struct fixture {
  const char* file_name;
  bytes (*make)();
  const char* format_text;
  const char* title;
};

inline bytes mod_default() { return mod_file(); }
inline bytes s3m_default() { return s3m_file(); }
inline bytes xm_default() { return xm_file(); }

inline const fixture all_fixtures[] = {
    {"square.mod", mod_default, "MOD->MOD", "Zintaro MOD"},
    {"square.s3m", s3m_default, "MOD->S3M", "Zintaro S3M"},
    {"square.xm", xm_default, "MOD->XM ", "Zintaro XM"},
    {"tune.abc", abc_file, "MOD->???", "Zintaro ABC"},
};

}  // namespace tracker_fixtures

#endif
