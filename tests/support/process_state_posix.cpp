#include "tests/support/process_state_posix.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The text of /proc/PID/NAME, read with one read: the file of a process
// that ends meanwhile fails to read (ESRCH). Empty when it cannot be read.
std::size_t ReadProcFile(pid_t pid, const char* name, char* text, std::size_t size) {
  text[0] = '\0';
  char path[96];  // "/proc/", a pid, "/" and a name of fewer than 64 bytes
  std::snprintf(path, sizeof path, "/proc/%ld/%s", static_cast<long>(pid), name);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const ssize_t n = read(fd, text, size - 1);
  close(fd);
  const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
  text[length] = '\0';
  return length;
}

}  // namespace

char ProcessState(pid_t pid) {
  char text[512];
  ReadProcFile(pid, "stat", text, sizeof text);
  // The name in parentheses may hold anything: the state follows the last ')'.
  const char* closing = std::strrchr(text, ')');
  return closing == nullptr || closing[1] != ' ' || closing[2] == '\0' ? '?' : closing[2];
}

bool BlockedInAWrite(pid_t pid) {
  char text[256];
  // The number of the system call it sleeps in comes first.
  if (ReadProcFile(pid, "syscall", text, sizeof text) == 0) return false;
  return std::strtol(text, nullptr, 10) == SYS_write && ProcessState(pid) == 'S';
}

bool ProcessGone(pid_t pid) {
  const char state = ProcessState(pid);
  return state == 'Z' || state == '?';
}

pid_t FirstChild(pid_t pid) {
  char name[64];
  std::snprintf(name, sizeof name, "task/%ld/children", static_cast<long>(pid));
  char text[256];
  // The children's pids, each followed by a blank.
  if (ReadProcFile(pid, name, text, sizeof text) == 0) return -1;
  return static_cast<pid_t>(std::strtol(text, nullptr, 10));
}
