#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console_device.h"
#include "console/cp437.h"
#include "console/text_attribute.h"

// The bytes a terminal is sent for the console's cells: cursor moves,
// colours and glyphs, built in one buffer for one write. Pure code on bytes,
// the same on every platform; the terminal device only sends what is built.
//
// Colours: the start-up attribute (7) is the terminal's own default
// colours; every other attribute an explicit foreground and background of
// the 16 standard colours, never bold, never blinking. Glyphs: each byte as
// its code page 437 glyph in UTF-8, so no byte ever acts on the terminal.
class TerminalEncoding {
 public:
  // The attribute shown in the terminal's default colours.
  static constexpr TextAttribute kNormalAttribute = 7;
  // Room for the largest output of one painter call (terminal_painter.cpp
  // shows that it fits).
  static constexpr std::size_t kCapacity = 4096;
  // The longest of each piece put: an absolute move to the last row of the
  // tallest terminal (ESC [ 65535 ; 255 H), a colour change (ESC [ 97 ; 107
  // m), a glyph (Cp437Glyph's UTF-8), a move along a row (ESC [ 254 C) and
  // the reset (ESC [ 0 m).
  static constexpr std::size_t kLongestMove = 12;
  static constexpr std::size_t kLongestColour = 9;
  static constexpr std::size_t kLongestGlyph = sizeof Utf8Glyph::bytes;
  static constexpr std::size_t kLongestForward = 6;
  static constexpr std::size_t kResetLength = 4;

  void Clear() { length_ = 0; }
  const char* bytes() const { return bytes_; }
  std::size_t length() const { return length_; }

  void Put(const char* bytes, std::size_t count);
  void PutNumber(int value);
  // CUP, 0-based here, 1-based on the wire.
  void PutCursorMove(int column, int row);
  // CUF: columns to the right along the cursor's row, and the bytes that
  // takes.
  void PutCursorForward(int columns);
  static std::size_t CursorForwardLength(int columns);
  // SGR for the attribute; the normal one is the reset.
  void PutAttribute(TextAttribute attribute);
  void PutReset();
  void PutGlyph(std::uint8_t byte);
  // DECSTBM for rows top to bottom (0-based), and its reset to the whole
  // screen.
  void PutScrollRegion(int top, int bottom);
  void PutWholeScrollRegion();

 private:
  char bytes_[kCapacity];
  std::size_t length_ = 0;
};
