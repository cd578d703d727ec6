// Cases of one fit statement (LOESS, REG, PBSPLINE) written alone, for both procedures' fit
// writers, and the escapes their quoted labels hold.
#pragma once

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

}  // namespace vutest
