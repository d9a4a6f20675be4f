#pragma once

// What the Windows end-to-end tests share: the fixture, an input that text
// mode would change, the worked examples, the keys of the prompts, and the
// check for a temporary file left behind.

#include <windows.h>

#include <string>

#include "tests/front/console_run_win32.h"

using WindowsRun = ConsoleRun;

// Holds CR LF, a NUL, the end-of-file byte 26 and a byte above 127: a text
// mode read or write anywhere would change it.
extern const std::string kInput;

// A worked example of the generator's tests, the same files as on Linux.
std::string ReadExample(const std::string& name);

// The keys of the prompts, as the console reports them.
struct Key {
  char character;
  WORD virtualKey;
  DWORD controlKeys;
  const char* name;
};
constexpr Key kLowerY = {'y', 'Y', 0, "y"};
constexpr Key kUpperY = {'Y', 'Y', SHIFT_PRESSED, "Y"};
constexpr Key kLowerN = {'n', 'N', 0, "n"};
constexpr Key kEnter = {'\r', VK_RETURN, 0, "Enter"};
constexpr Key kCtrlC = {'\x03', 'C', LEFT_CTRL_PRESSED, "Ctrl-C"};
constexpr Key kF1 = {'\0', VK_F1, 0, "F1"};

bool IsYes(const Key& key);

// True when the folder (a path ending in a separator) holds a temporary
// file of the tool's.
bool HasTemporaryFile(const std::string& folder);
