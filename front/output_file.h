#pragma once

// Creates OutputFile as an ordinary file for writing (mode 0666 less the
// umask), or truncates the file standing there. -1 when it cannot be created.
int CreateOutput(const char* name);
