#include "generator/source_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "files/file_system.h"
#include "files/longest_word.h"
#include "generator/data_line.h"
#include "generator/source_texts.h"

namespace {

// The first data line, with a FunctionName of any length a command line can
// pass: the run's fixed storage, private to this file.
char firstLine[kFirstLineBufferSize];

// One row of the fixed texts, without its NUL, with one write.
bool WriteText(const char* text, int handle) { return WriteBytes(handle, text, std::strlen(text)); }

// Writes the rows of a table that the form takes, one write each; stops at
// the first that fails.
bool WriteRows(const TextRow* rows, std::size_t count, int output, const char* functionName, OutputMode mode) {
  for (std::size_t i = 0; i < count; ++i) {
    if ((rows[i].forms & MaskOf(mode)) == 0) continue;
    if (!WriteText(rows[i].text != nullptr ? rows[i].text : functionName, output)) return false;
  }
  return true;
}

// The input's length, or the cap when it is longer or cannot be measured.
std::uint32_t ProgressTotal(int input) {
  const std::int64_t length = SeekFile(input, 0, SeekOrigin::kEnd);
  if (length < 0 || length > std::int64_t{kSizeCap}) return kSizeCap;
  return static_cast<std::uint32_t>(length);
}

}  // namespace

GenerateResult WriteSource(int input, int output, const char* functionName, OutputMode mode,
                           LineProgress& progress) {
  // The first line carries FunctionName whole and goes out with one write:
  // it is built whole in its buffer first.
  if (std::strlen(functionName) > kLongestWord) return GenerateResult::kWriteFailed;
  if (!WriteRows(kTextsBeforeData, kTextsBeforeDataCount, output, functionName, mode)) {
    return GenerateResult::kWriteFailed;
  }
  progress.Start();
  const std::uint32_t total = ProgressTotal(input);
  // A handle that cannot be sought (a pipe) is read from where it stands.
  SeekFile(input, 0, SeekOrigin::kStart);

  char lineBuffer[kLineBufferSize];
  std::uint8_t chunk[kChunkSize];
  std::uint32_t encoded = 0;
  bool firstLinePlaced = false;
  GenerateResult result = GenerateResult::kCompleted;
  // The cap is tested before the read, so no chunk is read only to be
  // dropped. A read asks for a whole chunk, or, once short reads have left
  // less than a chunk below the limit, for what is left: never more than
  // the limit reaches the output (more would also burst the 64 KiB data
  // segment of a module).
  while (encoded <= kSizeCap) {
    const std::size_t wanted = std::min<std::size_t>(kChunkSize, kMostEmbeddedBytes - encoded);
    const std::int64_t n = ReadBytes(input, chunk, wanted);
    if (n < 0) result = GenerateResult::kReadFailed;
    if (n <= 0) break;

    const char* line = lineBuffer;
    std::size_t length;
    if (!firstLinePlaced) {
      length = BuildFirstDataLine(firstLine, functionName, mode, chunk, static_cast<std::size_t>(n));
      line = firstLine;
      firstLinePlaced = true;
    } else {
      length = BuildLaterDataLine(lineBuffer, mode, chunk, static_cast<std::size_t>(n));
    }
    if (!WriteBytes(output, line, length)) return GenerateResult::kWriteFailed;
    encoded += static_cast<std::uint32_t>(n);
    progress.LineWritten(encoded, total);
  }

  // No bytes at all: the label or the function head still stands, over
  // nothing, so the source assembles or compiles.
  if (!firstLinePlaced) {
    const std::size_t length = BuildFirstDataLine(firstLine, functionName, mode, chunk, 0);
    if (!WriteBytes(output, firstLine, length)) return GenerateResult::kWriteFailed;
  }

  if (!WriteRows(kTextsAfterData, kTextsAfterDataCount, output, functionName, mode)) {
    return GenerateResult::kWriteFailed;
  }
  return result;
}
