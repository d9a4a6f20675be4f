// Start-up on Linux: the signal policy, every signal decision of the tool
// in one place, made once before anything else runs and kept for the whole
// run, with or without a terminal.
//
// - Every catchable signal whose default action ends the process (SIGINT,
//   SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
//   SIGVTALRM, SIGPROF, SIGPWR, SIGSYS, SIGIO, SIGSTKFLT, the real-time
//   signals SIGRTMIN to SIGRTMAX, and the faults SIGSEGV, SIGBUS, SIGFPE,
//   SIGILL, SIGTRAP, SIGABRT) is caught, except one the tool was started with
//   ignored (as nohup leaves SIGHUP: it stays ignored, at a question too) or
//   already handled (a sanitizer's runtime). The handler gives the terminal
//   back (the user's mode where it is raw, the colours reset), removes a
//   replacement's unfinished temporary file, and raises the signal again
//   with its default action, so that the process ends exactly as the
//   platform ends it (status, core dump). None of them is held off but
//   while the actions are set at start-up (so that one started ignored
//   cannot be caught in between), while one of these handlers runs (they
//   wait for each other) and around the one system call that makes or
//   removes a replacement's temporary name (files/replacement.cpp),
//   so that the handler never finds a name made but not yet recorded: a
//   stalled terminal or a wait for a key cannot keep one from ending the
//   process at once.
// - SIGTSTP stops the process as by default, but while the terminal is raw
//   (a question, the start-up cursor query) the user's mode goes back first.
//   SIGCONT, after any stop (SIGSTOP too, which a shell follows with its own
//   mode), makes a wait still open take raw mode again, and has the terminal
//   device send its next cells whole. Either stays ignored when started so.
// - From the background no handler changes the terminal's mode (that would
//   stop the process instead of ending it), and SIGTTOU is held off inside
//   the handlers, so that their one write can never stop it either. A
//   question asked from the background takes raw mode only in the
//   foreground, SIGTTOU started ignored or not (the terminal device's
//   mode keeping waits for it).
// - SIGXFSZ is ignored, so that a file-size limit shows as a failed write
//   (a full disk to the tool) wherever it falls, never ending a run midway.
// - SIGTTIN, SIGTTOU, SIGCHLD, SIGURG and SIGWINCH keep their default
//   actions; SIGKILL and SIGSTOP cannot be caught.
#include <errno.h>
#include <signal.h>

#include "console/terminal/terminal_mode_posix.h"
#include "files/file_system.h"
#include "front/process_setup.h"

namespace {

// Beside the real-time signals, whose numbers the C library sets at run
// time.
constexpr int kEndingSignals[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGUSR1,   SIGUSR2, SIGALRM,
                                  SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR, SIGSYS,  SIGIO,
                                  SIGSTKFLT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,   SIGTRAP, SIGABRT};

// What waits while a handler runs, set once at start-up: every handled
// signal, and SIGTTOU.
sigset_t g_heldInside;

// Takes the signal from its default action only: one call sets the
// handler and returns the action it replaces, and an action other than the
// default (ignored, or a sanitizer's runtime's handler) is put straight
// back. At start-up every signal is held off meanwhile, so that one
// started ignored cannot reach the handler in between.
void TakeOver(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = g_heldInside;
  action.sa_flags = SA_RESTART;
  struct sigaction replaced {};
  if (sigaction(signal, &action, &replaced) != 0) return;
  if ((replaced.sa_flags & SA_SIGINFO) == 0 && replaced.sa_handler == SIG_DFL) return;
  sigaction(signal, &replaced, nullptr);
}

void TakeDefaultAction(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
}

// Delivers the signal by its default action now: the process ends or
// stops here.
void RaiseByDefault(int signal) {
  TakeDefaultAction(signal);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void EndBySignal(int signal) {
  const int savedErrno = errno;
  ReturnTerminalBeforeEnd();
  RemoveUnfinishedOutput();
  RaiseByDefault(signal);
  errno = savedErrno;  // not reached: the default action ends the process
}

void StopBySignal(int signal) {
  const int savedErrno = errno;
  ReturnTerminalBeforeStop();
  RaiseByDefault(signal);  // stopped here until continued
  // A stop that did not happen (an orphaned process group drops it) needs
  // raw mode back just the same.
  ResumeTerminalAfterContinue();
  TakeOver(signal, StopBySignal);
  errno = savedErrno;
}

void Continued(int) {
  const int savedErrno = errno;
  ResumeTerminalAfterContinue();
  errno = savedErrno;
}

}  // namespace

void SetUpProcess() {
  signal(SIGXFSZ, SIG_IGN);
  // Inside every handler the others wait, so that none interrupts another
  // halfway through the terminal's state; SIGTTOU too (see above).
  sigemptyset(&g_heldInside);
  for (int signal : kEndingSignals) sigaddset(&g_heldInside, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&g_heldInside, signal);
  sigaddset(&g_heldInside, SIGTSTP);
  sigaddset(&g_heldInside, SIGCONT);
  sigaddset(&g_heldInside, SIGTTOU);
  // Every signal waits while the actions change: one that comes while a
  // signal started ignored has the handler for a moment waits until its
  // ignoring is back, which then discards it. Nothing started ignored is
  // ever caught.
  sigset_t everySignal;
  sigset_t before;
  sigfillset(&everySignal);
  sigprocmask(SIG_BLOCK, &everySignal, &before);
  for (int signal : kEndingSignals) TakeOver(signal, EndBySignal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) TakeOver(signal, EndBySignal);
  TakeOver(SIGTSTP, StopBySignal);
  TakeOver(SIGCONT, Continued);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}
