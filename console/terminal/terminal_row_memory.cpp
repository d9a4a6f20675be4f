/*
 * Keeps one row's cells and compares against them; changing rows first invalidates every column.
 */
#include "console/terminal/terminal_row_memory.h"

// The flags can stay set: Shows rejects row -1, and recording a real row clears them.
void TerminalRowMemory::Forget() { row_ = -1; }

void TerminalRowMemory::Record(int column, int row, const Cell* cells, int count) {
  if (row != row_) {
    for (bool& known : known_) known = false;
    row_ = row;
  }
  for (int i = 0; i < count; ++i) {
    const int x = column + i;
    // With column -2, cells[2] is the first stored, at 0.
    if (x < 0 || x >= kLargestScreenSide) continue;
    cells_[x] = cells[i];
    known_[x] = true;
  }
}

bool TerminalRowMemory::Shows(int column, int row, Cell cell) const {
  if (row != row_ || row < 0 || column < 0 || column >= kLargestScreenSide || !known_[column]) return false;
  return cells_[column].byte == cell.byte && cells_[column].attribute == cell.attribute;
}
