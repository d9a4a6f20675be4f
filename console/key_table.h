#pragma once

#include <cstdint>

// What a key without a character gives, looked up by its virtual-key code
// and the modifiers held. Codes follow the PC keyboard's extended codes, so
// F1 is 0 then 59 and the Up arrow 0 then 72.
struct KeyCode {
  enum Kind : std::uint8_t {
    kSkip,     // no code: the wait for a key goes on
    kSingle,   // one code at once
    kPending,  // 0 now, the second code on the next read
  };
  Kind kind;
  std::uint8_t code;
};

KeyCode LookUpKey(std::uint16_t virtualKey, std::uint8_t modifiers);
