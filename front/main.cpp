// The process boundary: console first, then the argument vector, then the
// run; every ending goes through EndProcess. No signal is hooked, so an
// interrupt takes the platform's default action at any moment.

#include <cstdlib>

#include "console/console.h"
#include "front/run_flow.h"
#include "generator/file_system.h"

namespace {

// The program's own file, entry 0 of the argument vector; allocated once at
// start-up and released by EndProcess.
char* programPath = nullptr;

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
