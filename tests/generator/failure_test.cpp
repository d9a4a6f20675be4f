// Reads and writes that fail: the caller is told which, the output keeps
// what was written, nothing is written after a failed write, and a failed
// read ends the data like the end of the input.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/generator/measured_handle.h"
#include "generator/output_writer.h"
#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/generation_run.h"
#include "tests/support/work_dir.h"

namespace {

TEST(FailedWrite, AFullDeviceIsReported) {
  WorkDir dir;
  WriteFile(dir / "in", PatternBytes(100));
  for (OutputMode mode : kAllForms) {
    const int in = open((dir / "in").c_str(), O_RDONLY);
    const int out = open("/dev/full", O_WRONLY);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    RecordingProgress progress;
    EXPECT_EQ(WriteOutput(Measured(in), out, "LOGO", mode, "logo.obj", progress), GenerateResult::kWriteFailed)
        << FormName(mode);
    EXPECT_TRUE(progress.calls.empty());
    close(out);
    close(in);
  }
}

// A pipe of one page that nobody reads, left with room bytes free and not
// waiting: a write that does not fit fails at once, but a later shorter one
// would still fit, so what the pipe holds shows where writing stopped.
class NarrowPipe {
 public:
  explicit NarrowPipe(std::size_t room) {
    int ends[2];
    if (pipe(ends) != 0) ADD_FAILURE() << "pipe failed";
    read_ = ends[0];
    write_ = ends[1];
    if (fcntl(write_, F_SETPIPE_SZ, 4096) != 4096) ADD_FAILURE() << "cannot make a one-page pipe";
    fcntl(write_, F_SETFL, fcntl(write_, F_GETFL) | O_NONBLOCK);
    fcntl(read_, F_SETFL, fcntl(read_, F_GETFL) | O_NONBLOCK);
    const std::string filler(4096 - room, 'f');
    if (write(write_, filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) ADD_FAILURE();
  }
  ~NarrowPipe() {
    close(read_);
    close(write_);
  }
  int writeEnd() const { return write_; }
  // What reached the pipe after the filler.
  std::string Written() {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(read_, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
    const std::size_t start = all.find_first_not_of('f');
    return start == std::string::npos ? std::string() : all.substr(start);
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

TEST(FailedWrite, NothingIsWrittenAfterIt) {
  const std::string input = PatternBytes(64);  // four full lines of 100 bytes
  const std::string whole = GenerateFromBytes(input, "LOGO", ClipperModule).output;
  const std::size_t before = whole.find("Buffer  DB");
  ASSERT_NE(before, std::string::npos);
  // Where the first two data lines end.
  const std::size_t ends[] = {before, whole.find("\r\n", before) + 2,
                              whole.find("\r\n", whole.find("\r\n", before) + 2) + 2};
  ASSERT_LT(ends[2] + 200, 4096u);

  for (std::size_t lines : {0, 2}) {
    SCOPED_TRACE(std::to_string(lines) + " lines fit");
    // Room for the texts before the data, those lines and 30 bytes more:
    // the next line (100 bytes) does not fit, the short texts after the
    // data would.
    NarrowPipe output(ends[lines] + 30);
    WorkDir dir;
    WriteFile(dir / "in", input);
    const int in = open((dir / "in").c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    RecordingProgress progress;
    EXPECT_EQ(WriteOutput(Measured(in), output.writeEnd(), "LOGO", ClipperModule, "logo.asm", progress),
              GenerateResult::kWriteFailed);
    close(in);
    EXPECT_EQ(output.Written(), whole.substr(0, ends[lines]));
    EXPECT_EQ(progress.calls.size(), lines) << "no bar step for the line that failed";
  }
}

TEST(FailedRead, ADirectoryReadsAsEmptyAndIsReported) {
  WorkDir dir;
  for (OutputMode mode : kAllForms) {
    const int in = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(in, 0);
    const GenerationRun run = GenerateFromInput(in, "LOGO", mode);
    close(in);
    EXPECT_EQ(run.result, GenerateResult::kReadFailed) << FormName(mode);
    EXPECT_EQ(run.output, GenerateFromBytes("", "LOGO", mode).output) << "the source is complete, over no bytes";
    EXPECT_TRUE(run.progress.calls.empty());
  }
}

// The master side of a pseudo-terminal gives what was written on the slave,
// then fails with EIO once the slave is closed: a read that fails after
// some data.
int InputThatFailsAfter(const std::string& bytes) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) return -1;
  termios raw;
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  if (write(slave, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return -1;
  close(slave);
  return master;
}

TEST(FailedRead, DataBeforeTheFailureIsKeptAndTheSourceClosed) {
  const std::string bytes = PatternBytes(40);
  for (OutputMode mode : kAllForms) {
    SCOPED_TRACE(FormName(mode));
    const int in = InputThatFailsAfter(bytes);
    ASSERT_GE(in, 0) << "no pseudo-terminal";
    const GenerationRun run = GenerateFromInput(in, "LOGO", mode);
    close(in);
    EXPECT_EQ(run.result, GenerateResult::kReadFailed);
    ASSERT_FALSE(run.progress.calls.empty());
    EXPECT_EQ(run.progress.calls.back().done, 40u);
    if (mode == CFunction) {
      const CImage image = ReadCFunction(run.output);
      ASSERT_EQ(image.error, "");
      EXPECT_EQ(image.bytes, bytes);
    } else {
      const AsmImage image = ReadAsmModule(run.output);
      ASSERT_EQ(image.error, "");
      EXPECT_EQ(image.bytes, bytes);
    }
  }
}

// An object is written whole once all its bytes are read, or not at all:
// a failed read leaves the output without a single record, while the bar
// has moved with the reads that came first.
TEST(FailedRead, AnObjectWhoseReadFailsHoldsNoRecords) {
  WorkDir dir;
  for (OutputMode mode : kObjectForms) {
    SCOPED_TRACE(FormName(mode));
    const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const GenerationRun atOnce = GenerateFromInput(folder, "LOGO", mode);
    close(folder);
    EXPECT_EQ(atOnce.result, GenerateResult::kReadFailed);
    EXPECT_EQ(atOnce.output, "");
    EXPECT_TRUE(atOnce.progress.calls.empty());

    const int in = InputThatFailsAfter(PatternBytes(40));
    ASSERT_GE(in, 0) << "no pseudo-terminal";
    const GenerationRun later = GenerateFromInput(in, "LOGO", mode);
    close(in);
    EXPECT_EQ(later.result, GenerateResult::kReadFailed);
    EXPECT_EQ(later.output, "");
    EXPECT_EQ(later.progress.calls, (std::vector<ProgressCall>{{16, 65519}, {32, 65519}, {40, 65519}}));
  }
}

TEST(FailedWrite, AnObjectThatCannotBeWrittenIsReportedAfterItsReads) {
  WorkDir dir;
  WriteFile(dir / "in", PatternBytes(100));
  for (OutputMode mode : kObjectForms) {
    const int in = open((dir / "in").c_str(), O_RDONLY);
    const int out = open("/dev/full", O_WRONLY);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    RecordingProgress progress;
    EXPECT_EQ(WriteOutput(Measured(in), out, "LOGO", mode, "logo.obj", progress), GenerateResult::kWriteFailed)
        << FormName(mode);
    EXPECT_EQ(progress.calls, ExpectedCalls(100));
    close(out);
    close(in);
  }
}

}  // namespace
