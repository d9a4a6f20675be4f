#pragma once

// What start-up sets for the whole process before anything else runs. On
// Linux the signal policy (signal_policy_posix.cpp, where every signal
// decision is listed); on Windows the console control handler
// (console_control_win32.cpp).
void SetUpProcess();
