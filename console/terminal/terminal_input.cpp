#include "console/terminal/terminal_input.h"

#include <cstring>

namespace {

constexpr std::uint8_t kEsc = 0x1B;

}  // namespace

void TerminalInput::Append(const std::uint8_t* bytes, std::size_t count) {
  if (count > Room()) count = Room();
  std::memcpy(bytes_ + count_, bytes, count);
  count_ += count;
}

void TerminalInput::Drop(std::size_t count) {
  std::memmove(bytes_, bytes_ + count, count_ - count);
  count_ -= count;
}

// The rest of a sequence that did not fit the buffer: parameter and
// intermediate bytes up to its final byte.
void TerminalInput::DropOverlongSequence() {
  std::size_t i = 0;
  while (i < count_ && bytes_[i] >= 0x20 && bytes_[i] <= 0x3F) ++i;
  if (i < count_) {
    skippingSequence_ = false;
    if (bytes_[i] >= 0x40 && bytes_[i] <= 0x7E) ++i;
  }
  Drop(i);
}

TerminalInput::Status TerminalInput::Next(InputEvent& event, bool settled) {
  while (count_ > 0) {
    if (skippingSequence_) {
      DropOverlongSequence();
      continue;
    }
    const KeyDecoding d = DecodeKey(bytes_, count_, settled);
    if (d.status == KeyDecoding::kIncomplete) {
      if (count_ < kCapacity) return Status::kIncomplete;
      Drop(count_);
      skippingSequence_ = true;
      continue;
    }
    Drop(d.length);
    if (d.status == KeyDecoding::kEvent) {
      event = d.event;
      return Status::kEvent;
    }
  }
  return Status::kEmpty;
}

bool TerminalInput::TakeCursorReport(int& row, int& column) {
  for (std::size_t start = 0; start + 1 < count_; ++start) {
    if (bytes_[start] != kEsc || bytes_[start + 1] != '[') continue;
    std::uint32_t r;
    std::uint32_t c;
    const std::size_t rowEnd = ReadSequenceNumber(bytes_, count_, start + 2, r);
    if (rowEnd == start + 2 || rowEnd >= count_ || bytes_[rowEnd] != ';') continue;
    const std::size_t columnEnd = ReadSequenceNumber(bytes_, count_, rowEnd + 1, c);
    if (columnEnd == rowEnd + 1 || columnEnd >= count_ || bytes_[columnEnd] != 'R') continue;
    const std::size_t end = columnEnd + 1;
    std::memmove(bytes_ + start, bytes_ + end, count_ - end);
    count_ -= end - start;
    row = static_cast<int>(r);
    column = static_cast<int>(c);
    return true;
  }
  return false;
}
