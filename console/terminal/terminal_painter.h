#pragma once

#include "console/console_device.h"
#include "console/terminal/terminal_encoding.h"
#include "console/terminal/terminal_row_memory.h"

// What a terminal is sent for the console's cells, scrolls and cursor
// moves, and what the terminal is known to show meanwhile. Pure code on
// bytes, the same on every platform: each call adds its bytes to output(),
// and the terminal device sends them, whole pieces of the layer's writes at
// once.
//
// Colours: the colours set for one call's cells stay in force for the
// next call's (a scroll's blanks and the text after them, in one colour,
// need them once), until Settle() puts the terminal's own back: the device
// settles before anything else can see the terminal, at the end of each
// piece of a write.
//
// Screen: the terminal's size, each side at most kLargestScreenSide. A
// terminal taller than that: the screen is a band of its rows that holds
// the cursor, the bottom ones when the cursor stands in them, otherwise
// those from the cursor's row down; rows go onto the wire offset by the
// band's first row.
//
// Cells: only those that differ from what was last sent to the row last
// written go out, so that redrawing the progress bar costs the cells that
// grew; a move along the row skips the others, or they are sent again
// where that takes fewer bytes. Forget() makes the next cells go whole.
class TerminalPainter {
 public:
  // A terminal of columns by rows whose cursor stands on cursorRow.
  void Start(int columns, int rows, int cursorRow);
  int width() const { return width_; }
  int height() const { return height_; }
  // The screen's row that the terminal's row is, for a terminal row in the
  // band.
  int ScreenRow(int terminalRow) const { return terminalRow - bandTop_; }

  // Cells into one row, cursor left right after the last one (as far as
  // the terminal tells). Cells outside the screen are dropped.
  void PaintCells(int column, int row, const Cell* cells, int count);
  // The rows top to bottom move up across the terminal's whole width (a
  // terminal scrolls whole rows); the freed row's cells from left to right
  // are filled.
  void PaintScroll(int left, int top, int right, int bottom, Cell fill);
  // The terminal's cursor to the cell, unless it stands there.
  void PaintCursor(int column, int row);
  void PaintTone();
  // The terminal's own colours back in force.
  void Settle();

  // The bytes painted since the last Sent(); empty when the terminal needs
  // none.
  const TerminalEncoding& output() const { return out_; }
  // Whether another call's bytes might not fit behind output().
  bool Crowded() const;
  // The output went out (whole: the terminal shows what was painted), and
  // the next call starts a new one.
  void Sent(bool whole);
  // What the terminal shows and where its cursor stands are unknown:
  // something else may have drawn on it.
  void Forget();

 private:
  // A cursor move to the screen's column and row.
  void PutMove(int column, int row);
  // Whether the terminal's cursor is known to stand there.
  bool TerminalCursorAt(int column, int row) const;
  // From column at to column to along the row, over cells the terminal
  // already shows (cells[0] is column at's): sent again when that takes
  // fewer bytes than a move and no colour change.
  void PassShownCells(int at, int to, const Cell* cells, int pen);
  // Changes the colours in force to the attribute's.
  void PutPen(TextAttribute attribute);

  int width_ = 0;
  int height_ = 0;
  int terminalColumns_ = 0;
  int terminalRows_ = 0;
  int bandTop_ = 0;  // the terminal's row that is the screen's top row
  bool terminalCursorKnown_ = false;
  int terminalCursorColumn_ = 0;
  int terminalCursorRow_ = 0;
  // The colours in force after output(): an attribute, or kUnknownPen
  // after output that may not have gone out whole.
  int pen_ = 0;
  TerminalRowMemory memory_;
  TerminalEncoding out_;
};
