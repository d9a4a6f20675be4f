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
// Between two calls the terminal is in its own state: colours reset, input
// mode the user's. Each call's output is one write with the terminating
// signals held off, so an interrupt can never cut a colour change from its
// reset; the raw-input section holds them off too and lets them through once
// the user's mode is back.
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
  // A terminating signal that arrives while waiting ends the wait with a
  // failure, so it takes effect as soon as the user's mode is back.
  bool TakeInputEvent(InputEvent& event) override;
  void Tone(int frequency, int milliseconds) override;
  void Close() override;

  // How long a terminal may take to answer the cursor query, and how long
  // the rest of an escape sequence may take after its first byte.
  static constexpr int kCursorQueryMilliseconds = 500;
  static constexpr int kSequenceMilliseconds = 50;

 private:
  enum class ReadResult { kBytes, kTimeout, kEnd };

  void QueryCursor();
  ReadResult ReadInput(int milliseconds);
  void StopIfAsked();
  void Send();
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
  int cursorColumn_ = 0;  // the console's cursor
  int cursorRow_ = 0;
  bool terminalCursorKnown_ = false;  // where the terminal's cursor stands
  int terminalCursorColumn_ = 0;
  int terminalCursorRow_ = 0;
  bool raw_ = false;
  termios userMode_{};
  sigset_t userMask_{};
  TerminalInput input_;
  // Every call's output, built whole before its one write.
  TerminalEncoding out_;
  TerminalRowMemory memory_;  // what the terminal shows of one row
  sig_atomic_t continuesSeen_ = 0;
  struct sigaction userContinueAction_ {};
  bool continueCounted_ = false;
};
