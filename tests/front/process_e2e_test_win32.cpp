// The process boundary on Windows: a console control event at the
// question, and a run started without a console.

#include "tests/front/tool_screens.h"
#include "tests/front/windows_run_win32.h"
#include "tests/generator/c_reader.h"

namespace {

// Answers every control event itself, so that an event the test sends to
// its console does not end the test too.
BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

// A console control event while the question waits (Ctrl-C sent as an
// event by another program, as when the console closes): the tool gives the
// console its input and output modes back before the default handler ends
// it, so the console is as it was before the run; the old output is left
// alone.
TEST_F(WindowsRun, AControlEventAtTheQuestionGivesTheConsoleModesBack) {
  Write("in.bin", kInput);
  Write("out.c", "old");
  OpenScreen(25, 80);
  const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  const HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(input, INVALID_HANDLE_VALUE);
  ASSERT_NE(output, INVALID_HANDLE_VALUE);
  // cmd.exe's own input mode: line input, echo, Ctrl-C as an event.
  const DWORD shellInput = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  ASSERT_TRUE(SetConsoleMode(input, shellInput));
  DWORD outputBefore = 0;
  ASSERT_TRUE(GetConsoleMode(output, &outputBefore));
  ASSERT_TRUE(SetConsoleCtrlHandler(KeepRunning, TRUE));
  ASSERT_TRUE(Start("tarquil in.bin out.c LOGO /C"));
  EXPECT_TRUE(WaitForText("Overwrite(Y/n)"));
  DWORD mode = shellInput;
  for (int attempt = 0; attempt < 1000 && GetConsoleMode(input, &mode) && mode != 0; ++attempt) Sleep(10);
  EXPECT_EQ(mode, 0u) << "the question never reads the keyboard raw";
  EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  const int status = Finish();
  SetConsoleCtrlHandler(KeepRunning, FALSE);
  // The default handler's status for an interrupted process: 0xC000013A
  // on Windows, 0 under Wine.
  EXPECT_TRUE(status == 0 || static_cast<DWORD>(status) == 0xC000013Au) << status;
  DWORD inputAfter = 0;
  DWORD outputAfter = 0;
  EXPECT_TRUE(GetConsoleMode(input, &inputAfter));
  EXPECT_TRUE(GetConsoleMode(output, &outputAfter));
  EXPECT_EQ(inputAfter, shellInput);
  EXPECT_EQ(outputAfter, outputBefore);
  SetConsoleMode(input, 0);  // as the other cases queue their keys
  CloseHandle(input);
  CloseHandle(output);
  ExpectBanner(*expected);
  expected->SetForeground(15);
  expected->Write("out.c already exists... Overwrite(Y/n)");
  expected->SetForeground(14);
  ExpectScreen();
  EXPECT_EQ(Read("out.c"), "old");
  EXPECT_FALSE(HasTemporaryFile(Path("")));
}

// Started without a console: nothing is shown, both prompts answer no, the
// statuses are those of a run on the console.
TEST_F(WindowsRun, WithoutAConsoleEverythingWorksSilently) {
  Write("in.bin", kInput);
  OpenScreen(25, 80);
  EXPECT_EQ(Run("tarquil in.bin out.c LOGO /C", false), 0);
  EXPECT_EQ(ReadCFunction(Read("out.c")).bytes, kInput);
  EXPECT_EQ(Attributes("out.c"), static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(Run("tarquil in.bin out.c LOGO /C", false), 3);
  EXPECT_EQ(Run("tarquil in.bin IN.BIN LOGO", false), 2);
  EXPECT_EQ(Run("tarquil missing.bin out.c LOGO", false), 1);
  EXPECT_EQ(Run("tarquil in.bin", false), 64);
  ExpectScreen();  // the console was left alone
}

}  // namespace
