// A folder that refuses renames over its entries takes no replacement: the
// append-only or immutable flag of the folder or of the old file, set for
// real. Nothing is written, and the old output stays. Setting the flags
// takes root and a file system that keeps them.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "tests/support/work_dir.h"

namespace {

// Sets or clears a file's flags; the error, 0 when done.
int SetFlags(const std::string& path, int flags) {
  const int handle = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (handle < 0) return errno;
  const int result = ioctl(handle, FS_IOC_SETFLAGS, &flags);
  const int error = result == 0 ? 0 : errno;
  close(handle);
  return error;
}

TEST(ReplacementRefusal, AFolderOrAnOldFileThatRefusesRenamesTakesNoReplacement) {
  if (geteuid() != 0) GTEST_SKIP() << "the append-only and immutable flags take root";
  struct Case {
    const char* what;
    const char* flagged;  // the folder (""), or the old file
    int flags;
  };
  const Case cases[] = {
      {"append-only folder", "", FS_APPEND_FL},
      {"immutable folder", "", FS_IMMUTABLE_FL},
      {"append-only old file", "out.asm", FS_APPEND_FL},
      {"immutable old file", "out.asm", FS_IMMUTABLE_FL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    dir.Write("out.asm", "old");
    const int error = SetFlags(dir / c.flagged, c.flags);
    if (error == ENOTTY || error == EOPNOTSUPP) {
      GTEST_SKIP() << "no flags on this file system: " << std::strerror(error);
    }
    ASSERT_EQ(error, 0) << std::strerror(error);
    const std::string name = dir / "out.asm";  // the place keeps pointers into it
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);
    ASSERT_EQ(place.standing, OutputStanding::kFile);
    const int created = CreateOutput(place, true);
    if (created >= 0) DiscardOutput(place, created);
    CloseOutputPlace(place);
    EXPECT_LT(created, 0);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"out.asm"});
    EXPECT_EQ(SetFlags(dir / c.flagged, 0), 0);
    EXPECT_EQ(dir.Read("out.asm"), "old");
  }
}

}  // namespace
