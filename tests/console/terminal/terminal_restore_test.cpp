// The terminal as the user had it after the layer: its mode the same and
// its default colours in force, after a run and after any signal that ends
// the process at any moment, a stalled terminal included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "tests/console/terminal/terminal_session.h"
#include "tests/support/process_state_posix.h"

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

// Waits until the driver is blocked inside a write to the terminal.
bool WaitUntilBlockedInAWrite(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!BlockedInAWrite(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(10000);
  }
  return true;
}

bool EndsWithin(pid_t pid, milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (ProcessState(pid) != 'Z') {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(5000);
  }
  return true;
}

struct StallCase {
  const char* name;
  int signal;
  bool stopKey;  // output stopped with Ctrl-S; otherwise the reader stops reading
};

// The driver writes coloured, scrolling lines without end and the terminal
// stops taking them, so the driver blocks inside a write. A terminating
// signal still ends it at once, with the terminal's mode as it was. Where
// the reader only stopped reading, the colours' reset still reaches the
// screen (the output not yet taken is dropped for it); output stopped by
// the user takes nothing, the reset included.
TEST(TerminalRestore, AStalledTerminalDoesNotKeepASignalFromEndingTheProcess) {
  const StallCase cases[] = {
      {"SIGTERM, reader stopped", SIGTERM, false},
      {"SIGHUP, reader stopped", SIGHUP, false},
      {"SIGINT, reader stopped", SIGINT, false},
      {"SIGTERM, Ctrl-S", SIGTERM, true},
      {"SIGHUP, Ctrl-S", SIGHUP, true},
  };
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleScript script;
    script.Flood();
    VirtualTerminal terminal(25, 80);
    TerminalSession session(terminal, script);
    ASSERT_NE(terminal.InitialSettings().c_iflag & IXON, 0u) << "Ctrl-S does not stop output here";
    ASSERT_TRUE(terminal.WaitForText("\u2592\u2588\u2592\u2588"));
    if (c.stopKey) {
      terminal.Type("\x13");
      terminal.Pump(milliseconds(100));  // what was under way before the stop
    }
    ASSERT_TRUE(WaitUntilBlockedInAWrite(terminal.pid())) << "the driver is not blocked in a write";
    terminal.Signal(c.signal);
    // Ended while the terminal still takes nothing: a zombie, not reaped.
    const bool ended = EndsWithin(terminal.pid(), milliseconds(500));
    EXPECT_TRUE(ended);
    if (!ended && c.stopKey) terminal.Type("\x11");  // Ctrl-Q lets a held-off signal through
    const int status = session.Finish();
    EXPECT_TRUE(EndedBy(status, c.signal)) << "status " << status;
    ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
    if (!c.stopKey) ExpectDefaultColoursInForce(terminal);
  }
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

// Every catchable signal whose default action ends the process.
struct EndingSignal {
  const char* name;
  int signal;
};
const EndingSignal kEndingSignals[] = {
    {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},     {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},
    {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2},     {"SIGALRM", SIGALRM}, {"SIGPIPE", SIGPIPE},
    {"SIGXCPU", SIGXCPU},     {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF}, {"SIGPWR", SIGPWR},
    {"SIGSYS", SIGSYS},       {"SIGSEGV", SIGSEGV},     {"SIGBUS", SIGBUS},   {"SIGFPE", SIGFPE},
    {"SIGILL", SIGILL},       {"SIGABRT", SIGABRT},     {"SIGIO", SIGIO},     {"SIGTRAP", SIGTRAP},
    {"SIGSTKFLT", SIGSTKFLT}, {"SIGRTMIN", SIGRTMIN},   {"SIGRTMIN+5", SIGRTMIN + 5},
    {"SIGRTMAX", SIGRTMAX},
};

// A signal that a sanitizer's runtime takes over in this build is taken
// over in the driver too, which then leaves it to that runtime: not sent.
bool TakenByDefault(const EndingSignal& s) {
  struct sigaction action {};
  const bool byDefault = sigaction(s.signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
                         action.sa_handler == SIG_DFL;
  if (!byDefault) std::cout << s.name << " is a sanitizer's in this build: not sent\n";
  return byDefault;
}

// No core files from the signals that dump one, wherever the test runs.
class NoCoreDumps {
 public:
  NoCoreDumps() {
    getrlimit(RLIMIT_CORE, &saved_);
    rlimit none = saved_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &none);
  }
  ~NoCoreDumps() { setrlimit(RLIMIT_CORE, &saved_); }
  NoCoreDumps(const NoCoreDumps&) = delete;
  NoCoreDumps& operator=(const NoCoreDumps&) = delete;

 private:
  rlimit saved_{};
};

// Each of them while the layer waits for a key ends the process at once,
// by that signal, with the user's mode and colours back first.
TEST(TerminalRestore, EveryEndingSignalWhileWaitingForAKeyRestoresTheTerminal) {
  NoCoreDumps noCores;
  for (const EndingSignal& s : kEndingSignals) {
    SCOPED_TRACE(s.name);
    if (!TakenByDefault(s)) continue;
    ConsoleScript script;
    script.Foreground(14).Write("prompt").Key().Write("never");
    VirtualTerminal terminal(25, 80);
    TerminalSession session(terminal, script);
    ASSERT_TRUE(terminal.WaitForText("prompt"));
    ASSERT_TRUE(terminal.WaitForInputMode(true));
    const auto sent = std::chrono::steady_clock::now();
    terminal.Signal(s.signal);
    const int status = session.Finish();
    EXPECT_LT(std::chrono::steady_clock::now() - sent, milliseconds(500));
    EXPECT_TRUE(EndedBy(status, s.signal)) << "status " << status;
    EXPECT_EQ(session.Results(), std::vector<std::string>{"write 6"}) << "the wait ended without a key";
    ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
    ExpectDefaultColoursInForce(terminal);
  }
}

// The same while start-up waits for a terminal that never answers its
// cursor query, in raw mode.
TEST(TerminalRestore, EveryEndingSignalDuringTheStartUpQueryRestoresTheTerminal) {
  NoCoreDumps noCores;
  for (const EndingSignal& s : kEndingSignals) {
    SCOPED_TRACE(s.name);
    if (!TakenByDefault(s)) continue;
    ConsoleScript script;
    script.Write("never");
    VirtualTerminal terminal(25, 80);
    terminal.AnswerQueries(false);
    TerminalSession session(terminal, script);
    ASSERT_TRUE(terminal.WaitForInputMode(true));
    terminal.Signal(s.signal);
    const int status = session.Finish();
    EXPECT_TRUE(EndedBy(status, s.signal)) << "status " << status;
    EXPECT_TRUE(session.Results().empty()) << "start-up ended before the signal";
    ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
    ExpectDefaultColoursInForce(terminal);
  }
}

// A stop signal does not end the wait: the key typed afterwards is read.
// The driver leads its own session here, so its group is orphaned and the
// kernel drops the stop itself: the wait takes raw mode back at once. (Stops
// that really stop: tests/front/job_control_e2e_test.cpp.)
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
