// The Linux file handles on real files: a new file made only where nothing
// stands, a replacement beside the old output with its permission bits,
// temporary names in use stepped over, and what stands under a name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "tests/support/work_dir.h"

namespace {

TEST(CreateNewFile, CreatesAnOrdinaryFileForWriting) {
  WorkDir dir;
  const mode_t previous = umask(022);
  const int created = CreateNewFile((dir / "new.asm").c_str());
  umask(previous);
  ASSERT_GE(created, 0);
  EXPECT_NE(fcntl(created, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(write(created, "new", 3), 3);
  EXPECT_TRUE(CloseFile(created));

  struct stat status;
  ASSERT_EQ(stat((dir / "new.asm").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0644u);  // 0666 less the umask
  EXPECT_EQ(dir.Read("new.asm"), "new");
}

// Whatever stands under the name stays as it was, and nothing waits.
TEST(CreateNewFile, RefusesAnythingThatStandsThereAndFollowsNoLink) {
  WorkDir dir;
  dir.Write("old.asm", "old");
  dir.MakeDirectory("folder");
  dir.MakeFifo("pipe");  // no reader: opening it for writing would wait
  dir.Symlink("target.asm", "dangling.asm");
  dir.Symlink("old.asm", "link.asm");
  const std::string names[] = {dir / "old.asm",      dir / "folder",   dir / "pipe", dir / "dangling.asm",
                               dir / "link.asm",     dir / "nodir/out.asm", "/dev/null"};
  for (const std::string& name : names) {
    const int handle = CreateNewFile(name.c_str());
    EXPECT_LT(handle, 0) << name;
    if (handle >= 0) close(handle);
  }
  EXPECT_EQ(dir.Read("old.asm"), "old");
  EXPECT_FALSE(dir.Exists("target.asm"));
  EXPECT_FALSE(dir.Exists("nodir"));
}

}  // namespace

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A replacement is written beside the old output, which keeps its name and
// bytes until the whole new file takes the name; the folder shows nothing
// of it meanwhile (an unnamed file). The new file gets the old one's
// permission bits, whatever the umask, without setuid, setgid or sticky,
// and is never open to more users than the old one while it is written; a
// hard link to the old file keeps the old bytes.
TEST(CreateOutput, AReplacementTakesTheOldNameWhenCompleteWithTheOldPermissions) {
  struct Case {
    mode_t old;
    mode_t replaced;
  };
  const Case cases[] = {
      {0600, 0600},   // private: stays private
      {0640, 0640},   // readable by the group
      {0664, 0664},   // group write, which the umask 022 would take away
      {0444, 0444},   // read-only: replaced all the same, still read-only
      {04755, 0755},  // setuid dropped
      {03775, 0775},  // setgid and sticky dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.old));
    WorkDir dir;
    dir.Write("out.asm", "old");
    dir.Chmod("out.asm", c.old);
    dir.HardLink("out.asm", "other.asm");
    const std::string name = dir / "out.asm";  // the place keeps pointers into it
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);
    ASSERT_EQ(place.standing, OutputStanding::kFile);
    const mode_t previous = umask(022);
    const int created = CreateOutput(place, true);
    umask(previous);
    ASSERT_GE(created, 0);
    EXPECT_EQ(write(created, "new", 3), 3);
    struct stat writing;
    ASSERT_EQ(fstat(created, &writing), 0);
    EXPECT_EQ(writing.st_mode & 07777 & ~(c.old & 0777), 0u);
    EXPECT_EQ(dir.Read("out.asm"), "old");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"out.asm", "other.asm"}));
    EXPECT_EQ(CompleteOutput(place, created), OutputCompletion::kDone);
    CloseOutputPlace(place);
    EXPECT_EQ(ModeOf(dir / "out.asm"), c.replaced);
    struct stat status;
    ASSERT_EQ(stat((dir / "out.asm").c_str(), &status), 0);
    EXPECT_EQ(status.st_nlink, 1u);
    EXPECT_EQ(dir.Read("out.asm"), "new");
    EXPECT_EQ(dir.Read("other.asm"), "old");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"out.asm", "other.asm"}));
  }
}

// Tarquil's temporary names taken by files of others when the finished
// replacement is given one: the next one is used, theirs stay; all ten
// taken, the old output stays and nothing of the replacement is left.
TEST(CreateOutput, StepsOverTemporaryNamesInUse) {
  WorkDir dir;
  const std::string process = std::to_string(getpid());
  for (int attempt = 0; attempt < 10; ++attempt) {
    SCOPED_TRACE(attempt);
    dir.Write("out.asm", "old");
    dir.Write("tarquil-" + process + "-" + std::to_string(attempt) + ".tmp", "theirs");
    const std::string name = dir / "out.asm";  // the place keeps pointers into it
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);
    const int created = CreateOutput(place, true);
    ASSERT_GE(created, 0);
    EXPECT_EQ(write(created, "new", 3), 3);
    const OutputCompletion completion = CompleteOutput(place, created);
    CloseOutputPlace(place);
    EXPECT_EQ(completion, attempt < 9 ? OutputCompletion::kDone : OutputCompletion::kNotReplaced);
    EXPECT_EQ(dir.Read("out.asm"), attempt < 9 ? "new" : "old");
    EXPECT_EQ(dir.Names().size(), static_cast<std::size_t>(attempt + 2));  // theirs and the output
  }
  for (int attempt = 0; attempt < 10; ++attempt) {
    EXPECT_EQ(dir.Read("tarquil-" + process + "-" + std::to_string(attempt) + ".tmp"), "theirs");
  }
}

// What stands under the name, seen through the folder and not followed.
TEST(OpenOutputPlace, TellsWhatStandsUnderTheName) {
  WorkDir dir;
  dir.Write("file.asm", "old");
  dir.Symlink("file.asm", "link.asm");
  dir.MakeDirectory("folder");
  dir.MakeFifo("pipe");
  struct Case {
    std::string name;
    OutputStanding standing;
  };
  const Case cases[] = {
      {dir / "file.asm", OutputStanding::kFile},
      {dir / "link.asm", OutputStanding::kOther},  // a link, not the file it leads to
      {dir / "folder", OutputStanding::kOther},
      {dir / "pipe", OutputStanding::kOther},
      {dir / "new.asm", OutputStanding::kNothing},
      {dir / "nodir/new.asm", OutputStanding::kNothing},  // no folder: nothing can be made
      {"/dev/null", OutputStanding::kOther},
  };
  for (const Case& c : cases) {
    OutputPlace place;
    OpenOutputPlace(c.name.c_str(), place);
    EXPECT_EQ(place.standing, c.standing) << c.name;
    EXPECT_EQ(place.folder < 0, c.name.find("nodir") != std::string::npos) << c.name;
    CloseOutputPlace(place);
  }
}

}  // namespace
