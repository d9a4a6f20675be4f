/*
 * Decides the first key in a run of bytes by its first byte: ESC goes to DecodeEscape, which
 * passes ESC [ on to DecodeCsi and ESC O to DecodeSs3, bytes of 128 and up go to DecodeHighByte,
 * and other bytes are looked up directly with MainKeyOf. Each branch returns a KeyDecoding whose
 * length counts the bytes used up. No state is kept between calls, so after kIncomplete the same
 * bytes must be passed again from the start, with the later ones behind them.
 */
#include "console/terminal/terminal_key_decoding.h"

#include <charconv>
#include <system_error>

#include "console/cp437.h"
#include "console/terminal/terminal_key_names.h"
#include "console/terminal/terminal_key_utf8.h"

namespace {

constexpr std::uint8_t kEsc = 0x1B;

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
  // The prefix counts in the length: in ESC ESC [ A the inner decoding reports 3 bytes and the
  // result is 4. An incomplete one keeps its 0.
  if (d.status != KeyDecoding::kIncomplete) d.length += prefixLength;
  return d;
}

KeyDecoding DecodeHighByte(const std::uint8_t* bytes, std::size_t count, bool settled) {
  const Utf8Scan scan = ScanUtf8(bytes, count);
  if (scan.status == Utf8Scan::kIncomplete && !settled) return Incomplete();
  // Only the first byte is used up, so a byte that follows a bad lead is decoded anew. A sequence
  // cut off when settled ends here too: E2 82 gives E2 as its own code, then 82 in the next call.
  if (scan.status != Utf8Scan::kValid) return Event(1, CharacterEvent(bytes[0], 0, 0));
  const int code = Cp437ByteOf(scan.codePoint);
  // A code of 0 is replaced as well, since 0 in an event stands for no character.
  const std::uint8_t character = code < 1 ? kCharacterWithoutByte : static_cast<std::uint8_t>(code);
  return Event(scan.length, CharacterEvent(character, 0, 0));
}

struct CsiParameters {
  bool valid;  // plain numbers, at most two, no private leader
  // In a valid set, 0 only when there are no parameter bytes at all; ESC [ ; Z has two empty ones
  // and so is not Shift-Tab.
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
  // For 1;5 the first pass stores 1 and stops at the ';', the second stores 5 and ends at length.
  // After a trailing ';' one more pass reads an empty parameter as 0.
  for (;;) {
    std::uint32_t value;
    i = ReadSequenceNumber(bytes, length, i, value);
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
  // 'R' has returned above, so here LetterKey gives F1, F2 and F4 but not F3.
  const std::uint16_t letterKey = LetterKey(final);
  // A first parameter other than 1 names no letter key: ESC [ 1 ; 5 A is Ctrl-Up (5 - 1 = 4),
  // while ESC [ 5 A falls through and is skipped.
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
    // The parameter counts only before '~'; the rxvt endings replace it. ESC [ 3 ; 5 ~ and ESC [ 3
    // ^ are both Ctrl-Delete.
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
  // After a private leader '$' stays an intermediate byte: ESC [ ? 1 $ y is skipped through its y,
  // while ESC [ 3 $ ends at the '$' and is Shift-Delete.
  if (!rxvtShift) {
    while (i < count && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  }
  if (i == count) return settled ? Skipped(count) : Incomplete();
  // i is at least 2, so a sequence cut short still uses up its ESC [ and decoding moves on: ESC [
  // 3 ESC skips three bytes and leaves the second ESC to begin the next key.
  const std::uint8_t final = bytes[i];
  if (rxvtShift) return InterpretCsi(i + 1, ParseParameters(bytes + start, parametersEnd - start), final, extra);
  // A byte that cannot be in the sequence cuts it short; it is read on its own.
  if (final < 0x40 || final > 0x7E) return Skipped(i);
  if (i != parametersEnd) return Skipped(i + 1);  // intermediate bytes: no key
  return InterpretCsi(i + 1, ParseParameters(bytes + start, parametersEnd - start), final, extra);
}

// The application keypad: ESC O p to y are the digits, and so on.
KeyDecoding KeypadKey(std::size_t length, std::uint8_t final) {
  // 'u' is 5 places after 'p': the character '5' with the key kVkNumpad0 + 5.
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
  // Without digits i stays at 2 and the parameter is 0, which ModifiersOf turns into no modifier;
  // ESC O 5 A gives 5, so Ctrl-Up.
  const std::size_t i = ReadSequenceNumber(bytes, count, start, parameter);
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
    // The third byte is left for the next call: ESC ESC ESC [ A is Alt-Escape, then Up.
    return Event(2, KeyEvent(kVkEscape, kAltHeld));
  }
  if (next >= 0x80) {
    // Alt with a non-ASCII character: no key of the table names it, so it
    // keeps its character.
    KeyDecoding d = AfterPrefix(DecodeHighByte(bytes + 1, count - 1, settled), 1);
    d.event.modifiers |= kAltHeld;
    return d;
  }
  // Control bytes keep their Ctrl beside the Alt: ESC with byte 3 is Ctrl-Alt-C.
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

std::size_t ReadSequenceNumber(const std::uint8_t* bytes, std::size_t count, std::size_t i, std::uint32_t& value) {
  const char* first = reinterpret_cast<const char*>(bytes) + i;
  const char* last = reinterpret_cast<const char*>(bytes) + count;
  value = 0;
  // from_chars takes no sign for an unsigned value and leaves value alone on failure, so the 0 set
  // above stands when there are no digits. On overflow value stays 0 too, but ptr moves past all
  // the digits, hence the test of ec beside the comparison with the cap.
  const std::from_chars_result read = std::from_chars(first, last, value);
  if (read.ec == std::errc::result_out_of_range || value > kSequenceNumberCap) value = kSequenceNumberCap;
  return i + static_cast<std::size_t>(read.ptr - first);
}
