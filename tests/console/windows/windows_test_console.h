#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console_device.h"

// A screen buffer of the process's console made for one test and active
// while it lives, so that "CONOUT$" opened meanwhile writes into it and
// every test starts on a screen of its own. Under Wine the console only
// takes the size it is given when the test sets it itself.

// Fails the test (never skips it) when the process has no console; pins
// code page 437 for input and output.
void ExpectConsole();

// A cell as ReadConsoleOutputW gives it: its Unicode character.
struct GlyphCell {
  char16_t glyph;
  TextAttribute attribute;
};

class TestScreenBuffer {
 public:
  // A buffer of width x height, blank in attribute, its window showing
  // windowRows rows from windowTop; cursor at (0, 0).
  TestScreenBuffer(int width, int height, int windowTop, int windowRows, TextAttribute attribute);
  ~TestScreenBuffer();
  TestScreenBuffer(const TestScreenBuffer&) = delete;
  TestScreenBuffer& operator=(const TestScreenBuffer&) = delete;

  // Puts bytes straight into the cells, the cursor not moved.
  void Put(int column, int row, TextAttribute attribute, const std::string& bytes);
  void PlaceCursorAt(int column, int row);
  // Shows windowRows rows from top, wherever the cursor stands: the view
  // scrolled through the history.
  void ShowRowsFrom(int top);

  // What the console holds: a row's cells, the cursor, the window's top.
  // Row: bytes in the console's output code page (ReadConsoleOutputA);
  // Glyphs: the same cells' Unicode characters (ReadConsoleOutputW).
  std::vector<Cell> Row(int row) const;
  std::vector<GlyphCell> Glyphs(int row) const;
  int cursorColumn() const;
  int cursorRow() const;
  int windowTop() const;

 private:
  void* buffer_ = nullptr;  // HANDLE
  void* previous_ = nullptr;
  int width_;
  int windowRows_;
};
