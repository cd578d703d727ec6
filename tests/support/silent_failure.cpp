/*
 * Records the distinct notes and warnings of a clean run, then judges a later run by whether it
 * adds a new one or draws the same template.
 */
#include "tests/support/silent_failure.h"

#include <algorithm>

namespace vutest {
namespace {

bool is_said(const emu::MessageRecord& message) {
  return message.text.starts_with("NOTE:") || message.text.starts_with("WARNING:");
}

}  // namespace

CleanStep clean_step(const std::string& template_text, const std::vector<emu::MessageRecord>& messages) {
  CleanStep clean{template_text, {}};
  for (const emu::MessageRecord& message : messages)
    if (is_said(message)) clean.said.insert(message.text);
  return clean;
}

bool passed_over(const CleanStep& clean, const std::string& template_text,
                 const std::vector<emu::MessageRecord>& messages) {
  const bool told = std::any_of(messages.begin(), messages.end(), [&](const emu::MessageRecord& message) {
    return is_said(message) && !clean.said.contains(message.text);
  });
  // Both conditions must hold: a new note excuses a different template, and an unchanged template
  // needs no note.
  return !told && template_text != clean.template_text;
}

}  // namespace vutest
