/*
 * Turns a screen mismatch into text that a failed test can print: byte and attribute are compared
 * cell by cell, then the cursor, and ExpectScreen passes only on an empty report.
 */
#include "tests/front/run_flow_colours.h"

std::string Differences(const MemoryScreen& screen, const ExpectedScreen& expected) {
  std::string report;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // MemoryScreen takes the column first, ExpectedScreen the row first; swapping either pair
      // would compare different cells.
      const Cell got = screen.At(column, row);
      const ExpectedScreen::Cell want = expected.At(row, column);
      if (got.byte != want.byte || got.attribute != want.attribute) {
        report += "row " + std::to_string(row) + " column " + std::to_string(column) + ": expected byte " +
                  std::to_string(want.byte) + " attribute " + std::to_string(want.attribute) + ", holds byte " +
                  std::to_string(got.byte) + " attribute " + std::to_string(got.attribute) + "\n";
        break;  // one per row is enough to see it
      }
    }
  }
  if (screen.cursorRow() != expected.cursorRow() || screen.cursorColumn() != expected.cursorColumn()) {
    report += "cursor at row " + std::to_string(screen.cursorRow()) + " column " +
              std::to_string(screen.cursorColumn()) + "\n";
  }
  return report;
}
