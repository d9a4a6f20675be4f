// The process boundary: the process's own settings, the console, then the
// argument vector, then the run; every ending goes through EndProcess. No
// signal or console control handler is installed, so an interrupt takes
// the platform's default action at any moment.

#include <cstdlib>

#include "console/console.h"
#include "front/argument_vector.h"
#include "front/process_setup.h"
#include "front/run_flow.h"

// Normal termination: closes the console and hands the status to the
// platform unchanged (Linux keeps its low 8 bits, Windows all 32).
[[noreturn]] void EndProcess(int status) {
  CloseConsole();
  std::exit(status);
}

int main(int deliveredCount, char** delivered) {
  SetUpProcess();
  StartConsole();
  int status;
  {
    ArgumentVector arguments(deliveredCount, delivered);
    status = RunFlow(arguments.count(), arguments.entries());
  }  // what start-up allocated is released before the process ends
  EndProcess(status);
}
