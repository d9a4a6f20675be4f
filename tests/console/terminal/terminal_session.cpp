/*
 * Runs a console script through the driver program twice and compares the outcomes. One run is a
 * plain child process that writes its results and an in-memory screen to a text file, which is
 * parsed back into a MemoryRun. The other runs inside an emulated terminal, which is first fed the
 * script's old screen content and cursor so that both start alike. The comparison then covers
 * result lines, bell count, each cell and the cursor, with palette colours translated to ANSI
 * numbers on the way.
 */
#include "tests/console/terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "console/cp437.h"

extern char** environ;

namespace {

// The attribute the terminal device starts with and shows in the
// terminal's default colours.
constexpr int kNormalAttribute = 7;

// Takes 0-based positions, while the escape sequence is 1-based with the row first: column 10, row
// 5 gives "6;11H".
std::string CursorMove(int column, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The leading 0 clears whatever an earlier change left on. For 0x1E the foreground 14 maps to 11
// and so to code 93, the background 1 maps to 4 and so to 44: "0;93;44m".
std::string ColourChange(int attribute) {
  if (attribute == kNormalAttribute) return "\x1b[0m";
  const int fg = AnsiOfPalette(attribute & 15);
  const int bg = AnsiOfPalette((attribute >> 4) & 15);
  return "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ";" +
         std::to_string(bg < 8 ? 40 + bg : 100 + bg - 8) + "m";
}

std::string Utf8Of(unsigned char byte) {
  const Utf8Glyph& glyph = Cp437Glyph(byte);
  return std::string(glyph.bytes, glyph.length);
}

std::string Describe(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::string ConsoleDriverPath() { return TARQUIL_CONSOLE_DRIVER; }

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

MemoryRun RunOnMemory(const ConsoleScript& script, int width, int height) {
  WorkDir scratch;
  WriteFile(scratch / "script", script.Text());
  const std::string driver = ConsoleDriverPath();
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  const std::string scriptPath = (scratch / "script");
  const std::string resultsPath = (scratch / "results");
  char* argv[] = {const_cast<char*>(driver.c_str()), const_cast<char*>("memory"), const_cast<char*>(w.c_str()),
                  const_cast<char*>(h.c_str()), const_cast<char*>(scriptPath.c_str()),
                  const_cast<char*>(resultsPath.c_str()), nullptr};
  pid_t pid = 0;
  MemoryRun run;
  if (posix_spawn(&pid, driver.c_str(), nullptr, nullptr, argv, environ) != 0) {
    ADD_FAILURE() << "cannot start " << driver;
    return run;
  }
  int status = 0;
  // The driver must have ended before its results file is read, or the screen rows could be cut
  // short.
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "memory driver status " << status;
  bool done = false;
  for (const std::string& line : ReadLines(resultsPath)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "start") continue;
    // Lines up to and including "done" are results; only those after it describe the screen.
    // Without a "done" the rows stay empty and the check below fails.
    if (!done) {
      run.results.push_back(line);
      done = kind == "done";
    } else if (kind == "tones") {
      words >> run.tones;
    } else if (kind == "cursor") {
      words >> run.cursorColumn >> run.cursorRow;
    } else if (kind == "row") {
      int y;
      std::string bytes;
      std::string attributes;
      words >> y >> bytes >> attributes;
      // Rows are appended in file order, and y is read only to step over it, so the driver has to
      // list them from the top down.
      run.rowBytes.emplace_back();
      run.rowAttributes.emplace_back();
      FromHex(bytes, run.rowBytes.back());
      FromHex(attributes, run.rowAttributes.back());
    }
  }
  EXPECT_TRUE(done) << "the memory driver did not finish";
  return run;
}

TerminalSession::TerminalSession(VirtualTerminal& terminal, const ConsoleScript& script, const char* mode)
    : terminal_(terminal) {
  WriteFile(scratch_ / "script", script.Text());
  // The old content and the cursor go in before the driver starts, because its start-up asks the
  // terminal where the cursor is.
  terminal_.Feed(PrefillBytes(script));
  VirtualTerminal::Launch launch;
  launch.argv = {ConsoleDriverPath(), mode, scratch_ / "script", scratch_ / "results"};
  launch.stdoutPath = (scratch_ / "stdout");
  launch.stderrPath = (scratch_ / "stderr");
  terminal_.Start(launch);
}

int TerminalSession::Finish() {
  const int status = terminal_.WaitForExit();
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    std::cerr << "driver's error output:\n" << ReadFile(scratch_ / "stderr") << "\n";
  }
  return status;
}

std::vector<std::string> TerminalSession::Results() const {
  std::vector<std::string> results;
  for (const std::string& line : ReadLines(scratch_ / "results")) {
    if (line.compare(0, 6, "start ") != 0) results.push_back(line);
  }
  return results;
}

int TerminalSession::StartMilliseconds() const {
  for (const std::string& line : ReadLines(scratch_ / "results")) {
    if (line.compare(0, 6, "start ") == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

// Fills are drawn in order, so a later one covers an earlier one where they overlap. The closing
// reset keeps the last fill's colours from leaking into the driver's output.
std::string PrefillBytes(const ConsoleScript& script) {
  std::string bytes;
  for (const ConsoleScript::Fill& fill : script.fills()) {
    bytes += CursorMove(fill.column, fill.row) + ColourChange(fill.attribute);
    for (unsigned char b : fill.bytes) bytes += Utf8Of(b);
  }
  return bytes + "\x1b[0m" + CursorMove(script.startColumn(), script.startRow());
}

// The two numberings swap the red and blue bits, and the bright bit 8 is carried over: 1 becomes
// 4, 14 becomes 3 + 8 = 11.
int AnsiOfPalette(int palette) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[palette & 7] + (palette & 8);
}

void ExpectSameScreen(const VirtualTerminal& terminal, const MemoryRun& memory) {
  // These size checks come first because the loops below index the terminal by the memory screen's
  // rows and columns.
  ASSERT_EQ(memory.rowBytes.size(), static_cast<std::size_t>(std::min(terminal.rows(), 255)));
  for (const std::string& row : memory.rowBytes) ASSERT_EQ(row.size(), static_cast<std::size_t>(terminal.columns()));
  int mismatches = 0;
  for (std::size_t y = 0; y < memory.rowBytes.size(); ++y) {
    for (std::size_t x = 0; x < memory.rowBytes[y].size(); ++x) {
      const unsigned char byte = static_cast<unsigned char>(memory.rowBytes[y][x]);
      const int attribute = static_cast<unsigned char>(memory.rowAttributes[y][x]);
      const VirtualTerminal::CellView cell = terminal.CellAt(static_cast<int>(y), static_cast<int>(x));
      // Attribute 7 must appear as the terminal's default colours, given as -1, and not as an
      // explicit white on black.
      const int fg = attribute == kNormalAttribute ? -1 : AnsiOfPalette(attribute & 15);
      const int bg = attribute == kNormalAttribute ? -1 : AnsiOfPalette((attribute >> 4) & 15);
      const bool same = cell.ch == Cp437CodePoint(byte) && cell.foreground == fg && cell.background == bg &&
                        !cell.bold && !cell.blink && !cell.reverse;
      // The count goes up for each differing cell, but only the first 8 are described, so a
      // shifted screen does not flood the log.
      if (!same && ++mismatches <= 8) {
        ADD_FAILURE() << "cell row " << y << " column " << x << ": memory byte " << int(byte) << " attribute "
                      << attribute << " (" << Describe(Cp437CodePoint(byte)) << " fg " << fg << " bg " << bg
                      << "), terminal " << Describe(cell.ch) << " fg " << cell.foreground << " bg "
                      << cell.background << (cell.bold ? " bold" : "") << (cell.blink ? " blink" : "")
                      << (cell.reverse ? " reverse" : "");
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "cells that differ";
  EXPECT_EQ(terminal.cursorColumn(), memory.cursorColumn);
  EXPECT_EQ(terminal.cursorRow(), memory.cursorRow);
}

void ExpectTerminalShowsMemoryScreen(VirtualTerminal& terminal, const ConsoleScript& script) {
  const MemoryRun memory = RunOnMemory(script, terminal.columns(), std::min(terminal.rows(), 255));
  TerminalSession session(terminal, script);
  const int status = session.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "driver status " << status;
  EXPECT_EQ(session.Results(), memory.results);
  // The memory screen counts tones, while the terminal run is judged by the bell bytes in its raw
  // output.
  EXPECT_EQ(std::count(terminal.Output().begin(), terminal.Output().end(), '\a'), memory.tones);
  ExpectSameScreen(terminal, memory);
  // The colours in force afterwards are the terminal's own.
  terminal.Feed("X");
  // The X landed where the cursor stood, so its cell shows the colours left in force. It is fed
  // only after the screens are compared, as it changes one.
  const VirtualTerminal::CellView after = terminal.CellAt(memory.cursorRow, memory.cursorColumn);
  EXPECT_EQ(after.ch, U'X');
  EXPECT_EQ(after.foreground, -1);
  EXPECT_EQ(after.background, -1);
}

