// Who may reach a replacement, on real files and by the system's own access
// checks: root keeps another user's owner and group, a user keeps a group
// they are a member of and gives the group the others' bits where they are
// not, and the old access ACL is carried, or a folder's default ACL taken
// away where the old file had none. Owners and other users take root.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <string>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "tests/support/access_list_posix.h"
#include "tests/support/work_dir.h"

namespace {

constexpr uid_t kUser = 4321;
constexpr gid_t kUsersGroup = 4321;
constexpr gid_t kMembersGroup = 4322;  // the user is a member of it
constexpr gid_t kForeignGroup = 4323;  // the user is not
constexpr uid_t kForeigner = 4324;     // a member of the foreign group alone
constexpr uid_t kNamedUser = 4325;     // named in the ACLs

// OutputFile replaced by "new" through the file system's own calls, as the
// run does after a yes; true when it took the name.
bool Replace(const std::string& name) {
  OutputPlace place;
  OpenOutputPlace(name.c_str(), place);
  const int created = CreateOutput(place, place.standing == OutputStanding::kFile);
  const bool done =
      created >= 0 && WriteBytes(created, "new", 3) && CompleteOutput(place, created) == OutputCompletion::kDone;
  CloseOutputPlace(place);
  return done;
}

// Runs what in a child process as uid with group gid and, when not 0, one
// supplementary group; true when what did.
template <typename What>
bool AsUser(uid_t uid, gid_t gid, gid_t supplementary, What what) {
  const pid_t child = fork();
  if (child == 0) {
    const gid_t groups[] = {supplementary};
    const bool became = setgroups(supplementary == 0 ? 0 : 1, groups) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
    _exit(became && what() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether a user with only their own group may open path so.
bool MayOpen(const std::string& path, uid_t uid, gid_t gid, int flags) {
  return AsUser(uid, gid, 0, [&] {
    const int handle = open(path.c_str(), flags);
    if (handle >= 0) close(handle);
    return handle >= 0;
  });
}

struct Status {
  uid_t owner;
  gid_t group;
  mode_t bits;
};
Status StatusOf(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

void MakeOldOutput(const WorkDir& dir, uid_t owner, gid_t group, mode_t bits) {
  dir.Write("out.asm", "old");
  ASSERT_EQ(chown((dir / "out.asm").c_str(), owner, group), 0);
  dir.Chmod("out.asm", bits);
}

class ReplacementAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "other owners and other users take root";
    // Other users reach the folder's files; the user may make files in it.
    ASSERT_EQ(chown(dir.path().c_str(), kUser, kUsersGroup), 0);
    dir.Chmod("", 0755);
  }
  WorkDir dir;
};

// A private file of the user's stays theirs, and theirs alone.
TEST_F(ReplacementAccess, RootKeepsAnotherUsersOwnerAndGroup) {
  struct Case {
    uid_t owner;
    gid_t group;
    mode_t bits;
  };
  const Case cases[] = {
      {kUser, kUsersGroup, 0600},  // private: the user can still read it
      {kUser, kForeignGroup, 0640},
      {0, kMembersGroup, 0660},  // root's file in another group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + ":" + std::to_string(c.group));
    ASSERT_NO_FATAL_FAILURE(MakeOldOutput(dir, c.owner, c.group, c.bits));
    ASSERT_TRUE(Replace(dir / "out.asm"));
    const Status replaced = StatusOf(dir / "out.asm");
    EXPECT_EQ(replaced.owner, c.owner);
    EXPECT_EQ(replaced.group, c.group);
    EXPECT_EQ(replaced.bits, c.bits);
    EXPECT_EQ(dir.Read("out.asm"), "new");
    if (c.owner == kUser) {
      EXPECT_TRUE(MayOpen(dir / "out.asm", kUser, kUsersGroup, O_RDWR));
    }
  }
}

// The user replacing their own file: a group they are not in cannot be
// kept, and then its bits become the others', so that no group reads what
// it could not read before; a member of the old group can no longer
// reach it through the group.
TEST_F(ReplacementAccess, AUserKeepsTheGroupOnlyWhereAMember) {
  struct Case {
    gid_t group;
    mode_t bits;
    gid_t replacedGroup;
    mode_t replacedBits;
  };
  const Case cases[] = {
      {kUsersGroup, 0640, kUsersGroup, 0640},      // the user's own group
      {kMembersGroup, 0660, kMembersGroup, 0660},  // a group the user is in
      {kForeignGroup, 0640, kUsersGroup, 0600},    // the group read it: nobody else does
      {kForeignGroup, 0664, kUsersGroup, 0644},    // everybody read it: still does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.bits));
    ASSERT_NO_FATAL_FAILURE(MakeOldOutput(dir, kUser, c.group, c.bits));
    const std::string name = dir / "out.asm";
    ASSERT_TRUE(AsUser(kUser, kUsersGroup, kMembersGroup, [&] { return Replace(name); }));
    const Status replaced = StatusOf(name);
    EXPECT_EQ(replaced.owner, kUser);
    EXPECT_EQ(replaced.group, c.replacedGroup);
    EXPECT_EQ(replaced.bits, c.replacedBits);
    EXPECT_EQ(dir.Read("out.asm"), "new");
    EXPECT_EQ(MayOpen(name, kForeigner, kForeignGroup, O_RDONLY), (c.replacedBits & 04) != 0);
  }
}

// An ACL whose named user may read and write, and whose owning group may
// not (the mode's group bits show the mask): carried whole, so the named
// user keeps access and the owning group gains none.
TEST_F(ReplacementAccess, TheOldAccessListIsCarried) {
  const std::string list = AccessListBytes({{kOwnerEntry, 6, 0},
                                            {kUserEntry, 6, kNamedUser},
                                            {kOwningGroupEntry, 0, 0},
                                            {kMaskEntry, 6, 0},
                                            {kOthersEntry, 0, 0}});
  ASSERT_NO_FATAL_FAILURE(MakeOldOutput(dir, kUser, kForeignGroup, 0600));
  ASSERT_TRUE(SetAccessList(dir / "out.asm", list));
  ASSERT_EQ(StatusOf(dir / "out.asm").bits, 0660u);
  ASSERT_TRUE(Replace(dir / "out.asm"));
  EXPECT_EQ(AccessListOf(dir / "out.asm"), list);
  EXPECT_EQ(StatusOf(dir / "out.asm").bits, 0660u);
  EXPECT_TRUE(MayOpen(dir / "out.asm", kNamedUser, kNamedUser, O_RDWR));
  EXPECT_FALSE(MayOpen(dir / "out.asm", kForeigner, kForeignGroup, O_RDONLY));
}

// The same ACL where the user cannot keep the group: the owning group's
// entry takes the others' bits, like the mode's, and the named user keeps
// theirs.
TEST_F(ReplacementAccess, AnAccessListGivesTheOwningGroupTheOthersBitsWhereTheGroupGoes) {
  auto list = [](std::uint16_t owningGroup) {
    return AccessListBytes({{kOwnerEntry, 6, 0},
                            {kUserEntry, 4, kNamedUser},
                            {kOwningGroupEntry, owningGroup, 0},
                            {kMaskEntry, 6, 0},
                            {kOthersEntry, 0, 0}});
  };
  ASSERT_NO_FATAL_FAILURE(MakeOldOutput(dir, kUser, kForeignGroup, 0600));
  ASSERT_TRUE(SetAccessList(dir / "out.asm", list(6)));
  const std::string name = dir / "out.asm";
  ASSERT_TRUE(AsUser(kUser, kUsersGroup, 0, [&] { return Replace(name); }));
  EXPECT_EQ(StatusOf(name).group, kUsersGroup);
  EXPECT_EQ(AccessListOf(name), list(0));
  EXPECT_TRUE(MayOpen(name, kNamedUser, kNamedUser, O_RDONLY));
  EXPECT_FALSE(MayOpen(name, kUser + 100, kUsersGroup, O_RDONLY));  // the user's group
}

// An old file without an ACL in a folder whose default ACL gives every new
// file one: the replacement has none, so the named user gains nothing.
TEST_F(ReplacementAccess, AFoldersDefaultAccessListIsTakenAwayWhereTheOldFileHadNone) {
  ASSERT_NO_FATAL_FAILURE(MakeOldOutput(dir, kUser, kUsersGroup, 0600));
  ASSERT_TRUE(SetDefaultAccessList(dir.path(), AccessListBytes({{kOwnerEntry, 7, 0},
                                                                {kUserEntry, 7, kNamedUser},
                                                                {kOwningGroupEntry, 5, 0},
                                                                {kMaskEntry, 7, 0},
                                                                {kOthersEntry, 5, 0}})));
  ASSERT_EQ(AccessListOf(dir / "out.asm"), "");
  ASSERT_TRUE(Replace(dir / "out.asm"));
  EXPECT_EQ(AccessListOf(dir / "out.asm"), "");
  EXPECT_EQ(StatusOf(dir / "out.asm").bits, 0600u);
  EXPECT_FALSE(MayOpen(dir / "out.asm", kNamedUser, kNamedUser, O_RDONLY));
}

}  // namespace
