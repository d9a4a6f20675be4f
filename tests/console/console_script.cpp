/*
 * Turns calls on a ConsoleScript into lines of text, and runs such lines against the console
 * layer. Text joins the lines, RunScriptLine parses one back into a console call and fills a
 * report if the operation has a result, and RunScript collects these reports for a whole script.
 * Written bytes travel as hex, so that spaces and line ends among them survive the parsing into
 * words and lines.
 */
#include "tests/console/console_script.h"

#include <sstream>

#include "console/console.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ConsoleScript& ConsoleScript::Prefill(int column, int row, TextAttribute attribute, const std::string& bytes) {
  fills_.push_back(Fill{column, row, attribute, bytes});
  return *this;
}

// A later call replaces the earlier position, as a script holds a single start cursor.
ConsoleScript& ConsoleScript::StartCursor(int column, int row) {
  startColumn_ = column;
  startRow_ = row;
  return *this;
}

ConsoleScript& ConsoleScript::Write(const std::string& bytes) {
  lines_.push_back("write " + ToHex(bytes));
  return *this;
}

ConsoleScript& ConsoleScript::Foreground(int value) {
  lines_.push_back("fg " + std::to_string(value));
  return *this;
}

ConsoleScript& ConsoleScript::Place(int column, int row) {
  lines_.push_back("place " + std::to_string(column) + " " + std::to_string(row));
  return *this;
}

ConsoleScript& ConsoleScript::Bar(int row, std::uint32_t first, std::uint32_t last, std::uint32_t done,
                                  std::uint32_t total) {
  lines_.push_back("bar " + std::to_string(row) + " " + std::to_string(first) + " " + std::to_string(last) +
                   " " + std::to_string(done) + " " + std::to_string(total));
  return *this;
}

ConsoleScript& ConsoleScript::Key() {
  lines_.push_back("key");
  return *this;
}

ConsoleScript& ConsoleScript::Query() {
  lines_.push_back("query");
  return *this;
}

// RunScriptLine doesn't know this operation or "stop": console_driver handles both before calling
// it, while RunScript reports them as bad lines.
ConsoleScript& ConsoleScript::Flood() {
  lines_.push_back("flood");
  return *this;
}

ConsoleScript& ConsoleScript::Stop() {
  lines_.push_back("stop");
  return *this;
}

// The fills and the cursor line come first, wherever they were called in the chain, since they
// describe the screen before start-up.
std::string ConsoleScript::Text() const {
  std::string text;
  for (const Fill& fill : fills_) {
    text += "fill " + std::to_string(fill.column) + " " + std::to_string(fill.row) + " " +
            std::to_string(fill.attribute) + " " + ToHex(fill.bytes) + "\n";
  }
  text += "cursor " + std::to_string(startColumn_) + " " + std::to_string(startRow_) + "\n";
  for (const std::string& line : lines_) text += line + "\n";
  return text;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The unsigned type keeps the index within 0 to 15 for bytes above 0x7F: 0xDB gives "db".
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

// Empty hex gives empty bytes and succeeds. An odd length fails with bytes empty, and a bad digit
// fails with the pairs before it already decoded: "41g0" leaves "A".
bool FromHex(const std::string& hex, std::string& bytes) {
  bytes.clear();
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

bool RunScriptLine(const std::string& line, ProgressBar& bar, std::string& report) {
  report.clear();
  std::istringstream words(line);
  std::string op;
  words >> op;
  // Screen preparation is done before the console starts, so these lines pass here without effect
  // and one script serves both steps.
  if (op.empty() || op == "fill" || op == "cursor") return true;
  if (op == "write") {
    std::string hex;
    std::string bytes;
    words >> hex;
    if (!FromHex(hex, bytes)) return false;
    // The "%s" keeps percent signs in the script's bytes from being read as formats; the text ends
    // at its first zero byte.
    report = "write " + std::to_string(ConsoleWrite("%s", bytes.c_str()));
  } else if (op == "fg") {
    int value = 0;
    words >> value;
    SetForeground(value);
  } else if (op == "place") {
    int column = 0;
    int row = 0;
    words >> column >> row;
    PlaceCursor(column, row);
  } else if (op == "bar") {
    int row = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::uint32_t done = 0;
    std::uint32_t total = 0;
    words >> row >> first >> last >> done >> total;
    bar.Draw(row, first, last, done, total);
  } else if (op == "key") {
    report = "key " + std::to_string(ReadConsoleKey());
  } else if (op == "query") {
    ScreenInfo info{};
    QueryScreen(info);
    // This order is the report's format: results are compared as text, so a change here must reach
    // whatever expects them.
    const int fields[] = {info.WindowLeft, info.WindowTop, info.WindowRight, info.WindowBottom,
                          info.Attribute, info.NormalAttribute, info.ScreenHeight, info.ScreenWidth,
                          info.CursorColumn, info.CursorRow};
    report = "query";
    for (int field : fields) report += " " + std::to_string(field);
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> RunScript(const ConsoleScript& script) {
  std::vector<std::string> reports;
  ProgressBar bar;
  std::istringstream lines(script.Text());
  std::string report;
  for (std::string line; std::getline(lines, line);) {
    if (!RunScriptLine(line, bar, report)) {
      // A bad line is reported and the run goes on with the next one, whereas console_driver ends
      // at the first.
      reports.push_back("bad " + line);
    } else if (!report.empty()) {
      reports.push_back(report);
    }
  }
  return reports;
}
