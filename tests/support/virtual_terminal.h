#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A real terminal emulator (libvterm) on the master side of a pseudo-terminal,
// for running a program on its controlling terminal and reading back what the
// screen shows. Cursor-position queries from the program are answered by
// libvterm itself.
class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int columns);
  ~VirtualTerminal();  // kills a child still running, frees the emulator
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  // Puts bytes on the emulated screen as if a program had written them, for
  // a screen that already holds text (e.g. "\x1b[12;1Hsome text").
  void Feed(const std::string& bytes);

  // Whether the emulator's answers (the cursor-position report) go back to
  // the program; on by default. Off: a terminal that never answers.
  void AnswerQueries(bool answer);

  struct Launch {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string directory;          // working directory; empty: unchanged
    // Where the child's standard output goes: empty keeps the terminal,
    // otherwise a file path (created/truncated). Standard input likewise
    // (empty: the terminal). Standard error always stays on the terminal
    // unless stderrPath is set.
    std::string stdoutPath;
    std::string stdinPath;
    std::string stderrPath;
  };
  // Starts the program in a new session whose controlling terminal is the
  // pseudo-terminal's slave, with the slave in the usual cooked mode.
  void Start(const Launch& launch);

  // Sends bytes as if typed.
  void Type(const std::string& bytes);
  // Writes bytes to the terminal as another program sharing it would (the
  // shell, once the program has stopped): through the slave, so they reach
  // the screen after all the program wrote before and before what it
  // writes next, however late the emulator reads them.
  void WriteAsAnotherProgram(const std::string& bytes);

  // Pumps the program's output into the emulator until the screen shows
  // utf8 somewhere, or the timeout passes. False on timeout.
  bool WaitForText(const std::string& utf8, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Pumps output until the program has ended (and its output is drained).
  // Returns the wait status (as from waitpid), or -1 on timeout.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Pumps whatever output is waiting, for up to the given time.
  void Pump(std::chrono::milliseconds duration);

  void Signal(int signal);  // to the child's process group
  pid_t pid() const { return child_; }

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // One screen cell. Colours: -1 is the terminal's default, 0-15 an indexed
  // colour (ANSI numbering: 0 black, 1 red, ... 8-15 the bright ones).
  struct CellView {
    char32_t ch;  // U+0020 for an empty cell
    int foreground;
    int background;
    bool bold;
    bool blink;
    bool reverse;
  };
  CellView CellAt(int row, int column) const;  // 0-based
  std::string RowText(int row) const;          // UTF-8, trailing blanks kept
  int cursorRow() const;                       // 0-based
  int cursorColumn() const;

  // The slave's settings as the program left them (read through the master).
  termios Settings() const;
  // Changes the slave's settings as another program would (stty, the
  // shell).
  void ChangeSettings(const termios& settings);
  // The slave's settings before the program started: a fresh pty's.
  const termios& InitialSettings() const { return initialSettings_; }
  // Waits until the slave is in non-canonical mode (the program waits for a
  // key) or, with raw false, back in canonical mode. Reads none of the
  // program's output meanwhile, so a query it sends stays unanswered until
  // the next pump.
  bool WaitForInputMode(bool raw, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Pumps output until the program has stopped (a stop signal); false on
  // timeout or when it ended instead.
  bool WaitForStop(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Every byte the program has written so far.
  const std::string& Output() const { return output_; }

 private:
  // Reads what output is waiting (up to milliseconds for the first byte)
  // into the emulator: the bytes read, 0 on timeout, -1 once the slave side
  // has closed.
  int PumpOnce(int milliseconds);
  // Collects the child's status if it has ended (or stopped, with stops).
  bool Reap(bool stops);

  struct Impl;
  Impl* impl_;
  int rows_;
  int columns_;
  int master_ = -1;
  pid_t child_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  termios initialSettings_{};
  std::string output_;
};
