#pragma once

// The tool's main routine: the banner, the checks and prompts, the two
// files and the generation, in their fixed order. Takes the argument vector
// as the process received it (entry 0 is not used) and returns the exit
// status; a refused run returns at once, before anything else happens.
int RunFlow(int argumentCount, char** arguments);
