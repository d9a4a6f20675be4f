// The terminal as the user had it after the layer: its mode the same and
// its default colours in force, after a run and after an interrupt at any
// moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/console/terminal_session.h"

namespace {

using std::chrono::milliseconds;

void ExpectDefaultColoursInForce(VirtualTerminal& terminal) {
  // Whatever the program left behind shows on the next text written.
  terminal.Feed("\x1b[1;1HX");
  const VirtualTerminal::CellView cell = terminal.CellAt(0, 0);
  EXPECT_EQ(cell.ch, U'X');
  EXPECT_EQ(cell.foreground, -1);
  EXPECT_EQ(cell.background, -1);
  EXPECT_FALSE(cell.bold || cell.blink || cell.reverse);
}

bool EndedBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

TEST(TerminalRestore, AfterARunTheModeAndColoursAreTheUsers) {
  ConsoleScript script;
  script.Foreground(147).Write("coloured ").Key().Foreground(12).Write("and a key").Key();
  VirtualTerminal terminal(25, 80);
  TerminalSession session(terminal, script);
  ASSERT_TRUE(terminal.WaitForText("coloured"));
  ASSERT_TRUE(terminal.WaitForInputMode(true));
  terminal.Type("y");
  ASSERT_TRUE(terminal.WaitForText("and a key"));
  ASSERT_TRUE(terminal.WaitForInputMode(true));
  terminal.Type("\x1b[B");  // Down: 0, and the pending code
  const int status = session.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
  ExpectDefaultColoursInForce(terminal);
}

// What /proc says of a process: its state letter, and the system call it
// is blocked in (-1 when that cannot be read).
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

long BlockingSystemCall(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  in >> number;
  return number;
}

// The driver writes coloured, scrolling lines without end; the emulator
// stops reading, so the driver blocks inside a write. An interrupt then
// waits until that write is done, so the terminal never keeps a colour
// change without its reset.
TEST(TerminalRestore, InterruptDuringAWriteWaitsForItsEnd) {
  ConsoleScript script;
  script.Flood();
  VirtualTerminal terminal(25, 80);
  TerminalSession session(terminal, script);
  ASSERT_TRUE(terminal.WaitForText("\u2592\u2588\u2592\u2588"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (BlockingSystemCall(terminal.pid()) != SYS_write && std::chrono::steady_clock::now() < deadline) {
    usleep(10000);
  }
  ASSERT_EQ(BlockingSystemCall(terminal.pid()), SYS_write) << "the driver is not blocked in a write";
  terminal.Signal(SIGINT);
  usleep(100000);
  EXPECT_NE(ProcessState(terminal.pid()), 'Z') << "the interrupt cut the write short";
  const int status = session.Finish();
  EXPECT_TRUE(EndedBy(status, SIGINT)) << "status " << status;
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
  ExpectDefaultColoursInForce(terminal);
}

// The same at whatever moment a delay gives, the emulator reading all along.
TEST(TerminalRestore, InterruptAtAnyMomentOfWritingLeavesAUsableTerminal) {
  for (int delay : {0, 5, 20, 60}) {
    SCOPED_TRACE("interrupt after " + std::to_string(delay) + " ms");
    ConsoleScript script;
    script.Flood();
    VirtualTerminal terminal(25, 80);
    TerminalSession session(terminal, script);
    ASSERT_TRUE(terminal.WaitForText("\u2592\u2588\u2592\u2588"));
    terminal.Pump(milliseconds(delay));
    terminal.Signal(SIGINT);
    const int status = session.Finish();
    EXPECT_TRUE(EndedBy(status, SIGINT)) << "status " << status;
    ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
    ExpectDefaultColoursInForce(terminal);
  }
}

// A terminating signal while the layer waits for a key ends the process
// at once, with the user's mode back first.
TEST(TerminalRestore, SignalWhileWaitingForAKeyEndsTheWaitWithTheModeRestored) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    ConsoleScript script;
    script.Foreground(14).Write("prompt").Key().Write("never");
    VirtualTerminal terminal(25, 80);
    TerminalSession session(terminal, script);
    ASSERT_TRUE(terminal.WaitForText("prompt"));
    ASSERT_TRUE(terminal.WaitForInputMode(true));
    const auto sent = std::chrono::steady_clock::now();
    terminal.Signal(signal);
    const int status = session.Finish();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, milliseconds(2000));
    EXPECT_TRUE(EndedBy(status, signal)) << "status " << status;
    EXPECT_EQ(session.Results(), std::vector<std::string>{"write 6"}) << "the wait ended without a key";
    ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
    ExpectDefaultColoursInForce(terminal);
  }
}

// A stop signal does not end the wait: the key typed afterwards is read.
TEST(TerminalRestore, StopSignalWhileWaitingKeepsTheWaitGoing) {
  ConsoleScript script;
  script.Write("prompt").Key();
  VirtualTerminal terminal(25, 80);
  TerminalSession session(terminal, script);
  ASSERT_TRUE(terminal.WaitForText("prompt"));
  ASSERT_TRUE(terminal.WaitForInputMode(true));
  terminal.Signal(SIGTSTP);
  terminal.Signal(SIGCONT);
  terminal.Pump(milliseconds(300));
  ASSERT_TRUE(terminal.WaitForInputMode(true));
  terminal.Type("y");
  const int status = session.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(session.Results(), (std::vector<std::string>{"write 6", "key 121", "done"}));
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
}

}  // namespace
