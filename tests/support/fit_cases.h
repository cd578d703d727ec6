// Cases of one fit statement (LOESS, REG, PBSPLINE) written alone, for both procedures' fit
// writers, and the escapes their quoted labels hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/band_names.h"

namespace vutest {

// A quote and a percent sign as a quoted text of the template holds them.
inline const std::string kQuote = "(*ESC*){unicode '0022'x}";
inline const std::string kPercent = "(*ESC*){unicode '0025'x}";
// The confidence level in a band's legend label.
inline const std::string kLevel = "95" + kPercent + " ";

// The statement, the text written for it (bands read as B1, B2 ...) and the module
// messages it issues.
struct FitCase {
  std::string statement;
  std::string expected;
  std::vector<std::string> messages = {};
};

// What writing one fit statement alone gave: the text (bands read as B1, B2 ...), the module
// messages it issued and the writer's result.
struct FitWritten {
  std::string text;
  std::vector<std::string> messages;
  int32_t result = 0;
};

// The cases of a procedure's fit writer, each statement written alone in a run of its own.
class FitCaseRunner {
 protected:
  virtual ~FitCaseRunner() = default;
  // Writes the statement alone, in a run record of its own.
  virtual FitWritten write_alone(const std::string& statement) = 0;
  // Each case gives its text and messages, with result 0.
  void run_cases(std::span<const FitCase> cases) {
    for (const FitCase& c : cases) {
      SCOPED_TRACE(c.statement);
      const FitWritten written = write_alone(c.statement);
      EXPECT_EQ(written.text, c.expected);
      EXPECT_EQ(written.messages, c.messages);
      EXPECT_EQ(written.result, 0);
    }
  }
};

}  // namespace vutest
