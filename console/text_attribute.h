#pragma once

#include <cstdint>

// One byte per character cell: bits 0-3 foreground, bits 4-6 background,
// bit 7 background intensity (a bright background, never blinking).
// Colour numbers follow the 16-colour text palette, not ANSI's order.
using TextAttribute = std::uint8_t;

enum PaletteColour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr std::uint8_t ForegroundOf(TextAttribute a) { return a & 0x0F; }
// Background 0-15: bits 4-6 with bit 7 as the intensity.
constexpr std::uint8_t BackgroundOf(TextAttribute a) { return (a >> 4) & 0x0F; }
