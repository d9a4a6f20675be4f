#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>

#include "console/console_device.h"
#include "console/terminal_encoding.h"
#include "console/terminal_input.h"
#include "console/terminal_row_memory.h"

// The console on a Linux terminal, the process's controlling terminal.
//
// Screen: the terminal's size (each side at most 255; 80 by 25 when the
// terminal does not tell). The start-up attribute is 7 and is shown in the
// terminal's own default colours; every other attribute as explicit
// foreground and background of the 16 standard colours. Cells are written
// with absolute cursor positioning (and moves forward along the row within
// one write), each byte as its code page 437 glyph in UTF-8, so no byte
// ever acts on the terminal (terminal_encoding.h builds the bytes; this
// device sends them).
//
// Cursor: asked of the terminal once at start-up (a cursor-position report
// within half a second; without an answer, column 0 of the bottom row, where
// writing and scrolling cover nothing already shown) and tracked here
// afterwards. A run in the background, or one with keys already typed
// ahead, is not asked and takes the same fallback.
//
// Cells: the device remembers what it last sent to the row it last wrote
// and sends only the cells that differ, so that redrawing the progress bar
// costs the cells that grew. It forgets (and sends the next cells whole)
// wherever it cannot know what the terminal shows: at the start, after a
// scroll, after a key read (the user typed; the terminal itself may have
// shown it), after the process was stopped and continued (the shell drew
// meanwhile), and after a failed write.
//
// A terminal taller than 255 rows: the screen is a band of 255 of its rows
// that holds the cursor, the bottom ones when the cursor stands in them,
// otherwise those from the cursor's row down; rows go onto the wire offset
// by the band's first row. Scrolling the whole screen when the band ends at
// the terminal's bottom row scrolls the whole terminal, the rows above with
// it.
//
// Between two calls the terminal is in its own state: colours reset, input
// mode the user's. Each call's output is one write. Every catchable signal
// whose default action ends the process is caught while a terminal is
// attached (unless ignored or already handled): the handler puts the user's
// mode back when the terminal is raw (a question, the start-up query),
// resets the colours without waiting, and raises the signal again with its
// default action. No such signal is ever held off, so a stalled terminal
// cannot keep one from ending the process. A stop (SIGTSTP) is held off
// while the terminal is raw and taken with the user's mode back. A key read
// takes the bytes of one key and leaves the rest in the terminal.
class TerminalDevice : public ConsoleDevice {
 public:
  TerminalDevice() = default;
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  // Takes over fd, a terminal open for reading and writing: reads its size
  // and asks where its cursor stands. Key bytes that arrive before the
  // answer are kept for the key reads.
  void Attach(int fd);

  bool ReadScreenState(ScreenState& state) override;
  bool ReadCursor(int& column, int& row) override;
  void WriteCells(int column, int row, const Cell* cells, int count) override;
  // The rows top to bottom move up across the terminal's whole width (a
  // terminal scrolls whole rows); the freed row's cells from left to right
  // are filled.
  void ScrollUp(int left, int top, int right, int bottom, Cell fill) override;
  void SetCursor(int column, int row) override;
  bool EnterRawInput() override;
  bool LeaveRawInput() override;
  bool TakeInputEvent(InputEvent& event) override;
  void Tone(int frequency, int milliseconds) override;
  void Close() override;

  // How long a terminal may take to answer the cursor query, and how long
  // the rest of an escape sequence may take after its first byte.
  static constexpr int kCursorQueryMilliseconds = 500;
  static constexpr int kSequenceMilliseconds = 50;

 private:
  enum class ReadResult { kBytes, kTimeout, kEnd };

  void QueryCursor(int& column, int& row);
  void PlaceBand(int cursorRow);
  // A cursor move to the screen's column and row.
  void PutMove(int column, int row);
  ReadResult ReadInput(int milliseconds);
  void StopIfAsked();
  void Send();
  // Whether the terminal's cursor is known to stand there.
  bool TerminalCursorAt(int column, int row) const;
  // What the terminal shows and where its cursor stands are unknown.
  void ForgetTerminal();
  // Forgets the terminal if the process was continued since last asked.
  void NoticeContinue();
  // From column at to column to along the row, over cells the terminal
  // already shows (cells[0] is column at's): sent again when that takes
  // fewer bytes than a move and no colour change.
  void PassShownCells(int at, int to, const Cell* cells, TextAttribute pen);

  int fd_ = -1;
  int width_ = 0;  // the screen the console reports, at most 255 by 255
  int height_ = 0;
  int terminalColumns_ = 0;  // the terminal's own size
  int terminalRows_ = 0;
  int bandTop_ = 0;  // the terminal's row that is the screen's top row
  int cursorColumn_ = 0;  // the console's cursor
  int cursorRow_ = 0;
  bool terminalCursorKnown_ = false;  // where the terminal's cursor stands
  int terminalCursorColumn_ = 0;
  int terminalCursorRow_ = 0;
  bool raw_ = false;  // the user's mode is kept for the signal handler
  sigset_t userMask_{};
  TerminalInput input_;
  // Every call's output, built whole before its one write.
  TerminalEncoding out_;
  TerminalRowMemory memory_;  // what the terminal shows of one row
  sig_atomic_t continuesSeen_ = 0;
  struct sigaction userContinueAction_ {};
  bool continueCounted_ = false;
};
