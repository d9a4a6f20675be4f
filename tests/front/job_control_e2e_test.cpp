// Signals at the tool's question. The tool runs as a job of a job-control
// shell (the support's job_shell, the terminal's session leader), so that
// stops really stop it: a stop and its continue, and a background run ended
// by SIGTERM. And a signal the tool was started with ignored.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/front/terminal_run.h"
#include "tests/front/tool_screens.h"
#include "tests/support/process_state_posix.h"
#include "tests/support/terminal_mode_check_posix.h"

namespace {

using std::chrono::milliseconds;

class JobControlTest : public TerminalRun {
 protected:
  // The tool on in.bin with out.asm standing, as the shell's job; with
  // SIGTTOU ignored when the job's own signals leave it so.
  void LaunchJob(const std::vector<std::string>& shellOptions, bool ttouIgnored = false) {
    dir.Write("in.bin", "ABC");
    dir.Write("out.asm", "old");
    OpenScreen(25, 80);
    std::vector<std::string> prefix = {JOB_SHELL_PATH};
    prefix.insert(prefix.end(), shellOptions.begin(), shellOptions.end());
    prefix.push_back("--");
    if (ttouIgnored) {
      prefix.insert(prefix.end(), {"/bin/sh", "-c", "trap '' TTOU; exec \"$0\" \"$@\""});
    }
    VirtualTerminal::Launch launch;
    launch.argv = prefix;
    launch.argv.insert(launch.argv.end(), {TarquilPath(), "in.bin", "out.asm", "LOGO", "/ASM"});
    launch.directory = dir.path();
    // The shell's notes; the tool writes nothing there.
    launch.stdoutPath = dir / "shell.txt";
    terminal->Start(launch);
  }

  // The tool itself: the shell's only child.
  pid_t Tool() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pid_t tool = FirstChild(terminal->pid());
    while (tool <= 0 && std::chrono::steady_clock::now() < deadline) {
      usleep(2000);
      tool = FirstChild(terminal->pid());
    }
    return tool;
  }

  // Waits, the terminal running on, until the tool is stopped and the
  // shell has the terminal back.
  bool WaitUntilStopped(pid_t tool) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ProcessState(tool) != 'T' || dir.Read("shell.txt") != "stopped\n") {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      terminal->Pump(milliseconds(2));
    }
    return true;
  }

  // The run after a yes: the whole screen, the terminal as it was and the
  // output made anew.
  void ExpectAnsweredYes() {
    EXPECT_EQ(Finish(), 0);
    ExpectBanner(*expected);
    ExpectOverwritePrompt(*expected, "out.asm", true);
    ExpectGeneration(*expected, "in.bin", "out.asm", false, true);
    ExpectScreen();
    ExpectSameSettings(terminal->Settings(), terminal->InitialSettings());
    EXPECT_NE(dir.Read("out.asm"), "old");
  }

  // "fg": the shell gives the job the terminal and continues it.
  void BringToForeground() { kill(terminal->pid(), SIGUSR1); }
};

struct StopCase {
  int signal;
  // Whether the shell puts its own mode back when the job stops; where it
  // does not, the mode while stopped is whatever the tool left.
  bool shellRestoresMode;
  const char* name;
};

// A stop at the question, then "fg" and one key: the question takes raw
// mode again, so the key answers at once, without Enter and without an
// echo. A stop the tool can catch gives the user's mode back before the
// process stops; SIGSTOP cannot be caught, and the shell puts its cooked
// mode back meanwhile.
TEST_F(JobControlTest, AfterAStopAtTheQuestionOneKeyAnswersIt) {
  const StopCase cases[] = {
      {SIGTSTP, false, "SIGTSTP, the shell leaving the mode as it finds it"},
      {SIGTSTP, true, "SIGTSTP"},
      {SIGSTOP, true, "SIGSTOP"},
      // Stopped raw and left raw: the mode found after the continue is the
      // tool's own, and the user's kept one still goes back at the end.
      {SIGSTOP, false, "SIGSTOP, the shell leaving the mode as it finds it"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchJob(c.shellRestoresMode ? std::vector<std::string>{} : std::vector<std::string>{"--keep-mode"});
    ASSERT_TRUE(terminal->WaitForText("Overwrite(Y/n)"));
    ASSERT_TRUE(terminal->WaitForInputMode(true));
    const pid_t tool = Tool();
    ASSERT_GT(tool, 0);
    kill(tool, c.signal);
    ASSERT_TRUE(WaitUntilStopped(tool)) << "the tool was not stopped";
    if (c.signal == SIGTSTP || c.shellRestoresMode) {
      ExpectSameSettings(terminal->Settings(), terminal->InitialSettings());
    }
    BringToForeground();
    ASSERT_TRUE(terminal->WaitForInputMode(true)) << "the question does not read raw again";
    terminal->Type("y");
    ExpectAnsweredYes();
  }
}

// Started in the background with its output standing (`tarquil in.bin
// out.asm LOGO /ASM &`), the tool waits at its question for the
// foreground: stopped by the terminal, or, with SIGTTOU ignored, so that
// the terminal would let it change the mode, sleeping in the background.
// Either way the terminal's mode stays the foreground's.
struct BackgroundCase {
  bool ttouIgnored;
  const char* name;
};
const BackgroundCase kBackgroundCases[] = {
    {false, "SIGTTOU at its default action"},
    {true, "SIGTTOU ignored"},
};

class BackgroundJobTest : public JobControlTest {
 protected:
  // The tool, waiting at its question with the terminal's mode untouched.
  pid_t LaunchToTheQuestion(const BackgroundCase& c) {
    LaunchJob({"--background"}, c.ttouIgnored);
    const pid_t tool = Tool();
    if (tool <= 0) return tool;
    if (c.ttouIgnored) {
      EXPECT_TRUE(terminal->WaitForText("Overwrite(Y/n)"));
      terminal->Pump(milliseconds(300));
      EXPECT_NE(ProcessState(tool), 'T') << "the tool stopped";
    } else {
      EXPECT_TRUE(WaitUntilStopped(tool)) << "the tool was not stopped at its question";
    }
    ExpectSameSettings(terminal->Settings(), terminal->InitialSettings());
    return tool;
  }
};

// `kill %1` (SIGTERM, then SIGCONT) ends it, the old output untouched. The
// terminal belongs to the foreground meanwhile: the mode that the
// foreground set (a line editor's, say) is left as it is.
TEST_F(BackgroundJobTest, ABackgroundRunAtItsQuestionEndsBySigterm) {
  for (const BackgroundCase& c : kBackgroundCases) {
    SCOPED_TRACE(c.name);
    const pid_t tool = LaunchToTheQuestion(c);
    ASSERT_GT(tool, 0);
    termios foregrounds = terminal->InitialSettings();
    foregrounds.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    terminal->ChangeSettings(foregrounds);
    kill(-tool, SIGTERM);
    kill(-tool, SIGCONT);
    EXPECT_EQ(Finish(), 128 + SIGTERM);
    ExpectSameSettings(terminal->Settings(), foregrounds);
    EXPECT_EQ(dir.Read("out.asm"), "old");
  }
}

// The same background run brought to the foreground ("fg") instead: the
// question takes raw mode and one key answers it. Started in the
// background, the tool did not ask for the cursor: its screens start on
// the bottom row.
TEST_F(BackgroundJobTest, ABackgroundRunBroughtToTheForegroundAnswersOneKey) {
  for (const BackgroundCase& c : kBackgroundCases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(LaunchToTheQuestion(c), 0);
    BringToForeground();
    ASSERT_TRUE(terminal->WaitForInputMode(true)) << "the question does not read raw";
    terminal->Type("y");
    expected->PlaceCursor(1, 25);
    ExpectAnsweredYes();
  }
}

// As nohup leaves it: SIGHUP ignored from the start stays ignored at the
// question, and a key still answers it.
TEST_F(JobControlTest, ASignalStartedAsIgnoredStaysIgnoredAtTheQuestion) {
  dir.Write("in.bin", "ABC");
  dir.Write("out.asm", "old");
  OpenScreen(25, 80);
  Launch({"in.bin", "out.asm", "LOGO", "/ASM"}, {"/bin/sh", "-c", "trap '' HUP; exec \"$0\" \"$@\""});
  ASSERT_TRUE(terminal->WaitForText("Overwrite(Y/n)"));
  ASSERT_TRUE(terminal->WaitForInputMode(true));
  terminal->Signal(SIGHUP);
  terminal->Pump(milliseconds(200));
  ASSERT_FALSE(ProcessGone(terminal->pid())) << "SIGHUP ended the tool";
  terminal->Type("y");
  ExpectAnsweredYes();
}

}  // namespace
