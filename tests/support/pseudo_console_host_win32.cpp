// Runs one program in a console of its own and returns its exit status:
//
//   pseudo_console_host -- PROGRAM [ARGUMENT...]
//
// The console is a pseudo console of 80 x 25 on two pipes; what it shows is
// read and thrown away. The program keeps this process's standard handles,
// so its output still reaches whoever started the host, while "CONIN$" and
// "CONOUT$" open the pseudo console. Under Wine, a process whose standard
// handles are pipes or files has no console otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Adds one argument to a command line under the rules that the C runtime
// and CommandLineToArgvW use to split it again.
void AppendQuoted(std::string& line, const char* argument) {
  if (!line.empty()) line.push_back(' ');
  if (*argument != '\0' && std::strpbrk(argument, " \t\"") == nullptr) {
    line += argument;
    return;
  }
  line.push_back('"');
  int backslashes = 0;
  for (const char* c = argument; *c != '\0'; ++c) {
    if (*c == '\\') {
      ++backslashes;
      continue;
    }
    if (*c == '"') backslashes = backslashes * 2 + 1;
    line.append(static_cast<std::size_t>(backslashes), '\\');
    backslashes = 0;
    line.push_back(*c);
  }
  line.append(static_cast<std::size_t>(backslashes) * 2, '\\');
  line.push_back('"');
}

// A Unix path as CTest hands it over, on Wine's drive for the root.
std::string WindowsPath(const char* path) {
  std::string out = path;
  if (path[0] != '/') return out;
  out = "Z:" + out;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

DWORD WINAPI Drain(LPVOID pipe) {
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(static_cast<HANDLE>(pipe), buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  return 0;
}

int Fail(const char* what) {
  std::fprintf(stderr, "pseudo_console_host: %s failed (error %lu)\n", what,
               static_cast<unsigned long>(GetLastError()));
  return 125;
}

// A pseudo console, the thread that drains it, and the program in it.
struct Session {
  HANDLE consoleInput = nullptr;   // the console reads from here
  HANDLE feedInput = nullptr;      // kept open, never written
  HANDLE consoleOutput = nullptr;  // the console writes here
  HANDLE drainOutput = nullptr;    // read by the draining thread
  HPCON console = nullptr;
  HANDLE drainer = nullptr;
  PROCESS_INFORMATION process{};
};

// Makes the console and starts the program in it, keeping this process's
// standard handles: nullptr, or the step that failed (GetLastError tells
// why).
const char* Start(std::string& commandLine, Session& session) {
  if (!CreatePipe(&session.consoleInput, &session.feedInput, nullptr, 0)) return "CreatePipe";
  if (!CreatePipe(&session.drainOutput, &session.consoleOutput, nullptr, 0)) return "CreatePipe";
  if (FAILED(CreatePseudoConsole(COORD{80, 25}, session.consoleInput, session.consoleOutput, 0, &session.console))) {
    session.console = nullptr;
    return "CreatePseudoConsole";
  }
  session.drainer = CreateThread(nullptr, 0, Drain, session.drainOutput, 0, nullptr);
  if (session.drainer == nullptr) return "CreateThread";

  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::string listMemory(listSize, '\0');
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(&listMemory[0]);
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &listSize)) return "InitializeProcThreadAttributeList";
  const char* failed = nullptr;
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.lpAttributeList = attributes;
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, session.console,
                                 sizeof session.console, nullptr, nullptr)) {
    failed = "UpdateProcThreadAttribute";
  } else if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                             nullptr, &startup.StartupInfo, &session.process)) {
    session.process = PROCESS_INFORMATION{};
    failed = "CreateProcess";
  }
  const DWORD error = GetLastError();
  DeleteProcThreadAttributeList(attributes);
  SetLastError(error);
  return failed;
}

// Gives back what Start made. Closing the console ends its output, and
// with it the draining thread.
void Release(Session& session) {
  if (session.process.hThread != nullptr) CloseHandle(session.process.hThread);
  if (session.process.hProcess != nullptr) CloseHandle(session.process.hProcess);
  if (session.console != nullptr) ClosePseudoConsole(session.console);
  if (session.consoleOutput != nullptr) CloseHandle(session.consoleOutput);
  if (session.drainer != nullptr) {
    WaitForSingleObject(session.drainer, 5000);
    CloseHandle(session.drainer);
  }
  for (HANDLE pipe : {session.consoleInput, session.feedInput, session.drainOutput}) {
    if (pipe != nullptr) CloseHandle(pipe);
  }
  session = Session();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--") != 0) {
    std::fputs("usage: pseudo_console_host -- PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  std::string commandLine;
  AppendQuoted(commandLine, WindowsPath(argv[2]).c_str());
  for (int i = 3; i < argc; ++i) AppendQuoted(commandLine, argv[i]);

  // Under a heavy load of parallel tests Wine now and then fails to start
  // its console host, or a program in it; a later attempt gets both.
  Session session;
  const char* failed = nullptr;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    failed = Start(commandLine, session);
    if (failed == nullptr) break;
    Fail(failed);
    Release(session);
    Sleep(100 * attempt);
  }
  if (failed != nullptr) return 125;
  WaitForSingleObject(session.process.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(session.process.hProcess, &status);
  Release(session);
  return static_cast<int>(status);
}
