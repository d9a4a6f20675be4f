/* The system calls the tool makes on an empty input with no terminal, in
 * the same order, from a C program with nothing but the C library: the
 * floor under the tool's start-up. A test compares the two programs' calls
 * (tests/bench), so this follows the tool wherever its calls change.
 *
 *   bench_startup_baseline INPUT OUTPUT NAME /C
 */
#define _GNU_SOURCE /* O_PATH */
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static char text[72];

static void Ignore(int signal) { (void)signal; }

/* Each signal taken over as the tool takes it: its action set in one call
 * that returns the old one, which is put back where it was not the
 * default, because one started ignored stays ignored. */
static void TakeOver(int signal) {
  struct sigaction replaced;
  struct sigaction action = {0};
  action.sa_handler = Ignore;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(signal, &action, &replaced) != 0) return;
  if ((replaced.sa_flags & SA_SIGINFO) == 0 && replaced.sa_handler == SIG_DFL) return;
  sigaction(signal, &replaced, NULL);
}

static void Write(int out, size_t length) {
  if (write(out, text, length) != (ssize_t)length) exit(74);
}

int main(int argc, char **argv) {
  char self[256];
  struct stat info;
  if (argc < 5) return 64;
  /* A file-size limit is a failed write, never the signal. */
  signal(SIGXFSZ, SIG_IGN);
  /* The signals that end the process, the stop and the continue. */
  static const int ending[] = {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGUSR1,   SIGUSR2, SIGALRM,
                               SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR, SIGSYS,  SIGIO,
                               SIGSTKFLT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,   SIGTRAP, SIGABRT};
  /* Every signal held off while the actions change. */
  sigset_t every, before;
  sigfillset(&every);
  sigprocmask(SIG_BLOCK, &every, &before);
  for (size_t i = 0; i < sizeof ending / sizeof ending[0]; ++i) TakeOver(ending[i]);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) TakeOver(s);
  TakeOver(SIGTSTP);
  TakeOver(SIGCONT);
  sigprocmask(SIG_SETMASK, &before, NULL);
  /* The console: no terminal, so nothing is drawn. */
  open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (readlink("/proc/self/exe", self, sizeof self) < 0) self[0] = 0;
  /* The existence and same-file tests. */
  stat(argv[1], &info);
  stat(argv[1], &info);
  stat(argv[2], &info);
  /* The output's folder, held from here on, and what stands in it under
   * the output's name; then the same-file test of the output. */
  int folder = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  openat(folder, argv[2], O_PATH | O_NOFOLLOW | O_CLOEXEC);
  stat(argv[2], &info);
  /* The input opened without blocking, measured and its first chunk read
   * before the output is made. */
  int in = open(argv[1], O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  fstat(in, &info);
  lseek(in, 0, SEEK_END);
  lseek(in, 0, SEEK_SET);
  if (read(in, text, 16) != 0) return 66;
  int out = openat(folder, argv[2], O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (folder < 0 || in < 0 || out < 0) return 66;
  /* The C form of an empty input: the head line, the function and its
   * end; the first chunk read above was the whole input. */
  Write(out, 72);
  Write(out, 29);
  Write(out, 3);
  Write(out, 3);
  close(out);
  close(in);
  close(folder);
  return 0;
}
