// The threads the emulator's data reader and summary engine use, set for a test and put
// back as they were after it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vutest {

class ScopedThreadCount {
 public:
  // Null: not set.
  explicit ScopedThreadCount(const char* threads) {
    if (const char* before = std::getenv(kName)) before_ = before;
    if (threads)
      ::setenv(kName, threads, 1);
    else
      ::unsetenv(kName);
  }
  ~ScopedThreadCount() {
    if (before_)
      ::setenv(kName, before_->c_str(), 1);
    else
      ::unsetenv(kName);
  }
  ScopedThreadCount(const ScopedThreadCount&) = delete;
  ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

 private:
  static constexpr const char* kName = "VUHOST_THREADS";
  std::optional<std::string> before_;
};

}  // namespace vutest
