#pragma once

// The form of the output source, chosen from the command line.
enum OutputMode : int {
  ClipperModule = 1,  // the default, "/CLP"
  AsmModule = 2,      // "/ASM"
  CFunction = 3,      // "/C"
};
