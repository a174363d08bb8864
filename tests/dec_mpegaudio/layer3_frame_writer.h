// Test-side writer of layer III bits: an MSB-first bit writer and a Huffman encoder whose code
// words are read off the decoder's code trees (a code word is the path to its leaf), so tests
// can build main data with chosen side information, scale factors and spectral values.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "tables_huffman.h"

namespace layer3_test {

struct bit_writer {
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;

  void put(uint32_t value, uint32_t count) {
    for (uint32_t i = count; i-- > 0;) {
      if (bits % 8 == 0) bytes.push_back(0);
      if (i < 32 && ((value >> i) & 1)) bytes.back() |= static_cast<uint8_t>(0x80 >> (bits % 8));
      ++bits;
    }
  }
  // Sets `count` bits at bit position `at` (for fields known only later, like part2_3_length).
  void patch(uint32_t at, uint32_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t bit = at + i;
      const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
      if ((value >> (count - 1 - i)) & 1) bytes[bit / 8] |= mask;
      else bytes[bit / 8] &= static_cast<uint8_t>(~mask);
    }
  }
};

struct code_word {
  uint32_t bits = 0;
  uint32_t length = 0;
};

// Leaf value -> code word for one tree.
inline std::map<int, code_word> codebook(const int16_t* tree) {
  std::map<int, code_word> book;
  struct walker {
    std::map<int, code_word>& book;
    void visit(const int16_t* node, code_word path) {
      if (*node >= 0) {
        book[*node] = path;
        return;
      }
      visit(huffman_branch(node, 0), {path.bits << 1, path.length + 1});
      visit(huffman_branch(node, 1), {(path.bits << 1) | 1, path.length + 1});
    }
  } w{book};
  w.visit(tree, {});
  return book;
}

// Writes one big-value pair with table `table`: escapes through linbits, then the sign bits.
inline void put_pair(bit_writer& out, uint32_t table, int x, int y) {
  const huffman_table& t = huffman_tables[table];
  const auto book = codebook(t.tree);
  auto clip = [&](int v) { return t.linbits && std::abs(v) >= 15 ? 15 : std::abs(v); };
  const code_word c = book.at(clip(x) * 16 + clip(y));
  out.put(c.bits, c.length);
  for (int v : {x, y}) {
    if (v == 0) continue;
    if (t.linbits && std::abs(v) >= 15) out.put(static_cast<uint32_t>(std::abs(v) - 15), t.linbits);
    out.put(v < 0 ? 1 : 0, 1);
  }
}

// Writes one count1 quadruple (each value -1, 0 or 1) with table A (0) or B (1).
inline void put_quad(bit_writer& out, uint32_t table, int v, int w, int x, int y) {
  const auto book = codebook(count1_tables[table]);
  const int code = (v != 0) | (w != 0) << 1 | (x != 0) << 2 | (y != 0) << 3;
  const code_word c = book.at(code);
  out.put(c.bits, c.length);
  for (int value : {v, w, x, y})
    if (value != 0) out.put(value < 0 ? 1 : 0, 1);
}

}  // namespace layer3_test
