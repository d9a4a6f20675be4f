/*
 * Runs a program on a virtual terminal and keeps an expected screen beside it for comparison.
 * OpenScreen creates both and must come first, since the other steps use them unchecked. Launch
 * then starts the tool, AnswerPrompt types at a question, Finish reduces the wait status to one
 * number, and ExpectScreen compares the two screens.
 */
#include "tests/front/terminal_run.h"

#include <sys/wait.h>

#include <chrono>

const char TerminalRun::kShellLines[] =
    "$ ls\r\n"
    "in.bin  notes.txt\r\n"
    "$ make logo\r\n"
    "make: Nothing to be done for 'logo'.\r\n";

const char* TarquilPath() { return TARQUIL_PATH; }

void TerminalRun::OpenScreen(int rows, int columns, const std::string& text) {
  terminal = std::make_unique<VirtualTerminal>(rows, columns);
  expected = std::make_unique<ExpectedScreen>(rows, columns);
  terminal->Feed(text);
  expected->Feed(text);
}

void TerminalRun::Launch(const std::vector<std::string>& words, const std::vector<std::string>& prefix) {
  VirtualTerminal::Launch launch;
  launch.argv = prefix;
  launch.argv.push_back(TarquilPath());
  launch.argv.insert(launch.argv.end(), words.begin(), words.end());
  launch.directory = dir.path();
  terminal->Start(launch);
}

void TerminalRun::AnswerPrompt(const std::string& promptText, const std::string& key,
                               const std::function<void()>& meanwhile) {
  ASSERT_TRUE(terminal->WaitForText(promptText, std::chrono::seconds(10))) << "no prompt " << promptText;
  // A key typed before raw mode is on would go through the terminal's line handling, where Ctrl-C
  // becomes a signal instead of a byte.
  ASSERT_TRUE(terminal->WaitForInputMode(true)) << "the tool never reads the keyboard raw";
  if (meanwhile) {
    ASSERT_NO_FATAL_FAILURE(meanwhile());
  }
  terminal->Type(key);
}

int TerminalRun::Finish() {
  const int status = terminal->WaitForExit(std::chrono::seconds(20));
  // Must precede the macros, because -1 is no wait status to decode. Exit code 64 comes back as
  // 64, signal 2 as 130.
  if (status == -1) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A mark written after the run shows in the default colours only when the
// tool left the terminal as it found it.
void TerminalRun::ExpectScreen() {
  terminal->Feed("#");
  expected->Feed("#");
  EXPECT_EQ(ScreenDifferences(*terminal, *expected), "");
}
