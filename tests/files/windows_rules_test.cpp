// The Windows rules that are plain arithmetic on lengths and attribute
// bits, on every platform: which names go to the W calls in the "\\?\"
// form, and what an entry's attributes make of it.

#include "files/path_length_rule.h"
#include "files/windows_attributes.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsRules, NamesOf260CharactersOrMoreTakeTheLongForm) {
  struct Case {
    std::size_t name;
    std::size_t fullPath;
    bool longForm;
  };
  const Case cases[] = {
      {0, 0, false},
      {8, 40, false},     // a short name in a short folder
      {8, 259, false},    // the longest full path taken as it stands
      {8, 260, true},     // one more: MAX_PATH has no room left for the NUL
      {259, 259, false},  // a name of the longest length, already full
      {259, 260, true},
      {260, 259, true},   // a long name whose full path is shorter ("..\\" parts)
      {260, 260, true},
      {300, 32766, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NeedsLongPathForm(c.name, c.fullPath), c.longForm) << c.name << " / " << c.fullPath;
  }
}

TEST(WindowsRules, AttributesTellAFileFromWhatIsNeverReplacedOrFound) {
  struct Case {
    std::uint32_t attributes;
    OutputStanding standing;
    bool counts;
  };
  const Case cases[] = {
      {0x80, OutputStanding::kFile, true},     // normal
      {0x20, OutputStanding::kFile, true},     // archive
      {0x21, OutputStanding::kFile, true},     // read-only and archive
      {0x2, OutputStanding::kFile, false},     // hidden: a file, but not found
      {0x4, OutputStanding::kFile, false},     // system
      {0x10, OutputStanding::kOther, false},   // a directory
      {0x400, OutputStanding::kOther, true},   // a reparse point: a symbolic link to a file
      {0x420, OutputStanding::kOther, true},   // a link with the archive attribute
      {0x410, OutputStanding::kOther, false},  // a junction, or a link to a directory
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StandingOfAttributes(c.attributes), c.standing) << std::hex << c.attributes;
    EXPECT_EQ(CountsAsFile(c.attributes), c.counts) << std::hex << c.attributes;
  }
}

}  // namespace
