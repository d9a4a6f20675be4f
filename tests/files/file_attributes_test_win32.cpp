// The archive step on the system's own attributes. A file the tool creates
// already reports the archive attribute (on Windows and under Wine alike),
// so only a file that carries others shows the step at work.

#include <windows.h>

#include <gtest/gtest.h>

#include "files/file_system.h"
#include "tests/support/work_dir.h"

namespace {

TEST(FileAttributes, MarkArchiveLeavesTheArchiveAttributeAlone) {
  WorkDir dir;
  const std::string name = dir / "out.asm";
  dir.Write("out.asm", "source");
  const DWORD others[] = {
      FILE_ATTRIBUTE_READONLY,
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
  };
  for (DWORD attributes : others) {
    SCOPED_TRACE(attributes);
    // Wine keeps every attribute but read-only in an extended attribute of
    // the file, which it writes after taking the write permission away for
    // read-only; then only root may still write it. Given first without
    // read-only, the others are in place before the permission goes.
    const DWORD withoutReadOnly = attributes & ~FILE_ATTRIBUTE_READONLY;
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), withoutReadOnly != 0 ? withoutReadOnly : FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), attributes));
    // Wine adds the archive attribute to every file it reports.
    ASSERT_EQ(GetFileAttributesA(name.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE, attributes & ~FILE_ATTRIBUTE_ARCHIVE);
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);
    MarkArchive(place);
    CloseOutputPlace(place);
    EXPECT_EQ(GetFileAttributesA(name.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  }
  EXPECT_EQ(dir.Read("out.asm"), "source");
}

}  // namespace
