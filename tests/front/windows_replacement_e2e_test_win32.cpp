// The built tool replacing an old output on the Windows console: the old
// file is held from the question to the rename, and the file under the
// name must still be that one, and still one the existence test finds, at
// the creation and right before the rename: made hidden or system while
// the question waits, it is not replaced.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/front/console_run_win32.h"
#include "tests/front/tool_screens.h"

namespace {

using WindowsReplacement = ConsoleRun;

// True when the folder (a path ending in a separator) holds a temporary
// file of the tool's.
bool HasTemporaryFile(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((folder + "tarquil-*.tmp").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// Before the start a hidden or system old output is not found (no
// question); made so while the question waits, it is another file to the
// yes: 73, and it stays as it is.
TEST_F(WindowsReplacement, AnOldOutputMadeHiddenOrSystemAtTheQuestionIsKept) {
  struct Case {
    const char* what;
    std::uint32_t attributes;
  };
  const Case cases[] = {
      {"hidden", FILE_ATTRIBUTE_HIDDEN},
      {"system", FILE_ATTRIBUTE_SYSTEM},
      {"hidden and system", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("in.bin", "ABC");
    if (Exists("out.c")) SetAttributes("out.c", FILE_ATTRIBUTE_NORMAL);  // the last case's
    Write("out.c", "old");
    OpenScreen(25, 80);
    ASSERT_TRUE(Start("tarquil in.bin out.c LOGO /C"));
    ASSERT_TRUE(WaitForText("Overwrite(Y/n)"));
    SetAttributes("out.c", c.attributes);
    QueueKey('y', 'Y');
    EXPECT_EQ(Finish(), 73);
    ExpectReplacementRefused(*expected, "in.bin", "out.c");
    ExpectScreen();
    EXPECT_EQ(Read("out.c"), "old");
    EXPECT_EQ(Attributes("out.c") & c.attributes, c.attributes);
    EXPECT_FALSE(HasTemporaryFile(Path("")));
  }
}

using WindowsReplacementOnAnUnflushableDisk = ConsoleRun;

// The replacement written in full, but its flush fails (the disk below
// cannot take it): it never takes the old file's name. 74 with the FAIL
// line, the old output whole, nothing beside it.
TEST_F(WindowsReplacementOnAnUnflushableDisk, AFlushThatFailsKeepsTheOldOutputWhole) {
  const char* disk = std::getenv("TARQUIL_UNFLUSHABLE_DISK");
  ASSERT_NE(disk, nullptr) << "run by its own CTest entry, which names the disk";
  const std::string folder = std::string(disk) + "\\";
  const std::string output = folder + "out.asm";
  Write("big.bin", PatternBytes(65520));
  WriteFile(output, "old");
  OpenScreen(25, 80);
  QueueKey('y', 'Y');
  EXPECT_EQ(Run("tarquil big.bin " + output + " LOGO /ASM"), 74);
  EXPECT_TRUE(WaitForText("Error writing " + output));
  EXPECT_EQ(ReadFile(output), "old");
  EXPECT_FALSE(HasTemporaryFile(folder));
}

}  // namespace
