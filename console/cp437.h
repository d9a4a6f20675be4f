#pragma once

#include <cstdint>

// Code page 437: every byte value has a glyph, the control range included
// (1 is a smiling face, 27 a left arrow, 127 a house). The terminal shows
// the glyphs as UTF-8, the Win32 console as UTF-16. Byte 0 is shown as a
// blank (U+0020) and byte 255 as the no-break space (U+00A0), so neither
// can disturb the terminal.

// A glyph's UTF-8 bytes: every code page 437 glyph lies in the Basic
// Multilingual Plane, so three bytes at most.
struct Utf8Glyph {
  std::uint8_t length;
  char bytes[3];
};

char32_t Cp437CodePoint(std::uint8_t byte);
const Utf8Glyph& Cp437Glyph(std::uint8_t byte);
// The glyph as one UTF-16 unit: the same table, every glyph in the Basic
// Multilingual Plane.
char16_t Cp437Utf16(std::uint8_t byte);

// The byte whose glyph is codePoint, or -1 when there is none. U+0020 gives
// 32 (never 0, whose glyph is the same blank).
int Cp437ByteOf(char32_t codePoint);

// The code a typed character without a code page 437 byte comes as: "?",
// the byte the Win32 console's own conversion to the code page puts in its
// place, so such a key answers like any other and is never a yes.
constexpr std::uint8_t kCharacterWithoutByte = '?';
