#pragma once

// True when a whole file name matches pattern, in which "*" stands for any
// run of bytes (none included) and "?" for exactly one byte. Every other
// byte, "[" and "\" included, stands for itself; case counts.
bool MatchesWildcard(const char* pattern, const char* name);

// True when text holds a "*" or a "?".
bool HasWildcard(const char* text);
