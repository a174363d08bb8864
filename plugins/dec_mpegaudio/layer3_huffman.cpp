// Huffman decoding with requantisation folded in: one granule and channel of big values and
// count1 quadruples becomes 576 spectral values. The band map drives the write position, stride
// and gain, so long, short and mixed blocks share one loop; mid/side decoding and the
// bookkeeping that intensity stereo needs ride along in the same pass.
#include <cstring>

#include "frame_bit_reader.h"
#include "layer3.h"
#include "tables_huffman.h"

namespace {

// Lookup over the top 8 bits of the window: a code of at most 8 bits is found at once. A longer
// one goes on in a second-level table indexed by as many further bits as its subtree is deep
// (at most 11), so that every code takes at most two lookups and no walk bit by bit, whose
// branches music makes unpredictable. A subtree that finds no room left walks the tree.
constexpr uint32_t lookup_bits = 8;
enum lookup_kind : uint8_t { lookup_node, lookup_leaf, lookup_table };
struct lookup_entry {
  int16_t value;     // the leaf; the node where a walk continues; the start of a second-level table
  uint8_t length;    // bits taken; for a second-level table, the bits that index it
  lookup_kind kind;
};
constexpr uint32_t lookup_tables = 34;  // 32 big-value tables, then count1 tables A and B
lookup_entry huffman_lookup[lookup_tables][1u << lookup_bits];
constexpr uint32_t second_level_capacity = 8192;  // the distinct trees need about 5000
lookup_entry huffman_second_level[second_level_capacity];
uint32_t second_level_used = 0;

uint32_t subtree_depth(const int16_t* node) {
  if (*node >= 0) return 0;
  const uint32_t zero = subtree_depth(huffman_branch(node, 0)), one = subtree_depth(huffman_branch(node, 1));
  return 1 + (zero > one ? zero : one);
}

// Walks at most `bits` bits of `prefix` (most significant first) from node.
lookup_entry walk_prefix(const int16_t* tree, const int16_t* node, uint32_t prefix, uint32_t bits) {
  uint32_t length = 0;
  while (*node < 0 && length < bits) {
    node = huffman_branch(node, (prefix >> (bits - 1 - length)) & 1);
    ++length;
  }
  if (*node >= 0) return {*node, static_cast<uint8_t>(length), lookup_leaf};
  return {static_cast<int16_t>(node - tree), static_cast<uint8_t>(length), lookup_node};
}

void build_lookup(const int16_t* tree, lookup_entry* table) {
  for (uint32_t prefix = 0; prefix < (1u << lookup_bits); ++prefix) {
    table[prefix] = walk_prefix(tree, tree, prefix, lookup_bits);
    if (table[prefix].kind == lookup_leaf) continue;
    const int16_t* node = tree + table[prefix].value;
    const uint32_t depth = subtree_depth(node);
    if (second_level_used + (1u << depth) > second_level_capacity) continue;
    for (uint32_t rest = 0; rest < (1u << depth); ++rest)
      huffman_second_level[second_level_used + rest] = walk_prefix(tree, node, rest, depth);
    table[prefix] = {static_cast<int16_t>(second_level_used), static_cast<uint8_t>(depth), lookup_table};
    second_level_used += 1u << depth;
  }
}

constexpr int32_t channel_values = 576;

enum class block_walk { long_bands, short_bands };

template <block_walk Walk, bool MidSide, bool Intensity>
class huffman_kernel {
 public:
  huffman_kernel(extended* values, const uint8_t* scalefactors, granule_info& record)
      : base_(values), sf_(scalefactors), record_(record), reader_(frame_bits) {
    map_ = record.band_map;
    long_pairs_ = record.band_map_long;
    out_ = values;
    const extended* table = shared_tables.gain_table[record.scalefac_scale ? 1 : 0];
    max_step_ = static_cast<int32_t>(gain_slots - 1 - (record.gain_row - table));
    if constexpr (Intensity) {
      const int32_t first = record.mixed_block_flag ? mixed_first_short_band(record) : 0;
      record.max_band[0] = record.max_band[1] = record.max_band[2] = first;
      record.long_limit = 0;
    }
  }

  void run(uint32_t part2_start) {
    const uint32_t end = part2_start + record_.part2_3_length;
    pos_ = frame_bits.offset;
    frame_bits.offset = end;
    if constexpr (Walk == block_walk::short_bands) {
      // Short windows write interleaved: fill the whole channel first (zeros, or for mid/side the
      // mid values that an undecoded side leaves on both channels) and let the data overwrite it.
      if constexpr (MidSide) std::memcpy(base_ + channel_values, base_, channel_values * sizeof(extended));
      else std::memset(base_, 0, channel_values * sizeof(extended));
    }
    big_values();
    count1(end);
    if constexpr (Intensity) close_band();
    clear_rest();
    write_records();
  }

 private:
  static int32_t mixed_first_short_band(const granule_info& record) {
    // The band number that follows the long part of this rate's mixed map.
    const band_map_entry* e = record.band_map;
    while (e->window == 3) ++e;
    return e->band_next - 1;
  }

  uint32_t window() const { return frame_bits_window(reader_, pos_); }

  // One code word from the window `bits` (moved past it), through the lookup and, for codes
  // longer than its reach, the rest of the tree.
  int32_t decode_code(const int16_t* tree, const lookup_entry* lookup, uint32_t& bits) {
    const lookup_entry* entry = &lookup[bits >> (32 - lookup_bits)];
    if (entry->kind == lookup_table) {
      bits <<= lookup_bits;
      pos_ += lookup_bits;
      entry = &huffman_second_level[entry->value + (bits >> (32 - entry->length))];
    }
    bits <<= entry->length;
    pos_ += entry->length;
    if (entry->kind == lookup_leaf) return entry->value;
    const int16_t* node = tree + entry->value;
    while (*node < 0) {
      node = huffman_branch(node, bits >> 31);
      bits <<= 1;
      ++pos_;
    }
    return *node;
  }

  void close_band() {
    if (!band_nonzero_) return;
    band_nonzero_ = false;
    if (window_ == 3) record_.long_limit = band_next_;
    else record_.max_band[window_] = band_next_;
  }

  void next_band() {
    int32_t step;
    if constexpr (Walk == block_walk::short_bands) {
      if constexpr (Intensity) close_band();
      const band_map_entry& e = *map_++;
      pairs_left_ = e.pairs;
      out_ = base_ + e.offset;
      window_ = e.window;
      band_next_ = e.band_next;
      stride_ = window_ == 3 ? 1 : 3;
      step = *sf_++;
      if (window_ < 3) step += static_cast<int32_t>(record_.subblock_gain[window_]);
    } else {
      pairs_left_ = *long_pairs_++;
      step = *sf_++;
    }
    if (step > max_step_) step = max_step_;  // keeps every slot inside its table
    row_ = record_.gain_value_row + gain_values_per_slot * static_cast<uint32_t>(step);
  }

  void advance_pair() {
    if (--pairs_left_ == 0) next_band();
  }

  // The stores of one decoded value (S for mid/side) at out_[offset]. Table entries and zeros
  // travel as bytes: an 80-bit load and store on the x87 cost far more than integer moves. Only
  // a mid/side value whose S is not zero, and an escaped value, go through the x87.
  static void copy_value(extended* to, const extended* from) { std::memcpy(to, from, sizeof(extended)); }

  void store_zero(int32_t offset) {
    extended* at = out_ + offset;
    if constexpr (MidSide) copy_value(at + channel_values, at);  // M + 0 and M - 0 are M
    else std::memset(at, 0, sizeof(extended));
  }

  void store_entry(int32_t offset, const extended* entry) {
    extended* at = out_ + offset;
    if constexpr (MidSide) {
      const extended mid = at[0], side = *entry;
      at[0] = mid + side;
      at[channel_values] = mid - side;
    } else {
      copy_value(at, entry);
    }
    mark_nonzero(at);
  }

  void store_value(int32_t offset, extended value) {
    extended* at = out_ + offset;
    if constexpr (MidSide) {
      const extended mid = at[0];
      at[0] = mid + value;
      at[channel_values] = mid - value;
    } else {
      at[0] = value;
    }
    mark_nonzero(at);
  }

  void mark_nonzero(const extended* at) {
    const int32_t index = static_cast<int32_t>(at - base_);
    if (index > last_nonzero_) last_nonzero_ = index;
    if constexpr (Intensity) band_nonzero_ = true;
  }

  // One small value (0..15 below an escape, 0 or 1 in count1) and its sign bit, if it has one.
  void store_small(int32_t offset, int32_t magnitude, uint32_t& bits) {
    if (magnitude == 0) {
      store_zero(offset);
      return;
    }
    // The sign bit is as good as random: it picks the entry by arithmetic, not by a branch.
    const int32_t sign = -static_cast<int32_t>(bits >> 31);
    store_entry(offset, row_ + ((magnitude ^ sign) - sign));
    bits <<= 1;
    ++pos_;
  }

  // The value of an escaped 15 from the read position: linbits more bits of magnitude (offset
  // by 15 in pow43), then the sign.
  extended escaped_value(const extended* pow43, uint32_t linbits) {
    const uint32_t esc = window();
    const uint32_t n = esc >> (32 - linbits);
    const bool negative = ((esc << linbits) >> 31) != 0;
    pos_ += linbits + 1;
    // Rounding to nearest is symmetric: times the negated gain is the negated product.
    return pow43[n] * row_[1 - 2 * static_cast<int32_t>(negative)];
  }

  void big_values() {
    const extended* pow43 = shared_tables.pow43_table;
    for (uint32_t region = 0; region < 3; ++region) {
      uint32_t pairs = record_.region_pairs[region];
      if (pairs == 0) continue;
      const uint32_t selected = record_.table_select[region] & 31;
      const huffman_table& table = huffman_tables[selected];
      const int16_t* tree = table.tree;
      const lookup_entry* lookup = huffman_lookup[selected];
      const uint32_t linbits = table.linbits;
      for (; pairs > 0; --pairs) {
        advance_pair();
        uint32_t bits = window();
        const int32_t leaf = decode_code(tree, lookup, bits);
        const int32_t x = leaf >> 4, y = leaf & 15;
        if (linbits != 0 && x == 15) {
          store_value(0, escaped_value(pow43, linbits));
          bits = window();
        } else {
          store_small(0, x, bits);
        }
        if (linbits != 0 && y == 15) store_value(stride_, escaped_value(pow43, linbits));
        else store_small(stride_, y, bits);
        out_ += 2 * stride_;
      }
    }
  }

  void count1(uint32_t end) {
    const uint32_t selected = record_.count1table_select & 1;
    const int16_t* tree = count1_tables[selected];
    const lookup_entry* lookup = huffman_lookup[32 + selected];
    // count1_limit keeps the quadruples inside the 576 values after the big values.
    for (uint32_t quads = record_.count1_limit; quads > 0; --quads) {
      if (pos_ >= end) break;
      uint32_t bits = window();
      const int32_t code = decode_code(tree, lookup, bits);
      advance_pair();
      // Each of the four values is 0 or 1, and its sign.
      store_small(0, code & 1, bits);
      store_small(stride_, (code >> 1) & 1, bits);
      out_ += 2 * stride_;
      advance_pair();
      store_small(0, (code >> 2) & 1, bits);
      store_small(stride_, (code >> 3) & 1, bits);
      out_ += 2 * stride_;
    }
  }

  // Every value the data did not reach becomes 0; mid/side copies channel 0 there instead. The
  // short walks filled the channel beforehand; a long walk ends in one run up to value 576.
  void clear_rest() {
    if constexpr (Walk == block_walk::long_bands) {
      const size_t left = static_cast<size_t>(base_ + channel_values - out_);
      if constexpr (MidSide) std::memcpy(out_ + channel_values, out_, left * sizeof(extended));
      else std::memset(out_, 0, left * sizeof(extended));
    }
  }

  void write_records() {
    if constexpr (Walk == block_walk::long_bands) {
      record_.long_limit = last_nonzero_;
      const int32_t subbands = (last_nonzero_ + 27) / 18;
      record_.max_subband = subbands > 32 ? 32 : subbands;
    } else {
      const int32_t subbands = last_nonzero_ < 0 ? 1 : last_nonzero_ / 18 + 1;
      record_.max_subband = subbands > 32 ? 32 : subbands;
    }
  }

  extended* const base_;
  const uint8_t* sf_;
  granule_info& record_;
  const frame_bit_reader reader_;
  const band_map_entry* map_ = nullptr;
  const int32_t* long_pairs_ = nullptr;
  extended* out_;
  int32_t pairs_left_ = 1;
  int32_t stride_ = 1;
  int32_t window_ = 3;
  int32_t band_next_ = 0;
  int32_t max_step_ = 0;
  // The band's gain times v^(4/3) and the sign of v, at row_[v] for v = -15..15; row_[1] and
  // row_[-1] are the gain and its negation, since 1^(4/3) is exactly 1.
  const extended* row_ = nullptr;
  uint32_t pos_ = 0;
  int32_t last_nonzero_ = -1;
  bool band_nonzero_ = false;
};

template <block_walk Walk, bool MidSide, bool Intensity>
void run_kernel(extended* values, const uint8_t* scalefactors, granule_info& record, uint32_t part2_start) {
  huffman_kernel<Walk, MidSide, Intensity> kernel(values, scalefactors, record);
  kernel.run(part2_start);
}

}  // namespace

void layer3_huffman_tables() {
  second_level_used = 0;
  auto tree_of = [](uint32_t t) { return t < 32 ? huffman_tables[t].tree : count1_tables[t - 32]; };
  for (uint32_t t = 0; t < lookup_tables; ++t) {
    const int16_t* tree = tree_of(t);
    // Tables that share a tree share its lookup.
    uint32_t same = 0;
    while (same < t && tree_of(same) != tree) ++same;
    if (same < t) std::memcpy(huffman_lookup[t], huffman_lookup[same], sizeof(huffman_lookup[t]));
    else build_lookup(tree, huffman_lookup[t]);
  }
}

void layer3_huffman_dequant_long(extended* values, const uint8_t* scalefactors, granule_info& record,
                                 uint32_t part2_start) {
  run_kernel<block_walk::long_bands, false, false>(values, scalefactors, record, part2_start);
}

void layer3_huffman_dequant_long_ms(extended* values, const uint8_t* scalefactors, granule_info& record,
                                    uint32_t part2_start) {
  run_kernel<block_walk::long_bands, true, false>(values, scalefactors, record, part2_start);
}

void layer3_huffman_dequant_short(extended* values, const uint8_t* scalefactors, granule_info& record,
                                  uint32_t part2_start) {
  run_kernel<block_walk::short_bands, false, false>(values, scalefactors, record, part2_start);
}

void layer3_huffman_dequant_short_ms(extended* values, const uint8_t* scalefactors, granule_info& record,
                                     uint32_t part2_start) {
  run_kernel<block_walk::short_bands, true, false>(values, scalefactors, record, part2_start);
}

void layer3_huffman_dequant_short_is(extended* values, const uint8_t* scalefactors, granule_info& record,
                                     uint32_t part2_start) {
  run_kernel<block_walk::short_bands, false, true>(values, scalefactors, record, part2_start);
}

void layer3_huffman_dequant_short_ms_is(extended* values, const uint8_t* scalefactors, granule_info& record,
                                        uint32_t part2_start) {
  run_kernel<block_walk::short_bands, true, true>(values, scalefactors, record, part2_start);
}
