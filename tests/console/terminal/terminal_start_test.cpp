// Start-up on the terminal: size, the cursor from the terminal's report,
// keys typed before the report or before start-up, a background job, a
// terminal that never answers, and no controlling terminal at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/console/terminal/terminal_session.h"

namespace {

int StartMilliseconds(const std::string& resultsPath) {
  for (const std::string& line : ReadLines(resultsPath)) {
    if (line.compare(0, 6, "start ") == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

std::vector<std::string> WithoutStart(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.compare(0, 6, "start ") != 0) kept.push_back(line);
  }
  return kept;
}

std::string Query(int left, int top, int right, int bottom, int attribute, int normal, int height, int width,
                  int column, int row) {
  std::ostringstream text;
  text << "query " << left << " " << top << " " << right << " " << bottom << " " << attribute << " " << normal
       << " " << height << " " << width << " " << column << " " << row;
  return text.str();
}

// The driver in a session of its own, with no controlling terminal, its
// standard output redirected to a file.
TEST(TerminalStart, WithoutAControllingTerminalWritesCountAndShowNothingAndKeysFail) {
  WorkDir scratch;
  ConsoleScript script;
  script.Write("hello\r\n").Foreground(14).Write(std::string(300, 'x')).Key().Bar(1, 12, 68, 16, 16).Write("%s");
  WriteFile(scratch / "script", script.Text());
  const std::string driver = ConsoleDriverPath();
  const std::string scriptPath = (scratch / "script");
  const std::string resultsPath = (scratch / "results");
  const std::string stdoutPath = (scratch / "stdout");
  const std::string stderrPath = (scratch / "stderr");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execl(driver.c_str(), driver.c_str(), "terminal", scriptPath.c_str(), resultsPath.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(WithoutStart(ReadLines(resultsPath)),
            (std::vector<std::string>{"write 7", "write 300", "key -1", "write 2", "done"}));
  EXPECT_LT(StartMilliseconds(resultsPath), 100);
  EXPECT_TRUE(ReadLines(stdoutPath).empty());
  EXPECT_TRUE(ReadLines(stderrPath).empty());
}

// The size comes from the terminal, at most 255 a side; the cursor from its
// report, at once.
TEST(TerminalStart, SizeAndCursorComeFromTheTerminal) {
  const struct {
    int rows;
    int columns;
    int reportedRows;
    int reportedColumns;
  } cases[] = {{25, 80, 25, 80}, {10, 40, 10, 40}, {30, 300, 30, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    ConsoleScript script;
    script.StartCursor(10, 5).Query();
    VirtualTerminal terminal(c.rows, c.columns);
    TerminalSession session(terminal, script);
    ASSERT_EQ(session.Finish(), 0);
    EXPECT_LT(session.StartMilliseconds(), 400) << "the answer was not taken";
    EXPECT_EQ(session.Results(),
              (std::vector<std::string>{Query(1, 1, c.reportedColumns, c.reportedRows, 7, 7, c.reportedRows,
                                              c.reportedColumns, 11, 6),
                                        "done"}));
  }
}

TEST(TerminalStart, KeysTypedBeforeTheCursorReportAreKeptForTheKeyReads) {
  ConsoleScript script;
  script.StartCursor(4, 7).Key().Key().Write("ok");
  VirtualTerminal terminal(25, 80);
  TerminalSession session(terminal, script);
  // The driver is in raw mode for its query; the emulator has not answered
  // yet, as it has not read the query.
  ASSERT_TRUE(terminal.WaitForInputMode(true));
  terminal.Type("yn");
  ASSERT_EQ(session.Finish(), 0);
  EXPECT_EQ(session.Results(), (std::vector<std::string>{"key 121", "key 110", "write 2", "done"}));
  EXPECT_EQ(terminal.RowText(7).substr(0, 8), "    ok  ");
  EXPECT_EQ(terminal.Output().find("yn"), std::string::npos) << "the keys were echoed";
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
}

// Keys typed before the tool starts are not read past for the answer: the
// terminal is not asked, and the keys wait for whoever reads next.
TEST(TerminalStart, KeysTypedBeforeStartUpAreLeftWaiting) {
  ConsoleScript script;
  script.StartCursor(30, 3).Query().Key().Key();
  VirtualTerminal terminal(25, 80);
  TerminalSession session(terminal, script, "terminal-after-input");
  terminal.Type("yn\r");
  ASSERT_EQ(session.Finish(), 0);
  EXPECT_EQ(terminal.Output().find("\x1b[6n"), std::string::npos) << "the terminal was asked";
  EXPECT_EQ(session.Results(),
            (std::vector<std::string>{Query(1, 1, 80, 25, 7, 7, 25, 80, 1, 25), "key 121", "key 110", "done"}));
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
}

// A background job may not change the terminal's mode (the system would
// stop it): start-up does not ask, and the run goes on from the bottom row.
TEST(TerminalStart, ABackgroundJobIsNotStoppedAtStartUp) {
  ConsoleScript script;
  script.StartCursor(30, 3).Query().Write("abc");
  VirtualTerminal terminal(25, 80);
  TerminalSession session(terminal, script, "terminal-background");
  ASSERT_EQ(session.Finish(), 0);
  EXPECT_LT(session.StartMilliseconds(), 400);
  EXPECT_EQ(session.Results(), (std::vector<std::string>{Query(1, 1, 80, 25, 7, 7, 25, 80, 1, 25), "write 3", "done"}));
  EXPECT_EQ(terminal.RowText(24).substr(0, 4), "abc ");
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
}

// A terminal that never answers: start-up gives up after the timeout and
// writes from the left of the bottom row.
TEST(TerminalStart, TerminalThatNeverAnswersGetsTheBottomRowAfterTheTimeout) {
  ConsoleScript script;
  script.StartCursor(30, 3).Query().Write("abc");
  VirtualTerminal terminal(25, 80);
  terminal.Feed("text already there");
  terminal.AnswerQueries(false);
  TerminalSession session(terminal, script);
  ASSERT_EQ(session.Finish(), 0);
  EXPECT_GE(session.StartMilliseconds(), 450);
  EXPECT_LE(session.StartMilliseconds(), 1000);
  EXPECT_EQ(session.Results(), (std::vector<std::string>{Query(1, 1, 80, 25, 7, 7, 25, 80, 1, 25), "write 3", "done"}));
  EXPECT_EQ(terminal.RowText(24).substr(0, 4), "abc ");
  EXPECT_EQ(terminal.RowText(0).substr(0, 18), "text already there");
  EXPECT_EQ(terminal.cursorRow(), 24);
  EXPECT_EQ(terminal.cursorColumn(), 3);
  ExpectSameSettings(terminal.Settings(), terminal.InitialSettings());
}

}  // namespace
