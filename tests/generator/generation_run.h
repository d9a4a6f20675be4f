#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "generator/chunk_progress.h"
#include "generator/output_mode.h"
#include "generator/source_generator.h"

// One (done, total) the generator reported after a chunk.
struct ProgressCall {
  std::uint32_t done;
  std::uint32_t total;
  bool operator==(const ProgressCall& other) const { return done == other.done && total == other.total; }
};
std::ostream& operator<<(std::ostream& out, const ProgressCall& call);

// Keeps what the generator reports.
class RecordingProgress final : public ChunkProgress {
 public:
  void Start() override;
  void ChunkTaken(std::uint32_t done, std::uint32_t total) override;

  int starts = 0;
  int startsBeforeFirstLine = 0;
  std::vector<ProgressCall> calls;
};

struct GenerationRun {
  GenerateResult result;
  std::string output;
  RecordingProgress progress;
};

// Puts input in a real file, generates into another real file and reads
// that back; the generator is told the output is named outputName.
GenerationRun GenerateFromBytes(const std::string& input, const std::string& functionName, OutputMode mode,
                                const std::string& outputName = "logo.obj");
// Generates from an input handle the test has opened into a real file.
GenerationRun GenerateFromInput(int input, const std::string& functionName, OutputMode mode,
                                const std::string& outputName = "logo.obj");

const char* FormName(OutputMode mode);

// The byte count of each chunk an input of length bytes gives: 16 each,
// the last one shorter, up to 65520 bytes.
std::vector<std::size_t> LineCounts(std::size_t length);
// What reaches the progress after each chunk: the bytes so far, against the
// length capped at 65519.
std::vector<ProgressCall> ExpectedCalls(std::size_t length);

// The worked examples' fixtures in the golden folder.
std::string GoldenPath(const std::string& name);
std::string Golden(const std::string& name);
// text with its first from replaced by to; fails the test when from is not there.
std::string Replaced(std::string text, const std::string& from, const std::string& to);
std::ostream& operator<<(std::ostream& out, GenerateResult result);

inline const OutputMode kAllForms[] = {ClipperModule, AsmModule, CFunction};
inline const OutputMode kObjectForms[] = {ClipperObject, AsmObject};
inline const OutputMode kEveryForm[] = {ClipperModule, AsmModule, CFunction, ClipperObject, AsmObject};
