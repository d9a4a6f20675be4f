#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console_device.h"
#include "console/terminal/terminal_key_decoding.h"

// The terminal's input bytes not yet taken, decoded one key at a time.
class TerminalInput {
 public:
  // More than any key's sequence; longer sequences are skipped.
  static constexpr std::size_t kCapacity = 256;

  enum class Status {
    kEvent,       // event holds the next key
    kIncomplete,  // the bytes left begin a sequence: wait briefly for more
    kEmpty,       // nothing left
  };

  std::size_t Room() const { return kCapacity - count_; }
  // Takes at most Room() bytes.
  void Append(const std::uint8_t* bytes, std::size_t count);
  // The next key, skipping what is no key (see DecodeKey for settled).
  Status Next(InputEvent& event, bool settled);
  // Finds a complete cursor-position report (ESC [ row ; column R) among
  // the bytes, takes it out and leaves the bytes around it in order.
  bool TakeCursorReport(int& row, int& column);
  bool Empty() const { return count_ == 0; }

 private:
  void Drop(std::size_t count);
  void DropOverlongSequence();

  std::uint8_t bytes_[kCapacity];
  std::size_t count_ = 0;
  bool skippingSequence_ = false;  // the rest of a sequence longer than the buffer
};
