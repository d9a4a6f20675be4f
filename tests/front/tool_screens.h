#pragma once

#include <string>

#include "tests/front/expected_screen.h"

// The tool's screens as the user must see them, item by item: each colour
// change and each text of the run, put on an expected screen. The saved
// colour is the screen's start-up attribute (light grey, 7, on a terminal).

void ExpectBanner(ExpectedScreen& screen);
void ExpectUsage(ExpectedScreen& screen);
void ExpectNotFound(ExpectedScreen& screen, const std::string& input);
// A FunctionName that an object file cannot carry: empty or over 255 bytes.
void ExpectObjectNameRefused(ExpectedScreen& screen);
void ExpectRetclenRefused(ExpectedScreen& screen);
// key: what the user pressed (only "y"/"Y" answer yes).
void ExpectSameNamePrompt(ExpectedScreen& screen, bool yes);
void ExpectOverwritePrompt(ExpectedScreen& screen, const std::string& output, bool yes);
void ExpectOpeningSource(ExpectedScreen& screen, const std::string& input);
void ExpectSizeWarning(ExpectedScreen& screen);
void ExpectOpeningDestination(ExpectedScreen& screen, const std::string& output);
// The destination's line, then "cannot be created": the run's end at 73.
void ExpectCannotBeCreated(ExpectedScreen& screen, const std::string& output);
// A yes whose replacement cannot be made: the banner, the question answered
// yes, the source opened and the destination refused.
void ExpectReplacementRefused(ExpectedScreen& screen, const std::string& input, const std::string& output);
// "Working... " in white; returns the 1-based row the bar is drawn on.
int ExpectWorking(ExpectedScreen& screen);
// The bar as its last drawing leaves it: fill full blocks of 57, in white.
void ExpectBar(ExpectedScreen& screen, int row, int fill);
void ExpectDone(ExpectedScreen& screen);
// " ─■[FAIL]■─" and "Error reading/writing <name>".
void ExpectFail(ExpectedScreen& screen, const std::string& errorLine);

// A yes whose replacement was written in full but could not take the old
// file's name: the banner, the question answered yes, the whole bar, the
// FAIL text and "cannot be created": the run's end at 73.
void ExpectReplacementNotTaken(ExpectedScreen& screen, const std::string& input, const std::string& output);

// The whole screen of a completed run without prompts: opening lines, the
// warning when asked for, "Working... ", the full bar unless the input is
// empty, and the completion line.
void ExpectGeneration(ExpectedScreen& screen, const std::string& input, const std::string& output,
                      bool warning, bool bar);
