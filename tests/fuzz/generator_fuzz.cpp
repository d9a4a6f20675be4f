// The generator on any input, through GenerateSource on real handles: a
// file (read from any position), a pipe fed by a writer, and a socket whose
// every read returns one short packet. The output is read back as an
// assembler module or a C function: the fixed texts of the worked examples
// around the data, CR LF line ends, at most 16 bytes a line, and exactly the
// input's first 65520 bytes; or as an object holding exactly those bytes.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "tests/generator/measured_handle.h"
#include "generator/source_generator.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/generator/asm_reader.h"
#include "tests/generator/c_reader.h"
#include "tests/generator/omf_reader.h"

namespace {

enum class InputKind { kFile, kPipe, kPackets };

// The worked example 1 of each form, split around its data line.
struct Frame {
  std::string before;
  std::string after;
};
Frame g_frames[4];

std::string ReadGolden(const char* name) {
  std::ifstream file(std::string(TARQUIL_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

Frame SplitAround(const std::string& golden, const std::string& dataLine) {
  const std::size_t at = golden.find(dataLine);
  FUZZ_CHECK(at != std::string::npos, "no data line in a worked example");
  return Frame{golden.substr(0, at), golden.substr(at + dataLine.size())};
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

int MemoryFile() {
  const int fd = memfd_create("fuzz", 0);
  FUZZ_CHECK(fd >= 0, "memfd_create");
  return fd;
}

void WriteAll(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    FUZZ_CHECK(n > 0, "writing the input");
    at += static_cast<std::size_t>(n);
  }
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[65536];
  ssize_t n;
  for (off_t at = 0; (n = pread(fd, buffer, sizeof buffer, at)) > 0; at += n) bytes.append(buffer, n);
  return bytes;
}

// Generates from the input handed over the chosen kind of handle. A writer
// thread feeds a pipe or a socket in pieces of 1 to 16 bytes; it stops when
// the generator has done and closed its end.
std::string Generate(const std::string& input, InputKind kind, std::uint8_t seed, std::uint16_t position,
                     const std::string& name, OutputMode mode, const std::string& outputName) {
  const int output = MemoryFile();
  if (kind == InputKind::kFile) {
    const int file = MemoryFile();
    WriteAll(file, input);
    lseek(file, position % (input.size() + 1), SEEK_SET);
    FUZZ_CHECK(GenerateSource(Measured(file), output, name.c_str(), mode, outputName.c_str()) ==
                   GenerateResult::kCompleted,
               "file run");
    close(file);
  } else {
    int ends[2];
    const bool pipeInput = kind == InputKind::kPipe;
    FUZZ_CHECK((pipeInput ? pipe(ends) : socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends)) == 0, "handles");
    const int readEnd = ends[0];
    const int writeEnd = ends[1];
    std::thread writer([&] {
      for (std::size_t at = 0, i = 0; at < input.size(); ++i) {
        const std::size_t piece = std::min<std::size_t>(input.size() - at, 1 + (seed + i * 7) % 16);
        if (write(writeEnd, input.data() + at, piece) != static_cast<ssize_t>(piece)) break;
        at += piece;
      }
      close(writeEnd);
    });
    const GenerateResult result = GenerateSource(Measured(readEnd), output, name.c_str(), mode, outputName.c_str());
    close(readEnd);
    writer.join();
    FUZZ_CHECK(result == GenerateResult::kCompleted, "pipe or socket run");
  }
  std::string source = ReadAll(output);
  close(output);
  return source;
}

void CheckLineEnds(const std::string& source) {
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r') FUZZ_CHECK(i + 1 < source.size() && source[i + 1] == '\n', "CR at %zu alone", i);
    if (source[i] == '\n') FUZZ_CHECK(i > 0 && source[i - 1] == '\r', "LF at %zu alone", i);
  }
  FUZZ_CHECK(source.size() >= 2 && source.compare(source.size() - 2, 2, "\r\n") == 0, "no CR LF at the end");
}

void CheckLines(const std::vector<std::size_t>& lines, bool fullLines, std::size_t bytes) {
  // An empty input leaves the label or the function head over nothing.
  if (bytes == 0) {
    FUZZ_CHECK(lines.empty() || (lines.size() == 1 && lines[0] == 0), "data lines for no bytes");
    return;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i] >= 1 && lines[i] <= 16, "line %zu holds %zu bytes", i, lines[i]);
    // Reads of a file come back whole: 16 bytes a line but on the last.
    if (fullLines && i + 1 < lines.size()) FUZZ_CHECK(lines[i] == 16, "file line %zu holds %zu", i, lines[i]);
  }
}

// An object: real checksums, FAR_DATA holding the bytes (and LenBuffer
// after them in the ClipperObject), the name as given, the module named
// after OutputFile (name.obj here).
void CheckObject(const std::string& object, const std::string& expected, const std::string& name, OutputMode mode) {
  const OmfObject image = ReadOmf(object);
  FUZZ_CHECK(image.error.empty(), "object: %s", image.error.c_str());
  FUZZ_CHECK(image.moduleName == (name + ".obj").substr(0, 127), "object: the module's name");
  std::string codeSegment = name + "_TEXT";
  for (char& c : codeSegment) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  FUZZ_CHECK(!image.segments.empty() && image.segments[0].name == codeSegment, "object: the module's segment");
  for (const OmfRecordInfo& record : image.records) FUZZ_CHECK(record.checksumIsSum, "a record's checksum");
  std::string data = expected;
  if (mode == ClipperObject) {
    data += static_cast<char>(expected.size() & 0xFF);
    data += static_cast<char>(expected.size() >> 8);
  }
  const OmfSegmentInfo* farData = FindSegment(image, "FAR_DATA");
  FUZZ_CHECK(farData != nullptr && farData->bytes == data, "object: other bytes in FAR_DATA");
  FUZZ_CHECK(image.publics.size() == 1 && image.publics[0].name == name, "object: its public");
  FUZZ_CHECK(image.fixups.size() == (mode == ClipperObject ? 5u : 0u), "object: %zu fixups", image.fixups.size());
}

void CheckSource(const std::string& source, const std::string& expected, const std::string& name, OutputMode mode,
                 bool fullLines) {
  if (IsObjectForm(mode)) {
    CheckObject(source, expected, name, mode);
    return;
  }
  const Frame& frame = g_frames[mode];
  const std::string before = ReplacedAll(frame.before, "LOGO", name);
  const std::string after = ReplacedAll(frame.after, "LOGO", name);
  FUZZ_CHECK(source.size() > before.size() + after.size(), "a source of %zu bytes", source.size());
  FUZZ_CHECK(source.compare(0, before.size(), before) == 0, "the texts before the data differ");
  FUZZ_CHECK(source.compare(source.size() - after.size(), after.size(), after) == 0,
             "the texts after the data differ");
  CheckLineEnds(source);

  if (mode == CFunction) {
    const CImage image = ReadCFunction(source);
    FUZZ_CHECK(image.error.empty(), "C: %s", image.error.c_str());
    FUZZ_CHECK(image.functionName == name, "C function named %s", image.functionName.c_str());
    FUZZ_CHECK(image.bytes == expected, "C: %zu bytes, %zu expected", image.bytes.size(), expected.size());
    CheckLines(image.literals, fullLines, expected.size());
    return;
  }
  const AsmImage image = ReadAsmModule(source);
  FUZZ_CHECK(image.error.empty(), "assembler: %s", image.error.c_str());
  FUZZ_CHECK(image.bytes == expected, "assembler: %zu bytes, %zu expected", image.bytes.size(), expected.size());
  FUZZ_CHECK(image.publics == std::vector<std::string>{name}, "PUBLIC");
  if (mode == ClipperModule) {
    FUZZ_CHECK(image.words.count("LenBuffer") == 1 && image.words.at("LenBuffer") == expected.size(),
               "LenBuffer");
    FUZZ_CHECK(image.procs == std::vector<std::string>{name}, "PROC");
  } else {
    FUZZ_CHECK(image.labels.count(name) == 1 && image.labels.at(name) == 0, "label");
  }
  CheckLines(image.dbLines, fullLines, expected.size());
}

// A name an assembler and a C compiler take: "Fz" and letters, digits and
// underscores, long enough at times to outgrow the line buffer.
std::string NameFrom(FuzzInput& in) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::string name = "Fz";
  for (std::size_t length = in.Byte() % 200; length > 0; --length) name += kChars[in.Byte() % 63];
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The writer of a pipe or socket the generator stopped reading gets an
  // error, not the signal.
  signal(SIGPIPE, SIG_IGN);
  StartConsoleOn(nullptr);
  g_frames[ClipperModule] = SplitAround(ReadGolden("example1.clp.asm"), "Buffer  DB 041h, 042h, 0FFh\r\n");
  g_frames[AsmModule] = SplitAround(ReadGolden("example1.asm"), "LOGO DB 041h, 042h, 0FFh\r\n");
  g_frames[CFunction] = SplitAround(ReadGolden("example1.c"), "char *LOGO(){\r\n   return \"\\x41\\x42\\xFF\"\r\n");
  return 0;
}

// Input: a byte for the form (of five) and the kind of input, a byte for the pieces
// of a pipe or socket, 16 bits of start position for a file, 16 bits of
// length to which the data is repeated (up to 70000 bytes, past the limit;
// only with a form byte of 248 or more), the name, then the data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t choice = in.Byte();
  const OutputMode mode = static_cast<OutputMode>(1 + choice % 5);
  const InputKind kind = static_cast<InputKind>(choice / 5 % 3);
  const std::uint8_t seed = in.Byte();
  const std::uint16_t position = in.Word();
  const std::uint16_t repeat = in.Word();
  // Long inputs are slow to check (a read and a thread switch per line on
  // a pipe or socket): one input in thirty or so.
  const std::size_t repeatTo = choice >= 248 ? std::size_t{repeat} * 70000 / 65535 : 0;
  const std::string name = NameFrom(in);
  std::string input = in.Rest();
  if (!input.empty()) {
    while (input.size() < repeatTo) input += input.substr(0, repeatTo - input.size());
  }

  const std::string source = Generate(input, kind, seed, position, name, mode, name + ".obj");
  const std::string expected = input.substr(0, 65520);
  CheckSource(source, expected, name, mode, kind == InputKind::kFile);
  return 0;
}
