#pragma once

#include "generator/chunk_progress.h"
#include "generator/generate_result.h"
#include "generator/measured_input.h"
#include "generator/output_mode.h"

// Writes the object of an object form (ClipperObject, AsmObject): the
// input's chunks are read into the object in fixed storage, with the
// progress told after each read as for a text form, and the whole object
// goes out with one write only once all its bytes are in, so that no
// segment's length disagrees with its data. A failed read writes nothing
// at all. outputName is OutputFile's name without its folder, which names
// the module; functionName fits the form (FitOfFunctionName).
GenerateResult WriteObject(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                           const char* outputName, ChunkProgress& progress);
