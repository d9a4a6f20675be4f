#pragma once

#include <cstddef>
#include <cstdint>

// The name a replacement has in the output's folder until it is renamed
// over the old file: "tarquil-PID-N.tmp", with the process number, so that
// it clashes with no other run's and tells what it is, and N the attempt,
// 0 to 9, so that a leftover of an earlier process with the same number is
// stepped over. Formatted with std::to_chars: no locale, no heap.
constexpr std::size_t kTemporaryNameSize = 32;
void MakeTemporaryName(std::uint32_t process, int attempt, char (&name)[kTemporaryNameSize]);
