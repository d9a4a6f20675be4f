/*
 * Ignoring SIGXFSZ makes a write past the file-size limit return an error.
 */
#include "front/process_setup.h"

#include <signal.h>

void SetUpProcess() { signal(SIGXFSZ, SIG_IGN); }
