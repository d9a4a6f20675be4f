#pragma once

#include "generator/chunk_progress.h"
#include "generator/generate_result.h"
#include "generator/measured_input.h"
#include "generator/output_mode.h"

// Writes the whole output in the given form from the measured input: a
// source or an object. GenerateSource is this with the console's progress
// bar as the progress. A text form writes the texts before the data, one
// data line per chunk, the texts after the data; an object form is written
// whole once all its bytes are read (object_writer.h), its module named
// after outputName, OutputFile's name without its folder. A FunctionName
// the form cannot carry (FitOfFunctionName), or one longer than any
// command line can pass (kLongestWord bytes, more than a text form's first
// line holds), writes nothing at all and gives kWriteFailed.
GenerateResult WriteOutput(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                           const char* outputName, ChunkProgress& progress);
