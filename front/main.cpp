// The process boundary: console first, then the argument vector, then the
// run; every ending goes through EndProcess. No signal is hooked, so an
// interrupt takes the platform's default action at any moment.

#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "console/console.h"
#include "front/run_flow.h"

namespace {

// The program's own file, entry 0 of the argument vector; allocated once at
// start-up and released by EndProcess.
char* programPath = nullptr;

// The full path of the running executable, or nullptr when the platform
// does not report it or memory cannot be had.
char* ReadProgramPath() {
  for (std::size_t size = 256; size <= (std::size_t{1} << 20); size *= 2) {
    char* path = static_cast<char*>(std::malloc(size));
    if (path == nullptr) return nullptr;
    ssize_t length = readlink("/proc/self/exe", path, size);
    if (length < 0) {
      std::free(path);
      return nullptr;
    }
    if (static_cast<std::size_t>(length) < size) {
      path[length] = '\0';
      return path;
    }
    std::free(path);  // may have been cut: try a larger buffer
  }
  return nullptr;
}

}  // namespace

// Normal termination: releases what start-up allocated, closes the console,
// and hands the status to the platform unchanged (it keeps the low 8 bits).
[[noreturn]] void EndProcess(int status) {
  std::free(programPath);
  programPath = nullptr;
  CloseConsole();
  std::exit(status);
}

int main(int argumentCount, char** arguments) {
  StartConsole();
  programPath = ReadProgramPath();
  // The words after entry 0 are used as the platform delivers them: no
  // wildcard expansion or splitting of our own.
  if (programPath != nullptr && argumentCount > 0) arguments[0] = programPath;
  EndProcess(RunFlow(argumentCount, arguments));
}
