#pragma once

// A word of the command line as text of the system's ANSI code page: the
// bytes the screen shows for a name, and those the output takes for
// FunctionName. Linux hands the words over as bytes, and they are that
// text as they stand. On Windows the words are the UTF-8 form of the wide
// command line (files/wide_text.h), converted here to the ANSI code page
// without "best fit", which would show or write a look-alike ("T" for a
// theta, "\" for a fullwidth backslash): a character the code page lacks
// becomes "?".

struct AnsiText {
  const char* bytes;
  bool whole;  // every character has its own bytes: none became "?"
};

// The words the run converts, each into fixed storage of its own that
// stays as it is until the process ends; kModuleName is OutputFile's name
// without its folder, which an object carries. kFunctionName stays last.
enum class AnsiWord { kInputName, kOutputName, kModuleName, kFunctionName };

AnsiText ToAnsiText(const char* word, AnsiWord which);
