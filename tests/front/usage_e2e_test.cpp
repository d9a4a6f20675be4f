// The banner and the usage screen, on a screen wide enough for the banner
// and on one where every banner line wraps and the screen scrolls.

#include <dirent.h>

#include <string>
#include <vector>

#include "tests/front/terminal_run.h"
#include "tests/front/tool_screens.h"

namespace {

using UsageTest = TerminalRun;

int EntriesIn(const std::string& path) {
  int count = 0;
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return -1;
  while (const dirent* e = readdir(d)) {
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++count;
  }
  closedir(d);
  return count;
}

struct UsageCase {
  int rows;
  int columns;
  std::vector<std::string> words;
};

TEST_F(UsageTest, FewerThanThreeWordsShowTheUsageScreenAndTouchNoFile) {
  const UsageCase cases[] = {
      {25, 80, {}},
      {25, 80, {"in.bin", "out.asm"}},
      {25, 80, {"in.bin"}},
      {12, 60, {"in.bin", "out.asm"}},  // the banner wraps, everything scrolls
      {8, 40, {}},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + ", " +
                 std::to_string(c.words.size()) + " words");
    dir.Write("in.bin", "abc");
    OpenScreen(c.rows, c.columns);
    Launch(c.words);
    EXPECT_EQ(Finish(), 64);
    ExpectBanner(*expected);
    ExpectUsage(*expected);
    ExpectScreen();
    EXPECT_EQ(EntriesIn(dir.path()), 1);
    EXPECT_EQ(dir.Read("in.bin"), "abc");
  }
}

// On 80 columns the banner's lines end two columns short of the edge, with
// one empty line under the box, after the line the cursor was on.
TEST_F(UsageTest, TheBannerFitsEightyColumnsBelowTheCursorsLine) {
  OpenScreen(25, 80, "$ tarquil");  // the cursor after a prompt, mid-line
  Launch({});
  EXPECT_EQ(Finish(), 64);
  ExpectBanner(*expected);
  ExpectUsage(*expected);
  ExpectScreen();
  // The same layout spelled out for a few cells, so that a fault shared by
  // the layout rules and the tool cannot hide.
  EXPECT_EQ(terminal->RowText(0).substr(0, 9), "$ tarquil");
  EXPECT_EQ(terminal->CellAt(1, 1).ch, U'\u250C');
  EXPECT_EQ(terminal->CellAt(1, 77).ch, U'\u2510');
  EXPECT_EQ(terminal->CellAt(1, 78).ch, U' ');
  EXPECT_EQ(terminal->CellAt(2, 9).ch, U'\u25A0');
  EXPECT_EQ(terminal->CellAt(2, 9).foreground, 14);  // light cyan is ANSI 14
  EXPECT_EQ(terminal->CellAt(3, 6).foreground, 13);  // light magenta
  EXPECT_EQ(terminal->CellAt(3, 52).foreground, 11); // yellow
  EXPECT_EQ(terminal->CellAt(4, 77).ch, U'\u2518');
  EXPECT_EQ(terminal->CellAt(4, 77).foreground, 15);
  EXPECT_EQ(terminal->RowText(5), std::string(80, ' '));
  EXPECT_EQ(terminal->RowText(6).substr(0, 13), "Command line:");
  EXPECT_EQ(terminal->CellAt(6, 0).foreground, 9);  // light red is ANSI 9
}

}  // namespace
