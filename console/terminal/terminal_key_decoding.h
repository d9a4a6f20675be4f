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

// The decimal digits at bytes[i...] (up to count): their value, capped at
// kSequenceNumberCap, and the index after them (i itself when there are
// none, the value then 0). The cap lies far above any key's number or any
// screen's side, so that no count of digits can overflow.
inline constexpr std::uint32_t kSequenceNumberCap = 100000;
std::size_t ReadSequenceNumber(const std::uint8_t* bytes, std::size_t count, std::size_t i, std::uint32_t& value);
