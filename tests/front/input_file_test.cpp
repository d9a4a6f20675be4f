// The run's input opened on real files: measured in 64 bits, its first
// chunk read, and nothing that is no ordinary file opened, without waiting.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "front/input_file.h"
#include "tests/support/work_dir.h"

namespace {

struct LengthCase {
  const char* name;
  std::int64_t length;
};

TEST(OpenInput, MeasuresInSixtyFourBitsAndReadsTheFirstChunkFromTheStart) {
  WorkDir dir;
  dir.Write("three.bin", "abc");
  dir.Write("empty.bin", "");
  dir.Write("limit.bin", std::string(65521, 'x'));
  dir.MakeSparse("two-gib.bin", std::int64_t{1} << 31);
  // Cut to 32 bits this would read as 1, below the warning's limit.
  dir.MakeSparse("four-gib-and-one.bin", (std::int64_t{1} << 32) + 1);
  const LengthCase cases[] = {
      {"three.bin", 3},
      {"empty.bin", 0},
      {"limit.bin", 65521},
      {"two-gib.bin", std::int64_t{1} << 31},
      {"four-gib-and-one.bin", (std::int64_t{1} << 32) + 1},
  };
  for (const LengthCase& c : cases) {
    const MeasuredInput input = OpenInput((dir / c.name).c_str());
    ASSERT_GE(input.handle, 0) << c.name;
    EXPECT_EQ(input.length, c.length) << c.name;
    // The first chunk is read, from the start; the handle stands after it.
    const std::int64_t first = std::min<std::int64_t>(c.length, 16);
    EXPECT_EQ(input.firstCount, first) << c.name;
    EXPECT_EQ(lseek(input.handle, 0, SEEK_CUR), first) << c.name;
    if (c.length == 3) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(input.firstChunk), 3), "abc");
    }
    // Reads that never wait, and not handed to programs the tool might
    // start.
    EXPECT_NE(fcntl(input.handle, F_GETFL) & O_NONBLOCK, 0) << c.name;
    EXPECT_NE(fcntl(input.handle, F_GETFD) & FD_CLOEXEC, 0) << c.name;
    close(input.handle);
  }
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
