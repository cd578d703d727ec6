// What FREQ= and WEIGHT= do to the rows of a step, told once per step and variable: however
// many summaries, plots and renders apply a variable, the user reads one count of the rows it
// leaves out, and why, over the data set the procedure reads.
#include <string>

#include "data/data_set.h"
#include "emu/stats/computed.h"
#include "render/arguments.h"
#include "render/data_access.h"
#include "render/render_internal.h"
#include "text/upper.h"

namespace emu::render {
namespace {

// "2 below 1, 1 missing": the counts that are not 0, each with its cause.
std::string causes(std::initializer_list<std::pair<std::uint64_t, const char*>> parts) {
  std::string text;
  for (const auto& [count, cause] : parts) {
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + cause;
  }
  return text;
}

// Every value the rule applies to: the step's data set's column when it holds the variable
// as numbers, else the values where it is read.
template <class Tally>
Tally tally_of(const std::string& variable, const ValuesAtHand& at_hand) {
  Tally tally;
  const DataAccess& access = data_access();
  const std::shared_ptr<const DataSet> input = access.step_input ? access.step_input() : nullptr;
  const std::size_t number = input ? input->find_variable(variable) : 0;
  if (number != 0 && input->variable(number).is_numeric()) {
    for (std::uint64_t row = 0; row < input->row_count(); ++row) tally.add(input->number(row, number));
  } else {
    for (const double value : at_hand()) tally.add(value);
  }
  return tally;
}

}  // namespace

void tell_row_weights(RowWeightRole role, const std::string& variable, const ValuesAtHand& at_hand) {
  const bool frequency = role == RowWeightRole::frequency;
  if (variable.empty() ||
      !first_time_in_step(std::string(frequency ? "FREQ\n" : "WEIGHT\n") + upper(variable)))
    return;
  if (frequency) {
    const FrequencyTally tally = tally_of<FrequencyTally>(variable, at_hand);
    const std::string rows = std::to_string(tally.rows);
    const std::string why = causes({{tally.below_one, "below 1"}, {tally.missing, "missing"}});
    if (tally.left_out() != 0 && tally.fractional != 0)
      issue(kMessageFrequencyLeavesOutAndCuts,
            {variable, std::to_string(tally.left_out()), rows, why, std::to_string(tally.fractional)});
    else if (tally.left_out() != 0)
      issue(kMessageFrequencyLeavesOut, {variable, std::to_string(tally.left_out()), rows, why});
    else if (tally.fractional != 0)
      issue(kMessageFrequencyCuts, {variable, std::to_string(tally.fractional), rows});
    return;
  }
  const WeightTally tally = tally_of<WeightTally>(variable, at_hand);
  const std::string rows = std::to_string(tally.rows);
  const std::string why = causes({{tally.negative, "negative"}, {tally.missing, "missing"}});
  if (tally.left_out() != 0 && tally.zero != 0)
    issue(kMessageWeightLeavesOutAndZero,
          {variable, std::to_string(tally.left_out()), rows, why, std::to_string(tally.zero)});
  else if (tally.left_out() != 0)
    issue(kMessageWeightLeavesOut, {variable, std::to_string(tally.left_out()), rows, why});
  else if (tally.zero != 0)
    issue(kMessageWeightZero, {variable, std::to_string(tally.zero), rows});
}

}  // namespace emu::render
