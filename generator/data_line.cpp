/*
 * Turns a chunk of input bytes into one line of source text: a lead that depends on the form and
 * on whether the line is the first, then the bytes in hex and the line end. The two builders write
 * the lead and hand the position after it to PutBytes; each Put returns where the next piece goes,
 * so a line's length is the final position minus its start. No NUL is written, and no capacity is
 * checked at run time: the static assertions and the callers' buffer sizes stand in for that.
 */
#include "generator/data_line.h"

#include <cstring>

#include "generator/hex_pair.h"

namespace {

// The pieces of a data line.
constexpr char kClipperLead[] = "Buffer  ";
constexpr char kAsmLeadEnd[] = " ";  // after FunctionName
constexpr char kCHeadStart[] = "char *";
// No space after return: the first piece of the bytes, or the empty string, brings its own.
constexpr char kCHeadEnd[] = "(){\r\n   return";  // after FunctionName
constexpr char kAsmLaterLead[] = "\t";
constexpr char kCLaterLead[] = "         ";

// The 0 keeps a byte such as FF from being read as a name: an assembler number must start with a
// digit, so it becomes 0FFh.
constexpr char kAsmFirstByte[] = "DB 0";  // then the digits
constexpr char kAsmFurtherByte[] = ", 0";
constexpr char kAsmByteEnd[] = "h";
constexpr char kAsmLineEnd[] = "\r\n";
// A C hex escape swallows every hex digit after it, so each byte gets its own and is followed by a
// backslash or the closing quote.
constexpr char kCFirstByte[] = " \"\\x";
constexpr char kCFurtherByte[] = "\\x";
constexpr char kCLineEnd[] = "\"\r\n";

// An empty input's line: a label over no bytes, an empty string.
constexpr char kAsmNoBytes[] = "LABEL BYTE\r\n";
constexpr char kCNoBytes[] = " \"\"\r\n";

template <std::size_t N>
constexpr std::size_t Length(const char (&)[N]) {
  return N - 1;
}

// The bytes of a full chunk with the line end, in each kind of form.
constexpr std::size_t kAsmBodyMost = Length(kAsmFirstByte) + 2 + Length(kAsmByteEnd) +
                                     (kChunkSize - 1) * (Length(kAsmFurtherByte) + 2 + Length(kAsmByteEnd)) +
                                     Length(kAsmLineEnd);
constexpr std::size_t kCBodyMost =
    Length(kCFirstByte) + 2 + (kChunkSize - 1) * (Length(kCFurtherByte) + 2) + Length(kCLineEnd);
static_assert(Length(kAsmNoBytes) <= kAsmBodyMost && Length(kCNoBytes) <= kCBodyMost,
              "an empty input's line fits where a full one does");
static_assert(Length(kAsmLaterLead) + kAsmBodyMost < kLineBufferSize &&
                  Length(kCLaterLead) + kCBodyMost < kLineBufferSize,
              "every later line fits the line buffer");
// The name is left out on both sides, as the first buffer is larger by kLongestWord. The longest
// rest is Clipper's, 8 + 99 = 107.
static_assert(Length(kCHeadStart) + Length(kCHeadEnd) + kCBodyMost < kLineBufferSize &&
                  Length(kAsmLeadEnd) + kAsmBodyMost < kLineBufferSize &&
                  Length(kClipperLead) + kAsmBodyMost < kLineBufferSize,
              "a first line fits its buffer with a name of kLongestWord bytes");

char* Put(char* at, const char* text, std::size_t length) {
  std::memcpy(at, text, length);
  return at + length;
}

template <std::size_t N>
char* Put(char* at, const char (&text)[N]) {
  return Put(at, text, N - 1);
}

char* PutDigits(char* at, std::uint8_t byte) {
  const HexDigits digits = HexPair(byte);
  *at++ = digits.text[0];
  *at++ = digits.text[1];
  return at;
}

// The bytes of the chunk and the line end, after the lead.
char* PutBytes(char* at, OutputMode mode, const std::uint8_t* chunk, std::size_t count) {
  if (mode == CFunction) {
    if (count == 0) return Put(at, kCNoBytes);
    at = PutDigits(Put(at, kCFirstByte), chunk[0]);
    for (std::size_t i = 1; i < count; ++i) at = PutDigits(Put(at, kCFurtherByte), chunk[i]);
    return Put(at, kCLineEnd);
  }
  if (count == 0) return Put(at, kAsmNoBytes);
  at = Put(PutDigits(Put(at, kAsmFirstByte), chunk[0]), kAsmByteEnd);
  // The bytes 41 and 0A give DB 041h, 00Ah.
  for (std::size_t i = 1; i < count; ++i) at = Put(PutDigits(Put(at, kAsmFurtherByte), chunk[i]), kAsmByteEnd);
  return Put(at, kAsmLineEnd);
}

}  // namespace

std::size_t BuildFirstDataLine(char* line, const char* functionName, OutputMode mode,
                               const std::uint8_t* chunk, std::size_t count) {
  char* at;
  if (mode == CFunction) {
    at = Put(Put(Put(line, kCHeadStart), functionName, std::strlen(functionName)), kCHeadEnd);
  } else if (mode == AsmModule) {
    at = Put(Put(line, functionName, std::strlen(functionName)), kAsmLeadEnd);
  } else {
    // The label is fixed in this form, so functionName does not appear in the line.
    at = Put(line, kClipperLead);
  }
  return PutBytes(at, mode, chunk, count) - line;
}

std::size_t BuildLaterDataLine(char* line, OutputMode mode, const std::uint8_t* chunk, std::size_t count) {
  char* at = mode == CFunction ? Put(line, kCLaterLead) : Put(line, kAsmLaterLead);
  return PutBytes(at, mode, chunk, count) - line;
}
