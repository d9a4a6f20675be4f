#pragma once

#include <string>
#include <vector>

#include "tests/console/console_script.h"
#include "tests/support/terminal_mode_check_posix.h"
#include "tests/support/virtual_terminal.h"
#include "tests/support/work_dir.h"

// Runs console scripts through the console driver, on a pseudo-terminal
// with a real emulator or on the in-memory screen, and compares the two.

std::string ConsoleDriverPath();
std::vector<std::string> ReadLines(const std::string& path);

// What the driver reported on the in-memory screen, and the screen itself.
struct MemoryRun {
  std::vector<std::string> results;  // up to "done"
  int tones = 0;
  int cursorColumn = 0;
  int cursorRow = 0;
  std::vector<std::string> rowBytes;
  std::vector<std::string> rowAttributes;
};
MemoryRun RunOnMemory(const ConsoleScript& script, int width, int height);

// The driver started in the terminal on the script; the emulator first gets
// the script's screen content and cursor.
class TerminalSession {
 public:
  // mode: "terminal"; "terminal-background" for a background job;
  // "terminal-after-input" to start the console only once a typed line
  // waits to be read.
  TerminalSession(VirtualTerminal& terminal, const ConsoleScript& script, const char* mode = "terminal");
  // Waits for the driver to end: its wait status, -1 on timeout.
  int Finish();
  // The driver's results so far, up to "done".
  std::vector<std::string> Results() const;
  // How long the console's start-up took in the driver; -1 before it ended.
  int StartMilliseconds() const;

 private:
  VirtualTerminal& terminal_;
  WorkDir scratch_;
};

// The emulator's bytes that put the script's content on its screen.
std::string PrefillBytes(const ConsoleScript& script);

// The terminal colour that a palette colour is shown in (ANSI numbering).
int AnsiOfPalette(int palette);

// Every cell's glyph and colours and the cursor on the emulator equal the
// in-memory screen's (rows beyond the memory screen are not looked at).
void ExpectSameScreen(const VirtualTerminal& terminal, const MemoryRun& memory);

// Runs the script both ways, on the given (fresh) terminal and on a memory
// screen of its size (at most 255 rows), and compares screens, cursor,
// tones and results.
void ExpectTerminalShowsMemoryScreen(VirtualTerminal& terminal, const ConsoleScript& script);
