#include "front/process_setup.h"

#include "front/console_control.h"

// No file-size signal: a write past a limit simply fails. A console
// control event puts the console and the output right before the process
// ends.
void SetUpProcess() { CatchConsoleControlEvents(); }
