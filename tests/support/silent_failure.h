// The rule by which a step that met a failed host call may still end with return code 0:
// it says what it did instead (a NOTE or WARNING that the clean run does not give), or it
// draws what the clean run draws.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "emulator/core/host.h"

namespace vutest {

// What a clean run of the step gave: its template and its notes and warnings.
struct CleanStep {
  std::string template_text;
  std::set<std::string> said;
};

CleanStep clean_step(const std::string& template_text, const std::vector<emu::MessageRecord>& messages);

// True when a step that ended with 0 after the failure passed it over without a word and
// drew something else than the clean run.
bool passed_over(const CleanStep& clean, const std::string& template_text,
                 const std::vector<emu::MessageRecord>& messages);

}  // namespace vutest
