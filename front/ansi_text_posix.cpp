#include "front/ansi_text.h"

// The words are bytes already, shown and written as typed.
AnsiText ToAnsiText(const char* word, AnsiWord) { return {word, true}; }
