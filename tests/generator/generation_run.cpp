/*
 * Runs the generator over real files and gathers what the tests compare: the result, the bytes
 * written and the progress calls. GenerateFromBytes puts its input in a file and hands the open
 * handle to GenerateFromInput, which calls WriteOutput and reads the output back. LineCounts and
 * ExpectedCalls work out separately which data lines and progress calls an input length should
 * give.
 */
#include "tests/generator/generation_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/file_system.h"
#include "tests/generator/measured_handle.h"
#include "generator/output_writer.h"
#include "tests/support/work_dir.h"

std::ostream& operator<<(std::ostream& out, const ProgressCall& call) {
  return out << "(" << call.done << ", " << call.total << ")";
}

void RecordingProgress::Start() {
  ++starts;
  // Counts only the starts that come before any chunk is recorded, so a late start shows as a
  // difference from starts.
  if (calls.empty()) ++startsBeforeFirstLine;
}

void RecordingProgress::ChunkTaken(std::uint32_t done, std::uint32_t total) { calls.push_back({done, total}); }

GenerationRun GenerateFromBytes(const std::string& input, const std::string& functionName, OutputMode mode,
                                const std::string& outputName) {
  WorkDir dir;
  WriteFile(dir / "input.bin", input);
  const int in = OpenForReading((dir / "input.bin").c_str());
  EXPECT_GE(in, 0);
  GenerationRun run = GenerateFromInput(in, functionName, mode, outputName);
  CloseFile(in);
  return run;
}

// The input handle stays open and belongs to the caller. The output is read back whatever the
// result, so a failed run still shows what was written.
GenerationRun GenerateFromInput(int input, const std::string& functionName, OutputMode mode,
                                const std::string& outputName) {
  WorkDir dir;
  GenerationRun run{GenerateResult::kCompleted, {}, {}};
  const int out = CreateNewFile((dir / "output.src").c_str());
  EXPECT_GE(out, 0);
  run.result = WriteOutput(Measured(input), out, functionName.c_str(), mode, outputName.c_str(), run.progress);
  CloseFile(out);
  run.output = ReadFile(dir / "output.src");
  return run;
}

// Sixteen bytes a line, at most 65520 in all: 17 gives {16, 1}, 70000 gives 4095 full lines, and 0
// gives none.
std::vector<std::size_t> LineCounts(std::size_t length) {
  std::vector<std::size_t> counts;
  const std::size_t embedded = std::min<std::size_t>(length, 65520);
  for (std::size_t at = 0; at < embedded; at += 16) counts.push_back(std::min<std::size_t>(16, embedded - at));
  return counts;
}

std::vector<ProgressCall> ExpectedCalls(std::size_t length) {
  std::vector<ProgressCall> calls;
  // The total stops at 65519 but the lines at 65520, so for 65520 bytes or more the last call is
  // (65520, 65519).
  const auto total = static_cast<std::uint32_t>(std::min<std::size_t>(length, 65519));
  std::uint32_t done = 0;
  for (std::size_t count : LineCounts(length)) {
    done += static_cast<std::uint32_t>(count);
    calls.push_back({done, total});
  }
  return calls;
}

std::string GoldenPath(const std::string& name) { return std::string(TARQUIL_GOLDEN_DIR) + "/" + name; }

std::string Golden(const std::string& name) { return ReadFile(GoldenPath(name)); }

// Changes the first match only; a missing text fails the test and comes back unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

const char* FormName(OutputMode mode) {
  switch (mode) {
    case ClipperModule:
      return "ClipperModule";
    case AsmModule:
      return "AsmModule";
    case CFunction:
      return "CFunction";
    case ClipperObject:
      return "ClipperObject";
    case AsmObject:
      return "AsmObject";
  }
  return "unknown form";
}

std::ostream& operator<<(std::ostream& out, GenerateResult result) {
  switch (result) {
    case GenerateResult::kCompleted:
      return out << "kCompleted";
    case GenerateResult::kReadFailed:
      return out << "kReadFailed";
    case GenerateResult::kWriteFailed:
      return out << "kWriteFailed";
  }
  return out << "unknown result";
}
