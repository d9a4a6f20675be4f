/*
 * Compares a terminal with an expected screen and puts the differences in words, so that equal
 * screens give an empty string. Each expected byte and attribute is translated into a glyph and
 * colours, then held against the cell the terminal shows. The cursor is checked last, even when
 * every cell matched.
 */
#include "tests/front/terminal_screen_check.h"

#include <cstdio>

namespace {

// Takes code points up to U+FFFF. U+25A0 goes through the last branch: the top four bits give E2,
// the middle six 96 and the low six A0.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Describe(char32_t c, int foreground, int background) {
  std::string text = "'";
  AppendUtf8(text, c);
  char colours[64];
  // The longest text, with eight hex digits and two eleven-character numbers, has 42 characters
  // and fits.
  std::snprintf(colours, sizeof colours, "' U+%04X fg %d bg %d", static_cast<unsigned>(c), foreground, background);
  return text + colours;
}

}  // namespace

std::string ScreenDifferences(const VirtualTerminal& terminal, const ExpectedScreen& expected) {
  std::string report;
  // The loops below index the terminal by the expected screen's bounds, so unequal sizes must end
  // here.
  if (terminal.rows() != expected.rows() || terminal.columns() != expected.columns()) {
    return "screen sizes differ";
  }
  for (int row = 0; row < expected.rows(); ++row) {
    std::string want;
    std::string firstDifference;
    for (int column = 0; column < expected.columns(); ++column) {
      const ExpectedScreen::Cell cell = expected.At(row, column);
      const char32_t glyph = GlyphOf(cell.byte);
      const TerminalColours colours = ColoursOf(cell.attribute);
      AppendUtf8(want, glyph);
      const VirtualTerminal::CellView got = terminal.CellAt(row, column);
      const bool same = got.ch == glyph && got.foreground == colours.foreground &&
                        got.background == colours.background && !got.blink && !got.reverse;
      // Only the row's first difference is kept, while want still collects the whole row. Colours
      // are spelled out because a row that differs in colour alone prints two equal lines.
      if (!same && firstDifference.empty()) {
        firstDifference = "column " + std::to_string(column) + ": expected " +
                          Describe(glyph, colours.foreground, colours.background) + ", shows " +
                          Describe(got.ch, got.foreground, got.background) + (got.blink ? " blink" : "") +
                          (got.reverse ? " reverse" : "");
      }
    }
    if (!firstDifference.empty()) {
      report += "row " + std::to_string(row) + ", first at " + firstDifference + "\n  expected |" + want +
                "|\n  shows    |" + terminal.RowText(row) + "|\n";
    }
  }
  if (terminal.cursorRow() != expected.cursorRow() || terminal.cursorColumn() != expected.cursorColumn()) {
    report += "cursor at row " + std::to_string(terminal.cursorRow()) + " column " +
              std::to_string(terminal.cursorColumn()) + ", expected row " + std::to_string(expected.cursorRow()) +
              " column " + std::to_string(expected.cursorColumn()) + "\n";
  }
  return report;
}
