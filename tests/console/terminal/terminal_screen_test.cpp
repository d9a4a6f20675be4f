// The layer on a real terminal: the driver runs a script in a
// pseudo-terminal under libvterm, and every cell, glyph and colour and the
// cursor must equal the in-memory screen after the same script.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <random>
#include <vector>
#include <string>

#include "tests/console/terminal/terminal_session.h"

namespace {

struct Size {
  int columns;
  int rows;
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Text already on the screen before the run, in a few colours, with the
// cursor part-way down.
ConsoleScript Prefilled(Size size) {
  ConsoleScript script;
  script.Prefill(0, 0, 7, "$ ls -l")
      .Prefill(0, 1, 0x1E, Repeat("yellow on blue ", size.columns / 15))
      .Prefill(size.columns - 3, 2, 0x4F, "end")
      .Prefill(0, size.rows / 2 - 1, 7, "$ tarquil")
      .StartCursor(10, size.rows / 2 - 1);
  return script;
}

class TerminalScreen : public ::testing::TestWithParam<Size> {
 protected:
  void ExpectSame(const ConsoleScript& script) {
    VirtualTerminal terminal(GetParam().rows, GetParam().columns);
    ExpectTerminalShowsMemoryScreen(terminal, script);
  }
  int columns() const { return GetParam().columns; }
  int rows() const { return GetParam().rows; }
};

TEST_P(TerminalScreen, WrapAtTheRightEdge) {
  ConsoleScript script = Prefilled(GetParam());
  script.Write("\r\n").Write(std::string(columns(), 'A')).Write("\r\nnext").Query();
  ExpectSame(script);
}

TEST_P(TerminalScreen, BottomRightCellWrapsAndScrolls) {
  ConsoleScript script = Prefilled(GetParam());
  script.Place(columns(), rows()).Write("Z").Query().Write("after");
  ExpectSame(script);
}

TEST_P(TerminalScreen, ScrolledInRowTakesTheCurrentColours) {
  ConsoleScript script = Prefilled(GetParam());
  script.Place(1, rows()).Foreground(147).Write("cyan on dark grey\r\n").Write("\n\n");
  script.Foreground(14).Write("yellow\r\n").Foreground(7).Write("\r\nplain");
  ExpectSame(script);
}

TEST_P(TerminalScreen, ControlBytesAndGlyphs) {
  ConsoleScript script = Prefilled(GetParam());
  script.Write("\r\nab\b\bc")                  // back two columns, nothing erased
      .Place(1, 3)
      .Write("\b\bq")                          // at the left edge: nothing
      .Write("xyz\rY")                         // back to the left edge
      .Write("\ndown")                         // down, same column
      .Write("\r\n\t|\x1b[31mred?\x1b]0;title\a|")  // tab and escape are glyphs; the bell tones
      .Write("\r\n\x01\x02\x7f\xff\x80");
  ExpectSame(script);
}

TEST_P(TerminalScreen, EveryByteValueAsAGlyph) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    if (b != 7 && b != 8 && b != 10 && b != 13) all.push_back(static_cast<char>(b));
  }
  ConsoleScript script = Prefilled(GetParam());
  script.Write("\r\n").Foreground(15).Write(all.substr(0, 120)).Foreground(0x8C).Write(all.substr(120));
  ExpectSame(script);
}

TEST_P(TerminalScreen, PlaceCursorInsideAndOutsideTheWindow) {
  ConsoleScript script = Prefilled(GetParam());
  script.Place(3, 2).Write("a").Query();
  script.Place(0, 1).Write("b").Place(1, 0).Write("c").Place(-4, -4).Write("d");
  script.Place(columns() + 1, 1).Write("e").Place(1, rows() + 1).Write("f").Query();
  script.Place(columns(), 1).Write("g").Place(1, rows()).Write("h").Query();
  // Placing the cursor where it already stands.
  script.Place(2, rows()).Write("i").Place(3, rows()).Query();
  ExpectSame(script);
}

// The banner's four 78-column lines, as the run flow draws them.
TEST_P(TerminalScreen, BannerLines) {
  const std::string rule = std::string(75, '\xc4');
  const std::string left = " \xb3\xb2\xb1\xb0 ";
  const std::string right = "    \xb0\xb1\xb2\xb3\r\n";
  ConsoleScript script = Prefilled(GetParam());
  script.Foreground(15)
      .Write("\r\n \xda" + rule + "\xbf\r\n")
      .Write(left)
      .Foreground(11)
      .Write("   \xfeTarquil V3.1\xfe  Generates ASM/C Sources from any binary file!")
      .Foreground(15)
      .Write(right)
      .Write(left)
      .Foreground(13)
      .Write("Any file in ASM or C, byte exact, made by the ")
      .Foreground(14)
      .Write("Tarquil developers")
      .Foreground(15)
      .Write(right)
      .Write(" \xc0" + rule + "\xd9\r\n")
      .Foreground(7)
      .Write("\r\n");
  ExpectSame(script);
}

// The progress bar of a 65520-byte input: 58 draws, then the completion.
TEST_P(TerminalScreen, ProgressBarRun) {
  ConsoleScript script = Prefilled(GetParam());
  // The start cursor is on row rows / 2 - 1 (0-based); "Working... " goes
  // on the next one.
  const int barRow = rows() / 2 + 1;
  script.Write("\r\n").Foreground(15).Write("Working... ").Query().Foreground(31);
  for (std::uint32_t done = 16; done <= 65520; done += 16) script.Bar(barRow, 12, 68, done, 65519);
  script.Foreground(11).Write(" \xc4\xfe[DONE]\xfe\xc4").Foreground(7).Write("\r\n").Query();
  ExpectSame(script);
}

// The bar's row before the run: old text in other colours under the whole
// bar, and "Working... " written over its start.
ConsoleScript BarOverOldText(Size size, int barRow) {
  ConsoleScript script = Prefilled(size);
  script.Prefill(0, barRow - 1, 0x1E, Repeat("old text \xdb\xb1 ", size.columns).substr(0, size.columns - 1));
  script.Place(1, barRow).Foreground(15).Write("Working... ").Foreground(31);
  return script;
}

// The bar in steps over old text: growing, shrinking, in another colour,
// at another column of the same row and out to the right edge. Every step's
// screen is checked, each on a run of the steps up to it.
TEST_P(TerminalScreen, BarInStepsOverOldText) {
  const int barRow = rows() / 2 + 1;
  const int last = columns() - 12;
  using Step = std::function<void(ConsoleScript&)>;
  const Step steps[] = {
      [&](ConsoleScript& s) { s.Bar(barRow, 12, last, 0, 57); },         // all shade
      [&](ConsoleScript& s) { s.Bar(barRow, 12, last, 1, 57); },         // one cell grows
      [&](ConsoleScript& s) { s.Bar(barRow, 12, last, 20, 57); },        // many at once
      [&](ConsoleScript& s) { s.Bar(barRow, 12, last, 7, 57); },         // back again
      [&](ConsoleScript& s) { s.Foreground(12).Bar(barRow, 12, last, 8, 57); },  // another colour: every cell
      [&](ConsoleScript& s) { s.Bar(barRow, 16, last + 3, 30, 57); },    // moved along the row
      [&](ConsoleScript& s) { s.Bar(barRow, 1, columns(), 56, 57); },    // the whole row, to the right edge
      [&](ConsoleScript& s) { s.Bar(barRow, 1, columns(), 57, 57); },    // its last cell at the right edge
      [&](ConsoleScript& s) { s.Foreground(11).Write(" done").Query(); },  // after the wrap
  };
  for (std::size_t n = 1; n <= std::size(steps); ++n) {
    SCOPED_TRACE("after step " + std::to_string(n));
    ConsoleScript script = BarOverOldText(GetParam(), barRow);
    for (std::size_t i = 0; i < n; ++i) steps[i](script);
    ExpectSame(script);
  }
}

// Whatever else is written on the bar's row between two draws (over the
// bar, in its colours or in others), and a scroll that moves the row, is
// drawn over by the next draw.
TEST_P(TerminalScreen, SomethingElseOnTheBarsRowBetweenDraws) {
  const int barRow = rows() / 2 + 1;
  ConsoleScript script = BarOverOldText(GetParam(), barRow);
  script.Bar(barRow, 12, 68, 10, 57);
  script.Place(14, barRow).Foreground(12).Write("xyz").Foreground(31);  // over shown cells
  script.Bar(barRow, 12, 68, 11, 57);
  script.Place(20, barRow).Foreground(14).Write("\xb1\xdb\xb1").Foreground(31);  // the bar's glyphs, in yellow
  script.Bar(barRow, 12, 68, 12, 57);
  script.Place(1, barRow).Write(std::string(static_cast<std::size_t>(columns()), '-'));  // the whole row
  script.Bar(barRow, 12, 68, 13, 57);
  script.Place(1, rows()).Write("\r\n");  // a scroll: the bar moves up, the row shows the one below
  script.Bar(barRow, 12, 68, 14, 57);
  script.Bar(barRow, 12, 68, 15, 57);
  ExpectSame(script);
}

// A step of the bar sends the cells that grew, not the whole bar again.
TEST_P(TerminalScreen, ABarStepSendsLessThanTheBar) {
  const int barRow = rows() / 2 + 1;
  const int last = columns() - 12;
  ConsoleScript first = BarOverOldText(GetParam(), barRow);
  first.Bar(barRow, 12, last, 10, 57);
  ConsoleScript second = first;
  second.Bar(barRow, 12, last, 11, 57);
  VirtualTerminal one(rows(), columns());
  ExpectTerminalShowsMemoryScreen(one, first);
  VirtualTerminal two(rows(), columns());
  ExpectTerminalShowsMemoryScreen(two, second);
  // Less than the bar's glyphs alone, 3 bytes each.
  EXPECT_LT(two.Output().size() - one.Output().size(), static_cast<std::size_t>(3 * (last - 11)));
}

// Random writes of every byte value, colour changes, placements, bars and
// scrolling from the bottom row, the same for each seed on every run.
ConsoleScript RandomScript(Size size, unsigned seed) {
  std::mt19937 random(seed);
  auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  ConsoleScript script;
  for (int row = 0; row < size.rows; row += between(1, 4)) {
    std::string text;
    const int column = between(0, size.columns - 1);
    for (int n = between(1, size.columns - column); n > 0; --n) text.push_back(static_cast<char>(between(32, 255)));
    script.Prefill(column, row, static_cast<TextAttribute>(between(0, 255)), text);
  }
  script.StartCursor(between(0, size.columns - 1), size.rows / 2);
  for (int op = 0; op < 300; ++op) {
    const int kind = between(0, 99);
    if (kind < 40) {
      std::string bytes;
      for (int n = between(1, between(0, 3) == 0 ? 200 : 30); n > 0; --n) {
        const int pick = between(0, 99);
        bytes.push_back(static_cast<char>(pick < 6 ? 10 : pick < 12 ? 13 : pick < 13 ? 8 : between(1, 255)));
      }
      script.Write(bytes);
    } else if (kind < 55) {
      script.Foreground(between(0, 255));
    } else if (kind < 67) {
      script.Place(between(-1, size.columns + 1), between(-1, size.rows + 1));
    } else if (kind < 75) {
      const int first = between(0, size.columns);
      script.Bar(between(0, size.rows + 1), static_cast<std::uint32_t>(first),
                 static_cast<std::uint32_t>(first + between(-2, 80)), static_cast<std::uint32_t>(between(0, 1000)),
                 static_cast<std::uint32_t>(between(0, 1000)));
    } else if (kind < 80) {
      script.Query();
    } else {
      script.Place(between(1, size.columns), size.rows).Write(between(0, 1) ? "\r\n" : "text\r\n\n");
    }
  }
  return script;
}

TEST_P(TerminalScreen, RandomSequences) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectSame(RandomScript(GetParam(), seed));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalScreen, ::testing::Values(Size{80, 25}, Size{40, 10}, Size{132, 30}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

// A terminal taller than the layer's 255 rows: the layer's screen is a band
// of 255 rows that holds the cursor.
class TerminalScreenTall : public ::testing::Test {
 protected:
  static constexpr int kRows = 260;

  // Every row numbered, in colour, and the cursor placed.
  static ConsoleScript Numbered(int cursorColumn, int cursorRow) {
    ConsoleScript script;
    for (int row = 0; row < kRows; ++row) script.Prefill(0, row, 0x1A, "row " + std::to_string(row));
    script.StartCursor(cursorColumn, cursorRow);
    return script;
  }
  // What a numbered row shows in its first 8 columns.
  static std::string Label(int row) {
    std::string text = "row " + std::to_string(row);
    text.resize(8, ' ');
    return text;
  }
  void Run(const ConsoleScript& script) {
    TerminalSession session(terminal, script);
    ASSERT_EQ(session.Finish(), 0);
    results = session.Results();
  }
  std::string Text(int row) const { return terminal.RowText(row).substr(0, 8); }

  VirtualTerminal terminal{kRows, 40};
  std::vector<std::string> results;
};

// The cursor in the bottom 255 rows: the band is those rows, and a scroll
// of the whole screen scrolls the whole terminal, the rows above with it.
TEST_F(TerminalScreenTall, WithTheCursorInTheBottomRowsTheWholeTerminalScrolls) {
  ASSERT_NO_FATAL_FAILURE(Run(Numbered(10, 258).Query().Write("a\r\nb\r\nc")));
  // The band starts at row 5: the cursor is on its row 254, 1-based 254.
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0], "query 1 1 40 255 7 7 255 40 11 254");
  for (int row = 0; row < 257; ++row) EXPECT_EQ(Text(row), Label(row + 1));
  EXPECT_EQ(terminal.RowText(257).substr(0, 11), "row 258   a");
  EXPECT_EQ(Text(258), "bow 259 ");
  EXPECT_EQ(Text(259), "c       ");
  EXPECT_EQ(terminal.cursorRow(), 259);
  EXPECT_EQ(terminal.cursorColumn(), 1);
}

// The cursor above them: the band is the 255 rows from the cursor's row
// down, and scrolling it leaves the rows above and below alone.
TEST_F(TerminalScreenTall, WithTheCursorNearTheTopTheBandStartsAtTheCursor) {
  std::string lines;
  for (int i = 0; i < 255; ++i) lines += "x\r\n";
  ASSERT_NO_FATAL_FAILURE(Run(Numbered(0, 3).Query().Write(lines)));
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0], "query 1 1 40 255 7 7 255 40 1 1");
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Text(row), Label(row));
  // 255 line feeds from the band's top: one scroll of the band.
  EXPECT_EQ(Text(3), "xow 4   ");
  EXPECT_EQ(Text(256), "xow 257 ");
  EXPECT_EQ(Text(257), "        ");
  EXPECT_EQ(Text(258), Label(258));
  EXPECT_EQ(Text(259), Label(259));
  EXPECT_EQ(terminal.cursorRow(), 257);
  EXPECT_EQ(terminal.cursorColumn(), 0);
}

// What the device cannot know of: a terminal that shows typed keys itself,
// and a shell that writes while the process is stopped. Each writes over
// the bar on the emulator alone; the next draw must draw the bar whole.
class TerminalScreenRedraw : public ::testing::Test {
 protected:
  static constexpr Size kSize{80, 25};
  static constexpr int kBarRow = 14;

  ConsoleScript BarWith(const std::function<void(ConsoleScript&)>& between) {
    ConsoleScript script = BarOverOldText(kSize, kBarRow);
    script.Bar(kBarRow, 12, 68, 10, 57);
    between(script);
    script.Bar(kBarRow, 12, 68, 11, 57).Foreground(11).Write(" done");
    return script;
  }
  void ExpectBarDrawnWhole(VirtualTerminal& terminal, TerminalSession& session, const ConsoleScript& script) {
    const int status = session.Finish();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "driver status " << status;
    ExpectSameScreen(terminal, RunOnMemory(script, kSize.columns, kSize.rows));
  }
};

TEST_F(TerminalScreenRedraw, AfterAKeyRead) {
  const ConsoleScript script = BarWith([](ConsoleScript& s) { s.Key(); });
  VirtualTerminal terminal(kSize.rows, kSize.columns);
  TerminalSession session(terminal, script);
  ASSERT_TRUE(terminal.WaitForInputMode(true));
  terminal.WriteAsAnotherProgram("\x1b[14;20Hyes");  // the key, shown over the bar
  terminal.Type("y");
  ExpectBarDrawnWhole(terminal, session, script);
}

TEST_F(TerminalScreenRedraw, AfterAStopAndContinue) {
  const ConsoleScript script = BarWith([](ConsoleScript& s) { s.Stop(); });
  VirtualTerminal terminal(kSize.rows, kSize.columns);
  TerminalSession session(terminal, script);
  ASSERT_TRUE(terminal.WaitForStop());
  terminal.WriteAsAnotherProgram("\x1b[14;20H\x1b[1m[1]+ Stopped\x1b[0m\x1b[3;1H");  // the shell, over the bar
  terminal.Signal(SIGCONT);
  ExpectBarDrawnWhole(terminal, session, script);
}

}  // namespace

namespace {

// The program's output reaches the emulator in reads of any size, so a
// glyph's UTF-8 bytes may come apart.
TEST(TerminalScreenHarness, GlyphsSplitBetweenReadsAreShownWhole) {
  const std::string text = "ab\xe2\x96\x88" "cd\xe2\x96\x92\xc3\xa9" "e";
  for (std::size_t split = 1; split < text.size(); ++split) {
    VirtualTerminal terminal(5, 20);
    terminal.Feed(text.substr(0, split));
    terminal.Feed(text.substr(split));
    EXPECT_EQ(terminal.RowText(0).substr(0, text.size()), text) << "split after " << split << " bytes";
  }
}

}  // namespace
