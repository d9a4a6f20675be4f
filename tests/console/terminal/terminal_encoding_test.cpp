// The bytes the terminal is sent: cursor moves, colours in ANSI order,
// glyphs, scroll regions, and a whole row of the largest screen.
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/terminal_encoding.h"

namespace {

std::string Bytes(const TerminalEncoding& out) { return std::string(out.bytes(), out.length()); }

TEST(TerminalEncoding, CursorMovesAreOneBasedOnTheWire) {
  TerminalEncoding out;
  out.PutCursorMove(0, 0);
  out.PutCursorMove(254, 9);
  EXPECT_EQ(Bytes(out), "\x1b[1;1H\x1b[10;255H");
}

TEST(TerminalEncoding, MovesAlongTheRowAreAsShortAsTheirLengthSays) {
  const struct {
    int columns;
    const char* bytes;
  } cases[] = {
      {0, ""},             // no move at all
      {1, "\x1b[C"},       // a count of 1 goes without saying
      {9, "\x1b[9C"},
      {10, "\x1b[10C"},
      {254, "\x1b[254C"},  // across the widest row
  };
  for (const auto& c : cases) {
    TerminalEncoding out;
    out.PutCursorForward(c.columns);
    EXPECT_EQ(Bytes(out), c.bytes) << c.columns << " columns";
    EXPECT_EQ(TerminalEncoding::CursorForwardLength(c.columns), out.length()) << c.columns << " columns";
  }
}

TEST(TerminalEncoding, ColoursTakeThePalettesOrderIntoAnsis) {
  const struct {
    TextAttribute attribute;
    const char* bytes;
  } cases[] = {
      {7, "\x1b[0m"},                 // the start-up attribute: the terminal's defaults
      {0x07 | 0x10, "\x1b[37;44m"},   // light grey on blue: palette 1 is ANSI 4
      {0x1E, "\x1b[93;44m"},          // yellow: palette 14 is bright ANSI 3
      {0x0C, "\x1b[91;40m"},          // light red on black
      {0x93, "\x1b[36;104m"},         // bit 7: a bright background, not blinking
      {0x00, "\x1b[30;40m"},          // black on black is not the defaults
  };
  for (const auto& c : cases) {
    TerminalEncoding out;
    out.PutAttribute(c.attribute);
    EXPECT_EQ(Bytes(out), c.bytes) << "attribute " << int(c.attribute);
  }
}

TEST(TerminalEncoding, GlyphsAndScrollRegionsAreSentAsBytes) {
  TerminalEncoding out;
  out.PutGlyph(0x1B);  // an escape shows as its arrow and does nothing
  out.PutGlyph('A');
  out.PutGlyph(0xDB);
  out.PutScrollRegion(2, 24);
  out.PutWholeScrollRegion();
  EXPECT_EQ(Bytes(out), "←A█\x1b[3;25r\x1b[r");
}

TEST(TerminalEncoding, TheLargestRowFitsWhole) {
  TerminalEncoding out;
  out.PutCursorMove(254, 254);
  for (int i = 0; i < kLargestScreenSide; ++i) {
    out.PutAttribute(static_cast<TextAttribute>(0xFF - (i & 1)));
    out.PutGlyph(0xB1);
  }
  out.PutReset();
  const std::string bytes = Bytes(out);
  EXPECT_EQ(bytes.size(), 10u + 255u * (9u + 3u) + 4u);  // ESC [ 9 7 ; 1 0 7 m
  EXPECT_EQ(bytes.substr(bytes.size() - 7), "▒\x1b[0m");
}

}  // namespace
