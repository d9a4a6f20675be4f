// The terminal's input bytes not yet taken: a sequence longer than the
// buffer, and the cursor-position report taken out from among typed keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/terminal_input.h"
#include "tests/console/terminal/decoded_keys.h"

namespace {

// A sequence longer than the buffer is still skipped to its end.
TEST(TerminalInput, OverlongSequenceIsSkippedWhole) {
  const std::string bytes = "\x1b[" + std::string(600, '1') + ";5Ay";
  EXPECT_EQ(Decode(bytes, 256), (std::vector<Key>{{'Y', 'y', 0}}));
  EXPECT_EQ(Decode(bytes, 7), (std::vector<Key>{{'Y', 'y', 0}}));
}

TEST(TerminalInput, CursorReportIsTakenOutFromAmongTypedKeys) {
  TerminalInput input;
  const std::string bytes = "a\x1b[A\x1b[17;42Rb";
  input.Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  int row = 0;
  int column = 0;
  ASSERT_TRUE(input.TakeCursorReport(row, column));
  EXPECT_EQ(row, 17);
  EXPECT_EQ(column, 42);
  EXPECT_FALSE(input.TakeCursorReport(row, column));
  std::vector<Key> keys;
  InputEvent event{};
  while (input.Next(event, true) == TerminalInput::Status::kEvent) keys.push_back(Event(event));
  EXPECT_EQ(keys, (std::vector<Key>{{'A', 'a', 0}, {kVkUp, 0, 0}, {'B', 'b', 0}}));
}

// Numbers of any length are capped, never overflowed.
TEST(TerminalInput, ACursorReportWithTooManyDigitsIsCapped) {
  TerminalInput input;
  const std::string bytes = "\x1b[123456789012345678901;100000R\x1b[0100001;7R";
  input.Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  int row = 0;
  int column = 0;
  ASSERT_TRUE(input.TakeCursorReport(row, column));
  EXPECT_EQ(row, 100000);
  EXPECT_EQ(column, 100000);
  ASSERT_TRUE(input.TakeCursorReport(row, column));
  EXPECT_EQ(row, 100000);
  EXPECT_EQ(column, 7);
  EXPECT_TRUE(input.Empty());
}

TEST(TerminalInput, IncompleteCursorReportIsNotTaken) {
  for (const char* text : {"\x1b[17;4", "\x1b[17;", "\x1b[;4R", "\x1b[17R", "\x1b[A"}) {
    TerminalInput input;
    const std::string bytes = text;
    input.Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    int row = 0;
    int column = 0;
    EXPECT_FALSE(input.TakeCursorReport(row, column)) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
