// The old output held from before the question: deleted meanwhile and
// another file made under its name, on an ext4 image of its own that hands
// a freed inode number to the next file at once, the newcomer is never
// replaced, whether it comes while the question waits or while the
// replacement is written. Mounting the image takes root.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "tests/support/work_dir.h"

namespace {

// A fresh ext4 file system on an image in the folder, loop-mounted on
// folder/disk for the object's lifetime.
class Ext4Disk {
 public:
  explicit Ext4Disk(const WorkDir& dir) : mountPoint_(dir / "disk") {
    dir.MakeDirectory("disk");
    const std::string image = dir / "disk.img";
    const std::string commands = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F '" + image +
                                 "' && mount -o loop '" + image + "' '" + mountPoint_ + "' 2>/dev/null";
    mounted_ = std::system(commands.c_str()) == 0;
  }
  ~Ext4Disk() {
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  Ext4Disk(const Ext4Disk&) = delete;
  Ext4Disk& operator=(const Ext4Disk&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::string mountPoint_;
  bool mounted_;
};

ino_t InodeOf(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

TEST(OldFileHold, ANewcomerAtTheOldNameIsNeverReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting an ext4 image takes root";
  enum class When { kAtTheQuestion, kDuringTheGeneration };
  for (When when : {When::kAtTheQuestion, When::kDuringTheGeneration}) {
    SCOPED_TRACE(when == When::kAtTheQuestion ? "at the question" : "during the generation");
    WorkDir dir;
    const Ext4Disk disk(dir);
    if (!disk.mounted()) GTEST_SKIP() << "no ext4 image can be mounted here";
    dir.MakeDirectory("disk/od");
    dir.Write("disk/od/out.asm", "old");
    const std::string name = dir / "disk/od/out.asm";
    const ino_t old = InodeOf(name);
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);  // before the question
    ASSERT_EQ(place.standing, OutputStanding::kFile);
    auto makeNewcomer = [&] {
      ASSERT_EQ(unlink(name.c_str()), 0);
      dir.Write("disk/od/out.asm", "newcomer");
    };
    if (when == When::kAtTheQuestion) {
      ASSERT_NO_FATAL_FAILURE(makeNewcomer());
    }
    const int created = CreateOutput(place, true);
    if (when == When::kAtTheQuestion) {
      EXPECT_LT(created, 0);
      if (created >= 0) DiscardOutput(place, created);
    } else {
      ASSERT_GE(created, 0);
      EXPECT_TRUE(WriteBytes(created, "new", 3));
      ASSERT_NO_FATAL_FAILURE(makeNewcomer());
      EXPECT_EQ(CompleteOutput(place, created), OutputCompletion::kNotReplaced);
    }
    CloseOutputPlace(place);
    EXPECT_EQ(dir.Read("disk/od/out.asm"), "newcomer");
    EXPECT_EQ(dir.Names("disk/od"), std::set<std::string>{"out.asm"});
    // Held, the old file kept its number: the newcomer got another.
    EXPECT_NE(InodeOf(name), old);
  }
}

}  // namespace
