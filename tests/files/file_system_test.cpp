// The file system seam on real files, the same cases on every platform:
// what stands at a path, the listing of a folder, one file under two names,
// binary reads and writes, 64-bit seeks.

#include "files/file_system.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/support/work_dir.h"

namespace {

bool CollectName(const ListedEntry& entry, void* context) {
  static_cast<std::set<std::string>*>(context)->insert(entry.name);
  return false;  // go on to the end
}

bool AcceptSecondName(const ListedEntry&, void* context) { return ++*static_cast<int*>(context) == 2; }

using KindsByName = std::map<std::string, FileKind>;
bool CollectKind(const ListedEntry& entry, void* context) {
  (*static_cast<KindsByName*>(context))[entry.name] = KindOfEntry(entry);
  return false;
}

TEST(FileSystem, TellsWhatStandsAtAPath) {
  WorkDir dir;
  dir.Write("in.bin", "abc");
  dir.MakeDirectory("folder");
  EXPECT_EQ(KindOfFile((dir / "in.bin").c_str()), FileKind::kRegular);
  EXPECT_EQ(KindOfFile((dir / "folder").c_str()), FileKind::kDirectory);
  EXPECT_EQ(KindOfFile((dir / "missing").c_str()), FileKind::kMissing);
  EXPECT_EQ(KindOfFile((dir / "missing/in.bin").c_str()), FileKind::kMissing);
}

TEST(FileSystem, ListsAFolderUntilANameIsAccepted) {
  WorkDir dir;
  dir.Write("a.bin", "");
  dir.Write("B.TXT", "");
  dir.MakeDirectory("sub");
  std::set<std::string> names;
  EXPECT_FALSE(ScanDirectory(dir.path().c_str(), CollectName, &names));
  names.erase(".");
  names.erase("..");
  EXPECT_EQ(names, (std::set<std::string>{"a.bin", "B.TXT", "sub"}));
  int seen = 0;
  EXPECT_TRUE(ScanDirectory((dir.path() + "/").c_str(), AcceptSecondName, &seen));
  EXPECT_EQ(seen, 2);  // stopped at the accepted name
  EXPECT_FALSE(ScanDirectory((dir / "missing").c_str(), CollectName, &names));
}

// Each entry's kind is asked of the directory listed, never of the working
// directory.
TEST(FileSystem, TellsWhatStandsUnderEachListedName) {
  WorkDir dir;
  dir.Write("a.bin", "");
  dir.MakeDirectory("sub");
  KindsByName kinds;
  EXPECT_FALSE(ScanDirectory(dir.path().c_str(), CollectKind, &kinds));
  EXPECT_EQ(kinds["a.bin"], FileKind::kRegular);
  EXPECT_EQ(kinds["sub"], FileKind::kDirectory);
}

TEST(FileSystem, KnowsOneFileUnderTwoNames) {
  WorkDir dir;
  dir.Write("in.bin", "abc");
  dir.Write("other.bin", "abc");  // equal contents, another file
  dir.HardLink("in.bin", "hard.bin");
  dir.MakeDirectory("sub");
  EXPECT_TRUE(SameFileOnDisk((dir / "in.bin").c_str(), (dir / "hard.bin").c_str()));
  EXPECT_TRUE(SameFileOnDisk((dir / "in.bin").c_str(), (dir / "sub/../in.bin").c_str()));
  EXPECT_FALSE(SameFileOnDisk((dir / "in.bin").c_str(), (dir / "other.bin").c_str()));
  EXPECT_FALSE(SameFileOnDisk((dir / "in.bin").c_str(), (dir / "missing.bin").c_str()));
  EXPECT_FALSE(SameFileOnDisk((dir / "missing.bin").c_str(), (dir / "missing.bin").c_str()));
}

// A file index is unique only on its own volume (Linux: inode and device).
TEST(FileSystem, TellsFilesApartByVolumeAndIndex) {
  struct Case {
    FileIdentity one;
    FileIdentity other;
    bool same;
  };
  const Case cases[] = {
      {{7, 42}, {7, 42}, true},
      {{7, 42}, {8, 42}, false},                 // one index on two volumes
      {{7, 42}, {7, 43}, false},
      {{7, std::uint64_t{1} << 32}, {7, 0}, false},  // the index's high half counts
      {{std::uint64_t{1} << 32, 1}, {0, 1}, false},  // and the volume's
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameIdentity(c.one, c.other), c.same) << c.one.volume << ":" << c.one.index << " / " << c.other.volume
                                                    << ":" << c.other.index;
  }
}

TEST(FileSystem, WritesAndReadsEveryByteUnchanged) {
  WorkDir dir;
  std::string bytes = "\r\n\x1A\r\r\n\n";  // line ends and the end-of-file byte of text modes
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  const int out = CreateNewFile((dir / "out.bin").c_str());
  ASSERT_GE(out, 0);
  EXPECT_TRUE(WriteBytes(out, bytes.data(), bytes.size()));
  EXPECT_TRUE(CloseFile(out));
  EXPECT_EQ(dir.Read("out.bin"), bytes);

  const int in = OpenForReading((dir / "out.bin").c_str());
  ASSERT_GE(in, 0);
  EXPECT_EQ(SeekFile(in, 0, SeekOrigin::kEnd), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(SeekFile(in, 0, SeekOrigin::kStart), 0);
  std::string read(bytes.size() + 10, '\0');
  EXPECT_EQ(ReadBytes(in, &read[0], read.size()), static_cast<std::int64_t>(bytes.size()));
  read.resize(bytes.size());
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(ReadBytes(in, &read[0], read.size()), 0);  // the end
  EXPECT_TRUE(CloseFile(in));
}

TEST(FileSystem, CreatesOnlyNewFilesAndReadsOnlyOrdinaryOnes) {
  WorkDir dir;
  dir.Write("old.bin", "old");
  dir.MakeDirectory("folder");
  EXPECT_LT(CreateNewFile((dir / "old.bin").c_str()), 0);
  EXPECT_EQ(dir.Read("old.bin"), "old");
  EXPECT_LT(CreateNewFile((dir / "folder").c_str()), 0);
  EXPECT_LT(CreateNewFile((dir / "missing/new.bin").c_str()), 0);
  EXPECT_LT(OpenForReading((dir / "folder").c_str()), 0);
  EXPECT_LT(OpenForReading((dir / "missing.bin").c_str()), 0);
  EXPECT_TRUE(RemoveFile((dir / "old.bin").c_str()));
  EXPECT_FALSE(dir.Exists("old.bin"));
  EXPECT_FALSE(RemoveFile((dir / "old.bin").c_str()));
}

// A replacement leaves the old output under its name, byte for byte, until
// it is complete. Completed, it takes the name; discarded after a failed
// generation, or removed by an interrupt's call before the process ends
// (and closes it), it leaves the old output and nothing beside it.
TEST(FileSystem, AReplacementTakesTheNameOnlyWhenComplete) {
  enum class End { kCompleted, kDiscarded, kInterrupted };
  struct Case {
    const char* what;
    End end;
    const char* output;
  };
  const Case cases[] = {
      {"completed", End::kCompleted, "new"},
      {"discarded", End::kDiscarded, "old"},
      {"interrupted", End::kInterrupted, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    dir.Write("out.asm", "old");
    const std::string name = dir / "out.asm";  // the place keeps pointers into it
    OutputPlace place;
    OpenOutputPlace(name.c_str(), place);
    ASSERT_EQ(place.standing, OutputStanding::kFile);
    const int created = CreateOutput(place, true);
    ASSERT_GE(created, 0);
    EXPECT_TRUE(WriteBytes(created, "new", 3));
    EXPECT_EQ(dir.Read("out.asm"), "old");
    switch (c.end) {
      case End::kCompleted:
        EXPECT_EQ(CompleteOutput(place, created), OutputCompletion::kDone);
        break;
      case End::kDiscarded:
        DiscardOutput(place, created);
        break;
      case End::kInterrupted:
        RemoveUnfinishedOutput();
        EXPECT_TRUE(CloseFile(created));  // as the end of the process closes it
        break;
    }
    CloseOutputPlace(place);
    EXPECT_EQ(dir.Read("out.asm"), c.output);
    std::set<std::string> names;
    ScanDirectory(dir.path().c_str(), CollectName, &names);
    names.erase(".");
    names.erase("..");
    EXPECT_EQ(names, std::set<std::string>{"out.asm"});
  }
}

TEST(FileSystem, SeeksInSixtyFourBits) {
  WorkDir dir;
  const std::int64_t length = (std::int64_t{1} << 32) + 1;
  dir.MakeSparse("huge.bin", length);
  const int in = OpenForReading((dir / "huge.bin").c_str());
  ASSERT_GE(in, 0);
  EXPECT_EQ(SeekFile(in, 0, SeekOrigin::kEnd), length);
  EXPECT_EQ(SeekFile(in, -1, SeekOrigin::kEnd), length - 1);
  EXPECT_EQ(SeekFile(in, length - 1, SeekOrigin::kStart), length - 1);
  EXPECT_TRUE(CloseFile(in));
}

TEST(FileSystem, ReportsTheProgramsOwnPath) {
  const char* path = ReadProgramPath();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(KindOfFile(path), FileKind::kRegular);
  EXPECT_TRUE(std::string(path).find("files_tests") != std::string::npos) << path;
}

}  // namespace
