// The name a replacement has beside the old output until it takes its
// name: the process and the attempt in it, no locale, any process number.

#include "files/temporary_name.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(TemporaryName, NamesTheReplacementByProcessAndAttempt) {
  struct Case {
    std::uint32_t process;
    int attempt;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "tarquil-0-0.tmp"},
      {4711, 3, "tarquil-4711-3.tmp"},
      {4294967295u, 9, "tarquil-4294967295-9.tmp"},  // the longest
  };
  for (const Case& c : cases) {
    char name[kTemporaryNameSize];
    MakeTemporaryName(c.process, c.attempt, name);
    EXPECT_STREQ(name, c.name);
  }
}

}  // namespace
