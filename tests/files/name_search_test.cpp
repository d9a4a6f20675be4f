#include "files/name_search.h"

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/work_dir.h"

namespace {

// A directory holding one of each kind of entry the existence test meets.
class NameSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("in.bin", "abc");
    dir.Write("empty.bin", "");
    dir.Write("readonly.bin", "x");
    dir.Chmod("readonly.bin", 0444);
    dir.Write("unreadable.bin", "x");
    dir.Chmod("unreadable.bin", 0);
    dir.Write(".hidden", "x");
    dir.Write("[x].bin", "x");
    dir.Write("back\\slash", "x");
    dir.MakeDirectory("folder.bin");
    dir.MakeDirectory("sub");
    dir.Write("sub/deep.bin", "x");
    dir.MakeDirectory("sub/in.bin");  // a directory here, a file one level up
    dir.Symlink("deep.bin", "sub/near.lnk");  // relative to sub
    dir.MakeDirectory("d*");
    dir.Write("d*/star.bin", "x");
    dir.MakeFifo("pipe.fifo");
    dir.Symlink("in.bin", "link.bin");
    dir.Symlink("missing.bin", "dangling.lnk");
    dir.Symlink("folder.bin", "folderlink.lnk");
    dir.MakeDirectory("only-special");
    dir.MakeDirectory("only-special/folder.x");
    dir.MakeFifo("only-special/pipe.x");
    dir.Symlink("nowhere", "only-special/dangling.x");
    dir.Write("only-special/.hidden.x", "x");
  }

  std::string At(const std::string& name) const { return dir / name; }

  WorkDir dir;
};

struct ExistenceCase {
  const char* name;  // relative to the test directory
  bool found;
};

TEST_F(NameSearchTest, FindsRegularFilesOnly) {
  const ExistenceCase cases[] = {
      {"in.bin", true},
      {"empty.bin", true},
      {"readonly.bin", true},
      {"unreadable.bin", true},  // exists, even if it cannot be opened
      {"link.bin", true},        // a link to a regular file
      {"missing.bin", false},
      {"IN.BIN", false},         // the file system's case counts
      {"folder.bin", false},     // a directory
      {"folderlink.lnk", false}, // a link to one
      {"pipe.fifo", false},      // "system": not a regular file
      {"dangling.lnk", false},
      {".hidden", true},         // an exact name is always looked up
      {"[x].bin", true},         // "[" is an ordinary byte
      {"back\\slash", true},
      {"sub/deep.bin", true},
      {"sub/", false},
      {"in.bin/", false},
      {"nodir/in.bin", false},
  };
  for (const ExistenceCase& c : cases) EXPECT_EQ(SearchByNameRules(At(c.name).c_str()), c.found) << c.name;
}

TEST_F(NameSearchTest, SearchesTheLastComponentWithStarAndQuestionMark) {
  const ExistenceCase cases[] = {
      {"*.bin", true},
      {"i?.bin", true},
      {"?.bin", false},
      {"*.BIN", false},
      {"in.b?n", true},
      {"[x]*", true},            // literal "[x]" then a star
      {"[a-z].bin", false},      // no character classes
      {"folder.*", false},       // only a directory matches
      {"pipe.*", false},         // only a FIFO matches
      {"dangling.*", false},     // only a dangling link
      {"link.*", true},          // a link to a regular file
      {"only-special/*", false}, // directory, FIFO, dangling link, hidden file
      {"only-special/.*", true}, // a pattern starting with "." sees hidden files
      {"only-special/?hidden.x", false},
      {"sub/*.bin", true},
      {"sub/*.txt", false},
      {"sub/in.b?n", false},     // what stands in sub, not beside it
      {"sub/near.*", true},      // a link read from its own directory
      {"s?b/deep.bin", false},   // wildcards count in the last component only
      {"d*/star.bin", true},     // so this is the directory named "d*"
      {"d?/star.bin", false},
      {"nodir/*", false},        // a search that cannot be made
      {"in.bin/*", false},
  };
  for (const ExistenceCase& c : cases) EXPECT_EQ(SearchByNameRules(At(c.name).c_str()), c.found) << c.name;
}

TEST_F(NameSearchTest, HiddenNamesNeedALeadingDotInThePattern) {
  WorkDir onlyHidden;
  onlyHidden.Write(".profile", "x");
  EXPECT_FALSE(SearchByNameRules((onlyHidden / "*").c_str()));
  EXPECT_FALSE(SearchByNameRules((onlyHidden / "?profile").c_str()));
  EXPECT_FALSE(SearchByNameRules((onlyHidden / "*profile").c_str()));
  EXPECT_TRUE(SearchByNameRules((onlyHidden / ".*").c_str()));
  EXPECT_TRUE(SearchByNameRules((onlyHidden / ".p?ofile").c_str()));
  EXPECT_TRUE(SearchByNameRules((onlyHidden / ".profile").c_str()));
}

// Names without a directory part are looked up in the working directory.
TEST_F(NameSearchTest, NamesWithoutADirectorySearchTheWorkingDirectory) {
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const bool exact = SearchByNameRules("in.bin");
  const bool pattern = SearchByNameRules("*.bin");
  const bool missing = SearchByNameRules("*.none");
  const bool directoryOnly = SearchByNameRules("folder.b?n");
  // sub holds a directory in.bin, the working directory a file of that name.
  const bool inSubdirectory = SearchByNameRules("sub/in.b?n");
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(exact);
  EXPECT_TRUE(pattern);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(directoryOnly);
  EXPECT_FALSE(inSubdirectory);
}

TEST(NameSearch, DevicesAreSystemFiles) {
  EXPECT_FALSE(SearchByNameRules("/dev/null"));
  EXPECT_FALSE(SearchByNameRules("/dev/full"));
  EXPECT_FALSE(SearchByNameRules("/dev/nu?l"));
  EXPECT_FALSE(SearchByNameRules(""));
}

}  // namespace
