// The output's creation and the replacement of an old output, the same on
// every platform over the steps of replacement_steps.h: a replacement is
// made beside the old file, written, given who may reach the old file,
// flushed, closed, checked, and only then renamed over the old file; on
// any failure before that rename it is removed and the old file stays.

#include <atomic>
#include <cstring>

#include "files/file_system.h"
#include "files/replacement_steps.h"
#include "files/temporary_name.h"

namespace {

// The replacement's temporary name while it has one, for
// RemoveUnfinishedOutput, which a signal handler or a control handler's
// thread calls: g_named is set only once the name is made and written
// here, and cleared once it is the output's or gone. An unnamed
// replacement has nothing here until it is linked.
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");
std::atomic<bool> g_named{false};
std::intptr_t g_folder = -1;
char g_name[kTemporaryNameSize];

// One attempt at a temporary name: make takes the name, and the name is
// recorded as soon as it is made, with signals held off in between, so
// that no signal finds a name made but not recorded.
template <typename Make>
struct NameAttempt {
  const OutputPlace& place;
  const char (&name)[kTemporaryNameSize];
  Make& make;
  TemporaryMade made;

  static bool Run(void* context) {
    auto& attempt = *static_cast<NameAttempt*>(context);
    attempt.made = attempt.make(attempt.name);
    if (attempt.made != TemporaryMade::kMade) return false;
    std::memcpy(g_name, attempt.name, sizeof g_name);
    g_folder = attempt.place.folder;
    g_named = true;
    return true;
  }
};

// Gives the replacement a temporary name with make, a call that takes the
// name, trying the next name while one is taken by another file. True when
// one was made; it is then recorded.
template <typename Make>
bool MakeTemporary(const OutputPlace& place, Make make) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    char name[kTemporaryNameSize];
    MakeTemporaryName(ProcessNumber(), attempt, name);
    NameAttempt<Make> step{place, name, make, TemporaryMade::kFailed};
    if (WithSignalsHeld(NameAttempt<Make>::Run, &step)) return true;
    if (step.made != TemporaryMade::kTaken) return false;
  }
  return false;
}

// Removes the replacement's temporary name, if it has one.
void RemoveTemporaryName() {
  WithSignalsHeld(
      [](void*) {
        if (g_named) RemoveTemporary(g_folder, g_name);
        g_named = false;
        return true;
      },
      nullptr);
}

// The replacement's file, written while the old one keeps the name: an
// unnamed file in the folder where the file system makes them, so that
// nothing of it is left that a crash could leave before it is complete;
// otherwise a new one under a temporary name.
int CreateReplacement(const OutputPlace& place) {
  bool tryNamed = false;
  const int unnamed = CreateUnnamedReplacement(place, tryNamed);
  if (unnamed >= 0 || !tryNamed) return unnamed;
  int handle = -1;
  MakeTemporary(place, [&](const char* name) { return CreateNamedReplacement(place, name, handle); });
  return handle;
}

// The finished replacement given who may reach the old file, put on the
// disk in full, closed, and only then renamed over the old file, provided
// that is still the held one, so that the name never leads to a part. The
// handle is closed whatever happens; on a failure the temporary name, if
// made, is still there.
OutputCompletion FinishReplacement(OutputPlace& place, int handle) {
  if (!CarryAccess(place, handle)) {
    CloseFile(handle);
    return OutputCompletion::kNotReplaced;
  }
  if (!FlushToDisk(handle)) {
    CloseFile(handle);
    return OutputCompletion::kWriteFailed;
  }
  if (!g_named &&
      !MakeTemporary(place, [&](const char* name) { return LinkUnnamedReplacement(place, handle, name); })) {
    CloseFile(handle);
    return OutputCompletion::kNotReplaced;
  }
  if (!CloseFile(handle)) return OutputCompletion::kWriteFailed;
  if (!OldFileStillStands(place)) return OutputCompletion::kNotReplaced;
  LetGoOfOldFile(place);
  if (!RenameOverOldFile(place, g_name)) return OutputCompletion::kNotReplaced;
  // Its name is the output's now: nothing left for an interrupt to remove.
  g_named = false;
  return OutputCompletion::kDone;
}

}  // namespace

int CreateOutput(OutputPlace& place, bool replace) {
  place.replacing = false;
  if (place.folder == -1 || place.standing == OutputStanding::kOther) return -1;
  if (!replace) return CreateNewOutput(place);
  if (place.standing != OutputStanding::kFile || RenameRefused(place) || !OldFileStillStands(place)) return -1;
  const int handle = CreateReplacement(place);
  place.replacing = handle >= 0;
  return handle;
}

OutputCompletion CompleteOutput(OutputPlace& place, int handle) {
  if (!place.replacing) return CloseFile(handle) ? OutputCompletion::kDone : OutputCompletion::kWriteFailed;
  place.replacing = false;
  const OutputCompletion completion = FinishReplacement(place, handle);
  if (completion != OutputCompletion::kDone) RemoveTemporaryName();
  return completion;
}

void DiscardOutput(OutputPlace& place, int handle) {
  CloseFile(handle);
  if (!place.replacing) return;
  place.replacing = false;
  RemoveTemporaryName();
}

// Only what was recorded before: the call may come in the middle of any
// other step.
void RemoveUnfinishedOutput() {
  if (g_named) RemoveTemporary(g_folder, g_name);
}
