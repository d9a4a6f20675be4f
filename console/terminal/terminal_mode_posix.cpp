#include "console/terminal/terminal_mode_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

namespace {

// What the signal handlers read. The flags change in an order that keeps
// every moment consistent for a handler that interrupts the device: raw is
// set before the terminal goes raw and cleared after the user's mode is
// back; a wait is marked open only once the user's mode is kept, and closed
// before that mode goes back.
volatile sig_atomic_t g_terminal = -1;
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_waitOpen = 0;
volatile sig_atomic_t g_continued = 0;
termios g_userMode{};

void Fence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

// One key at a time, unprocessed: no line editing, echo, signal keys, flow
// control or input translation. Output processing stays as the user has it.
termios RawModeOf(termios mode) {
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                         INPCK | PARMRK);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

bool SameMode(const termios& one, const termios& other) {
  if (one.c_iflag != other.c_iflag || one.c_oflag != other.c_oflag || one.c_cflag != other.c_cflag ||
      one.c_lflag != other.c_lflag) {
    return false;
  }
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (one.c_cc[i] != other.c_cc[i]) return false;
  }
  return true;
}

// Only the foreground may change the mode: from the background tcsetattr
// stops the process.
bool InForeground(int terminal) { return tcgetpgrp(terminal) == getpgrp(); }

// Whether a mode change from the background stops the process: SIGTTOU at
// its default action and not held off. (A handler of its own cannot be
// inherited across exec.)
bool BackgroundChangeStops() {
  struct sigaction action {};
  sigset_t held;
  if (sigaction(SIGTTOU, nullptr, &action) != 0 || sigprocmask(SIG_BLOCK, nullptr, &held) != 0) {
    return false;
  }
  return action.sa_handler == SIG_DFL && sigismember(&held, SIGTTOU) == 0;
}

// How often a process waiting in the background looks whether it is in the
// foreground now; a SIGCONT (as a shell's "fg" sends one) wakes it sooner.
constexpr int kForegroundLookMilliseconds = 100;

// Ends whatever a cut write left open (CAN cancels an escape sequence) and
// resets the colours, without waiting: a terminal that takes no more output
// has its unsent output dropped so that the reset still goes in. Output
// stopped by the user (Ctrl-S) takes nothing; the reset is lost then.
void ResetColoursAtOnce(int terminal) {
  static const char kReset[] = "\x18\x1b[0m";
  const ssize_t length = sizeof kReset - 1;
  const int flags = fcntl(terminal, F_GETFL);
  if (flags == -1 || fcntl(terminal, F_SETFL, flags | O_NONBLOCK) == -1) return;
  if (write(terminal, kReset, length) == length) return;
  tcflush(terminal, TCOFLUSH);
  if (write(terminal, kReset, length) < 0) return;  // nothing more can be done
}

// Where the tool's colours can be on the screen: its own output reaches the
// terminal in the foreground, and from the background unless the terminal
// stops background output (TOSTOP).
bool ColoursMayShow(int terminal, bool foreground) {
  if (foreground) return true;
  termios mode{};
  return tcgetattr(terminal, &mode) == 0 && (mode.c_lflag & TOSTOP) == 0;
}

}  // namespace

void KeepModeOf(int terminal) {
  Fence();
  g_waitOpen = 0;
  g_raw = 0;
  g_terminal = terminal;
  Fence();
}

bool AwaitForeground() {
  const int terminal = g_terminal;
  if (terminal < 0) return false;
  for (;;) {
    const pid_t foreground = tcgetpgrp(terminal);
    if (foreground < 0) return false;
    if (foreground == getpgrp() || BackgroundChangeStops()) return true;
    poll(nullptr, 0, kForegroundLookMilliseconds);
  }
}

bool OpenRawWait() {
  const int terminal = g_terminal;
  termios user{};
  if (terminal < 0 || g_waitOpen || tcgetattr(terminal, &user) != 0) return false;
  g_userMode = user;
  Fence();
  g_raw = 1;
  g_waitOpen = 1;
  Fence();
  const termios raw = RawModeOf(user);
  if (tcsetattr(terminal, TCSANOW, &raw) == 0) return true;
  g_waitOpen = 0;
  Fence();
  g_raw = 0;
  return false;
}

bool CloseRawWait() {
  const int terminal = g_terminal;
  if (!g_waitOpen) return false;
  g_waitOpen = 0;
  Fence();
  // A stop meanwhile may have given the mode back already.
  if (!g_raw) return true;
  const bool restored = tcsetattr(terminal, TCSANOW, &g_userMode) == 0;
  Fence();
  g_raw = 0;
  return restored;
}

bool RawWaitOpen() { return g_waitOpen != 0; }

bool ContinuedSinceAsked() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

void ReturnTerminalBeforeEnd() {
  const int terminal = g_terminal;
  if (terminal < 0) return;
  const bool foreground = InForeground(terminal);
  if (g_raw && foreground) tcsetattr(terminal, TCSANOW, &g_userMode);
  if (ColoursMayShow(terminal, foreground)) ResetColoursAtOnce(terminal);
}

void ReturnTerminalBeforeStop() {
  const int terminal = g_terminal;
  if (terminal < 0 || !g_raw || !InForeground(terminal)) return;
  if (tcsetattr(terminal, TCSANOW, &g_userMode) == 0) g_raw = 0;
}

void ResumeTerminalAfterContinue() {
  g_continued = 1;
  const int terminal = g_terminal;
  if (terminal < 0 || !g_waitOpen || !InForeground(terminal)) return;
  termios now{};
  if (tcgetattr(terminal, &now) != 0) return;
  // Still raw (nothing put the user's mode back while the process was
  // stopped): the kept mode stands. Otherwise the mode now is the user's.
  if (!SameMode(now, RawModeOf(g_userMode))) g_userMode = now;
  g_raw = 1;
  Fence();
  const termios raw = RawModeOf(g_userMode);
  tcsetattr(terminal, TCSANOW, &raw);
}
