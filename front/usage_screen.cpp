/*
 * Writes the command line in several colours, then what the output is for in the caller's colour.
 */
#include "console/console.h"
#include "front/screens.h"

void ShowUsage(TextAttribute savedAttribute) {
  SetForeground(kLightRed);
  ConsoleWrite("Command line:\r\n\r\n");
  SetForeground(kYellow);
  // The program's name as a fixed text, whatever it was started as.
  ConsoleWrite("Tarquil");
  SetForeground(kWhite);
  ConsoleWrite(" InputFile OutputFile FunctionName [/CLP|/ASM|/C]\r\n\r\n");
  // Restored before the explanatory lines, so they print in the starting colour and nothing is
  // left to undo.
  SetForeground(savedAttribute);
  ConsoleWrite("The output file can be compiled with MASM or TASM to generate a Clipper\r\n");
  ConsoleWrite("The output file can be also compiled with a C Compiler\r\n");
  ConsoleWrite("Callable Function that returns a string containing the inputfile itself!\r\n");
}
