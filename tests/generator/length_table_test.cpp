// The table of input lengths: how many data lines, how many bytes reach the
// output, and the (done, total) pairs that reach the progress bar, in every
// form, read back by the independent readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/generation_run.h"
#include "tests/support/work_dir.h"

namespace {

// Inputs of 65521 and 100000 bytes are expected to embed only their first 65520. With the two-byte
// length word behind them the Clipper segment then measures 65522, still below 64 KiB.
constexpr std::size_t kMostBytes = 65520;

class LengthTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LengthTable, LinesBytesAndProgressInEveryForm) {
  const std::size_t length = GetParam();
  const std::string input = PatternBytes(length);
  // substr stops at the end of a shorter input, so only lengths above kMostBytes are cut here; the
  // progress check below still goes by the whole length.
  const std::string embedded = input.substr(0, kMostBytes);
  for (OutputMode mode : kAllForms) {
    SCOPED_TRACE(FormName(mode));
    const GenerationRun run = GenerateFromBytes(input, "LOGO", mode);
    EXPECT_EQ(run.result, GenerateResult::kCompleted);
    EXPECT_EQ(run.progress.calls, ExpectedCalls(length));
    EXPECT_EQ(run.progress.starts, 1);
    EXPECT_EQ(run.progress.startsBeforeFirstLine, 1);

    if (mode == CFunction) {
      const CImage image = ReadCFunction(run.output);
      // ASSERT leaves the test body at once, so an unreadable output also ends the forms still to
      // come for this length.
      ASSERT_EQ(image.error, "");
      EXPECT_EQ(image.functionName, "LOGO");
      EXPECT_TRUE(image.bytes == embedded) << "the function returns other bytes";
      // An empty input still has its one (empty) literal.
      EXPECT_EQ(image.literals, length == 0 ? std::vector<std::size_t>{0} : LineCounts(length));
      continue;
    }
    const AsmImage image = ReadAsmModule(run.output);
    ASSERT_EQ(image.error, "");
    EXPECT_TRUE(image.bytes == embedded) << "the module holds other bytes";
    EXPECT_EQ(image.dbLines, LineCounts(length));
    EXPECT_EQ(image.publics, std::vector<std::string>{"LOGO"});
    if (mode == ClipperModule) {
      EXPECT_EQ(image.labels.at("Buffer"), 0u);
      EXPECT_EQ(image.words.at("LenBuffer"), embedded.size());
      // The length word sits in the same segment as the bytes and doesn't count itself: 17 bytes
      // give a LenBuffer of 17 and a segment of 19.
      EXPECT_EQ(image.segmentSizes.at("FAR_DATA"), embedded.size() + 2);
      EXPECT_EQ(image.procs, std::vector<std::string>{"LOGO"});
    } else {
      EXPECT_EQ(image.labels.at("LOGO"), 0u);
      EXPECT_EQ(image.segmentSizes.at("FAR_DATA"), embedded.size());
    }
  }
}

// 65519, 65520 and 65521 stand on both sides of the cut; 255 and 256 take the length word's high
// byte from 0 to 1.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthTable,
                         ::testing::Values(0, 1, 15, 16, 17, 255, 256, 65519, 65520, 65521, 100000));

// The text of each data line: "DB" once, the label only on the first, the
// C strings all starting in column 11.
TEST(DataLines, LeadsAndColumns) {
  const std::string input = PatternBytes(40);
  for (OutputMode mode : kAllForms) {
    SCOPED_TRACE(FormName(mode));
    const std::string out = GenerateFromBytes(input, "LOGO", mode).output;
    std::vector<std::string> lines;
    // Each turn cuts one line and steps over its two-byte CR LF; text after the last CR LF is
    // dropped.
    for (std::size_t at = 0, end; (end = out.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(out.substr(at, end - at));
    }
    std::vector<std::string> data;
    for (const std::string& line : lines) {
      if (line.find("DB ") != std::string::npos || line.find('"') != std::string::npos) data.push_back(line);
    }
    ASSERT_EQ(data.size(), 3u);
    for (std::size_t i = 0; i < data.size(); ++i) {
      const std::string& line = data[i];
      if (mode == CFunction) {
        EXPECT_EQ(line.find('"'), 10u) << line;
        EXPECT_EQ(line.substr(0, 10), i == 0 ? "   return " : std::string(10, ' '));
        continue;
      }
      std::size_t dbs = 0;
      for (std::size_t at = line.find("DB"); at != std::string::npos; at = line.find("DB", at + 1)) ++dbs;
      EXPECT_EQ(dbs, 1u) << line;
      const std::string lead = mode == ClipperModule ? "Buffer  DB " : "LOGO DB ";
      // With no "DB " in the line, npos + 3 wraps to 2, and the two characters left match no lead,
      // so the check fails rather than throws.
      EXPECT_EQ(line.substr(0, line.find("DB ") + 3), i == 0 ? lead : "\tDB ") << line;
    }
  }
}

}  // namespace
