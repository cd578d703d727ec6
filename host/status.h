// Results follow the host's convention: 0 or positive success, negative host status,
// 1 after a user error that a message has already reported.
#pragma once

#include <cstdint>

namespace host {

class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  constexpr Status(int32_t code) : code_(code) {}  // NOLINT: host statuses convert implicitly
  constexpr bool ok() const { return code_ == 0; }
  constexpr bool failed() const { return code_ != 0; }
  constexpr int32_t code() const { return code_; }

 private:
  int32_t code_ = 0;
};

inline constexpr int32_t kUserError = 1;

// The result a writer returns for a failed step: a host failure is passed up as its
// negative status, anything else counts as a user error already reported.
constexpr int32_t failure_result(Status status) { return status.code() < 0 ? status.code() : kUserError; }

inline constexpr int32_t kReturnDone = 0;
inline constexpr int32_t kReturnError = 112;
inline constexpr int32_t kReturnNoMemory = 1016;
inline constexpr int32_t kReturnParserRegistration = 1012;

}  // namespace host

// In a writer that returns an int result: stop at the first failure, a host failure as its
// status and anything else as a reported user error.
#define VU_TRY_RESULT(expr)                                             \
  do {                                                                  \
    ::host::Status vu_status_ = (expr);                                 \
    if (vu_status_.failed()) return ::host::failure_result(vu_status_); \
  } while (0)

// Stop at the first failure and pass it up.
#define VU_TRY(expr)                            \
  do {                                          \
    ::host::Status vu_status_ = (expr);         \
    if (vu_status_.failed()) return vu_status_; \
  } while (0)
