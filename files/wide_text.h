#pragma once

#include <cstddef>

// Text of the Windows wide calls (UTF-16 code units) as the tool's bytes,
// and back. The tool keeps the words of the command line as bytes; on
// Windows they are the UTF-8 form of the wide command line. In it every
// ASCII character (a blank, a tab, a double quote, a backslash, a colon)
// is its own one byte, and no other character holds a byte below 128, so
// the byte rules of the splitter and of the names hold for any character:
// a fullwidth quote or backslash stays a character of its word. A code
// unit that is half of no pair (a lone surrogate, which a Windows name may
// hold) is kept in the three bytes its range takes, so that every wide
// text comes back unchanged and every name still reaches its file.
// Plain code on plain integers, tested on every platform.

// The most bytes one code unit takes (a pair of two takes four).
inline constexpr std::size_t kMostBytesPerWideUnit = 3;

// The bytes of wide, up to its terminating 0, with a NUL, into bytes of
// capacity bytes: the count written, the NUL included, or 0 when they do
// not fit (as WideCharToMultiByte counts).
std::size_t WideToBytes(const char16_t* wide, char* bytes, std::size_t capacity);

// The inverse: the code units of bytes, with a terminating 0, into wide of
// capacity units: the count written, the 0 included, or 0 when they do not
// fit or are no form that WideToBytes makes (a byte that begins no
// character, an overlong form, a pair written as two halves, beyond
// U+10FFFF), as MultiByteToWideChar counts.
std::size_t BytesToWide(const char* bytes, char16_t* wide, std::size_t capacity);

// Turns each code unit of wide that is half of no pair into "?", for a
// text that must be made of characters; true when there was none.
bool MarkLoneHalves(char16_t* wide);
