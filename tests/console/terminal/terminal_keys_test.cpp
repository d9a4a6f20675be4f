// Keys typed into the pseudo-terminal while the layer waits in
// ReadConsoleKey: one key each time, nothing echoed, the user's mode back
// afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/console/terminal/terminal_session.h"

namespace {

struct Press {
  const char* name;
  std::string typed;
  std::vector<int> codes;  // 0 and the pending code for a key without a character
};

const std::vector<Press>& Presses() {
  static const std::vector<Press> presses = {
      {"y", "y", {121}},
      {"Y", "Y", {89}},
      {"n", "n", {110}},
      {"Enter", "\r", {13}},
      {"Ctrl-C, no signal", "\x03", {3}},
      {"F1 xterm", "\x1bOP", {0, 59}},
      {"F1 VT220", "\x1b[11~", {0, 59}},
      {"F1 Linux console", "\x1b[[A", {0, 59}},
      {"Up", "\x1b[A", {0, 72}},
      {"Left", "\x1b[D", {0, 75}},
      {"Right in application mode", "\x1bOC", {0, 77}},
      {"Down", "\x1b[B", {0, 80}},
      {"lone Escape", "\x1b", {27}},
      {"Escape y is Alt-Y, not yes", "\x1by", {0, 21}},
      {"e acute in UTF-8", "\xc3\xa9", {130}},
      // No code page 437 byte: "?", a no; typed with a key after it, one
      // read takes the character alone and the next read the key.
      {"Cyrillic u, then n", "\xd1\x83n", {63, 110}},
      {"emoji, then y", "\xf0\x9f\x98\x80y", {63, 121}},
      {"CJK character", "\xe4\xb8\xad", {63}},
      {"a late cursor report is skipped", "\x1b[3;7Ry", {121}},
      {"an unknown sequence is skipped", "\x1b[1;5Xn", {110}},
  };
  return presses;
}

std::string Marker(std::size_t i) { return "[k" + std::to_string(i) + "]"; }

TEST(TerminalKeys, EachKeyGivesItsCodesWithoutEchoAndTheModeComesBack) {
  ConsoleScript script;
  for (std::size_t i = 0; i < Presses().size(); ++i) {
    script.Write(Marker(i));
    for (std::size_t n = 0; n < Presses()[i].codes.size(); ++n) script.Key();
  }
  script.Write("END");

  VirtualTerminal terminal(25, 80);
  TerminalSession session(terminal, script);
  for (std::size_t i = 0; i < Presses().size(); ++i) {
    ASSERT_TRUE(terminal.WaitForText(Marker(i))) << Presses()[i].name;
    ASSERT_TRUE(terminal.WaitForInputMode(true)) << Presses()[i].name;
    terminal.Type(Presses()[i].typed);
  }
  const int status = session.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  std::vector<std::string> keys;
  for (const std::string& line : session.Results()) {
    if (line.compare(0, 4, "key ") == 0) keys.push_back(line);
  }
  std::size_t k = 0;
  for (const Press& press : Presses()) {
    for (int code : press.codes) {
      ASSERT_LT(k, keys.size());
      EXPECT_EQ(keys[k++], "key " + std::to_string(code)) << press.name;
    }
  }
  EXPECT_EQ(k, keys.size());

  // Nothing typed reached the screen: it shows the markers alone.
  std::string shown;
  std::string expected;
  for (int row = 0; row < terminal.rows(); ++row) shown += terminal.RowText(row);
  shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
  for (std::size_t i = 0; i < Presses().size(); ++i) expected += Marker(i);
  EXPECT_EQ(shown, expected + "END");
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
}

}  // namespace
