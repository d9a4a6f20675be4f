#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/progress_bar.h"
#include "console/text_attribute.h"

// A script of console layer operations, one per line, that the console
// driver runs: on the process's terminal, or on an in-memory screen for the
// same results to compare against. Bytes travel as hexadecimal so that every
// byte value fits on a line.
//
//   fill COLUMN ROW ATTRIBUTE HEX    screen content before start-up
//   cursor COLUMN ROW                cursor before start-up (0-based)
//   write HEX                        ConsoleWrite("%s", bytes)
//   fg VALUE                         SetForeground
//   place COLUMN ROW                 PlaceCursor
//   bar ROW FIRST LAST DONE TOTAL    DrawProgressBar
//   key                              ReadConsoleKey
//   query                            QueryScreen
//   flood                            writes coloured lines without end
//   stop                             on the terminal, stops the driver
//                                    (SIGSTOP) until it is continued
class ConsoleScript {
 public:
  struct Fill {
    int column;
    int row;
    TextAttribute attribute;
    std::string bytes;
  };

  ConsoleScript& Prefill(int column, int row, TextAttribute attribute, const std::string& bytes);
  ConsoleScript& StartCursor(int column, int row);
  ConsoleScript& Write(const std::string& bytes);
  ConsoleScript& Foreground(int value);
  ConsoleScript& Place(int column, int row);
  ConsoleScript& Bar(int row, std::uint32_t first, std::uint32_t last, std::uint32_t done,
                     std::uint32_t total);
  ConsoleScript& Key();
  ConsoleScript& Query();
  ConsoleScript& Flood();
  ConsoleScript& Stop();

  const std::vector<Fill>& fills() const { return fills_; }
  int startColumn() const { return startColumn_; }
  int startRow() const { return startRow_; }
  std::string Text() const;

 private:
  std::vector<Fill> fills_;
  int startColumn_ = 0;
  int startRow_ = 0;
  std::vector<std::string> lines_;
};

// Runs one line of a script on the started layer, "bar" on the given bar;
// report is what to record ("write COUNT", "key CODE", "query ..."), empty
// when nothing. The lines that set up the screen ("fill", "cursor") do
// nothing here; "flood" and "stop" are the driver's. False for a line it does not know.
bool RunScriptLine(const std::string& line, ProgressBar& bar, std::string& report);
// Runs every line of the script on the started layer, with a bar of its
// own: the reports, with "bad LINE" for a line it does not know.
std::vector<std::string> RunScript(const ConsoleScript& script);

std::string ToHex(const std::string& bytes);
// False when hex is not an even run of hexadecimal digits.
bool FromHex(const std::string& hex, std::string& bytes);
