#pragma once

// Windows: what a console control event does to the run (see
// console_control_win32.cpp). Installed at start-up, before the console is
// opened.
void CatchConsoleControlEvents();
