// The output's place when another program holds its folder for deletion:
// the folder is opened with delete sharing, not held against renaming, and
// is asked again, after the question, whether it is still the folder at
// the path. Through the seam, since Wine's own file search (the existence
// test) cannot look into such a folder.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "files/file_system.h"
#include "tests/support/work_dir.h"

namespace {

// The folder opened as a file manager may hold it: for deletion, shared
// every way.
HANDLE HoldForDeletion(const std::string& folder) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return CreateFileA(folder.c_str(), DELETE | FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

TEST(OutputPlace, AFolderHeldForDeletionElsewhereTakesANewOutputAndAReplacement) {
  WorkDir dir;
  dir.MakeDirectory("od");
  const std::string name = dir / "od\\out.c";
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacement" : "new output");
    if (replace) dir.Write("od\\out.c", "old");
    const HANDLE other = HoldForDeletion(dir / "od");
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);
    EXPECT_NE(place.folder, -1);
    EXPECT_FALSE(place.folderHeld);
    const int created = CreateOutput(place, replace);
    ASSERT_GE(created, 0);
    EXPECT_TRUE(WriteBytes(created, "new", 3));
    EXPECT_EQ(CompleteOutput(place, created), OutputCompletion::kDone);
    CloseOutputPlace(place);
    CloseHandle(other);
    EXPECT_EQ(dir.Read("od\\out.c"), "new");
    DeleteFileA(name.c_str());
  }
}

// The folder renamed, and another put under its name, between the opening
// of the place and the creation (while the question waits): neither a new
// output nor a replacement is made in the other folder, and the first
// folder's file stays.
TEST(OutputPlace, AFolderThatCouldNotBeHeldIsCheckedAgainBeforeTheCreation) {
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacement" : "new output");
    WorkDir dir;
    dir.MakeDirectory("od");
    if (replace) dir.Write("od\\out.c", "old");
    const std::string name = dir / "od\\out.c";
    const HANDLE other = HoldForDeletion(dir / "od");
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);
    ASSERT_FALSE(place.folderHeld);
    CloseHandle(other);
    ASSERT_TRUE(MoveFileA((dir / "od").c_str(), (dir / "moved").c_str()));
    dir.MakeDirectory("od");
    if (replace) dir.Write("od\\out.c", "someone else's");
    EXPECT_LT(CreateOutput(place, replace), 0);
    CloseOutputPlace(place);
    EXPECT_EQ(GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES, replace);
    if (replace) {
      EXPECT_EQ(dir.Read("od\\out.c"), "someone else's");
      EXPECT_EQ(dir.Read("moved\\out.c"), "old");
    }
  }
}

}  // namespace
