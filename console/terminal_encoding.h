#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console_device.h"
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
  // The largest output of one call fits: a cursor move, then per cell a
  // colour change and a glyph, then the reset, for a row of
  // kLargestScreenSide cells.
  static constexpr std::size_t kCapacity = 4096;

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
