// MD5 against the RFC 1321 test suite, the padding boundaries, arbitrary splits of a message
// and the sample form used for audio signatures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/md5.h"

namespace {

// Compares MD5 digests as hex text. A digest takes md5_init, any number of updates and then
// md5_final; md5_of does this with a single update, while the later tests drive a context by hand
// to split the input or to mix bytes with samples. A context that has been finished is used again
// only after another md5_init.
std::string hex(const uint8_t digest[16]) {
  char text[33];
  // Each call writes two digits and a terminator, which the next call overwrites. The last one
  // starts at 30 and puts its terminator at 32, filling the 33 bytes exactly.
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
  return text;
}

std::string md5_of(const std::string& message) {
  md5_context context;
  md5_init(&context);
  md5_update(&context, message.data(), static_cast<uint32_t>(message.size()));
  uint8_t digest[16];
  md5_final(digest, &context);
  return hex(digest);
}

TEST(Md5, Rfc1321Suite) {
  struct Case { std::string message; const char* digest; };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(md5_of(c.message), c.digest) << '"' << c.message << '"';
}

// One final block up to 55 bytes held, two from 56; whole blocks leave nothing held.
TEST(Md5, PaddingBoundaries) {
  struct Case { size_t length; const char* digest; };
  // Padding needs one marker byte and an eight-byte length: 55 + 9 = 64 still fits one block, 56 +
  // 9 = 65 does not. The million bytes are exactly 15625 blocks, so nothing is held when the
  // digest is finished.
  const Case cases[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"}, {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"}, {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"}, {128, "e510683b3f5ffe4093d021808bc6ff70"},
      {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const Case& c : cases) EXPECT_EQ(md5_of(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(Md5, AnySplitGivesTheSameDigest) {
  // The message is 142 bytes, two whole blocks and 14 more, so splits can fall inside, on and
  // across block boundaries.
  const std::string message =
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string whole = md5_of(message);
  for (size_t first = 0; first <= message.size(); ++first) {
    for (size_t second : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}}) {
      // Near the end the middle piece shrinks to what is left, and the last piece may be empty.
      // With first at 140 and second at 63, the pieces are 140, 2 and 0 bytes.
      size_t middle = std::min(second, message.size() - first);
      md5_context context;
      md5_init(&context);
      md5_update(&context, message.data(), static_cast<uint32_t>(first));
      md5_update(&context, message.data() + first, static_cast<uint32_t>(middle));
      md5_update(&context, message.data() + first + middle,
                 static_cast<uint32_t>(message.size() - first - middle));
      uint8_t digest[16];
      md5_final(digest, &context);
      ASSERT_EQ(hex(digest), whole) << first << " + " << middle;
    }
  }
}

TEST(Md5, SamplesHashAsLittleEndianBytes) {
  const int16_t samples[6] = {1, -1, 2, -2, 3, -3};
  md5_context context;
  md5_init(&context);
  // The two counts multiply: 2 x 3 covers all six samples, 12 bytes.
  md5_update_samples(&context, samples, 2, 3);
  uint8_t digest[16];
  md5_final(digest, &context);
  EXPECT_EQ(hex(digest), "e7482f6462b27ee04eadc079291c79e9");

  const uint8_t bytes[12] = {0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0xFE, 0xFF, 0x03, 0x00, 0xFD, 0xFF};
  md5_init(&context);
  md5_update(&context, bytes, 5);  // a held partial block first, then samples
  // 1 x 0 is no samples, so this call must leave the five held bytes alone. The digest then covers
  // 5 + 7 = 12 bytes, the same ones as above.
  md5_update_samples(&context, samples + 3, 1, 0);
  md5_update(&context, bytes + 5, 7);
  md5_final(digest, &context);
  EXPECT_EQ(hex(digest), "e7482f6462b27ee04eadc079291c79e9");
}

TEST(Md5, PrintHexWritesThe32Digits) {
  md5_context context;
  md5_init(&context);
  uint8_t digest[16];
  md5_final(digest, &context);
  // Capture has to begin before the print, which goes to stderr. The expected text has no newline
  // after the digits.
  testing::internal::CaptureStderr();
  md5_print_hex(digest);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
