#include "front/process_setup.h"

// No file-size signal: a write past a limit simply fails.
void SetUpProcess() {}
