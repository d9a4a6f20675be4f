#pragma once

#include <cstddef>

// The longest word, in bytes without its NUL, that a command line can hand
// the tool on either platform: Linux takes at most 131072 bytes for one
// argument, its NUL included; a Windows command line holds 32767
// characters, under 98304 bytes in the UTF-8 form its words take
// (wide_text.h: three bytes a character at most). Every name and the
// FunctionName come from the command line, so buffers sized from this hold
// any of them; the tool's own code keeps them in fixed static storage and
// takes nothing from the heap during a run.
inline constexpr std::size_t kLongestWord = 131071;
