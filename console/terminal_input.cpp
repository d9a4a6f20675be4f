#include "console/terminal_input.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "console/cp437.h"

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Numbers in sequences are capped here, far above any key's number or any
// screen's side, so that no count of digits can overflow them.
constexpr std::uint32_t kNumberCap = 100000;

// The digits at bytes[i...]: their value, capped, and the index after them
// (i itself when there are none, the value then 0).
std::size_t ReadNumber(const std::uint8_t* bytes, std::size_t count, std::size_t i, std::uint32_t& value) {
  const char* first = reinterpret_cast<const char*>(bytes) + i;
  const char* last = reinterpret_cast<const char*>(bytes) + count;
  value = 0;
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc::result_out_of_range || value > kNumberCap) value = kNumberCap;
  return i + static_cast<std::size_t>(read.ptr - first);
}

struct MainKey {
  std::uint16_t virtualKey;
  std::uint8_t modifiers;
};

// Punctuation on a US keyboard: the character, its key, Shift or not.
struct PunctuationKey {
  char character;
  std::uint16_t virtualKey;
  std::uint8_t modifiers;
};

constexpr PunctuationKey kPunctuation[] = {
    {'`', kVkOem3, 0},        {'~', kVkOem3, kShiftHeld},      {'-', kVkOemMinus, 0},
    {'_', kVkOemMinus, kShiftHeld}, {'=', kVkOemPlus, 0},      {'+', kVkOemPlus, kShiftHeld},
    {'[', kVkOem4, 0},        {'{', kVkOem4, kShiftHeld},      {']', kVkOem6, 0},
    {'}', kVkOem6, kShiftHeld}, {'\\', kVkOem5, 0},            {'|', kVkOem5, kShiftHeld},
    {';', kVkOem1, 0},        {':', kVkOem1, kShiftHeld},      {'\'', kVkOem7, 0},
    {'"', kVkOem7, kShiftHeld}, {',', kVkOemComma, 0},         {'<', kVkOemComma, kShiftHeld},
    {'.', kVkOemPeriod, 0},   {'>', kVkOemPeriod, kShiftHeld}, {'/', kVkOem2, 0},
    {'?', kVkOem2, kShiftHeld}, {'!', '1', kShiftHeld},        {'@', '2', kShiftHeld},
    {'#', '3', kShiftHeld},   {'$', '4', kShiftHeld},          {'%', '5', kShiftHeld},
    {'^', '6', kShiftHeld},   {'&', '7', kShiftHeld},          {'*', '8', kShiftHeld},
    {'(', '9', kShiftHeld},   {')', '0', kShiftHeld},
};

// The key (and modifiers) that gives an ASCII byte, on a US keyboard.
MainKey MainKeyOf(std::uint8_t b) {
  if (b >= 'a' && b <= 'z') return {static_cast<std::uint16_t>(b - 'a' + 'A'), 0};
  if (b >= 'A' && b <= 'Z') return {b, kShiftHeld};
  if (b >= '0' && b <= '9') return {b, 0};
  switch (b) {
    case 0: return {'2', kCtrlHeld};
    case 8:
    case 127: return {kVkBack, 0};
    case 9: return {kVkTab, 0};
    case 13: return {kVkReturn, 0};
    case 27: return {kVkEscape, 0};
    case 28: return {kVkOem5, kCtrlHeld};
    case 29: return {kVkOem6, kCtrlHeld};
    case 30: return {'6', kCtrlHeld};
    case 31: return {kVkOemMinus, kCtrlHeld};
    case ' ': return {kVkSpace, 0};
    default: break;
  }
  if (b >= 1 && b <= 26) return {static_cast<std::uint16_t>('A' + b - 1), kCtrlHeld};
  for (const PunctuationKey& key : kPunctuation) {
    if (static_cast<std::uint8_t>(key.character) == b) return {key.virtualKey, key.modifiers};
  }
  return {0, 0};
}

InputEvent KeyEvent(std::uint16_t virtualKey, std::uint8_t modifiers) {
  return InputEvent{true, true, virtualKey, 0, modifiers};
}

InputEvent CharacterEvent(std::uint8_t character, std::uint16_t virtualKey, std::uint8_t modifiers) {
  return InputEvent{true, true, virtualKey, character, modifiers};
}

KeyDecoding Event(std::size_t length, InputEvent event) {
  return KeyDecoding{KeyDecoding::kEvent, length, event};
}
KeyDecoding Skipped(std::size_t length) { return KeyDecoding{KeyDecoding::kSkipped, length, {}}; }
KeyDecoding Incomplete() { return KeyDecoding{KeyDecoding::kIncomplete, 0, {}}; }

// Shortens a decoding of bytes that followed a prefix of prefixLength bytes.
KeyDecoding AfterPrefix(KeyDecoding d, std::size_t prefixLength) {
  if (d.status != KeyDecoding::kIncomplete) d.length += prefixLength;
  return d;
}

struct Utf8Scan {
  enum Status : std::uint8_t { kValid, kInvalid, kIncomplete };
  Status status;
  std::size_t length;
  char32_t codePoint;
};

// One UTF-8 sequence at bytes: overlong forms, surrogates and values past
// U+10FFFF are invalid.
Utf8Scan ScanUtf8(const std::uint8_t* bytes, std::size_t count) {
  const std::uint8_t lead = bytes[0];
  std::size_t length;
  char32_t codePoint;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8Scan::kInvalid, 1, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= count) return {Utf8Scan::kIncomplete, 0, 0};
    const std::uint8_t b = bytes[i];
    if (b < low || b > high) return {Utf8Scan::kInvalid, 1, 0};
    low = 0x80;
    high = 0xBF;
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  return {Utf8Scan::kValid, length, codePoint};
}

KeyDecoding DecodeHighByte(const std::uint8_t* bytes, std::size_t count, bool settled) {
  const Utf8Scan scan = ScanUtf8(bytes, count);
  if (scan.status == Utf8Scan::kIncomplete && !settled) return Incomplete();
  if (scan.status != Utf8Scan::kValid) return Event(1, CharacterEvent(bytes[0], 0, 0));
  const int code = Cp437ByteOf(scan.codePoint);
  const std::uint8_t character = code < 1 ? kCharacterWithoutByte : static_cast<std::uint8_t>(code);
  return Event(scan.length, CharacterEvent(character, 0, 0));
}

// xterm's modifier parameter: m - 1 holds Shift 1, Alt 2, Ctrl 4 (Meta 8
// is not a console modifier).
std::uint8_t ModifiersOf(std::uint32_t parameter) {
  if (parameter < 2) return 0;
  const std::uint32_t bits = parameter - 1;
  std::uint8_t modifiers = 0;
  if (bits & 1) modifiers |= kShiftHeld;
  if (bits & 2) modifiers |= kAltHeld;
  if (bits & 4) modifiers |= kCtrlHeld;
  return modifiers;
}

// The keys named by a final letter, in CSI and SS3 alike.
std::uint16_t LetterKey(std::uint8_t final) {
  switch (final) {
    case 'A': return kVkUp;
    case 'B': return kVkDown;
    case 'C': return kVkRight;
    case 'D': return kVkLeft;
    case 'H': return kVkHome;
    case 'F': return kVkEnd;
    case 'E': return kVkClear;
    case 'P': return kVkF1;
    case 'Q': return kVkF1 + 1;
    case 'R': return kVkF1 + 2;
    case 'S': return kVkF1 + 3;
    default: return 0;
  }
}

// VT220 numbered keys: CSI n ~.
std::uint16_t NumberedKey(std::uint32_t number) {
  switch (number) {
    case 1: return kVkHome;
    case 2: return kVkInsert;
    case 3: return kVkDelete;
    case 4: return kVkEnd;
    case 5: return kVkPrior;
    case 6: return kVkNext;
    case 7: return kVkHome;
    case 8: return kVkEnd;
    case 11: case 12: case 13: case 14: case 15: return static_cast<std::uint16_t>(kVkF1 + number - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<std::uint16_t>(kVkF1 + 5 + number - 17);
    case 23: case 24: return static_cast<std::uint16_t>(kVkF1 + 10 + number - 23);
    default: return 0;
  }
}

struct CsiParameters {
  bool valid;  // plain numbers, at most two, no private leader
  int count;
  std::uint32_t first;
  std::uint32_t second;
};

// Each parameter is digits or nothing (0), the parameters apart by ';'.
CsiParameters ParseParameters(const std::uint8_t* bytes, std::size_t length) {
  CsiParameters p{true, 0, 0, 0};
  if (length == 0) return p;
  if (bytes[0] >= 0x3C) return CsiParameters{false, 0, 0, 0};  // < = > ? leaders: not keys
  std::size_t i = 0;
  for (;;) {
    std::uint32_t value;
    i = ReadNumber(bytes, length, i, value);
    if (i < length && bytes[i] != ';') return CsiParameters{false, 0, 0, 0};  // ':' sub-parameters
    if (p.count == 2) return CsiParameters{false, 0, 0, 0};
    (p.count == 0 ? p.first : p.second) = value;
    ++p.count;
    if (i == length) return p;
    ++i;
  }
}

KeyDecoding InterpretCsi(std::size_t length, const CsiParameters& p, std::uint8_t final,
                         std::uint8_t extra) {
  if (!p.valid) return Skipped(length);
  // A cursor-position report, or a modified F3 that cannot be told from one.
  if (final == 'R') return Skipped(length);
  if (final == 'Z' && p.count == 0) return Event(length, KeyEvent(kVkTab, kShiftHeld | extra));
  const std::uint16_t letterKey = LetterKey(final);
  if (letterKey != 0 && (p.count == 0 || p.first == 1)) {
    return Event(length, KeyEvent(letterKey, ModifiersOf(p.count == 2 ? p.second : 0) | extra));
  }
  if (final == 'G' && p.count == 0) return Event(length, KeyEvent(kVkClear, extra));  // Linux console
  if (final >= 'a' && final <= 'd' && p.count == 0) {  // rxvt's Shift with an arrow
    return Event(length, KeyEvent(LetterKey(static_cast<std::uint8_t>(final - 'a' + 'A')), kShiftHeld | extra));
  }
  if (p.count >= 1 && (final == '~' || final == '$' || final == '^' || final == '@')) {
    const std::uint16_t key = NumberedKey(p.first);
    if (key == 0) return Skipped(length);
    std::uint8_t modifiers = ModifiersOf(p.count == 2 ? p.second : 0);
    if (final == '$') modifiers = kShiftHeld;  // rxvt
    if (final == '^') modifiers = kCtrlHeld;
    if (final == '@') modifiers = kCtrlHeld | kShiftHeld;
    return Event(length, KeyEvent(key, modifiers | extra));
  }
  return Skipped(length);
}

// bytes[0..1] are ESC [.
KeyDecoding DecodeCsi(const std::uint8_t* bytes, std::size_t count, bool settled, std::uint8_t extra) {
  const std::size_t start = 2;
  if (count == start) {
    return settled ? Event(start, KeyEvent(kVkOem4, kAltHeld | extra)) : Incomplete();
  }
  if (bytes[start] == '[') {  // Linux console: ESC [ [ A to E for F1 to F5
    if (count == start + 1) return settled ? Skipped(count) : Incomplete();
    const std::uint8_t f = bytes[start + 1];
    if (f >= 'A' && f <= 'E') return Event(start + 2, KeyEvent(static_cast<std::uint16_t>(kVkF1 + f - 'A'), extra));
    return Skipped(start + 2);
  }
  std::size_t i = start;
  while (i < count && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const std::size_t parametersEnd = i;
  // rxvt ends its Shift keys with '$', an intermediate byte by the grammar.
  const bool rxvtShift = i < count && bytes[i] == '$' && (i == start || bytes[start] < 0x3C);
  if (!rxvtShift) {
    while (i < count && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  }
  if (i == count) return settled ? Skipped(count) : Incomplete();
  const std::uint8_t final = bytes[i];
  if (rxvtShift) return InterpretCsi(i + 1, ParseParameters(bytes + start, parametersEnd - start), final, extra);
  // A byte that cannot be in the sequence cuts it short; it is read on its own.
  if (final < 0x40 || final > 0x7E) return Skipped(i);
  if (i != parametersEnd) return Skipped(i + 1);  // intermediate bytes: no key
  return InterpretCsi(i + 1, ParseParameters(bytes + start, parametersEnd - start), final, extra);
}

// The application keypad: ESC O p to y are the digits, and so on.
KeyDecoding KeypadKey(std::size_t length, std::uint8_t final) {
  if (final >= 'p' && final <= 'y') {
    return Event(length, CharacterEvent(static_cast<std::uint8_t>('0' + final - 'p'),
                                        static_cast<std::uint16_t>(kVkNumpad0 + final - 'p'), 0));
  }
  switch (final) {
    case 'M': return Event(length, CharacterEvent(13, kVkReturn, 0));
    case 'j': return Event(length, CharacterEvent('*', kVkMultiply, 0));
    case 'k': return Event(length, CharacterEvent('+', kVkAdd, 0));
    case 'l': return Event(length, CharacterEvent(',', kVkSeparator, 0));
    case 'm': return Event(length, CharacterEvent('-', kVkSubtract, 0));
    case 'n': return Event(length, CharacterEvent('.', kVkDecimal, 0));
    case 'o': return Event(length, CharacterEvent('/', kVkDivide, 0));
    case 'X': return Event(length, CharacterEvent('=', kVkOemPlus, 0));
    default: return Skipped(length);
  }
}

// bytes[0..1] are ESC O.
KeyDecoding DecodeSs3(const std::uint8_t* bytes, std::size_t count, bool settled, std::uint8_t extra) {
  const std::size_t start = 2;
  if (count == start) {
    return settled ? Event(start, KeyEvent('O', kAltHeld | kShiftHeld | extra)) : Incomplete();
  }
  // Older xterms put the modifier parameter here: ESC O 5 A.
  std::uint32_t parameter;
  const std::size_t i = ReadNumber(bytes, count, start, parameter);
  if (i == count) return settled ? Skipped(count) : Incomplete();
  const std::uint8_t final = bytes[i];
  if (final < 0x20 || final > 0x7E) return Skipped(i);
  const std::size_t length = i + 1;
  const std::uint16_t letterKey = LetterKey(final);
  if (letterKey != 0) return Event(length, KeyEvent(letterKey, ModifiersOf(parameter) | extra));
  if (final >= 'a' && final <= 'd') {  // rxvt's Ctrl with an arrow
    return Event(length, KeyEvent(LetterKey(static_cast<std::uint8_t>(final - 'a' + 'A')), kCtrlHeld | extra));
  }
  return KeypadKey(length, final);
}

KeyDecoding DecodeEscape(const std::uint8_t* bytes, std::size_t count, bool settled) {
  if (count == 1) return settled ? Event(1, CharacterEvent(27, kVkEscape, 0)) : Incomplete();
  const std::uint8_t next = bytes[1];
  if (next == '[') return DecodeCsi(bytes, count, settled, 0);
  if (next == 'O') return DecodeSs3(bytes, count, settled, 0);
  if (next == kEsc) {
    // ESC ESC [ A: some terminals send Alt with a key as ESC and the key.
    if (count == 2) return settled ? Event(2, KeyEvent(kVkEscape, kAltHeld)) : Incomplete();
    if (bytes[2] == '[') return AfterPrefix(DecodeCsi(bytes + 1, count - 1, settled, kAltHeld), 1);
    if (bytes[2] == 'O') return AfterPrefix(DecodeSs3(bytes + 1, count - 1, settled, kAltHeld), 1);
    return Event(2, KeyEvent(kVkEscape, kAltHeld));
  }
  if (next >= 0x80) {
    // Alt with a non-ASCII character: no key of the table names it, so it
    // keeps its character.
    KeyDecoding d = AfterPrefix(DecodeHighByte(bytes + 1, count - 1, settled), 1);
    d.event.modifiers |= kAltHeld;
    return d;
  }
  const MainKey key = MainKeyOf(next);
  return Event(2, KeyEvent(key.virtualKey, key.modifiers | kAltHeld));
}

}  // namespace

KeyDecoding DecodeKey(const std::uint8_t* bytes, std::size_t count, bool settled) {
  if (count == 0) return Incomplete();
  const std::uint8_t b = bytes[0];
  if (b == kEsc) return DecodeEscape(bytes, count, settled);
  if (b >= 0x80) return DecodeHighByte(bytes, count, settled);
  const MainKey key = MainKeyOf(b);
  if (b == 0) return Event(1, KeyEvent(key.virtualKey, key.modifiers));
  return Event(1, CharacterEvent(b, key.virtualKey, key.modifiers));
}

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
    // A final byte goes with its sequence. Any other byte, such as an ESC, stays and begins the
    // next key.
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
      // A full buffer has no room for the byte that would complete the sequence, so waiting could
      // not help.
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
    const std::size_t rowEnd = ReadNumber(bytes_, count_, start + 2, r);
    if (rowEnd == start + 2 || rowEnd >= count_ || bytes_[rowEnd] != ';') continue;
    const std::size_t columnEnd = ReadNumber(bytes_, count_, rowEnd + 1, c);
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
