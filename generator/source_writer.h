#pragma once

#include "generator/generation_limits.h"
#include "generator/line_progress.h"
#include "generator/measured_input.h"
#include "generator/output_mode.h"

// Writes the whole output in the given form from the measured input.
// GenerateSource is this with the console's progress bar as the progress.
// A text form writes the texts before the data, one data line per chunk,
// the texts after the data; an object form is written whole once all its
// bytes are read (object_writer.h). A FunctionName the form cannot carry
// (FormTakesName), or one longer than any command line can pass
// (kLongestWord bytes, more than a text form's first line holds), writes
// nothing at all and gives kWriteFailed.
GenerateResult WriteSource(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                           LineProgress& progress);
