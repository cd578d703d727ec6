// The one result of every module function that can fail. It follows the host's convention:
// 0 is success, a negative code is the status of a host call that failed (passed up as it came),
// kUserError a user error whose message has already been issued, and kStopped a step that has
// stopped its run (the run record holds the completion code and anything there was to say).
#pragma once

#include <cstdint>

namespace host {

inline constexpr int32_t kUserError = 1;
inline constexpr int32_t kStopped = 2;
// What a host service gives when it fails without a status of its own to say why (the format
// services among them).
inline constexpr int32_t kPlainFailure = -1;

class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  // From a host call's status; never from a bare number.
  explicit constexpr Status(int32_t code) : code_(code) {}
  static constexpr Status user_error() { return Status(kUserError); }
  static constexpr Status stopped_run() { return Status(kStopped); }

  constexpr bool ok() const { return code_ == 0; }
  constexpr bool failed() const { return code_ != 0; }
  // A host call failed: the code is the host's status, not yet reported by the module.
  constexpr bool host_failure() const { return code_ < 0; }
  // The run was stopped by a step that has already said why.
  constexpr bool stopped() const { return code_ == kStopped; }
  // A host service failed without saying why (kPlainFailure).
  constexpr bool plain_failure() const { return code_ == kPlainFailure; }
  constexpr int32_t code() const { return code_; }

 private:
  int32_t code_ = 0;
};

inline constexpr int32_t kReturnDone = 0;
inline constexpr int32_t kReturnError = 112;
inline constexpr int32_t kReturnNoMemory = 1016;
inline constexpr int32_t kReturnParserRegistration = 1012;

}  // namespace host

// Stop at the first failure and pass it up. The one stop idiom of the modules: a run's step
// stops the same way, since a stopped run is a failure of its own kind (kStopped).
#define VU_TRY(expr)                            \
  do {                                          \
    ::host::Status vu_status_ = (expr);         \
    if (vu_status_.failed()) return vu_status_; \
  } while (0)
