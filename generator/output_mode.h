#pragma once

// The form of the output, chosen from the command line: three sources, and
// two of their modules as object files that a linker takes as they are.
enum OutputMode : int {
  ClipperModule = 1,  // the default, "/CLP"
  AsmModule = 2,      // "/ASM"
  CFunction = 3,      // "/C"
  ClipperObject = 4,  // "/OBJ": the ClipperModule as an OMF object
  AsmObject = 5,      // "/ASMOBJ": the AsmModule as an OMF object
};

constexpr bool IsObjectForm(OutputMode mode) { return mode == ClipperObject || mode == AsmObject; }
