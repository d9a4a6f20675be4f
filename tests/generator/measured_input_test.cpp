// The input as the generator takes it over: measured in 64 bits, its first
// chunk read from its start wherever the handle stood, the handle left
// after that chunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "files/file_system.h"
#include "generator/measured_input.h"
#include "tests/support/work_dir.h"

namespace {

struct LengthCase {
  const char* name;
  std::int64_t length;
  std::string start;  // the file's first 32 bytes (fewer when it is shorter)
};

TEST(MeasureInput, MeasuresInSixtyFourBitsAndReadsTheFirstChunkFromTheStart) {
  WorkDir dir;
  const std::string pattern = PatternBytes(65521);
  const std::string zeros(32, '\0');
  dir.Write("three.bin", "abc");
  dir.Write("empty.bin", "");
  dir.Write("limit.bin", pattern);
  dir.MakeSparse("two-gib.bin", std::int64_t{1} << 31);
  // Cut to 32 bits this would read as 1, below the warning's limit.
  dir.MakeSparse("four-gib-and-one.bin", (std::int64_t{1} << 32) + 1);
  const LengthCase cases[] = {
      {"three.bin", 3, "abc"},
      {"empty.bin", 0, ""},
      {"limit.bin", 65521, pattern.substr(0, 32)},
      {"two-gib.bin", std::int64_t{1} << 31, zeros},
      {"four-gib-and-one.bin", (std::int64_t{1} << 32) + 1, zeros},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int handle = OpenForReading((dir / c.name).c_str());
    ASSERT_GE(handle, 0);
    // Wherever the handle stands on entry.
    std::uint8_t skipped[5];
    ReadBytes(handle, skipped, sizeof skipped);
    MeasuredInput input;
    EXPECT_TRUE(MeasureInput(handle, input));
    EXPECT_EQ(input.handle, handle);
    EXPECT_EQ(input.length, c.length);
    const std::size_t first = std::min<std::size_t>(c.start.size(), 16);
    EXPECT_EQ(input.firstCount, static_cast<std::int64_t>(first));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(input.firstChunk), first), c.start.substr(0, first));
    // The handle stands after the first chunk.
    std::uint8_t next[16];
    const std::int64_t n = ReadBytes(handle, next, sizeof next);
    ASSERT_GE(n, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next), static_cast<std::size_t>(n)), c.start.substr(first));
    CloseFile(handle);
  }
}

}  // namespace
