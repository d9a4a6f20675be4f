// The run's input opened on real files: a handle whose reads never wait,
// and nothing that is no ordinary file opened, without waiting.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "front/input_file.h"
#include "tests/support/work_dir.h"

namespace {

// The measurement itself is the generator's (measured_input_test.cpp).
TEST(OpenInput, GivesAHandleWhoseReadsNeverWaitAndThatNoProgramInherits) {
  WorkDir dir;
  dir.Write("three.bin", "abc");
  const MeasuredInput input = OpenInput((dir / "three.bin").c_str());
  ASSERT_GE(input.handle, 0);
  EXPECT_EQ(input.length, 3);
  // Reads that never wait, and not handed to programs the tool might
  // start.
  EXPECT_NE(fcntl(input.handle, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(input.handle, F_GETFD) & FD_CLOEXEC, 0);
  close(input.handle);
}

TEST(OpenInput, RefusesWhatIsNoRegularFileWithoutBlocking) {
  WorkDir dir;
  dir.MakeDirectory("folder");
  dir.MakeFifo("pipe");  // no writer: a blocking open would wait for ever
  dir.Write("in.bin", "abc");
  const std::string names[] = {dir / "folder", dir / "pipe", dir / "missing.bin",
                               dir / "*.bin", "/dev/null"};
  for (const std::string& name : names) {
    const MeasuredInput input = OpenInput(name.c_str());
    EXPECT_LT(input.handle, 0) << name;
    if (input.handle >= 0) close(input.handle);
  }
}

}  // namespace
