// The run flow in-process on the in-memory screen, with start-up colours
// other than a terminal's light grey: every screen must give back the
// saved colour (background and bit 7 included), and the completion line
// alone ends in light grey.

#include "front/run_flow.h"

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/front/expected_screen.h"
#include "tests/front/tool_screens.h"
#include "tests/support/work_dir.h"
#include "tests/support/memory_screen.h"

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr std::uint16_t kVirtualKeyF1 = 0x70;

std::string Differences(const MemoryScreen& screen, const ExpectedScreen& expected) {
  std::string report;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell got = screen.At(column, row);
      const ExpectedScreen::Cell want = expected.At(row, column);
      if (got.byte != want.byte || got.attribute != want.attribute) {
        report += "row " + std::to_string(row) + " column " + std::to_string(column) + ": expected byte " +
                  std::to_string(want.byte) + " attribute " + std::to_string(want.attribute) + ", holds byte " +
                  std::to_string(got.byte) + " attribute " + std::to_string(got.attribute) + "\n";
        break;  // one per row is enough to see it
      }
    }
  }
  if (screen.cursorRow() != expected.cursorRow() || screen.cursorColumn() != expected.cursorColumn()) {
    report += "cursor at row " + std::to_string(screen.cursorRow()) + " column " +
              std::to_string(screen.cursorColumn()) + "\n";
  }
  return report;
}

class RunFlowColours : public ::testing::TestWithParam<int> {
 protected:
  RunFlowColours()
      : attribute(static_cast<TextAttribute>(GetParam())),
        screen(kColumns, kRows, attribute),
        expected(kRows, kColumns, attribute) {}

  // Text already on the screen, the cursor at the start of the next line.
  void Prefill(int lines) {
    for (int row = 0; row < lines; ++row) {
      const std::string text = "earlier line " + std::to_string(row + 1);
      screen.Fill(0, row, text, attribute);
      expected.Feed(text + "\r\n");
    }
    screen.PlaceCursorAt(0, lines);
  }

  int Run(std::vector<std::string> words) {
    words.insert(words.begin(), "/usr/local/bin/tarquil");
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    StartConsoleOn(&screen);
    const int status = RunFlow(static_cast<int>(words.size()), arguments.data());
    CloseConsole();
    return status;
  }

  void ExpectScreen() { EXPECT_EQ(Differences(screen, expected), ""); }

  TextAttribute attribute;
  MemoryScreen screen;
  ExpectedScreen expected;
  WorkDir dir;
};

TEST_P(RunFlowColours, UsageScreen) {
  Prefill(3);
  EXPECT_EQ(Run({"only-one-word"}), 64);
  ExpectBanner(expected);
  ExpectUsage(expected);
  ExpectScreen();
}

TEST_P(RunFlowColours, NotFound) {
  Prefill(3);
  EXPECT_EQ(Run({dir / "missing.bin", dir / "out.asm", "LOGO"}), 1);
  ExpectBanner(expected);
  ExpectNotFound(expected, dir / "missing.bin");
  ExpectScreen();
}

TEST_P(RunFlowColours, SameNamePromptWithYesAndWithAKeyWithoutACharacter) {
  dir.Write("in.bin", "abc");
  Prefill(2);
  screen.QueueCharacter('y');
  EXPECT_EQ(Run({dir / "in.bin", dir / "IN.BIN", "LOGO"}), 2);
  ExpectBanner(expected);
  ExpectSameNamePrompt(expected, true);
  screen.QueueKey(kVirtualKeyF1);
  EXPECT_EQ(Run({dir / "in.bin", dir / "in.bin", "LOGO"}), 2);
  ExpectBanner(expected);
  ExpectSameNamePrompt(expected, false);
  ExpectScreen();
}

TEST_P(RunFlowColours, OverwriteDeclinedAndAccepted) {
  dir.Write("in.bin", "");
  dir.Write("out.asm", "old");
  Prefill(1);
  screen.QueueCharacter('\r');
  EXPECT_EQ(Run({dir / "in.bin", dir / "out.asm", "LOGO"}), 3);
  ExpectBanner(expected);
  ExpectOverwritePrompt(expected, dir / "out.asm", false);
  EXPECT_EQ(dir.Read("out.asm"), "old");
  // Empty input: no bar, so the run does not depend on the bar's memory.
  screen.QueueCharacter('Y');
  EXPECT_EQ(Run({dir / "in.bin", dir / "out.asm", "LOGO", "/C"}), 0);
  ExpectBanner(expected);
  ExpectOverwritePrompt(expected, dir / "out.asm", true);
  ExpectGeneration(expected, dir / "in.bin", dir / "out.asm", false, false);
  ExpectScreen();
  EXPECT_NE(dir.Read("out.asm"), "old");
}

TEST_P(RunFlowColours, SizeWarningThenAnOutputThatCannotBeCreated) {
  dir.Write("big.bin", std::string(65521, '\xFF'));
  Prefill(1);
  EXPECT_EQ(Run({dir / "big.bin", dir / "nodir/out.asm", "LOGO"}), 73);
  ExpectBanner(expected);
  ExpectOpeningSource(expected, dir / "big.bin");
  ExpectSizeWarning(expected);
  ExpectOpeningDestination(expected, dir / "nodir/out.asm");
  expected.Write(dir / "nodir/out.asm" + " cannot be created\r\n");
  ExpectScreen();
}

TEST_P(RunFlowColours, InputThatCannotBeOpened) {
  dir.Write("in.bin", "abc");
  Prefill(1);
  EXPECT_EQ(Run({dir / "*.bin", dir / "out.asm", "LOGO"}), 66);
  ExpectBanner(expected);
  ExpectOpeningSource(expected, dir / "*.bin");
  expected.Write(dir / "*.bin" + " cannot be opened\r\n");
  ExpectScreen();
  EXPECT_FALSE(dir.Exists("out.asm"));
}

// From the bottom row, the completion line's CR LF scrolls: the new row
// shows the light grey that the line ends in, on the saved background.
TEST_P(RunFlowColours, CompletionEndsInLightGreyFromTheBottomRow) {
  dir.Write("empty.bin", "");
  Prefill(kRows - 1);
  EXPECT_EQ(Run({dir / "empty.bin", dir / "out.c", "LOGO", "/c"}), 0);
  ExpectBanner(expected);
  ExpectGeneration(expected, dir / "empty.bin", dir / "out.c", false, false);
  ExpectScreen();
  EXPECT_EQ(screen.At(0, kRows - 1).attribute, (attribute & 0x70) | 7);
}

// While it lives no file may grow, and a write that would grow one fails
// instead of ending the process: a full disk for the first write.
class NoFileGrowth {
 public:
  NoFileGrowth() : previousHandler(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit none = previous;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileGrowth() {
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
  }

 private:
  rlimit previous;
  void (*previousHandler)(int);
};

TEST_P(RunFlowColours, FailureLineEndsInTheSavedColour) {
  dir.Write("in.bin", "abc");
  Prefill(kRows - 1);
  int status;
  {
    NoFileGrowth full;
    status = Run({dir / "in.bin", dir / "out.asm", "LOGO"});
  }
  EXPECT_EQ(status, 74);
  ExpectBanner(expected);
  ExpectOpeningSource(expected, dir / "in.bin");
  ExpectOpeningDestination(expected, dir / "out.asm");
  ExpectWorking(expected);
  ExpectFail(expected, "Error writing " + dir / "out.asm");
  ExpectScreen();
  EXPECT_EQ(screen.At(0, kRows - 1).attribute, attribute);
}

// White on blue, yellow on blue with bit 7 (a bright background), and the
// terminal's light grey on black.
INSTANTIATE_TEST_SUITE_P(StartUpColours, RunFlowColours, ::testing::Values(0x1F, 0x9E, 0x07));

}  // namespace
