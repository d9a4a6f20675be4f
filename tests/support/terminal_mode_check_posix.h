#pragma once

#include <termios.h>

// The terminal's mode is the same: input, output, control and local flags
// and the control characters, each compared on its own so that a failure
// names what changed.
void ExpectSameSettings(const termios& actual, const termios& expected);
