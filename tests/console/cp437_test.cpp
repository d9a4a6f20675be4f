// Code page 437 as the terminal shows it: every byte a glyph, and back.
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace {

std::string Utf8(std::uint8_t byte) {
  const Utf8Glyph& glyph = Cp437Glyph(byte);
  return std::string(glyph.bytes, glyph.length);
}

TEST(Cp437, GlyphsOfTheControlRangeAndTheBoxAndShadeGlyphs) {
  const struct {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0, " "},   {1, "☺"},   {7, "•"},   {8, "◘"},   {9, "○"},   {10, "◙"},  {13, "♪"},
      {27, "←"},  {31, "▼"},  {32, " "},  {65, "A"},  {126, "~"}, {127, "⌂"}, {130, "é"},
      {176, "░"}, {177, "▒"}, {178, "▓"}, {179, "│"}, {191, "┐"}, {192, "└"}, {196, "─"},
      {217, "┘"}, {218, "┌"}, {219, "█"}, {225, "ß"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(c.byte), c.utf8) << "byte " << int(c.byte);
}

TEST(Cp437, EveryByteRoundTripsThroughItsGlyph) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(Cp437ByteOf(Cp437CodePoint(static_cast<std::uint8_t>(b))), b) << "byte " << b;
  }
  // Byte 0 shares the blank with 32; the blank reads back as 32.
  EXPECT_EQ(Cp437ByteOf(Cp437CodePoint(0)), 32);
  EXPECT_EQ(Cp437ByteOf(U'€'), -1);
  EXPECT_EQ(Cp437ByteOf(0x1F600), -1);
}

// No byte reaches the terminal as a control: every glyph is printable
// UTF-8, so an escape sequence inside a file name shows as glyphs.
TEST(Cp437, NoGlyphIsAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    const char32_t c = Cp437CodePoint(static_cast<std::uint8_t>(b));
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << b;
    const Utf8Glyph& glyph = Cp437Glyph(static_cast<std::uint8_t>(b));
    for (int i = 0; i < glyph.length; ++i) {
      const auto u = static_cast<unsigned char>(glyph.bytes[i]);
      EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "byte " << b;
    }
  }
}

}  // namespace
