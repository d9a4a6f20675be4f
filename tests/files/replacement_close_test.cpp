// A replacement whose close reports a failure: its bytes may never reach
// the disk, so it does not take the old file's name, and nothing of it is
// left. The close of one descriptor is made to fail here, in the test
// program itself, whose own close stands in for the system's.

#include <errno.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "tests/support/work_dir.h"

namespace {

int g_failingClose = -1;  // the descriptor whose close fails; -1: none

}  // namespace

// Closes the descriptor as the system does, and reports an I/O error for
// the one chosen.
extern "C" int close(int handle) {
  const long result = syscall(SYS_close, handle);
  if (handle != g_failingClose) return static_cast<int>(result);
  g_failingClose = -1;
  errno = EIO;
  return -1;
}

namespace {

TEST(ReplacementClose, AReplacementWhoseCloseFailsIsRemovedAndTheOldFileKept) {
  WorkDir dir;
  dir.Write("out.asm", "old");
  const std::string name = dir / "out.asm";  // the place keeps pointers into it
  OutputPlace place;
  OpenOutputPlace(name.c_str(), place);
  const int created = CreateOutput(place, true);
  ASSERT_GE(created, 0);
  EXPECT_TRUE(WriteBytes(created, "new", 3));
  g_failingClose = created;
  EXPECT_EQ(CompleteOutput(place, created), OutputCompletion::kWriteFailed);
  EXPECT_EQ(g_failingClose, -1) << "the replacement was never closed";
  CloseOutputPlace(place);
  EXPECT_EQ(dir.Read("out.asm"), "old");
  EXPECT_EQ(dir.Names(), std::set<std::string>{"out.asm"});
}

}  // namespace
