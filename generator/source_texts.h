#pragma once

#include <array>
#include <cstddef>

#include "generator/output_mode.h"

// The fixed texts of the three forms: the rows written before the data and
// the rows written after it, each row one write.

// Who made the tool, named in the first line of every output.
inline constexpr char kMakerNotice[] = "by the Tarquil developers";

namespace source_texts_detail {

constexpr bool IsOneLineOfPrintableAscii(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text < 0x20 || *text > 0x7E) return false;
  }
  return true;
}

// Joins three string literals into one NUL-terminated array at compile time,
// so the first line of an output is one text and one write.
template <std::size_t A, std::size_t B, std::size_t C>
constexpr std::array<char, A + B + C - 2> Join(const char (&a)[A], const char (&b)[B], const char (&c)[C]) {
  std::array<char, A + B + C - 2> joined{};
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < A; ++i) joined[at++] = a[i];
  for (std::size_t i = 0; i + 1 < B; ++i) joined[at++] = b[i];
  for (std::size_t i = 0; i + 1 < C; ++i) joined[at++] = c[i];
  joined[at] = '\0';
  return joined;
}

}  // namespace source_texts_detail

static_assert(source_texts_detail::IsOneLineOfPrintableAscii(kMakerNotice),
              "the maker notice is one line of printable ASCII");

// Bit masks of the forms a row is written in.
enum FormMask : unsigned {
  kInClipper = 1u << ClipperModule,
  kInAsm = 1u << AsmModule,
  kInC = 1u << CFunction,
  kInAssembler = kInClipper | kInAsm,
};

constexpr unsigned MaskOf(OutputMode mode) { return 1u << mode; }

// One row of fixed text; a null text stands for FunctionName.
struct TextRow {
  const char* text;
  unsigned forms;
};

// The rows before the data, in order.
extern const TextRow kTextsBeforeData[];
extern const std::size_t kTextsBeforeDataCount;

// The rows after the data, in order.
extern const TextRow kTextsAfterData[];
extern const std::size_t kTextsAfterDataCount;
