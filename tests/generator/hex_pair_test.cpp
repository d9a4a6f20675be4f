/*
 * Checks the two digits HexPair gives for a byte, first on chosen values, then on all 256 against
 * printf's format.
 */
#include "generator/hex_pair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(HexPair, HighDigitFirstInCapitals) {
  const struct {
    std::uint8_t byte;
    const char* digits;
  } cases[] = {{0x00, "00"}, {0x0A, "0A"}, {0x41, "41"}, {0x9F, "9F"}, {0xF0, "F0"}, {0xFF, "FF"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(HexPair(c.byte).text, c.digits) << int(c.byte);
  }
}

TEST(HexPair, EveryByteAsPrintfShowsIt) {
  // An int, because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", static_cast<unsigned>(b));
    EXPECT_STREQ(HexPair(static_cast<std::uint8_t>(b)).text, expected);
  }
}

}  // namespace
