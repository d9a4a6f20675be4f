// How the generator uses the two handles: one write per fixed text and per
// data line, or one for a whole object; one 16-byte read per data line, the
// input read from its start and never past the 65520 bytes it embeds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/generator/measured_handle.h"
#include "generator/output_writer.h"
#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/generation_run.h"
#include "tests/generator/omf_reader.h"
#include "tests/generator/packet_socket.h"
#include "tests/support/work_dir.h"

namespace {

// The writes of a form that are not data lines: the rows before the data
// and the rows after it.
struct FixedWrites {
  std::size_t before;
  std::size_t after;
};

FixedWrites FixedWritesOf(OutputMode mode) {
  switch (mode) {
    case ClipperModule:
      return {8, 27};
    case AsmModule:
      return {7, 2};
    case CFunction:
      return {1, 2};
    default:
      break;
  }
  return {0, 0};
}

bool IsOneDataLine(const std::string& write, OutputMode mode, bool first) {
  const auto endsWith = [&](const std::string& end) {
    return write.size() >= end.size() && write.compare(write.size() - end.size(), end.size(), end) == 0;
  };
  if (mode == CFunction) {
    const std::string lead = first ? "char *LOGO(){\r\n   return \"\\x" : "          \"\\x";
    return write.compare(0, lead.size(), lead) == 0 && endsWith("\"\r\n") &&
           write.find("\r\n") == (first ? 13 : write.size() - 2);
  }
  const std::string lead = !first ? "\tDB 0" : mode == ClipperModule ? "Buffer  DB 0" : "LOGO DB 0";
  return write.compare(0, lead.size(), lead) == 0 && endsWith("h\r\n") && write.find("\r\n") == write.size() - 2;
}

// Each write of a generation from a file into a socket, as it came.
std::vector<std::string> WritesOf(const std::string& input, OutputMode mode, RecordingProgress& progress) {
  WriteRecorder recorder;
  WorkDir dir;
  WriteFile(dir / "in", input);
  const int in = open((dir / "in").c_str(), O_RDONLY);
  EXPECT_GE(in, 0);
  EXPECT_EQ(WriteOutput(Measured(in), recorder.writeEnd(), "LOGO", mode, "logo.obj", progress),
            GenerateResult::kCompleted);
  close(in);
  return recorder.Finish();
}

TEST(Writes, OneForEachFixedTextAndEachDataLine) {
  const std::string input = PatternBytes(100);  // 7 lines, the last of 4 bytes
  for (OutputMode mode : kAllForms) {
    SCOPED_TRACE(FormName(mode));
    const std::string whole = GenerateFromBytes(input, "LOGO", mode).output;

    RecordingProgress progress;
    const std::vector<std::string> writes = WritesOf(input, mode, progress);

    std::string joined;
    for (const std::string& w : writes) joined += w;
    EXPECT_EQ(joined, whole) << "a socket output gets the same bytes as a file";

    const FixedWrites fixed = FixedWritesOf(mode);
    ASSERT_EQ(writes.size(), fixed.before + 7 + fixed.after);
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_TRUE(IsOneDataLine(writes[fixed.before + i], mode, i == 0)) << writes[fixed.before + i];
    }
  }
}

// An object is built whole before it goes out: one write, after the last
// read, the same bytes as into a file.
TEST(Writes, AnObjectIsOneWriteAfterItsLastRead) {
  const std::string input = PatternBytes(2000);
  for (OutputMode mode : kObjectForms) {
    SCOPED_TRACE(FormName(mode));
    RecordingProgress progress;
    const std::vector<std::string> writes = WritesOf(input, mode, progress);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0] == GenerateFromBytes(input, "LOGO", mode).output);
    EXPECT_EQ(progress.calls, ExpectedCalls(input.size()));
  }
}

TEST(Reads, SixteenBytesAskedEachReadOneLine) {
  // Each read takes one packet: a read of 16 gets a whole 16-byte packet
  // and only the first 16 bytes of a longer one; a short packet gives a
  // short line in the middle of the data.
  const std::vector<std::size_t> sizes = {16, 8, 20, 1, 16, 33, 3};
  std::vector<std::string> packets;
  std::string expected;
  std::vector<std::size_t> lines;
  std::size_t at = 0;
  const std::string source = PatternBytes(200);
  for (std::size_t size : sizes) {
    packets.push_back(source.substr(at, size));
    expected += source.substr(at, std::min<std::size_t>(size, 16));
    lines.push_back(std::min<std::size_t>(size, 16));
    at += size;
  }
  for (OutputMode mode : kEveryForm) {
    SCOPED_TRACE(FormName(mode));
    PacketFeeder feeder(packets);
    const GenerationRun run = GenerateFromInput(feeder.readEnd(), "LOGO", mode);
    EXPECT_EQ(run.result, GenerateResult::kCompleted);
    std::vector<ProgressCall> calls;
    std::uint32_t done = 0;
    for (std::size_t n : lines) calls.push_back({done += static_cast<std::uint32_t>(n), 65519});
    EXPECT_EQ(run.progress.calls, calls) << "a socket has no length: the total is the cap";
    if (IsObjectForm(mode)) {
      const OmfObject object = ReadOmf(run.output);
      ASSERT_EQ(object.error, "");
      const OmfSegmentInfo* data = FindSegment(object, "FAR_DATA");
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->bytes.substr(0, expected.size()), expected);
    } else if (mode == CFunction) {
      const CImage image = ReadCFunction(run.output);
      ASSERT_EQ(image.error, "");
      EXPECT_EQ(image.bytes, expected);
      EXPECT_EQ(image.literals, lines);
    } else {
      const AsmImage image = ReadAsmModule(run.output);
      ASSERT_EQ(image.error, "");
      EXPECT_EQ(image.bytes, expected);
      EXPECT_EQ(image.dbLines, lines);
    }
  }
}

TEST(Reads, ShortReadsNeverTakeTheOutputPast65520Bytes) {
  // Short reads leave 65519 bytes after 4095 lines; the next line may then
  // carry one byte more, not a whole chunk.
  const std::string source = PatternBytes(70000);
  std::vector<std::string> packets;
  std::size_t at = 0;
  for (int i = 0; i < 4094; ++i, at += 16) packets.push_back(source.substr(at, 16));
  packets.push_back(source.substr(at, 15));
  at += 15;
  for (int i = 0; i < 3; ++i, at += 16) packets.push_back(source.substr(at, 16));
  for (OutputMode mode : kEveryForm) {
    SCOPED_TRACE(FormName(mode));
    PacketFeeder feeder(packets);
    const GenerationRun run = GenerateFromInput(feeder.readEnd(), "LOGO", mode);
    EXPECT_EQ(run.result, GenerateResult::kCompleted);
    ASSERT_EQ(run.progress.calls.size(), 4096u);
    EXPECT_EQ(run.progress.calls[4094], (ProgressCall{65519, 65519}));
    EXPECT_EQ(run.progress.calls[4095], (ProgressCall{65520, 65519}));
    std::string bytes;
    if (IsObjectForm(mode)) {
      const OmfObject object = ReadOmf(run.output);
      const OmfSegmentInfo* data = FindSegment(object, "FAR_DATA");
      ASSERT_NE(data, nullptr);
      bytes = data->bytes.substr(0, 65520);
    } else {
      bytes = mode == CFunction ? ReadCFunction(run.output).bytes : ReadAsmModule(run.output).bytes;
    }
    EXPECT_TRUE(bytes == source.substr(0, 65520)) << bytes.size() << " bytes";
    if (mode == ClipperModule) {
      EXPECT_EQ(ReadAsmModule(run.output).error, "") << "the data segment fits 64 KiB";
    }
  }
}

TEST(Reads, TheInputIsReadFromItsStartWhereverItStands) {
  WorkDir dir;
  const std::string input = PatternBytes(70);
  WriteFile(dir / "in", input);
  for (OutputMode mode : kAllForms) {
    SCOPED_TRACE(FormName(mode));
    const std::string fresh = GenerateFromBytes(input, "LOGO", mode).output;
    for (off_t position : {off_t{1}, off_t{16}, off_t{69}, off_t{70}, off_t{5000}}) {
      const int in = open((dir / "in").c_str(), O_RDONLY);
      ASSERT_GE(in, 0);
      ASSERT_EQ(lseek(in, position, SEEK_SET), position);
      EXPECT_EQ(GenerateFromInput(in, "LOGO", mode).output, fresh) << "from position " << position;
      close(in);
    }
  }
}

TEST(Reads, HugeSparseInputsGiveTheirFirst65520Bytes) {
  // Lengths whose low 32 bits are small or zero: a length cut to 32 bits
  // would give a wrong total (or none at all).
  const off_t kGiB = off_t{1} << 30;
  WorkDir dir;
  const std::string head = PatternBytes(70000);
  for (off_t length : {4 * kGiB + 10, 100 * kGiB}) {
    WriteFile(dir / "huge", head);
    ASSERT_EQ(truncate((dir / "huge").c_str(), length), 0) << "cannot make a sparse file";
    const int in = open((dir / "huge").c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    const GenerationRun run = GenerateFromInput(in, "LOGO", AsmModule);
    close(in);
    EXPECT_EQ(run.result, GenerateResult::kCompleted);
    ASSERT_EQ(run.progress.calls.size(), 4095u);
    for (const ProgressCall& call : run.progress.calls) ASSERT_EQ(call.total, 65519u);
    EXPECT_EQ(run.progress.calls.back().done, 65520u);
    const AsmImage image = ReadAsmModule(run.output);
    ASSERT_EQ(image.error, "");
    EXPECT_TRUE(image.bytes == head.substr(0, 65520));
  }
}

}  // namespace
