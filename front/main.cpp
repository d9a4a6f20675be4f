// The process boundary: the process's own settings (process_setup.h), the
// console, then the argument vector, then the run; every ending the run
// causes goes through EndProcess. An interrupt or a fault ends the process
// by the platform's default action. On Linux the signal policy first puts
// the terminal and an unfinished replacement of the output right, for
// faults too; a signal waits only while the policy sets the actions at
// start-up, while another signal's handler runs, and around the one call
// that makes or removes a replacement's temporary name
// (signal_policy_posix.cpp lists them). On Windows the console control
// handler that SetUpProcess installs does so for a console control event
// (Ctrl-C, Ctrl-Break, the console closing), not for a fault. Nothing is
// taken from the heap: start-up forms the vector in fixed storage, so there
// is nothing to release before the end.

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
  const ArgumentVector arguments = FormArgumentVector(deliveredCount, delivered);
  EndProcess(RunFlow(arguments.count, arguments.entries));
}
