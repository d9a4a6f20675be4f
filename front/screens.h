#pragma once

#include "console/text_attribute.h"

// The run's three decorated screens. Each writes at the cursor, reads no
// key, gives the starting colour back at its end and leaves the cursor at
// the start of the line after its last CR LF.

// The boxed banner that opens every run.
void ShowBanner(TextAttribute savedAttribute);
// The command line and what the output is for, when words are missing.
void ShowUsage(TextAttribute savedAttribute);
// The line announcing an input longer than the tool embeds.
void ShowSizeWarning(TextAttribute savedAttribute);
