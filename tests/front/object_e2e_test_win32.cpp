// The object words on the Windows console: a name an object cannot carry
// is refused before any file is touched.

#include <filesystem>

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"

namespace {

using namespace std::string_literals;

// An object's name of no bytes, or of more than 255: refused before any
// file is touched.
TEST_F(WindowsRun, AnObjectNameThatDoesNotFitIsRefused) {
  Write("in.bin", kInput);
  for (const std::string& name : {"\"\""s, std::string(256, 'N')}) {
    OpenScreen(25, 80);
    EXPECT_EQ(Run("tarquil in.bin out.obj " + name + " /OBJ"), 64);
    ExpectBanner(*expected);
    ExpectObjectNameRefused(*expected);
    ExpectScreen();
    EXPECT_FALSE(std::filesystem::exists(Path("out.obj")));
  }
}

}  // namespace
