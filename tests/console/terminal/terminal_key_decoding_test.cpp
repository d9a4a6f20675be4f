// The bytes a terminal sends for key presses, decoded into key events:
// characters, UTF-8, escape sequences of the common terminals, the lone
// Escape, and what is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/terminal_key_decoding.h"
#include "tests/console/terminal/decoded_keys.h"

namespace {

// Checks key decoding at two levels. A table pairs the bytes a terminal sends with the keys they
// must give, and each entry goes through Decode, which feeds a TerminalInput and collects its key
// events until the input is empty. Every entry runs twice, in large pieces and byte by byte, so a
// result may not depend on how the bytes were split on arrival. A second test calls DecodeKey
// directly on unfinished prefixes and compares its answer while more bytes may come with its
// answer once the wait is over.
struct Case {
  const char* name;
  // A std::string rather than a const char*, since an entry may contain a NUL byte, which would
  // end a plain C string.
  std::string bytes;
  // In the order the keys must come out; empty when the bytes are consumed without giving a key.
  // The fields are virtual key, character and modifiers, so "Y" gives {'Y', 'Y', S} and "y" gives
  // {'Y', 'y', 0}.
  std::vector<Key> keys;
};

// Takes the length explicitly because building a string from "\0" alone would stop at the NUL and
// give no bytes. The length must not exceed that of the literal.
std::string Bytes(const char* text, std::size_t length) { return std::string(text, length); }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Case>& Cases() {
  // A hexadecimal escape takes in every hex digit after it, so a following 0-9 or a-f needs a
  // split literal, as in Alt-1. The y, n or q after many sequences is no hex digit and marks where
  // decoding must resume: skipping too little would give extra keys, skipping too much would lose
  // that one. The modifier parameter is one more than a sum of Shift 1, Alt 2 and Ctrl 4, so 5 is
  // Ctrl and 8 is all three.
  static const std::vector<Case> cases = {
      // Characters are their own codes.
      {"y", "y", {{'Y', 'y', 0}}},
      {"Y", "Y", {{'Y', 'Y', S}}},
      {"n", "n", {{'N', 'n', 0}}},
      {"Enter", "\r", {{kVkReturn, 13, 0}}},
      {"Ctrl-C", "\x03", {{'C', 3, C}}},
      {"Ctrl-Z", "\x1a", {{'Z', 26, C}}},
      {"Backspace", "\x7f", {{kVkBack, 127, 0}}},
      {"Tab", "\t", {{kVkTab, 9, 0}}},
      {"Ctrl-Space", Bytes("\0", 1), {{'2', 0, C}}},
      {"punctuation", "?-", {{kVkOem2, '?', S}, {kVkOemMinus, '-', 0}}},
      // Function keys in each terminal's form.
      {"F1 xterm", "\x1bOP", {{kF1, 0, 0}}},
      {"F1 VT220", "\x1b[11~", {{kF1, 0, 0}}},
      {"F1 Linux console", "\x1b[[A", {{kF1, 0, 0}}},
      {"F5 Linux console", "\x1b[[E", {{kF1 + 4, 0, 0}}},
      {"Shift-F1 xterm", "\x1b[1;2P", {{kF1, 0, S}}},
      {"Shift-F1 old xterm", "\x1bO2P", {{kF1, 0, S}}},
      {"Ctrl-F1 VT220", "\x1b[11;5~", {{kF1, 0, C}}},
      {"F4", "\x1bOS", {{kF1 + 3, 0, 0}}},
      {"F5", "\x1b[15~", {{kF1 + 4, 0, 0}}},
      {"F6", "\x1b[17~", {{kF1 + 5, 0, 0}}},
      {"F10", "\x1b[21~", {{kF1 + 9, 0, 0}}},
      {"F11", "\x1b[23~", {{kF1 + 10, 0, 0}}},
      {"Alt-F12", "\x1b[24;3~", {{kF1 + 11, 0, A}}},
      // Cursor keys, plain and modified.
      {"Up", "\x1b[A", {{kVkUp, 0, 0}}},
      {"Up application mode", "\x1bOA", {{kVkUp, 0, 0}}},
      {"Down Left Right", "\x1b[B\x1b[D\x1b[C", {{kVkDown, 0, 0}, {kVkLeft, 0, 0}, {kVkRight, 0, 0}}},
      {"Ctrl-Up", "\x1b[1;5A", {{kVkUp, 0, C}}},
      {"Shift-Down", "\x1b[1;2B", {{kVkDown, 0, S}}},
      {"Alt-Left", "\x1b[1;3D", {{kVkLeft, 0, A}}},
      {"Ctrl-Alt-Shift-Right", "\x1b[1;8C", {{kVkRight, 0, S | A | C}}},
      {"Alt-Up as ESC and the key", "\x1b\x1b[A", {{kVkUp, 0, A}}},
      {"Shift-Up rxvt", "\x1b[a", {{kVkUp, 0, S}}},
      {"Ctrl-Left rxvt", "\x1bOd", {{kVkLeft, 0, C}}},
      // Editing keys.
      {"Home End xterm", "\x1b[H\x1b[F", {{kVkHome, 0, 0}, {kVkEnd, 0, 0}}},
      {"Home End application mode", "\x1bOH\x1bOF", {{kVkHome, 0, 0}, {kVkEnd, 0, 0}}},
      {"Home End VT220", "\x1b[1~\x1b[4~", {{kVkHome, 0, 0}, {kVkEnd, 0, 0}}},
      {"Home End rxvt", "\x1b[7~\x1b[8~", {{kVkHome, 0, 0}, {kVkEnd, 0, 0}}},
      {"Insert Delete", "\x1b[2~\x1b[3~", {{kVkInsert, 0, 0}, {kVkDelete, 0, 0}}},
      {"Page Up Page Down", "\x1b[5~\x1b[6~", {{kVkPrior, 0, 0}, {kVkNext, 0, 0}}},
      {"Ctrl-Delete", "\x1b[3;5~", {{kVkDelete, 0, C}}},
      {"Ctrl-Page Up rxvt", "\x1b[5^", {{kVkPrior, 0, C}}},
      {"Shift-Insert rxvt", "\x1b[2$", {{kVkInsert, 0, S}}},
      {"Shift-Tab", "\x1b[Z", {{kVkTab, 0, S}}},
      // Keypad.
      {"keypad 5", "\x1b[E\x1b[G\x1bOE", {{kVkClear, 0, 0}, {kVkClear, 0, 0}, {kVkClear, 0, 0}}},
      {"application keypad", "\x1bOp\x1bOy\x1bOk\x1bOM",
       {{kVkNumpad0, '0', 0}, {kVkNumpad0 + 9, '9', 0}, {kVkAdd, '+', 0}, {kVkReturn, 13, 0}}},
      // Escape alone, and Escape before a key: that key with Alt, no character.
      {"lone Escape", "\x1b", {{kVkEscape, 27, 0}}},
      {"Alt-y is no y", "\x1by", {{'Y', 0, A}}},
      {"Alt-Y", "\x1bY", {{'Y', 0, A | S}}},
      {"Alt-1", "\x1b" "1", {{'1', 0, A}}},
      {"Ctrl-Alt-C", "\x1b\x03", {{'C', 0, A | C}}},
      {"Alt-Escape", "\x1b\x1b", {{kVkEscape, 0, A}}},
      {"Alt-[ when nothing follows", "\x1b[", {{kVkOem4, 0, A}}},
      {"Alt-O when nothing follows", "\x1bO", {{'O', 0, A | S}}},
      // UTF-8 to code page 437.
      {"e acute", "\xc3\xa9", {{0, 130, 0}}},
      {"light shade", "\xe2\x96\x91", {{0, 176, 0}}},
      {"smiling face", "\xe2\x98\xba", {{0, 1, 0}}},
      {"no-break space", "\xc2\xa0", {{0, 255, 0}}},
      // A character without a code page 437 byte is one key, "?", and the
      // bytes after it stay for the next key.
      {"euro sign", "\xe2\x82\xacy", {{0, '?', 0}, {'Y', 'y', 0}}},
      {"Cyrillic u", "\xd1\x83y", {{0, '?', 0}, {'Y', 'y', 0}}},
      {"CJK character", "\xe4\xb8\xadn", {{0, '?', 0}, {'N', 'n', 0}}},
      {"emoji, four bytes", "\xf0\x9f\x98\x80n", {{0, '?', 0}, {'N', 'n', 0}}},
      {"two emoji", "\xf0\x9f\x98\x80\xf0\x9f\x98\x81", {{0, '?', 0}, {0, '?', 0}}},
      {"lone high byte", "\xe9y", {{0, 0xE9, 0}, {'Y', 'y', 0}}},
      {"lead byte without its continuation", "\xc3(", {{0, 0xC3, 0}, {'9', '(', S}}},
      {"cut-off sequence at the end", "\xc3", {{0, 0xC3, 0}}},
      {"cut-off three-byte sequence", "\xe2\x96", {{0, 0xE2, 0}, {0, 0x96, 0}}},
      {"surrogate is no UTF-8", "\xed\xa0\x80", {{0, 0xED, 0}, {0, 0xA0, 0}, {0, 0x80, 0}}},
      {"overlong form is no UTF-8", "\xc0\xaf", {{0, 0xC0, 0}, {0, 0xAF, 0}}},
      // Alt with a non-ASCII character keeps the character.
      {"Alt-e acute", "\x1b\xc3\xa9y", {{0, 130, A}, {'Y', 'y', 0}}},
      {"Alt-Cyrillic u", "\x1b\xd1\x83y", {{0, '?', A}, {'Y', 'y', 0}}},
      {"Alt with a lone high byte", "\x1b\xe9y", {{0, 0xE9, A}, {'Y', 'y', 0}}},
      // Skipped whole.
      {"cursor-position report", "\x1b[12;40Ry", {{'Y', 'y', 0}}},
      {"report of row 1 (also Shift-F3's form)", "\x1b[1;2Rn", {{'N', 'n', 0}}},
      {"unknown final", "\x1b[1;5Xq", {{'Q', 'q', 0}}},
      {"F13 is no console key", "\x1b[25~q", {{'Q', 'q', 0}}},
      {"private parameters", "\x1b[?1;2cq", {{'Q', 'q', 0}}},
      {"sub-parameters", "\x1b[38:5:1mq", {{'Q', 'q', 0}}},
      {"intermediate byte", "\x1b[1 qq", {{'Q', 'q', 0}}},
      {"pasted text keeps its characters", "\x1b[200~hi\x1b[201~", {{'H', 'h', 0}, {'I', 'i', 0}}},
      {"unknown SS3", "\x1bOzq", {{'Q', 'q', 0}}},
      {"Linux console bracket form unknown", "\x1b[[Zq", {{'Q', 'q', 0}}},
      {"a control byte cuts a sequence short", "\x1b[1;\x03", {{'C', 3, C}}},
      {"unfinished sequence at the end", "\x1b[1;5", {}},
  };
  return cases;
}

TEST(TerminalKeyDecoding, DecodesTheTableWhetherBytesComeAtOnceOrOneByOne) {
  for (const Case& c : Cases()) {
    // No entry is as long as 256 bytes, so the chunk size never splits one.
    EXPECT_EQ(Decode(c.bytes, 256), c.keys) << c.name << " (at once)";
    // Here the input is asked for a key after each byte, so every unfinished prefix must be held
    // back. For "\x1b[A", neither ESC nor ESC [ may come out as a key before the A makes it Up. A
    // failure only in this pass points to a prefix decided too early.
    EXPECT_EQ(Decode(c.bytes, 1), c.keys) << c.name << " (one by one)";
  }
}

// The decision after a lone ESC, or inside a sequence, waits for more bytes.
TEST(TerminalKeyDecoding, IncompleteSequencesWaitUntilSettled) {
  // Each prefix can still become something longer: two ESC bytes are Alt-Escape if nothing
  // follows, but the start of Alt-Up if [A does.
  for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1bO5", "\x1b[[", "\x1b\x1b", "\xc3",
                             "\x1b\xc3"}) {
    const std::string bytes = prefix;
    // The last argument says whether the wait for more bytes is over; false means they may still
    // come.
    const KeyDecoding d = DecodeKey(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), false);
    EXPECT_EQ(d.status, KeyDecoding::kIncomplete) << ::testing::PrintToString(bytes);
    const KeyDecoding settled =
        DecodeKey(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), true);
    // Only the end of waiting is required here, not a key, since "\x1b[1;5" settles to none while
    // a lone ESC settles to Escape. Decode relies on this: it returns only once the input is
    // empty, so bytes that never settled would keep it looping.
    EXPECT_NE(settled.status, KeyDecoding::kIncomplete) << ::testing::PrintToString(bytes);
    // One result must cover the whole prefix, or its remainder would be read as further keys:
    // "\x1b[" is a single Alt-[ of length 2, not Escape and then a bracket. A prefix such as
    // "\xe2\x96" would not fit this list, as the table has it settle into two keys.
    EXPECT_EQ(settled.length, bytes.size()) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
