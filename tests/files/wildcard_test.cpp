#include "files/wildcard.h"

#include <gtest/gtest.h>

namespace {

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(MatchesWildcard, MatchesWholeNamesWithStarAndQuestionMarkOnly) {
  const WildcardCase cases[] = {
      {"in.bin", "in.bin", true},
      {"in.bin", "in.bi", false},
      {"in.bin", "in.binx", false},
      {"IN.BIN", "in.bin", false},  // the file system's case counts
      {"*", "in.bin", true},
      {"*.bin", "in.bin", true},
      {"*.bin", ".bin", true},  // the hidden rule is the caller's
      {"*.bin", "in.bin.old", false},
      {"*.*", "noext", false},
      {"in*", "in", true},      // a star may stand for nothing
      {"*in*", "xinx", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYcZ", false},
      {"*a*a*a*", "aaXa", true},
      {"*ab", "aab", true},     // backtracking past a partial match
      {"*aab", "aaab", true},
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"??.bin", "in.bin", true},
      {"???.bin", "in.bin", false},
      {"i?.*", "in.c", true},
      {"*?", "", false},
      {"**", "", true},
      {"[ab].bin", "a.bin", false},  // "[" is no class
      {"[ab].bin", "[ab].bin", true},
      {"a\\*", "a\\xyz", true},      // "\" escapes nothing
      {"a\\*", "a*", false},
      {"\xE9*", "\xE9t\xE9", true},  // bytes 128-255 are plain bytes
  };
  for (const WildcardCase& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

TEST(HasWildcard, FindsOnlyStarAndQuestionMark) {
  EXPECT_TRUE(HasWildcard("*.bin"));
  EXPECT_TRUE(HasWildcard("in?.bin"));
  EXPECT_FALSE(HasWildcard("in[1].bin"));
  EXPECT_FALSE(HasWildcard(""));
}

}  // namespace
