/*
 * Checks SameFile against real files and directories. The fixture lays out links, a subdirectory
 * and a second file with equal contents before each of its tests, which then ask about pairs of
 * absolute or relative names. The last test stands outside the fixture and looks among the
 * system's mounted directories for a pair with equal inode numbers.
 */
#include "front/same_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/work_dir.h"

namespace {

class SameFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("in.bin", "abc");
    dir.Write("other.bin", "abc");  // equal contents, another file
    dir.Symlink("in.bin", "soft.bin");
    dir.HardLink("in.bin", "hard.bin");
    dir.MakeDirectory("sub");
    // The target is resolved from sub, so sub/up is the work directory itself and sub/up/in.bin
    // reaches in.bin.
    dir.Symlink("..", "sub/up");
    // No test creates missing.bin, so the link exists but following it fails.
    dir.Symlink("missing.bin", "dangling.bin");
  }

  WorkDir dir;
};

struct PairCase {
  std::string input;
  std::string output;
  bool same;
};

TEST_F(SameFileTest, RecognisesOneFileUnderEveryName) {
  const std::string d = dir.path();
  const PairCase cases[] = {
      {d + "/in.bin", d + "/in.bin", true},
      {d + "/in.bin", d + "/IN.BIN", true},        // names equal under the folding
      {d + "/in.bin", d + "/./in.bin", true},      // another spelling
      {d + "/in.bin", d + "/sub/../in.bin", true},
      {d + "/in.bin", d + "/sub/up/in.bin", true}, // through a linked directory
      {d + "/in.bin", d + "/soft.bin", true},      // a symbolic link
      {d + "/soft.bin", d + "/in.bin", true},
      {d + "/in.bin", d + "/hard.bin", true},      // a hard link
      {d + "/in.bin", d + "/other.bin", false},
      {d + "/in.bin", d + "/new.bin", false},      // the output does not exist
      {d + "/in.bin", d + "/dangling.bin", false},
      {d + "/missing.bin", d + "/MISSING.BIN", true},  // the names alone decide
      {d + "/missing.bin", d + "/missing2.bin", false},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(SameFile(c.input.c_str(), c.output.c_str()), c.same) << c.input << " / " << c.output;
  }
}

TEST_F(SameFileTest, ComparesARelativeWithAnAbsoluteName) {
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // The working directory belongs to the whole process, so the answers are kept and checked only
  // after the old directory is restored; a failed check then cannot leave later tests elsewhere.
  const bool relative = SameFile("in.bin", (dir / "in.bin").c_str());
  const bool dotted = SameFile("./in.bin", "in.bin");
  const bool different = SameFile("in.bin", "other.bin");
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_TRUE(relative);
  EXPECT_TRUE(dotted);
  EXPECT_FALSE(different);
}

}  // namespace

namespace {

// The roots of the system's own file systems each carry inode 1 on a
// device of their own: one number, different files.
TEST(SameFileAcrossFileSystems, OneInodeNumberOnTwoDevicesIsTwoFiles) {
  const char* roots[] = {"/proc", "/sys", "/dev/pts", "/dev/shm", "/dev", "/run"};
  struct stat status[std::size(roots)] = {};
  bool present[std::size(roots)] = {};
  // A path whose stat fails is marked absent, which keeps its zeroed entry out of the pair search.
  for (std::size_t i = 0; i < std::size(roots); ++i) present[i] = stat(roots[i], &status[i]) == 0;
  for (std::size_t i = 0; i < std::size(roots); ++i) {
    for (std::size_t j = i + 1; j < std::size(roots); ++j) {
      // With inode 1 on devices 22 and 23, say, a comparison by inode alone would take the two for
      // one file.
      if (present[i] && present[j] && status[i].st_ino == status[j].st_ino && status[i].st_dev != status[j].st_dev) {
        EXPECT_FALSE(SameFile(roots[i], roots[j])) << roots[i] << " / " << roots[j];
        EXPECT_TRUE(SameFile(roots[i], (std::string(roots[i]) + "/.").c_str())) << roots[i];
        // One such pair is enough; the skip below is reached only when none was found.
        return;
      }
    }
  }
  GTEST_SKIP() << "no two file systems here share an inode number";
}

}  // namespace
