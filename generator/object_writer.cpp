#include "generator/object_writer.h"

#include "files/file_system.h"
#include "generator/chunk_reads.h"
#include "generator/object_module.h"

namespace {

// The object, built whole before it is written: the run's fixed storage,
// private to this file.
std::uint8_t objectStorage[kMostObjectBytes];

class ObjectData final : public ChunkSink {
 public:
  explicit ObjectData(ObjectModule& module) : module_(module) {}
  bool Take(const std::uint8_t* chunk, std::size_t count) override {
    module_.AddData(chunk, count);
    // AddData reports no failure, so the sink takes each chunk.
    return true;
  }

 private:
  ObjectModule& module_;
};

}  // namespace

GenerateResult WriteObject(const MeasuredInput& input, int output, const char* functionName, OutputMode mode,
                           const char* outputName, ChunkProgress& progress) {
  ObjectModule module(objectStorage, outputName, functionName, mode);
  progress.Start();
  ObjectData data(module);
  const GenerateResult result = ReadChunks(input, data, progress);
  if (result != GenerateResult::kCompleted) return result;
  const std::size_t size = module.Finish();
  return WriteBytes(output, objectStorage, size) ? GenerateResult::kCompleted : GenerateResult::kWriteFailed;
}
