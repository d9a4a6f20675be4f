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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--") != 0) {
    std::fputs("usage: pseudo_console_host -- PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  std::string commandLine;
  AppendQuoted(commandLine, WindowsPath(argv[2]).c_str());
  for (int i = 3; i < argc; ++i) AppendQuoted(commandLine, argv[i]);

  HANDLE consoleInput = nullptr;   // the console reads from here
  HANDLE feedInput = nullptr;      // kept open, never written
  HANDLE consoleOutput = nullptr;  // the console writes here
  HANDLE drainOutput = nullptr;    // read by the draining thread
  if (!CreatePipe(&consoleInput, &feedInput, nullptr, 0)) return Fail("CreatePipe");
  if (!CreatePipe(&drainOutput, &consoleOutput, nullptr, 0)) return Fail("CreatePipe");
  HPCON console = nullptr;
  if (FAILED(CreatePseudoConsole(COORD{80, 25}, consoleInput, consoleOutput, 0, &console))) {
    return Fail("CreatePseudoConsole");
  }
  HANDLE drainer = CreateThread(nullptr, 0, Drain, drainOutput, 0, nullptr);
  if (drainer == nullptr) return Fail("CreateThread");

  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::string listMemory(listSize, '\0');
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(&listMemory[0]);
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &listSize) ||
      !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console,
                                 nullptr, nullptr)) {
    return Fail("UpdateProcThreadAttribute");
  }
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                      nullptr, &startup.StartupInfo, &process)) {
    return Fail("CreateProcess");
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  DeleteProcThreadAttributeList(attributes);
  // Closing the console ends its output, and with it the draining thread.
  ClosePseudoConsole(console);
  CloseHandle(consoleOutput);
  WaitForSingleObject(drainer, 5000);
  return static_cast<int>(status);
}
