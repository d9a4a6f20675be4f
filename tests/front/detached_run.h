#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/work_dir.h"

// The built tool run in a new session, so that it has no controlling
// terminal: standard input from /dev/null, standard output and error
// appended to stdout.txt and stderr.txt in dir (runs started together
// share them). With a gate (the read end of a pipe), the run waits for one
// byte from it, so that many runs can be let go together.
pid_t StartWithoutTerminal(const WorkDir& dir, const std::vector<std::string>& words, int gate = -1);

// The exit status, 128 + the signal, or -1 when the run has not ended by
// the deadline (it is then killed).
int WaitForRun(pid_t child, std::chrono::steady_clock::time_point deadline);

// Both in one, with 20 seconds to end.
int RunWithoutTerminal(const WorkDir& dir, const std::vector<std::string>& words);
