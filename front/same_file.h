#pragma once

// True when InputFile and OutputFile name the same file: their texts are
// equal under the ASCII case folding, or both exist and are one file on disk
// (another spelling of the path, a symbolic link, a hard link). Writing the
// output would then destroy the input before it is read.
bool SameFile(const char* inputName, const char* outputName);
