#pragma once

#include "generator/measured_input.h"

// A handle the test has opened, as the generator takes it over: measured,
// its first chunk read.
inline MeasuredInput Measured(int handle) {
  MeasuredInput input;
  MeasureInput(handle, input);
  return input;
}
