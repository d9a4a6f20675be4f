#pragma once

#include "console/console_device.h"

// What the terminal shows of one row, as far as the terminal device can
// know: the cells it last sent there. A cell it never sent, or sent before
// something else may have drawn over it, is unknown. Only one row is kept
// (the progress bar redraws one row); cells sent to another row take its
// place.
class TerminalRowMemory {
 public:
  // Nothing is known any more: the terminal scrolled, was drawn on by
  // something else, or may have been.
  void Forget();
  // The terminal now shows cells from column on row.
  void Record(int column, int row, const Cell* cells, int count);
  // Whether the terminal is known to show cell at column of row.
  bool Shows(int column, int row, Cell cell) const;

 private:
  int row_ = -1;  // -1: no row known
  Cell cells_[kLargestScreenSide] = {};
  bool known_[kLargestScreenSide] = {};
};
