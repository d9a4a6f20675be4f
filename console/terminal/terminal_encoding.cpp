#include "console/terminal/terminal_encoding.h"

#include <charconv>
#include <cstring>

#include "console/cp437.h"

namespace {

// Palette number to ANSI number: the palette has blue where ANSI has red.
constexpr int kAnsiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr char kReset[] = "\x1b[0m";
static_assert(sizeof kReset - 1 == TerminalEncoding::kResetLength, "the reset's length");

}  // namespace

void TerminalEncoding::Put(const char* bytes, std::size_t count) {
  if (count > kCapacity - length_) return;  // cannot happen: sized for the largest call
  std::memcpy(bytes_ + length_, bytes, count);
  length_ += count;
}

void TerminalEncoding::PutNumber(int value) {
  char digits[12];  // -2147483648 at most
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  Put(digits, static_cast<std::size_t>(written.ptr - digits));
}

void TerminalEncoding::PutCursorMove(int column, int row) {
  Put("\x1b[", 2);
  PutNumber(row + 1);
  Put(";", 1);
  PutNumber(column + 1);
  Put("H", 1);
}

void TerminalEncoding::PutCursorForward(int columns) {
  if (columns <= 0) return;
  Put("\x1b[", 2);
  if (columns > 1) PutNumber(columns);  // a count of 1 goes without saying
  Put("C", 1);
}

std::size_t TerminalEncoding::CursorForwardLength(int columns) {
  if (columns <= 0) return 0;
  if (columns == 1) return 3;
  char digits[12];
  return 3 + static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, columns).ptr - digits);
}

void TerminalEncoding::PutAttribute(TextAttribute attribute) {
  if (attribute == kNormalAttribute) {
    PutReset();
    return;
  }
  const int foreground = ForegroundOf(attribute);
  const int background = BackgroundOf(attribute);
  Put("\x1b[", 2);
  PutNumber((foreground & 8 ? 90 : 30) + kAnsiOfPalette[foreground & 7]);
  Put(";", 1);
  PutNumber((background & 8 ? 100 : 40) + kAnsiOfPalette[background & 7]);
  Put("m", 1);
}

void TerminalEncoding::PutReset() { Put(kReset, sizeof kReset - 1); }

void TerminalEncoding::PutGlyph(std::uint8_t byte) {
  const Utf8Glyph& glyph = Cp437Glyph(byte);
  Put(glyph.bytes, glyph.length);
}

void TerminalEncoding::PutScrollRegion(int top, int bottom) {
  Put("\x1b[", 2);
  PutNumber(top + 1);
  Put(";", 1);
  PutNumber(bottom + 1);
  Put("r", 1);
}

void TerminalEncoding::PutWholeScrollRegion() { Put("\x1b[r", 3); }
