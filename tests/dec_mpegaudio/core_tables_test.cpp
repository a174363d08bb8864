// The standard's tables as the generator built them: complete prefix codes, the synthesis
// window's symmetry and its first and middle rows, the allocation sections, and generated
// sources that match what the generator writes today.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core_window_file.h"
#include "tables_huffman.h"
#include "tables_layer2.h"
#include "tables_layer3.h"
#include "synth_stage.h"

namespace {

// Binary mode keeps the bytes as they are for the comparison of generated sources. A file that
// cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct tree_walk {
  std::set<int> leaves;
  // Scaled so that a complete code adds up to exactly 2^40 in whole numbers. Codewords of 1, 2, 3
  // and 3 bits give 2^39 + 2^38 + 2^37 + 2^37.
  uint64_t kraft = 0;  // sum of 2^(40 - depth) over the leaves
  int deepest = 0;
  bool duplicate = false;
};

void walk(const int16_t* node, int depth, tree_walk& out) {
  // Also stops the recursion if a wrong branch offset makes the tree run in a circle.
  ASSERT_LE(depth, 19);
  // A negative node is a branch, any other value is a leaf and the decoded value itself.
  if (*node >= 0) {
    out.duplicate |= !out.leaves.insert(*node).second;
    out.kraft += uint64_t{1} << (40 - depth);
    out.deepest = std::max(out.deepest, depth);
    return;
  }
  walk(huffman_branch(node, 0), depth + 1, out);
  walk(huffman_branch(node, 1), depth + 1, out);
}

// Gives -1 unless the bits end exactly at a leaf, so a codeword that is too short or too long
// fails as well.
int decode(const int16_t* tree, const char* bits) {
  const int16_t* node = tree;
  for (; *node < 0 && *bits; ++bits) node = huffman_branch(node, *bits == '1');
  return *node < 0 || *bits ? -1 : *node;
}

TEST(MpegTables, EveryHuffmanTableIsACompletePrefixCode) {
  // Values per dimension of each big-value table (0 for the tables that code nothing).
  const int size[32] = {0, 2, 3, 3, 0, 4, 4, 6, 6, 6, 8, 8, 8, 16, 0, 16,
                        16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
  for (int t = 0; t < 32; ++t) {
    SCOPED_TRACE(t);
    tree_walk w;
    walk(huffman_tables[t].tree, 0, w);
    EXPECT_EQ(w.kraft, uint64_t{1} << 40);
    EXPECT_FALSE(w.duplicate);
    // These tables are a single leaf 0 at the root. Its depth of 0 alone already gives the full
    // sum of 2^40.
    if (size[t] == 0) {
      EXPECT_EQ(w.leaves, std::set<int>{0});
      continue;
    }
    EXPECT_EQ(w.leaves.size(), static_cast<size_t>(size[t] * size[t]));
    // The pair is packed as x * 16 + y, so both halves have to stay below the table's size. With
    // the leaf count above, this means that every pair occurs exactly once.
    for (int leaf : w.leaves) {
      EXPECT_LT(leaf / 16, size[t]);
      EXPECT_LT(leaf % 16, size[t]);
    }
  }
  // The quadruple tables have one leaf for each of the 16 combinations of four bits.
  for (int t = 0; t < 2; ++t) {
    tree_walk w;
    walk(count1_tables[t], 0, w);
    EXPECT_EQ(w.kraft, uint64_t{1} << 40);
    EXPECT_EQ(w.leaves.size(), 16u);
  }
  const uint32_t linbits[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
  for (int t = 0; t < 32; ++t) EXPECT_EQ(huffman_tables[t].linbits, linbits[t]) << t;
}

TEST(MpegTables, KnownCodewordsDecodeToTheirValues) {
  // Leaves: x * 16 + y for pairs, v + 2w + 4x + 8y for quadruples.
  struct { const int16_t* tree; const char* bits; int value; } cases[] = {
      {huffman_tables[1].tree, "1", 0},        {huffman_tables[1].tree, "001", 1},
      {huffman_tables[1].tree, "01", 16},      {huffman_tables[1].tree, "000", 17},
      {count1_tables[0], "1", 0},              {count1_tables[0], "0101", 8},
      {count1_tables[0], "0111", 1},           {count1_tables[1], "1111", 0},
      {count1_tables[1], "1110", 8},           {count1_tables[1], "0000", 15},
  };
  // In table 1, for example, "01" must give 16, the pair x = 1, y = 0.
  for (const auto& c : cases) EXPECT_EQ(decode(c.tree, c.bits), c.value) << c.bits;
  EXPECT_EQ(decode(huffman_tables[0].tree, ""), 0);  // table 0 reads no bit
}

TEST(MpegTables, SynthesisWindowKeepsItsSymmetryAndRows) {
  SKIP_WITHOUT_MATERIAL(core_test::window_file_folder);
  const std::vector<double> d = core_test::window_file_values();
  ASSERT_EQ(d.size(), 512u);
  for (int j = 1; j <= 15; ++j)
    for (int m = 0; m < 16; ++m)
      EXPECT_NEAR(d[(32 - j) + 32 * m], -d[j + 32 * (15 - m)], 1e-9) << j << " " << m;
  for (int j = 0; j < 17; ++j)
    for (int n = 0; n < 16; ++n) EXPECT_NEAR(synth_window_int[j][n] / 65536.0, d[j + 32 * n], 1e-8) << j << " " << n;

  const int32_t row0[16] = {0, -29, 213, -459, 2037, -5153, 6574, -37489, 75038, 37489, 6574, 5153, 2037, 459, 213, 29};
  const int32_t row16[16] = {-5, -104, 146, -1567, -45, -9727, -9975, -64019, 64019, 9975, 9727, 45, 1567, -146, 104, 5};
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(synth_window_int[0][n], row0[n]);
    EXPECT_EQ(synth_window_int[16][n], row16[n]);
  }
}

TEST(MpegTables, AllocationTablesAreWholeSections) {
  const uint32_t subbands[5] = {27, 30, 8, 12, 30};
  for (int t = 0; t < 5; ++t) {
    SCOPED_TRACE(t);
    uint32_t at = 0, sections = 0;
    // The table is a chain of sections, one per subband. The first entry of each holds the width
    // of the allocation field, and 1 << bits entries later the next section starts.
    while (at < layer2_alloc_entries[t]) {
      const layer2_alloc_entry* section = layer2_alloc_table[t] + at;
      ASSERT_EQ(section[0].descriptor, 0);
      const uint32_t entries = 1u << section[0].bits;
      for (uint32_t a = 1; a < entries; ++a) {
        const auto [bits, descriptor] = section[a];
        // A negative descriptor belongs to samples coded one by one: 4 bits give -7. A positive
        // one is the number of levels of three samples coded together: 3, 5 and 9 levels have 27,
        // 125 and 729 combinations, which fit in 5, 7 and 10 bits.
        if (descriptor < 0)
          EXPECT_EQ(descriptor, -((1 << (bits - 1)) - 1));
        else
          EXPECT_TRUE((descriptor == 3 && bits == 5) || (descriptor == 5 && bits == 7) || (descriptor == 9 && bits == 10));
      }
      at += entries;
      ++sections;
    }
    // A wrong width in any section would make the walk step past the end or miss subbands.
    EXPECT_EQ(at, layer2_alloc_entries[t]);
    EXPECT_EQ(sections, subbands[t]);
  }
}

TEST(MpegTables, BandTablesCoverTheGranule) {
  for (int r = 0; r < 9; ++r) {
    const band_table& b = band_tables[r];
    EXPECT_EQ(b.long_start[0], 0);
    EXPECT_EQ(b.long_start[22], 576);
    EXPECT_EQ(b.short_start[13], 576);
    for (int i = 0; i < 22; ++i) EXPECT_EQ(b.long_start[i] + b.long_width[i], b.long_start[i + 1]);
    // A short band holds three windows, so its start moves on by three widths.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(b.short_start[i] + 3 * b.short_width[i], b.short_start[i + 1]);
  }
  // The 8000 Hz row is not in the table files.
  EXPECT_EQ(band_tables[8].long_start[17], 566);
  EXPECT_EQ(band_tables[8].short_start[9], 480);
  // The last short band then starts at 576 - 3 * 26 = 498.
  EXPECT_EQ(band_tables[8].short_width[12], 26);
  EXPECT_EQ(band_tables[6].long_start[5], band_tables[5].long_start[5]);
  EXPECT_EQ(band_tables[4].long_start[18], 332);  // corrected from the table file's 330
}

TEST(MpegTables, GeneratedSourcesMatchTheGenerator) {
  SKIP_WITHOUT_MATERIAL("mpeg-tables");
  const std::string out = std::string(ZINTARO_BUILD_DIR) + "/mpeg_tables_check";
  const std::string source = ZINTARO_SOURCE_DIR;
  const std::string command = "mkdir -p " + out + " && python3 " + source + "/tools/gen_mpeg_tables.py " +
                              test_support::material_path("mpeg-tables") + " " + out;
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"tables_huffman.cpp", "tables_synth_window.cpp", "tables_layer2.cpp", "tables_layer3.cpp"})
    EXPECT_EQ(read_file(out + "/" + name), read_file(source + "/plugins/dec_mpegaudio/" + name)) << name;
}

}  // namespace
