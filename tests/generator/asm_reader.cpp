/*
 * Reads an assembler module one CR LF line at a time and records in an AsmImage what it defines.
 * ReadAsmModule cuts the lines, and Reader::Line finds the keyword, with or without a name before
 * it, and passes the rest to Statement, which hands data and instructions on to their own methods.
 * The open segment, the open procedure and the running offset carry over from line to line, so
 * lines must come in source order. Finish comes last, for the checks that need the whole module.
 * Reading goes on after a bad statement, so the other fields describe the module reliably when
 * error is empty.
 */
#include "tests/generator/asm_reader.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 127 can be, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsNameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '$' || c == '?';
}

bool IsName(const std::string& word) {
  if (word.empty() || !IsNameStart(word[0])) return false;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); });
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // For blank text first is npos, and substr would throw.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Words split at blanks and tabs.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// A MASM integer constant: decimal digits, or a hexadecimal one that starts
// with a decimal digit and ends in "h". False for anything else.
bool ParseNumber(const std::string& text, std::uint32_t& value) {
  // The leading digit tells a number from a name: 0FFh is a number, FFh is not.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  const char last = text.back();
  const bool hex = last == 'h' || last == 'H';
  const std::string digits = hex ? text.substr(0, text.size() - 1) : text;
  // The limit keeps v from overflowing: eight hexadecimal digits just fill 32 bits, and eight
  // decimal ones stay below 100000000.
  if (digits.empty() || digits.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : digits) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (hex && std::isxdigit(u)) {
      // For 0FFh, v goes 0, 15, 15 * 16 + 15 = 255.
      v = v * 16 + static_cast<std::uint32_t>(std::isdigit(u) ? u - '0' : std::toupper(u) - 'A' + 10);
    } else if (!hex && std::isdigit(u)) {
      v = v * 10 + static_cast<std::uint32_t>(u - '0');
    } else {
      return false;
    }
  }
  value = v;
  return true;
}

// The text of a line with its comment removed (a ";" outside quotes).
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A doubled quote inside a string flips the flag twice and so leaves it as it was.
    if (line[i] == '\'') quoted = !quoted;
    if (line[i] == ';' && !quoted) return line.substr(0, i);
  }
  return line;
}

const std::set<std::string> kInstructions = {"PUSHA", "POPA", "MOV", "PUSH", "POP", "CALL", "ADD", "RET"};
const std::set<std::string> kStatementWords = {".286", ".MODEL", "EXTRN", "PUBLIC", "ASSUME", "DB", "DW", "END"};
// DB and DW stand in both sets because data may come with or without a label.
const std::set<std::string> kNamedWords = {"SEGMENT", "ENDS", "PROC", "ENDP", "LABEL", "DB", "DW"};

class Reader {
 public:
  explicit Reader(AsmImage& image) : image_(image) {}

  void Line(const std::string& raw) {
    ++lineNumber_;
    const std::string text = Trim(WithoutComment(raw));
    if (text.empty()) return;
    // Tested after the blank-line return, so blank lines and comments may still follow END.
    if (ended_) return Fail("text after END");
    std::vector<std::string> words = Words(text);
    const std::string first = Upper(words[0]);
    // Keywords match in any case, whereas names are kept and compared as written.
    if (kStatementWords.count(first) != 0 || kInstructions.count(first) != 0) {
      return Statement("", first, text.substr(words[0].size()), words);
    }
    if (words.size() < 2) return Fail("a name alone: " + words[0]);
    const std::string second = Upper(words[1]);
    if (kNamedWords.count(second) == 0) return Fail("unknown statement: " + text);
    if (!IsName(words[0])) return Fail("not a name: " + words[0]);
    // The search starts behind the name, which may itself contain the keyword: in "aDB DB 041h" a
    // search from 0 would stop at 1, this one finds 4.
    const std::size_t at = text.find(words[1], words[0].size());
    Statement(words[0], second, text.substr(at + words[1].size()), words);
  }

  void Finish() {
    if (!image_.error.empty()) return;
    if (!ended_) return Fail("no END");
    // PUBLIC may stand before the definition it refers to, so this can't be settled until all
    // lines are read. Names on DW lines count too, as Define puts them among the labels.
    for (const std::string& name : image_.publics) {
      const bool defined = image_.labels.count(name) != 0 ||
                           std::find(image_.procs.begin(), image_.procs.end(), name) != image_.procs.end();
      if (!defined) return Fail("PUBLIC " + name + " is defined nowhere");
    }
  }

 private:
  void Fail(const std::string& what) {
    // Keeps the first problem, since later ones may merely follow from it.
    if (image_.error.empty()) image_.error = "line " + std::to_string(lineNumber_) + ": " + what;
  }

  void Define(const std::string& name) {
    if (segment_.empty()) return Fail("label outside a segment: " + name);
    // All segments share one label map, so a name used again in another segment is a duplicate as
    // well. The first offset stays.
    if (!image_.labels.emplace(name, offset_).second) Fail("label defined twice: " + name);
  }

  bool IsKnown(const std::string& name) const {
    return image_.labels.count(name) != 0 || image_.words.count(name) != 0 ||
           std::find(image_.externs.begin(), image_.externs.end(), name) != image_.externs.end() ||
           std::find(image_.procs.begin(), image_.procs.end(), name) != image_.procs.end();
  }

  void Statement(const std::string& name, const std::string& word, const std::string& rest,
                 const std::vector<std::string>& words) {
    const std::string operands = Trim(rest);
    if (word == ".286") {
      if (!operands.empty() || !image_.segments.empty()) Fail(".286 misplaced");
    } else if (word == ".MODEL") {
      if (Upper(operands) != "LARGE") Fail("model is not LARGE: " + operands);
    } else if (word == "EXTRN") {
      // Takes one name per EXTRN: in "A:FAR, B:FAR" the text after the first colon is not FAR, and
      // the line is refused.
      const auto colon = operands.find(':');
      if (colon == std::string::npos || !IsName(Trim(operands.substr(0, colon))) ||
          Upper(Trim(operands.substr(colon + 1))) != "FAR") {
        return Fail("bad EXTRN: " + operands);
      }
      image_.externs.push_back(Trim(operands.substr(0, colon)));
    } else if (word == "PUBLIC") {
      if (!IsName(operands)) return Fail("bad PUBLIC: " + operands);
      image_.publics.push_back(operands);
    } else if (word == "SEGMENT") {
      if (!segment_.empty()) return Fail("segment " + name + " inside " + segment_);
      if (std::find(image_.segments.begin(), image_.segments.end(), name) != image_.segments.end()) {
        return Fail("segment opened twice: " + name);
      }
      // Options start after the name and the word SEGMENT. They were split at blanks, so a class
      // name must be one quoted word.
      for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string option = Upper(words[i]);
        const bool align = option == "BYTE" || option == "WORD" || option == "PARA" || option == "PAGE";
        const bool className = option.size() >= 3 && option.front() == '\'' && option.back() == '\'';
        if (!align && !className) return Fail("bad SEGMENT option: " + words[i]);
      }
      segment_ = name;
      // Offsets can restart at 0 because segments neither nest nor reopen.
      offset_ = 0;
      image_.segments.push_back(name);
    } else if (word == "ENDS") {
      // The name is not empty here, so an ENDS with no segment open fails too.
      if (name != segment_) return Fail("ENDS of " + name + " while in '" + segment_ + "'");
      if (!proc_.empty()) return Fail("ENDS inside PROC " + proc_);
      image_.segmentSizes[segment_] = offset_;
      // Exactly 65536 bytes pass, their offsets being 0 to 65535.
      if (offset_ > 65536) return Fail("segment " + name + " longer than 64 KiB");
      segment_.clear();
    } else if (word == "ASSUME") {
      if (segment_.empty()) Fail("ASSUME outside a segment");
    } else if (word == "DB") {
      DataBytes(name, operands);
    } else if (word == "DW") {
      DataWord(name, operands);
    } else if (word == "LABEL") {
      if (Upper(operands) != "BYTE") return Fail("LABEL of type " + operands);
      Define(name);
    } else if (word == "PROC") {
      if (segment_.empty() || !proc_.empty()) return Fail("PROC misplaced: " + name);
      if (Upper(operands) != "FAR") return Fail("PROC is not FAR");
      proc_ = name;
      image_.procs.push_back(name);
    } else if (word == "ENDP") {
      if (name != proc_) return Fail("ENDP of " + name + " while in '" + proc_ + "'");
      proc_.clear();
    } else if (word == "END") {
      // An open procedure needs no test of its own: PROC requires a segment, and ENDS won't close
      // one around an open procedure.
      if (!segment_.empty()) return Fail("END inside segment " + segment_);
      ended_ = true;
    } else {
      Instruction(word, operands);
    }
  }

  void DataBytes(const std::string& name, const std::string& operands) {
    if (segment_.empty() || !proc_.empty()) return Fail("DB outside a data segment");
    // Must come before offset_ moves, so that the label marks the first byte of its data.
    if (!name.empty()) Define(name);
    std::size_t count = 0;
    std::stringstream list(operands);
    std::string item;
    while (std::getline(list, item, ',')) {
      std::uint32_t value;
      // An empty item, as in "1,,2", fails here as well.
      if (!ParseNumber(Trim(item), value)) return Fail("not a number: '" + Trim(item) + "'");
      if (value > 255) return Fail("byte out of range: " + item);
      image_.bytes += static_cast<char>(value);
      ++count;
    }
    // getline yields no item after a final comma, so that comma is looked for separately. The
    // count test comes first and keeps back() off an empty string.
    if (count == 0 || operands.back() == ',') return Fail("DB list is empty or ends in a comma");
    offset_ += count;
    image_.dbLines.push_back(count);
  }

  void DataWord(const std::string& name, const std::string& operands) {
    if (segment_.empty() || !proc_.empty()) return Fail("DW outside a data segment");
    std::uint32_t value;
    const std::string expression = Trim(operands);
    // The expression is trimmed and longer than two characters, so something is left after the $
    // and front() is valid.
    if (expression.size() > 2 && expression[0] == '$' && Trim(expression.substr(1)).front() == '-') {
      const std::string target = Trim(Trim(expression.substr(1)).substr(1));
      const auto label = image_.labels.find(target);
      if (label == image_.labels.end()) return Fail("$- of an undefined label: " + target);
      // $ is the offset of this DW itself, so it is used before the two bytes are added. With
      // Buffer at 0 and three bytes after it, "$-Buffer" gives 3 - 0 = 3.
      value = static_cast<std::uint32_t>(offset_ - label->second);
    } else if (!ParseNumber(expression, value)) {
      return Fail("bad DW operand: " + operands);
    }
    if (value > 0xFFFF) return Fail("word out of range");
    if (!name.empty()) {
      Define(name);
      image_.words[name] = value;
    }
    offset_ += 2;
  }

  // Instructions are taken as they come; the names they refer to must be
  // known by then, as MASM needs them to be for SEG, OFFSET and a far call.
  void Instruction(const std::string& word, const std::string& operands) {
    // Instructions don't advance offset_, so segmentSizes counts DB and DW data alone.
    if (proc_.empty()) return Fail(word + " outside a procedure");
    const std::vector<std::string> parts = Words(operands);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string part = Upper(parts[i]);
      // In "MOV AX, SEG Buffer" the parts are "AX,", "SEG" and "Buffer", and the last is looked
      // up. Being listed under PUBLIC doesn't make a name known.
      if ((part == "SEG" || part == "OFFSET") && i + 1 < parts.size() && !IsKnown(parts[i + 1])) {
        return Fail(part + " of an unknown name: " + parts[i + 1]);
      }
    }
    if (word == "CALL" && (parts.size() != 1 || !IsKnown(parts[0]))) return Fail("call of an unknown name");
  }

  // Held by reference, so the image must outlive the reader.
  AsmImage& image_;
  int lineNumber_ = 0;
  std::string segment_;
  std::string proc_;
  std::size_t offset_ = 0;
  bool ended_ = false;
};

}  // namespace

AsmImage ReadAsmModule(const std::string& source) {
  AsmImage image;
  Reader reader(image);
  std::size_t start = 0;
  while (start < source.size()) {
    const std::size_t end = source.find("\r\n", start);
    if (end == std::string::npos) {
      image.error = "the last line has no CR LF";
      return image;
    }
    const std::string line = source.substr(start, end - start);
    // The line was cut at the first CR LF, so a CR or LF still in it stands alone: "a", CR, CR, LF
    // leaves "a", CR.
    if (line.find_first_of("\r\n") != std::string::npos) {
      image.error = "a bare CR or LF in: " + line;
      return image;
    }
    reader.Line(line);
    start = end + 2;
  }
  // An empty source reaches this without any line and is reported as having no END.
  reader.Finish();
  return image;
}
