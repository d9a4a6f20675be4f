// The terminal's key decoding on any bytes: every decoding stays inside the
// bytes it was given, a settled decoding always decides, and a stream of
// keys decodes the same however the terminal's reads split it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/terminal/terminal_input.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool SameEvent(const InputEvent& a, const InputEvent& b) {
  return a.isKey == b.isKey && a.keyDown == b.keyDown && a.virtualKey == b.virtualKey &&
         a.character == b.character && a.modifiers == b.modifiers;
}

void CheckDecoding(const std::uint8_t* bytes, std::size_t count, bool settled) {
  const KeyDecoding d = DecodeKey(bytes, count, settled);
  if (d.status == KeyDecoding::kIncomplete) {
    FUZZ_CHECK(!settled, "a settled decoding of %zu bytes is incomplete", count);
    return;
  }
  FUZZ_CHECK(d.length >= 1 && d.length <= count, "length %zu of %zu bytes", d.length, count);
  if (d.status == KeyDecoding::kEvent) {
    FUZZ_CHECK(d.event.isKey && d.event.keyDown, "an event that is no key press");
  }
}

// Feeds the bytes in reads of the given sizes (cycled) and takes the keys
// between reads as the terminal device does; the input is settled at the
// end. With reports, cursor-position reports are taken out after each read.
std::vector<InputEvent> DecodeStream(const std::uint8_t* bytes, std::size_t count, const std::uint8_t* sizes,
                                     std::size_t sizeCount, bool reports) {
  TerminalInput input;
  std::vector<InputEvent> events;
  InputEvent event{};
  std::size_t at = 0;
  for (std::size_t read = 0; at < count; ++read) {
    std::size_t piece = sizeCount == 0 ? 1 : 1 + sizes[read % sizeCount] % 64;
    if (piece > count - at) piece = count - at;
    if (piece > input.Room()) piece = input.Room();
    input.Append(bytes + at, piece);
    at += piece;
    int row;
    int column;
    if (reports) {
      while (input.TakeCursorReport(row, column)) {
        FUZZ_CHECK(row >= 0 && column >= 0, "report %d;%d", row, column);
      }
    }
    TerminalInput::Status status;
    while ((status = input.Next(event, false)) == TerminalInput::Status::kEvent) events.push_back(event);
    if (status == TerminalInput::Status::kEmpty) FUZZ_CHECK(input.Empty(), "empty with bytes left");
    // A full buffer must never stay full, or the device could read no more.
    FUZZ_CHECK(input.Room() > 0, "the buffer stays full");
  }
  TerminalInput::Status status;
  while ((status = input.Next(event, true)) == TerminalInput::Status::kEvent) events.push_back(event);
  FUZZ_CHECK(status == TerminalInput::Status::kEmpty && input.Empty(), "settled input left undecided");
  return events;
}

}  // namespace

// Input: a byte n, then n bytes of read sizes, then the terminal's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::size_t sizeCount = in.Byte() % 16;
  const std::string sizes = in.Bytes(sizeCount);
  const std::string rest = in.Rest();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(rest.data());
  const auto* sizeBytes = reinterpret_cast<const std::uint8_t*>(sizes.data());

  for (std::size_t count = 1; count <= rest.size() && count <= 64; ++count) {
    CheckDecoding(bytes, count, false);
    CheckDecoding(bytes, count, true);
  }
  if (rest.size() > 64) {
    CheckDecoding(bytes, rest.size(), false);
    CheckDecoding(bytes, rest.size(), true);
  }

  const std::vector<InputEvent> oneByOne = DecodeStream(bytes, rest.size(), nullptr, 0, false);
  const std::vector<InputEvent> split = DecodeStream(bytes, rest.size(), sizeBytes, sizes.size(), false);
  FUZZ_CHECK(oneByOne.size() == split.size(), "%zu keys one byte at a time, %zu in reads", oneByOne.size(),
             split.size());
  for (std::size_t i = 0; i < split.size(); ++i) {
    FUZZ_CHECK(SameEvent(oneByOne[i], split[i]), "key %zu differs with the reads' split", i);
  }
  FUZZ_CHECK(oneByOne.size() <= rest.size(), "more keys than bytes");
  DecodeStream(bytes, rest.size(), sizeBytes, sizes.size(), true);
  return 0;
}
