#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console_device.h"

// Turns the bytes a terminal sends for key presses into the console's key
// events (Windows virtual-key codes and modifiers). Pure: the bytes come in,
// the events go out; the waiting is the terminal device's.

struct KeyDecoding {
  enum Status : std::uint8_t {
    kEvent,       // length bytes make the key in event
    kSkipped,     // length bytes make nothing the console knows
    kIncomplete,  // the bytes so far begin a longer sequence
  };
  Status status;
  std::size_t length;
  InputEvent event;
};

// Decodes the key at the start of bytes (count > 0). settled: no more bytes
// came within the wait after an incomplete sequence, so the bytes are
// decided as they stand (a lone ESC is the Escape key); never kIncomplete
// then.
//
// Bytes 1-127 are characters with their own codes (Enter 13, Ctrl-C 3);
// byte 0 is Ctrl-2 (Ctrl-@, Ctrl-Space) without a character. UTF-8 gives
// the code page 437 code of its character, or kCharacterWithoutByte when
// there is none (a Cyrillic, CJK or emoji key answers as any other key
// does); a byte of 128-255 that does not begin valid UTF-8 is its own code.
// ESC [ and ESC O begin the cursor, editing, keypad and function keys
// (xterm, VT220, rxvt and Linux console forms; xterm's modifier parameter
// CSI 1;m, m - 1 holding Shift 1, Alt 2, Ctrl 4); an unknown sequence is
// skipped whole, the cursor-position report CSI row;col R among them. ESC
// before any other ASCII key is that key with Alt and without a character;
// before a non-ASCII one, its character with Alt.
KeyDecoding DecodeKey(const std::uint8_t* bytes, std::size_t count, bool settled);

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
