#pragma once
// GoogleTest's own port hooks for the Windows builds. Their compilers use
// the win32 thread model, whose C++ library (GCC 12) has no std::mutex or
// std::condition_variable: GoogleTest's Notification, which needs both, is
// given here on an atomic flag. GoogleTest uses it only to start threads of
// its own tests; the suite's tests run on one thread.
#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
