// The first data line: what an empty input gives in its place, and a
// FunctionName of any length, placed whole and written with one write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/longest_word.h"
#include "tests/generator/measured_handle.h"
#include "generator/output_writer.h"
#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/generation_run.h"
#include "tests/generator/packet_socket.h"
#include "tests/support/work_dir.h"

namespace {

TEST(EmptyInput, TheLabelOrTheFunctionHeadStandsOverNoBytes) {
  // Worked example 1 with its data line taken by a label over nothing.
  const struct {
    OutputMode mode;
    std::string expected;
  } cases[] = {
      {ClipperModule, Replaced(Golden("example1.clp.asm"), "Buffer  DB 041h, 042h, 0FFh\r\n", "Buffer  LABEL BYTE\r\n")},
      {AsmModule, Replaced(Golden("example1.asm"), "LOGO DB 041h, 042h, 0FFh\r\n", "LOGO LABEL BYTE\r\n")},
      {CFunction, Replaced(Golden("example1.c"), "   return \"\\x41\\x42\\xFF\"\r\n", "   return \"\"\r\n")},
  };
  for (const auto& c : cases) {
    const GenerationRun run = GenerateFromBytes("", "LOGO", c.mode);
    EXPECT_EQ(run.result, GenerateResult::kCompleted);
    EXPECT_EQ(run.output, c.expected) << FormName(c.mode);
    EXPECT_TRUE(run.progress.calls.empty());
    EXPECT_EQ(run.progress.starts, 1) << "the bar's colour is set all the same";
  }
  const AsmImage clipper = ReadAsmModule(cases[0].expected);
  ASSERT_EQ(clipper.error, "");
  EXPECT_EQ(clipper.words.at("LenBuffer"), 0u);
}

std::string NameOf(std::size_t length) {
  std::string name = "F";
  for (std::size_t i = 1; i < length; ++i) name += static_cast<char>('A' + i % 26);
  name.back() = 'Z';  // a cut name would lose it
  return name;
}

// Lengths around the line buffer's 200 bytes in each form, far beyond, and
// the longest a command line can pass.
const std::size_t kNameLengths[] = {1, 99, 100, 101, 110, 111, 112, 180, 200, 1000, 20000, kLongestWord};

TEST(FunctionName, AnyLengthIsPlacedWholeInOneWrite) {
  const std::string input = PatternBytes(33);
  for (OutputMode mode : kAllForms) {
    for (std::size_t length : kNameLengths) {
      SCOPED_TRACE(std::string(FormName(mode)) + " with a name of " + std::to_string(length));
      const std::string name = NameOf(length);
      WorkDir dir;
      WriteFile(dir / "in", input);
      const int in = open((dir / "in").c_str(), O_RDONLY);
      ASSERT_GE(in, 0);
      WriteRecorder recorder;
      RecordingProgress progress;
      EXPECT_EQ(WriteOutput(Measured(in), recorder.writeEnd(), name.c_str(), mode, "logo.asm", progress),
                GenerateResult::kCompleted);
      close(in);
      const std::vector<std::string> writes = recorder.Finish();
      std::string whole;
      for (const std::string& w : writes) whole += w;

      if (mode == CFunction) {
        // The head, the return and the first 16 bytes in one write.
        EXPECT_EQ(writes.at(1).substr(0, 6 + length + 3), "char *" + name + "(){");
        EXPECT_EQ(writes.at(1).size(), 20 + length + 6 + 15 * 4 + 3);
        const CImage image = ReadCFunction(whole);
        ASSERT_EQ(image.error, "");
        EXPECT_EQ(image.functionName, name);
        EXPECT_EQ(image.bytes, input);
        continue;
      }
      const AsmImage image = ReadAsmModule(whole);
      ASSERT_EQ(image.error, "");
      EXPECT_EQ(image.bytes, input);
      EXPECT_EQ(image.publics, std::vector<std::string>{name});
      if (mode == AsmModule) {
        EXPECT_EQ(writes.at(7).substr(0, length + 4), name + " DB ");
        EXPECT_EQ(writes.at(7).size(), length + 100);
        EXPECT_EQ(image.labels.at(name), 0u);
      } else {
        EXPECT_EQ(image.procs, std::vector<std::string>{name});
      }
    }
  }
}

// No command line passes a longer name; nothing is written rather than a
// line cut or spilled.
TEST(FunctionName, LongerThanAnyCommandLinePassesIsNotWritten) {
  const std::string name = NameOf(kLongestWord + 1);
  for (OutputMode mode : kAllForms) {
    const GenerationRun run = GenerateFromBytes("ABC", name, mode);
    EXPECT_EQ(run.result, GenerateResult::kWriteFailed) << FormName(mode);
    EXPECT_EQ(run.output, "") << FormName(mode);
  }
}

TEST(FunctionName, AnyLengthOverAnEmptyInput) {
  for (OutputMode mode : kAllForms) {
    for (std::size_t length : {std::size_t{300}, std::size_t{20000}}) {
      const std::string name = NameOf(length);
      const GenerationRun run = GenerateFromBytes("", name, mode);
      EXPECT_EQ(run.result, GenerateResult::kCompleted);
      if (mode == CFunction) {
        const CImage image = ReadCFunction(run.output);
        EXPECT_EQ(image.error, "");
        EXPECT_EQ(image.functionName, name);
        EXPECT_EQ(image.bytes, "");
      } else {
        const AsmImage image = ReadAsmModule(run.output);
        EXPECT_EQ(image.error, "");
        EXPECT_EQ(image.publics, std::vector<std::string>{name});
        EXPECT_EQ(image.bytes, "");
      }
    }
  }
}

}  // namespace
