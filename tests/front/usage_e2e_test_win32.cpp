// The banner and the usage screen on the Windows console: fewer than three
// words, however the program is named.

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"

namespace {

TEST_F(WindowsRun, FewerThanThreeWordsShowTheUsageScreen) {
  const char* lines[] = {
      "tarquil",
      "tarquil in.bin out.asm",
      "tarquil in.bin out.asm   \t ",  // blanks after the last word add no word
      "\"C:\\My Tools\\tarquil.exe\" in.bin \"out file.asm\"",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    OpenScreen(25, 80);
    EXPECT_EQ(Run(line), 64);
    ExpectBanner(*expected);
    ExpectUsage(*expected);
    ExpectScreen();
  }
}

}  // namespace
