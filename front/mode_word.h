#pragma once

#include "generator/output_mode.h"

// The output form named by the command line's fourth word: "/ASM", "/C",
// "/OBJ" and "/ASMOBJ" in any ASCII case; every other word, "/CLP"
// included, keeps the default.
OutputMode ModeFromWord(const char* word);
