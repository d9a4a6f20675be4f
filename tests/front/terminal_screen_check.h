#pragma once

#include <string>

#include "tests/front/expected_screen.h"
#include "tests/support/virtual_terminal.h"

// Empty when every cell of the terminal shows the expected glyph in the
// expected colours (attribute 7 as the terminal's default colours, every
// other one as its palette colours on the palette background, nothing
// blinking or reversed) and the cursor stands where expected; otherwise a
// description of the rows that differ.
std::string ScreenDifferences(const VirtualTerminal& terminal, const ExpectedScreen& expected);
