// The hybrid filterbank against the textbook definition computed term by term in extended
// precision: alias butterflies, the 36- and 12-point IMDCT sums, the standard windows,
// overlap-add and the inversion of odd subbands, over granule sequences that switch block types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "layer3.h"

namespace {

using ext = long double;
// The L suffix keeps the digits beyond double precision; without it the constant would be rounded
// to a double first.
const ext pi = 3.14159265358979323846264338327950288L;

// Window value at sample i of 0..35 for block types 0, 1 and 3. Type 2 falls through to 0, because
// reference_subband applies the 12-point sine itself.
ext standard_window(int type, int i) {
  auto s72 = [](int k) { return std::sin(static_cast<ext>(k) * pi / 72); };
  auto s24 = [](int k) { return std::sin(static_cast<ext>(k) * pi / 24); };
  switch (type) {
    case 0: return s72(2 * i + 1);
    // The short slope is the falling half of the 12-point sine: i = 24 gives s24(13) and i = 29
    // gives s24(23), then zeros up to 35.
    case 1: return i < 18 ? s72(2 * i + 1) : i < 24 ? 1 : i < 30 ? s24(2 * i - 35) : 0;
    case 3: return i < 6 ? 0 : i < 12 ? s24(2 * i - 11) : i < 18 ? 1 : s72(2 * i + 1);
  }
  return 0;
}

// z[36] of one subband by the definition.
void reference_subband(const ext* x, int type, bool short_block, bool odd, ext* z) {
  for (int i = 0; i < 36; ++i) z[i] = 0;
  if (!short_block) {
    for (int i = 0; i < 36; ++i) {
      ext sum = 0;
      for (int k = 0; k < 18; ++k) sum += x[k] * std::cos(pi / 72 * (2 * i + 19) * (2 * k + 1));
      z[i] = sum * standard_window(type, i);
    }
  } else {
    // The lines of the three short windows are interleaved, so window w takes x[w], x[w + 3] and
    // so on. Their outputs start at 6, 12 and 18 and overlap by six samples, hence the += onto a
    // cleared z; samples 0..5 and 30..35 stay zero.
    for (int w = 0; w < 3; ++w)
      for (int i = 0; i < 12; ++i) {
        ext sum = 0;
        for (int k = 0; k < 6; ++k) sum += x[3 * k + w] * std::cos(pi / 24 * (2 * i + 7) * (2 * k + 1));
        z[6 + 6 * w + i] += sum * std::sin((2 * i + 1) * pi / 24);
      }
  }
  // Negating over all 36 samples also gives the saved half the right signs: z[18 + s] has the same
  // parity as slot s, where the next granule adds it.
  if (odd)
    for (int i = 1; i < 36; i += 2) z[i] = -z[i];
}

// Each boundary touches eight lines on either side. With 18 lines per subband these ranges never
// meet, so the order of boundaries does not matter.
void reference_alias(ext* x, int boundaries) {
  const double c[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
  for (int sb = 1; sb <= boundaries; ++sb)
    for (int i = 0; i < 8; ++i) {
      // cs and ca satisfy cs² + ca² = 1, so each butterfly is a rotation; c = -0.6 gives about
      // 0.857 and -0.514.
      const ext cs = 1 / std::sqrt(1 + static_cast<ext>(c[i]) * c[i]), ca = c[i] * cs;
      const ext u = x[18 * sb - 1 - i], d = x[18 * sb + i];
      x[18 * sb - 1 - i] = u * cs - d * ca;
      x[18 * sb + i] = d * cs + u * ca;
    }
}

// Holds the second half of every subband's transform between granules, so one object must see a
// channel's granules in order, starting from silence.
struct reference_channel {
  ext overlap[576] = {};
  // One granule: returns the [18][32] output.
  std::vector<ext> run(std::vector<ext> x, int type, bool mixed, int n) {
    std::vector<ext> out(576);
    const bool short_type = type == 2;
    // n coded subbands have n - 1 boundaries between them, so 32 gives 31. A pure short block gets
    // no butterflies, a mixed one only those between subbands 0 and 1.
    if (!short_type) reference_alias(x.data(), n > 0 ? n - 1 : 0);
    else if (mixed && n > 0) reference_alias(x.data(), 1);
    for (int sb = 0; sb < 32; ++sb) {
      ext z[36] = {};
      // Subbands from n upwards keep a zero z, yet still output what the previous granule left and
      // then clear it.
      if (sb < n) {
        // The two lowest subbands of a mixed block take the normal window, whatever the type.
        const bool long_here = !short_type || (mixed && sb < 2);
        const int window = mixed && sb < 2 ? 0 : type;
        reference_subband(&x[18 * sb], short_type ? 0 : window, !long_here, sb & 1, z);
      }
      for (int s = 0; s < 18; ++s) {
        out[32 * s + sb] = z[s] + overlap[18 * sb + s];
        overlap[18 * sb + s] = z[18 + s];
      }
    }
    return out;
  }
};

// The long transform's inputs: the lines after the pre-additions x[i] += x[i - 1] (i = 17..1)
// and x[i] += x[i - 2] (odd i = 17..3), which the alias reduction pass applies.
std::vector<exact_pair> preadded(const ext* lines) {
  ext x[18];
  std::memcpy(x, lines, sizeof x);
  for (int i = 17; i >= 1; --i) x[i] += x[i - 1];
  for (int i = 17; i >= 3; i -= 2) x[i] += x[i - 2];
  std::vector<exact_pair> inputs(18);
  for (int i = 0; i < 18; ++i) inputs[i] = x[i];
  return inputs;
}

class Layer3Hybrid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { layer3_hybrid_tables(); }
};

granule_info record_of(int type, bool mixed, int n) {
  granule_info g{};
  g.block_type = static_cast<uint32_t>(type);
  g.mixed_block_flag = mixed ? 1 : 0;
  g.max_subband = n;
  return g;
}

TEST_F(Layer3Hybrid, TransformsMatchTheDefinitionForEveryWindow) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> value(-1000, 1000);
  for (int type = 0; type < 4; ++type) {
    for (int odd = 0; odd < 2; ++odd) {
      ext x[18], z[36], expected[36];
      exact_pair next[18];
      for (auto& v : x) v = value(rng);
      const exact_pair none[18] = {};
      // Only the long transform expects pre-added lines. The overlap passed in is zero, so z
      // receives the bare first half and next the second, which are joined below for comparison
      // with all 36 reference samples.
      if (type == 2) imdct_short_block(x, odd ? hybrid_window_odd[2] : hybrid_window[2], none, next, z, 1);
      else imdct_long_block(preadded(x).data(), odd ? hybrid_window_odd[type] : hybrid_window[type], none, next, z, 1);
      for (int i = 0; i < 18; ++i) z[18 + i] = next[i];
      reference_subband(x, type, type == 2, odd, expected);
      for (int i = 0; i < 36; ++i) EXPECT_NEAR(static_cast<double>(z[i]), static_cast<double>(expected[i]), 1e-11)
          << "type " << type << " odd " << odd << " i " << i;
    }
  }
}

TEST_F(Layer3Hybrid, GranuleSequencesMatchTheDefinition) {
  struct step {
    int type;
    bool mixed;
    int subbands;
  };
  // Long, start, short, stop, mixed short, mixed start and stop, narrow granules.
  const step steps[] = {{0, false, 32}, {1, false, 32}, {2, false, 32}, {3, false, 32}, {2, true, 32},
                        {2, true, 1},   {0, false, 5},  {2, false, 3},  {1, true, 32}, {0, false, 0},
                        {3, false, 17}, {3, true, 32},  {0, false, 32}};
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> value(-3000, 3000);
  // Both overlap states live across all steps, so an error in the saved half shows up in the
  // following granule. The step with 0 subbands outputs overlap alone.
  overlap_channel overlap{};
  reference_channel reference;
  for (const step& st : steps) {
    std::vector<ext> x(576, 0);
    for (int i = 0; i < 18 * st.subbands; ++i) x[i] = value(rng);
    const std::vector<ext> expected = reference.run(x, st.type, st.mixed, st.subbands);
    ext output[18][32];
    std::vector<ext> input = x;
    const granule_info g = record_of(st.type, st.mixed, st.subbands);
    layer3_hybrid(input.data(), output, overlap, g);
    for (int s = 0; s < 18; ++s)
      for (int sb = 0; sb < 32; ++sb)
        ASSERT_NEAR(static_cast<double>(output[s][sb]), static_cast<double>(expected[32 * s + sb]), 1e-9)
            << "type " << st.type << " mixed " << st.mixed << " n " << st.subbands << " slot " << s << " sb " << sb;
  }
}

TEST_F(Layer3Hybrid, MixAfterTransformIsHalfTheSumOfBothChannels) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-3000, 3000);
  // The transform is linear, so one store can carry the mixed overlap even when the channels'
  // block types differ, while the separate runs need a store each.
  overlap_channel mixed_store{}, store0{}, store1{};
  const int types0[] = {0, 2, 1, 2, 3};
  const int types1[] = {2, 0, 2, 3, 0};
  for (int g = 0; g < 5; ++g) {
    std::vector<ext> a(576), b(576);
    for (auto& v : a) v = value(rng);
    for (auto& v : b) v = value(rng);
    const granule_info ga = record_of(types0[g], false, 32), gb = record_of(types1[g], false, 32);
    // The transforms take non-const pointers, so each path gets its own copy of the lines.
    std::vector<ext> a1 = a, b1 = b, a2 = a, b2 = b;
    ext mixed[18][32], out0[18][32], out1[18][32];
    layer3_hybrid_mix(a1.data(), b1.data(), mixed, mixed_store, ga, gb);
    layer3_hybrid(a2.data(), out0, store0, ga);
    layer3_hybrid(b2.data(), out1, store1, gb);
    for (int s = 0; s < 18; ++s)
      for (int sb = 0; sb < 32; ++sb)
        ASSERT_NEAR(static_cast<double>(mixed[s][sb]), static_cast<double>((out0[s][sb] + out1[s][sb]) / 2), 1e-9);
  }
}

}  // namespace
