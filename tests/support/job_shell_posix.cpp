// A job-control shell for tests, as small as it can be: started as the
// terminal's session leader, it runs one program as a job of its own
// process group, so that the job's group is not orphaned and stop signals
// really stop it (a session leader's own group would drop them).
//
//   job_shell [--background] [--keep-mode] -- PROGRAM [ARGUMENT...]
//
// The job runs in the foreground (the terminal's foreground group) unless
// --background. When it stops, the shell takes the terminal back and puts
// the mode back it found at its start, as shells do, unless --keep-mode.
// Then it prints "stopped" on its standard output, for a test to know that
// the terminal is the shell's again. SIGUSR1 to the shell is "fg": the job
// gets the terminal and SIGCONT. The shell ends when the job ends, with its
// status (128 + the signal's number after a signal).
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t g_foregroundAsked = 0;

void AskForeground(int) { g_foregroundAsked = 1; }

int Usage() {
  fputs("usage: job_shell [--background] [--keep-mode] -- PROGRAM [ARGUMENT...]\n", stderr);
  return 2;
}

// The job's own signals as a shell leaves them: every disposition default.
[[noreturn]] void RunJob(char** argv, bool foreground) {
  setpgid(0, 0);
  if (foreground) tcsetpgrp(STDIN_FILENO, getpgrp());
  for (int s : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT, SIGUSR1}) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  bool background = false;
  bool keepMode = false;
  int first = 1;
  for (; first < argc && strcmp(argv[first], "--") != 0; ++first) {
    if (strcmp(argv[first], "--background") == 0) {
      background = true;
    } else if (strcmp(argv[first], "--keep-mode") == 0) {
      keepMode = true;
    } else {
      return Usage();
    }
  }
  if (first + 1 >= argc) return Usage();

  // As a shell: changing the terminal's foreground group and mode from the
  // background must not stop the shell itself.
  signal(SIGTTOU, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);
  struct sigaction fg {};
  fg.sa_handler = AskForeground;
  sigemptyset(&fg.sa_mask);
  sigaction(SIGUSR1, &fg, nullptr);
  termios shellMode{};
  const bool haveMode = tcgetattr(STDIN_FILENO, &shellMode) == 0;

  const pid_t job = fork();
  if (job < 0) return 2;
  if (job == 0) RunJob(argv + first + 1, !background);
  setpgid(job, job);  // both sides, whichever runs first
  if (!background) tcsetpgrp(STDIN_FILENO, job);

  for (;;) {
    if (g_foregroundAsked) {
      g_foregroundAsked = 0;
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
    }
    int status = 0;
    const pid_t got = waitpid(job, &status, WUNTRACED | WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) {
      usleep(2000);
      continue;
    }
    if (got != job) return 2;
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      if (haveMode && !keepMode) tcsetattr(STDIN_FILENO, TCSADRAIN, &shellMode);
      fputs("stopped\n", stdout);
      fflush(stdout);
      continue;
    }
    tcsetpgrp(STDIN_FILENO, getpgrp());
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
  }
}
