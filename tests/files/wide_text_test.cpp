// Wide text as the tool's bytes and back: the UTF-8 form in which Windows
// words are split and names kept, exact for every wide text, a lone
// surrogate included, and never written past its room.

#include "files/wide_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The code units in hexadecimal, for a case's trace.
std::string Units(const std::u16string& units) {
  std::string text;
  for (char16_t unit : units) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X ", static_cast<unsigned>(unit));
    text += digits;
  }
  return text;
}

TEST(WideText, EveryWideTextTakesItsBytesAndComesBackUnchanged) {
  struct Case {
    std::u16string wide;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"in.bin \"a b\"\t\\x", "in.bin \"a b\"\t\\x"},  // ASCII is itself
      {u"\u007F\u0080\u07FF\u0800", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},  // where the lengths change
      {u"caf\u00E9", "caf\xC3\xA9"},
      {u"\u0398.bin", "\xCE\x98.bin"},              // theta: no byte of "T"
      {u"\u4E2D.bin", "\xE4\xB8\xAD.bin"},          // a CJK character: no "?"
      {u"sub\uFF3Cx.c", "sub\xEF\xBC\xBCx.c"},      // fullwidth backslash: no "\"
      {u"a\uFF02b", "a\xEF\xBC\x82" "b"},           // fullwidth quote: no quote
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},          // a pair: one character of four bytes
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      // Halves of no pair keep the three bytes of their range.
      {{char16_t(0xD800), u'x'}, "\xED\xA0\x80x"},
      {{u'x', char16_t(0xDC00)}, "x\xED\xB0\x80"},
      {{char16_t(0xDBFF)}, "\xED\xAF\xBF"},         // a high half at the end
      {{char16_t(0xDC00), char16_t(0xD800)}, "\xED\xB0\x80\xED\xA0\x80"},  // low before high: no pair
      {{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)}, "\xED\xA0\x80\xF0\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Units(c.wide));
    char bytes[64];
    ASSERT_EQ(WideToBytes(c.wide.c_str(), bytes, sizeof bytes), c.bytes.size() + 1);
    EXPECT_EQ(std::string(bytes), c.bytes);
    char16_t wide[64];
    ASSERT_EQ(BytesToWide(c.bytes.c_str(), wide, 64), c.wide.size() + 1);
    EXPECT_EQ(std::u16string(wide), c.wide);
  }
}

TEST(WideText, BytesThatNoWideTextMakesAreRefused) {
  const char* cases[] = {
      "\x80",                      // a continuation byte first
      "a\xBF",
      "\xC3",                      // a form cut short by the end
      "\xE4\xB8",
      "\xC3(",                     // a form cut short by another character
      "\xC0\x80",                  // overlong forms
      "\xC1\xBF",
      "\xE0\x9F\xBF",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",          // beyond U+10FFFF
      "\xF5\x80\x80\x80",
      "\xFF",
      "\xED\xA0\x80\xED\xB0\x80",  // a pair written as its two halves
  };
  for (const char* bytes : cases) {
    char16_t wide[16];
    EXPECT_EQ(BytesToWide(bytes, wide, 16), 0u) << std::string(bytes).size() << " bytes";
  }
}

TEST(WideText, NothingIsWrittenPastTheRoomGiven) {
  // Each text needs exactly `room`: one less refuses it and leaves the
  // rest of the buffer alone.
  struct Case {
    std::u16string wide;
    std::string bytes;
  };
  const Case cases[] = {
      {u"ab", "ab"},
      {u"a\u00E9", "a\xC3\xA9"},
      {u"a\u4E2D", "a\xE4\xB8\xAD"},
      {u"a\U0001F600", "a\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::size_t room = c.bytes.size() + 1;
    char bytes[16];
    EXPECT_EQ(WideToBytes(c.wide.c_str(), bytes, room), room);
    std::string(sizeof bytes, '#').copy(bytes, sizeof bytes);
    EXPECT_EQ(WideToBytes(c.wide.c_str(), bytes, room - 1), 0u);
    EXPECT_EQ(std::string(bytes + room - 1, sizeof bytes - room + 1), std::string(sizeof bytes - room + 1, '#'));

    const std::size_t units = c.wide.size() + 1;
    char16_t wide[16];
    EXPECT_EQ(BytesToWide(c.bytes.c_str(), wide, units), units);
    for (char16_t& unit : wide) unit = u'#';
    EXPECT_EQ(BytesToWide(c.bytes.c_str(), wide, units - 1), 0u);
    for (std::size_t i = units - 1; i < 16; ++i) EXPECT_EQ(wide[i], u'#') << "written at " << i;
  }
}

TEST(WideText, HalvesOfNoPairBecomeQuestionMarks) {
  struct Case {
    std::u16string wide;
    std::u16string marked;
    bool none;
  };
  const Case cases[] = {
      {u"", u"", true},
      {u"a\u4E2D\U0001F600", u"a\u4E2D\U0001F600", true},  // a pair is a character
      {{char16_t(0xD800), u'x'}, u"?x", false},
      {{u'x', char16_t(0xDC00)}, u"x?", false},
      {{char16_t(0xDC00), char16_t(0xD800)}, u"??", false},
      {{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)}, u"?\U00010000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Units(c.wide));
    std::u16string units = c.wide;
    EXPECT_EQ(MarkLoneHalves(units.data()), c.none);
    EXPECT_EQ(units, c.marked);
  }
}

}  // namespace
