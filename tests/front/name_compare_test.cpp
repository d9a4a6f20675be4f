#include "front/name_compare.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* first;
  const char* second;
  bool same;
};

TEST(SameNameIgnoringCase, FoldsOnlyTheAsciiLetters) {
  const NameCase cases[] = {
      {"in.bin", "in.bin", true},
      {"in.bin", "IN.BIN", true},
      {"Logo.Asm", "lOGO.aSM", true},
      {"", "", true},
      {"in.bin", "in.bin ", false},  // lengths differ
      {"in.bin", "in.bi", false},
      {"in.bin", "./in.bin", false},  // no path is resolved
      {"\xE9t\xE9", "\xC9T\xC9", false},  // letters outside ASCII are other bytes
      {"\x82", "\x90", false},             // code page 437's e acute and E acute
      {"\xE9", "\xE9", true},
      {"@", "`", false},  // one bit apart from a letter's case, but not letters
      {"[", "{", false},
      {"_", "\x7F", false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(SameNameIgnoringCase(c.first, c.second), c.same) << c.first << " / " << c.second;
    EXPECT_EQ(SameNameIgnoringCase(c.second, c.first), c.same) << c.second << " / " << c.first;
  }
}

}  // namespace
