#include "generator/output_writer.h"

#include <cstddef>
#include <cstring>

#include "files/file_system.h"
#include "files/longest_word.h"
#include "generator/chunk_reads.h"
#include "generator/data_line.h"
#include "generator/object_names.h"
#include "generator/object_writer.h"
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

// Each chunk becomes one data line, written at once with one write.
class DataLines final : public ChunkSink {
 public:
  DataLines(int output, const char* functionName, OutputMode mode)
      : output_(output), functionName_(functionName), mode_(mode) {}

  bool Take(const std::uint8_t* chunk, std::size_t count) override {
    if (!firstLinePlaced_) {
      firstLinePlaced_ = true;
      return WriteBytes(output_, firstLine, BuildFirstDataLine(firstLine, functionName_, mode_, chunk, count));
    }
    return WriteBytes(output_, lineBuffer_, BuildLaterDataLine(lineBuffer_, mode_, chunk, count));
  }

  // No bytes at all: the label or the function head still stands, over
  // nothing, so the source assembles or compiles.
  bool PlaceEmptyFirstLine() {
    return firstLinePlaced_ || WriteBytes(output_, firstLine, BuildFirstDataLine(firstLine, functionName_, mode_,
                                                                                 nullptr, 0));
  }

 private:
  int output_;
  const char* functionName_;
  OutputMode mode_;
  bool firstLinePlaced_ = false;
  char lineBuffer_[kLineBufferSize];
};

GenerateResult WriteTextSource(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                               ChunkProgress& progress) {
  // The first line carries FunctionName whole and goes out with one write:
  // it is built whole in its buffer first.
  if (std::strlen(functionName) > kLongestWord) return GenerateResult::kWriteFailed;
  if (!WriteRows(kTextsBeforeData, kTextsBeforeDataCount, output, functionName, mode)) {
    return GenerateResult::kWriteFailed;
  }
  progress.Start();
  DataLines lines(output, functionName, mode);
  const GenerateResult result = ReadChunks(input, lines, progress);
  if (result == GenerateResult::kWriteFailed || !lines.PlaceEmptyFirstLine() ||
      !WriteRows(kTextsAfterData, kTextsAfterDataCount, output, functionName, mode)) {
    return GenerateResult::kWriteFailed;
  }
  return result;
}

}  // namespace

GenerateResult WriteOutput(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                           const char* outputName, ChunkProgress& progress) {
  if (FitOfFunctionName(mode, functionName) != NameFit::kFits) return GenerateResult::kWriteFailed;
  if (IsObjectForm(mode)) return WriteObject(input, output, functionName, mode, outputName, progress);
  return WriteTextSource(input, output, functionName, mode, progress);
}
