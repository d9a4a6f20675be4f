#include "generator/chunk_reads.h"

#include <algorithm>

#include "files/file_system.h"
#include "generator/generation_limits.h"

namespace {

// The progress total is the input's length, capped one below the most bytes
// embedded: a full input's last chunk reports one byte more than the total,
// and the bar is then full.
constexpr std::uint32_t kMostProgressTotal = kMostEmbeddedBytes - 1;

// The input's length, or the cap when it is longer or cannot be measured.
std::uint32_t ProgressTotal(std::int64_t length) {
  if (length < 0 || length > std::int64_t{kMostProgressTotal}) return kMostProgressTotal;
  return static_cast<std::uint32_t>(length);
}

}  // namespace

GenerateResult ReadChunks(const MeasuredInput& input, ChunkSink& sink, ChunkProgress& progress) {
  const std::uint32_t total = ProgressTotal(input.length);
  std::uint8_t chunk[kChunkSize];
  const std::uint8_t* bytes = input.firstChunk;
  std::int64_t n = input.firstCount;
  std::uint32_t taken = 0;
  // The limit is tested before each read, so no chunk is read only to be
  // dropped. A read asks for a whole chunk, or, once short reads have left
  // less than a chunk below the limit, for what is left: never more than
  // the limit is taken (more would also burst the 64 KiB data segment of a
  // module).
  for (;;) {
    if (n < 0) return GenerateResult::kReadFailed;
    if (n == 0) return GenerateResult::kCompleted;
    if (!sink.Take(bytes, static_cast<std::size_t>(n))) return GenerateResult::kWriteFailed;
    taken += static_cast<std::uint32_t>(n);
    progress.ChunkTaken(taken, total);
    if (taken >= kMostEmbeddedBytes) return GenerateResult::kCompleted;
    const std::size_t wanted = std::min<std::size_t>(kChunkSize, kMostEmbeddedBytes - taken);
    n = ReadBytes(input.handle, chunk, wanted);
    bytes = chunk;
  }
}
