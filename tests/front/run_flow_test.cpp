// The run flow in-process on the in-memory screen, with start-up colours
// other than a terminal's light grey: every screen must give back the
// saved colour (background and bit 7 included), and the completion line
// alone ends in light grey.

#include <string>

#include <gtest/gtest.h>

#include "tests/front/run_flow_colours.h"
#include "tests/front/tool_screens.h"

namespace {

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
  ExpectCannotBeCreated(expected, dir / "nodir/out.asm");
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

// White on blue, yellow on blue with bit 7 (a bright background), and the
// terminal's light grey on black.
INSTANTIATE_TEST_SUITE_P(StartUpColours, RunFlowColours, ::testing::Values(0x1F, 0x9E, 0x07));

}  // namespace
