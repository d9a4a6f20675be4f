// The bar as the generator draws it through the console layer, on the
// in-memory screen: where, in what colour, how often, and how it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/progress_bar.h"
#include "files/file_system.h"
#include "tests/generator/measured_handle.h"
#include "generator/source_generator.h"
#include "tests/generator/generation_run.h"
#include "tests/support/work_dir.h"
#include "tests/support/memory_screen.h"

namespace {

constexpr std::uint8_t kFull = 0xDB;
constexpr int kRow = 4;  // 0-based screen row of "Working... "

// The bar remembers its last fill for the whole process; a fill no bar of
// the generator takes makes the next one draw from its first call, as in a
// fresh run of the tool.
void ForgetTheLastBar() {
  MemoryScreen scratch(100, 3);
  StartConsoleOn(&scratch);
  DrawProgressBar(1, 1, 79, 1, 1);
  CloseConsole();
  ASSERT_EQ(LastDrawnFill(), 79u);
}

// Keeps the fill of every bar drawn on it: the full blocks of each write.
class DrawRecordingScreen : public MemoryScreen {
 public:
  using MemoryScreen::MemoryScreen;
  void WriteCells(int column, int row, const Cell* cells, int count) override {
    std::uint32_t full = 0;
    for (int i = 0; i < count; ++i) full += cells[i].byte == kFull ? 1 : 0;
    fills.push_back(full);
    MemoryScreen::WriteCells(column, row, cells, count);
  }
  std::vector<std::uint32_t> fills;
};

struct BarRun {
  GenerateResult result;
  ScreenInfo after;
};

// "Working... " on a screen of light grey on blue with bit 7 set, the
// cursor after it, then the generator on an input of length bytes.
BarRun GenerateOnScreen(DrawRecordingScreen& screen, std::size_t length, OutputMode mode) {
  ForgetTheLastBar();
  WorkDir dir;
  WriteFile(dir / "in", PatternBytes(length));
  screen.Fill(0, kRow, "Working... ", 0x9E);
  screen.PlaceCursorAt(11, kRow);
  StartConsoleOn(&screen);
  const int in = OpenForReading((dir / "in").c_str());
  const int out = CreateNewFile((dir / "out").c_str());
  EXPECT_GE(in, 0);
  EXPECT_GE(out, 0);
  screen.fills.clear();
  BarRun run{GenerateSource(Measured(in), out, "LOGO", mode, "out"), {}};
  QueryScreen(run.after);
  CloseConsole();
  CloseFile(out);
  CloseFile(in);
  return run;
}

TEST(ConsoleBar, FullBarInWhiteFromColumn12To68) {
  std::vector<std::uint32_t> everyFill;
  for (std::uint32_t f = 0; f <= 57; ++f) everyFill.push_back(f);
  const struct {
    std::size_t length;
    std::vector<std::uint32_t> fills;  // one draw for each change of the fill
  } cases[] = {
      {1, {57}},
      {16, {57}},
      {17, {53, 57}},
      {160, {5, 11, 17, 22, 28, 34, 39, 45, 51, 57}},
      {1000, everyFill},
      {65519, everyFill},
      {65520, everyFill},
      {70000, everyFill},
  };
  for (const auto& c : cases) {
    for (OutputMode mode : kEveryForm) {
      SCOPED_TRACE(std::to_string(c.length) + " bytes as " + FormName(mode));
      DrawRecordingScreen screen(80, 25, 0x9E);
      const BarRun run = GenerateOnScreen(screen, c.length, mode);
      EXPECT_EQ(run.result, GenerateResult::kCompleted);
      EXPECT_EQ(screen.fills, c.fills);
      EXPECT_EQ(screen.RowBytes(kRow).substr(0, 11), "Working... ");
      for (int x = 11; x <= 67; ++x) {
        ASSERT_EQ(screen.At(x, kRow).byte, kFull) << "column " << x + 1;
        // Foreground 15 from the 31, the background's bits 4-6 kept, bit 7 cleared.
        ASSERT_EQ(screen.At(x, kRow).attribute, 0x1F) << "column " << x + 1;
      }
      EXPECT_EQ(screen.At(68, kRow).byte, ' ') << "nothing past column 68";
      EXPECT_EQ(run.after.CursorColumn, 69) << "the completion text follows the bar";
      EXPECT_EQ(run.after.CursorRow, kRow + 1);
      EXPECT_EQ(run.after.Attribute, 0x1F) << "the bar's colour stays in force";
    }
  }
}

TEST(ConsoleBar, AnEmptyInputDrawsNothing) {
  for (OutputMode mode : kEveryForm) {
    DrawRecordingScreen screen(80, 25, 0x9E);
    const BarRun run = GenerateOnScreen(screen, 0, mode);
    EXPECT_EQ(run.result, GenerateResult::kCompleted);
    EXPECT_TRUE(screen.fills.empty());
    EXPECT_EQ(screen.RowBytes(kRow), "Working... " + std::string(69, ' '));
    EXPECT_EQ(run.after.CursorColumn, 12) << "the completion text follows \"Working... \"";
    EXPECT_EQ(run.after.Attribute, 0x1F);
  }
}

}  // namespace
