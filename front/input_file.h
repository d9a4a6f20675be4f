#pragma once

#include "generator/measured_input.h"

// InputFile opened for reading, measured and its first chunk read, ready
// for the generator; handle -1 when it cannot be opened or read from its
// start. length is -1 when the end could not be sought.
MeasuredInput OpenInput(const char* name);

// The same steps on a handle already open: its length, then its first
// chunk from its start. A handle that cannot be sought (a pipe, a socket)
// is read from where it stands, with length -1.
MeasuredInput MeasureInput(int handle);
