// The layer in a process with no console at all (started detached, or by a
// build tool): nothing is shown, every key read gives -1 at once, nothing
// hangs.
#include <windows.h>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/progress_bar.h"

namespace {

class NoConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run must really have no console, or it tests nothing.
    HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    ASSERT_EQ(output, INVALID_HANDLE_VALUE) << "this process has a console; run it with no terminal at all";
    StartConsole();
  }
  void TearDown() override { CloseConsole(); }
};

TEST_F(NoConsole, TheScreenReportsNothing) {
  ScreenInfo info{};
  QueryScreen(info);
  EXPECT_EQ(info.ScreenWidth, 0);
  EXPECT_EQ(info.ScreenHeight, 0);
  EXPECT_EQ(info.Attribute, 0);
  EXPECT_EQ(info.NormalAttribute, 0);
  EXPECT_EQ(info.CursorColumn, 1);
  EXPECT_EQ(info.CursorRow, 1);
}

TEST_F(NoConsole, WritesCountTheirBytesAndShowNothing) {
  EXPECT_EQ(ConsoleWrite("%s not found\r\n", "a.bin"), 17);
  SetForeground(14);
  PlaceCursor(1, 1);
  DrawProgressBar(1, 12, 68, 16, 32);
  EXPECT_EQ(ConsoleWrite("\a\b\r\n"), 4);
}

TEST_F(NoConsole, EveryKeyReadGivesMinusOneAtOnce) {
  // Both prompts read one key each: both answer no.
  EXPECT_EQ(ReadConsoleKey(), -1);
  EXPECT_EQ(ReadConsoleKey(), -1);
}

}  // namespace
