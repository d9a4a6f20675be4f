#pragma once

#include "generator/measured_input.h"

// InputFile opened for reading, measured and its first chunk read, ready
// for the generator; handle -1 when it cannot be opened or read from its
// start. length is -1 when the end could not be sought.
MeasuredInput OpenInput(const char* name);
