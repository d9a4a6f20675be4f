/*
 * Takes the text of a C function apart and decodes the string it returns, stopping at the first
 * thing out of place. ReadCFunction checks the line ends of the whole text, then asks a Lexer for
 * one token after another in the order the function needs them. The Lexer holds a single position
 * that moves only forward, so each call continues where the last one stopped. On an error, what
 * was read before it stays in the image.
 */
#include "tests/generator/c_reader.h"

#include <cctype>

namespace {

class Lexer {
 public:
  explicit Lexer(const std::string& text) : text_(text) {}

  // Skips blanks, line ends and comments.
  void SkipSpace() {
    // At the end of the text at_ equals its size, where compare sees an empty piece and does not
    // throw.
    for (;;) {
      while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
      if (text_.compare(at_, 2, "//") == 0) {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (text_.compare(at_, 2, "/*") == 0) {
        // The search starts after the two opening characters, so their star cannot also serve to
        // close the comment.
        const std::size_t end = text_.find("*/", at_ + 2);
        at_ = end == std::string::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  bool Punctuator(char c) {
    SkipSpace();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Gives an empty string, with only the space skipped, when the next character cannot start a
  // name; ReadCFunction takes that as a missing word.
  std::string Identifier() {
    SkipSpace();
    const std::size_t start = at_;
    if (at_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
      while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
    }
    return text_.substr(start, at_ - start);
  }

  bool AtLiteral() {
    SkipSpace();
    return at_ < text_.size() && text_[at_] == '"';
  }

  // One string literal, appended to bytes; false with error set when it is
  // not well formed.
  bool Literal(std::string& bytes, std::string& error) {
    // Nothing checks this character, so AtLiteral must have returned true just before.
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c == '\n' || c == '\r') {
        error = "a line end inside a string literal";
        return false;
      }
      if (c != '\\') {
        bytes += c;
        continue;
      }
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      if (e == 'x') {
        unsigned value = 0;
        std::size_t digits = 0;
        while (at_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_]))) {
          const unsigned char d = static_cast<unsigned char>(text_[at_++]);
          // value is at most 0xFF before each digit, so it cannot overflow: \x41B reaches 0x41,
          // then 0x41B, and is refused. Split as "\x41" "B" it gives two bytes, as the quote ends
          // the escape.
          value = value * 16 + (std::isdigit(d) ? d - '0' : std::toupper(d) - 'A' + 10);
          if (++digits > 8 || value > 0xFF) {
            error = "a hexadecimal escape out of the range of a char";
            return false;
          }
        }
        if (digits == 0) {
          error = "\\x without digits";
          return false;
        }
        bytes += static_cast<char>(value);
      } else if (e >= '0' && e <= '7') {
        unsigned value = static_cast<unsigned>(e - '0');
        // At most two more digits, so \1234 is the byte 0123 followed by the character 4.
        for (int i = 0; i < 2 && at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '7'; ++i) {
          value = value * 8 + static_cast<unsigned>(text_[at_++] - '0');
        }
        if (value > 0xFF) {
          error = "an octal escape out of range";
          return false;
        }
        bytes += static_cast<char>(value);
      } else {
        // The two strings run in parallel: n is at index 7 here, and index 7 of meaning is the
        // line feed.
        const std::string simple = "'\"?\\abfnrtv";
        const std::string meaning = "'\"?\\\a\b\f\n\r\t\v";
        const std::size_t which = simple.find(e);
        if (which == std::string::npos) {
          error = std::string("an unknown escape \\") + e;
          return false;
        }
        bytes += meaning[which];
      }
    }
    error = "a string literal without its closing quote";
    return false;
  }

  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

bool LinesEndInCrLf(const std::string& source, std::string& error) {
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n')) {
      error = "a CR without LF";
      return false;
    }
    if (source[i] == '\n' && (i == 0 || source[i - 1] != '\r')) {
      error = "an LF without CR";
      return false;
    }
  }
  // The size is tested first, since size() - 2 would wrap around on a shorter text; an empty
  // source fails here.
  if (source.size() < 2 || source.compare(source.size() - 2, 2, "\r\n") != 0) {
    error = "the last line has no CR LF";
    return false;
  }
  return true;
}

}  // namespace

CImage ReadCFunction(const std::string& source) {
  CImage image;
  if (!LinesEndInCrLf(source, image.error)) return image;
  Lexer lexer(source);
  if (lexer.Identifier() != "char" || !lexer.Punctuator('*')) {
    image.error = "no 'char *' result type";
    return image;
  }
  image.functionName = lexer.Identifier();
  if (image.functionName.empty()) {
    image.error = "no function name";
    return image;
  }
  if (!lexer.Punctuator('(') || !lexer.Punctuator(')') || !lexer.Punctuator('{')) {
    image.error = "no '(){' after the name";
    return image;
  }
  if (lexer.Identifier() != "return") {
    image.error = "no return";
    return image;
  }
  if (!lexer.AtLiteral()) {
    image.error = "return without a string literal";
    return image;
  }
  while (lexer.AtLiteral()) {
    // Literal appends to the bytes gathered so far, so the growth is this literal's own count:
    // "\x41\x42" "C" gives 2, then 1.
    const std::size_t before = image.bytes.size();
    if (!lexer.Literal(image.bytes, image.error)) return image;
    image.literals.push_back(image.bytes.size() - before);
  }
  if (!lexer.Punctuator(';') || !lexer.Punctuator('}') || !lexer.AtEnd()) {
    image.error = "no ';' and '}' to end the function, or text after it";
  }
  return image;
}
