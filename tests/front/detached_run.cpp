/*
 * Forks the tool into a session of its own with its streams redirected, then polls for its end and
 * folds exit status, signal and timeout into one int.
 */
#include "tests/front/detached_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/front/terminal_run.h"

pid_t StartWithoutTerminal(const WorkDir& dir, const std::vector<std::string>& words, int gate) {
  // The strings and pointers are built before fork, so the child only has to use them; argv must
  // outlive pointers, which point into it.
  std::vector<std::string> argv = {TarquilPath()};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> pointers;
  for (std::string& word : argv) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  const std::string stdoutPath = dir / "stdout.txt";
  const std::string stderrPath = dir / "stderr.txt";

  const pid_t child = fork();
  if (child == 0) {
    // Statuses 125 (setup failed) and 126 (exec failed) come from the child itself, not from the
    // tool.
    if (setsid() < 0 || chdir(dir.path().c_str()) != 0) _exit(125);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(125);
    if (gate >= 0) {
      char byte;
      // A gate closed without a byte reads 0, and the tool is not started.
      if (read(gate, &byte, 1) != 1) _exit(125);
    }
    execv(pointers[0], pointers.data());
    _exit(126);
  }
  return child;
}

int WaitForRun(pid_t child, std::chrono::steady_clock::time_point deadline) {
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    usleep(2000);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A run ended by signal 9 gives 137.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

int RunWithoutTerminal(const WorkDir& dir, const std::vector<std::string>& words) {
  return WaitForRun(StartWithoutTerminal(dir, words), std::chrono::steady_clock::now() + std::chrono::seconds(20));
}
