// The summary engine's definition calls (tables, classes, analyses, statistic requests,
// carried variables) and the handles they give out.
#include "emu/stats/summary.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace emu {
namespace {

// Collects what a summary run is to compute in vectors of tables, classes, analyses and carried
// variables, and hands out integer handles that name the entries by position. Each definition call
// first refuses to act once prepare has set prepared_, then checks its arguments and turns handles
// back into positions, throwing StatsError when one does not fit. Tables hold positions rather
// than copies, so a request or option given to an analysis or class after it joined a table still
// counts. The vectors here only grow, which keeps the handles given out valid.
enum class HandleKind : std::int64_t { Table = 1, Class, Analysis, Median, Variable, Carried };

constexpr int kKindShift = 40;
constexpr int kOwnerShift = 20;
// Masks one 20-bit field: the position plus one sits in bits 0 to 19, the owner in bits 20 to 39,
// and the kind from bit 40 up.
constexpr std::int64_t kFieldMask = (std::int64_t{1} << kOwnerShift) - 1;

// Packs the three fields into one number. The first class gives 2 * 2^40 + 1 = 2199023255553; the
// second variable of the analysis at position 3 has kind 5, owner 3 and low field 2.
SummaryHandle make_handle(HandleKind kind, std::size_t index, std::size_t owner = 0) {
  return (static_cast<std::int64_t>(kind) << kKindShift) | (static_cast<std::int64_t>(owner) << kOwnerShift) |
         static_cast<std::int64_t>(index + 1);
}

// Undoes make_handle for one expected kind. All bits from 40 up are compared, so zero, a negative
// number or a handle of another kind gives nullopt. The position is not checked against any vector
// here; the callers do that.
std::optional<std::size_t> handle_index(SummaryHandle handle, HandleKind kind) {
  if ((handle >> kKindShift) != static_cast<std::int64_t>(kind)) return std::nullopt;
  const std::int64_t field = handle & kFieldMask;
  // Positions are stored plus one, so a zero field names no entry, and field - 1 below cannot wrap
  // around.
  if (field == 0) return std::nullopt;
  return static_cast<std::size_t>(field - 1);
}

// The owner is stored without the plus one, so 0 is both the first analysis and the default of
// handles that have no owner. It means something only for the Variable kind.
std::size_t handle_owner(SummaryHandle handle) {
  return static_cast<std::size_t>((handle >> kOwnerShift) & kFieldMask);
}

std::string handle_text(SummaryHandle handle) { return std::to_string(handle); }

// The codes request_stat accepts. Median is absent, so it can be asked for only through
// request_median_stat.
constexpr StatCode kKnownStats[] = {
    StatCode::Count,
    StatCode::Sum,
    StatCode::Mean,
    StatCode::StdDev,
    StatCode::StdErr,
    StatCode::UpperClm,
    StatCode::LowerClm,
    StatCode::LowerClmOneSided,
    StatCode::UpperClmOneSided,
};

}  // namespace

void SummaryEngine::require_defining(const char* method) const {
  if (prepared_) throw StatsError(std::string(method) + ": requests are closed by prepare");
}

std::size_t SummaryEngine::table_index(SummaryHandle handle) const {
  const auto index = handle_index(handle, HandleKind::Table);
  if (!index || *index >= tables_.size())
    throw StatsError("unknown summary table handle " + handle_text(handle));
  return *index;
}

std::size_t SummaryEngine::class_index(SummaryHandle handle) const {
  const auto index = handle_index(handle, HandleKind::Class);
  if (!index || *index >= classes_.size())
    throw StatsError("unknown summary class handle " + handle_text(handle));
  return *index;
}

// Medians and other analyses share analyses_ and its numbering: an analysis made first gets
// position 0 and a median made next gets position 1. Only the kind in the handle keeps one from
// being used as the other.
std::size_t SummaryEngine::analysis_index(SummaryHandle handle, bool median) const {
  const auto index = handle_index(handle, median ? HandleKind::Median : HandleKind::Analysis);
  if (!index || *index >= analyses_.size()) {
    throw StatsError(std::string("unknown summary ") + (median ? "median" : "analysis") + " handle " +
                     handle_text(handle));
  }
  return *index;
}

std::size_t SummaryEngine::analysis_variable_index(SummaryHandle analysis, SummaryHandle variable_handle,
                                                   bool median) const {
  const std::size_t owner = analysis_index(analysis, median);
  const auto index = handle_index(variable_handle, HandleKind::Variable);
  // Variable positions restart at 0 in each analysis, so the owner must match as well; otherwise
  // the first variable of one analysis would pass for the first of another.
  if (!index || handle_owner(variable_handle) != owner || *index >= analyses_[owner].variables.size()) {
    throw StatsError("summary variable handle " + handle_text(variable_handle) +
                     " does not belong to analysis " + handle_text(analysis));
  }
  return *index;
}

std::size_t SummaryEngine::carry_index(SummaryHandle handle) const {
  const auto index = handle_index(handle, HandleKind::Carried);
  if (!index || *index >= carried_.size())
    throw StatsError("unknown carried-variable handle " + handle_text(handle));
  return *index;
}

// Zero is accepted and means no frequency variable, each row then counting once. Whether the
// number exists in the input and is numeric is checked by run, when the rows are known.
void SummaryEngine::set_frequency_variable(int variable) {
  require_defining("set_frequency_variable");
  if (variable < 0) throw StatsError("invalid FREQ variable number " + std::to_string(variable));
  frequency_variable_ = variable;
}

// Zero means no weights, each usable row then weighing 1. In the run, a row with a missing or
// negative weight still counts in its class combination's frequency but adds nothing to the
// statistics.
void SummaryEngine::set_weight_variable(int variable) {
  require_defining("set_weight_variable");
  if (variable < 0) throw StatsError("invalid WEIGHT variable number " + std::to_string(variable));
  weight_variable_ = variable;
}

SummaryHandle SummaryEngine::new_table() {
  require_defining("summary_new_table");
  tables_.emplace_back();
  return make_handle(HandleKind::Table, tables_.size() - 1);
}

SummaryHandle SummaryEngine::add_class(int variable, int order_code, bool include_missing) {
  require_defining("summary_add_class");
  if (variable < 1)
    throw StatsError("summary_add_class: invalid variable number " + std::to_string(variable));
  // Checked before the cast, so that ClassOrder holds one of the three codes. The run sorts levels
  // for Formatted and Unformatted and otherwise leaves them in the order of their first rows.
  if (order_code < 1 || order_code > 3) {
    throw StatsError("summary_add_class: class order code " + std::to_string(order_code) +
                     " is not 1, 2 or 3");
  }
  // Without an offset the class still splits the rows, but its value is not written to the result
  // row until class_option gives it a place.
  classes_.push_back({variable, static_cast<ClassOrder>(order_code), include_missing, std::nullopt});
  return make_handle(HandleKind::Class, classes_.size() - 1);
}

void SummaryEngine::class_option(SummaryHandle class_handle, std::size_t offset) {
  require_defining("summary_class_option");
  classes_[class_index(class_handle)].offset = offset;
}

// The order of these calls is the sort order of the result rows: the class added first is compared
// first, later ones only break ties.
void SummaryEngine::table_add_class(SummaryHandle table, SummaryHandle class_handle) {
  require_defining("summary_table_add_class");
  tables_[table_index(table)].classes.push_back(class_index(class_handle));
}

SummaryHandle SummaryEngine::new_analysis() {
  require_defining("summary_new_analysis");
  analyses_.push_back({});
  return make_handle(HandleKind::Analysis, analyses_.size() - 1);
}

SummaryHandle SummaryEngine::new_median() {
  require_defining("summary_new_median");
  AnalysisSpec median;
  // The flag makes the run keep every sample of these variables and leave them out of the squares
  // pass.
  median.is_median = true;
  analyses_.push_back(std::move(median));
  return make_handle(HandleKind::Median, analyses_.size() - 1);
}

// Variable 0 is allowed and stands for no variable: a count request on it yields the frequency,
// other statistics are missing. Adding the same variable twice gives two handles, each with its
// own sums.
SummaryHandle SummaryEngine::set_analysis(SummaryHandle analysis, int variable) {
  require_defining("summary_set_analysis");
  if (variable < 0)
    throw StatsError("summary_set_analysis: invalid variable number " + std::to_string(variable));
  const std::size_t owner = analysis_index(analysis, false);
  analyses_[owner].variables.push_back(variable);
  return make_handle(HandleKind::Variable, analyses_[owner].variables.size() - 1, owner);
}

SummaryHandle SummaryEngine::set_median(SummaryHandle median, int variable) {
  require_defining("summary_set_median");
  if (variable < 0)
    throw StatsError("summary_set_median: invalid variable number " + std::to_string(variable));
  const std::size_t owner = analysis_index(median, true);
  analyses_[owner].variables.push_back(variable);
  return make_handle(HandleKind::Variable, analyses_[owner].variables.size() - 1, owner);
}

void SummaryEngine::set_alpha(SummaryHandle analysis, double alpha) {
  require_defining("summary_set_alpha");
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(alpha > 0 && alpha < 1)) {
    throw StatsError("summary_set_alpha: alpha " + std::to_string(alpha) + " is not between 0 and 1");
  }
  analyses_[analysis_index(analysis, false)].alpha = alpha;
}

void SummaryEngine::request_stat(SummaryHandle analysis, int code, SummaryHandle variable_handle,
                                 std::size_t offset) {
  require_defining("summary_request_stat");
  const auto known = std::find(std::begin(kKnownStats), std::end(kKnownStats), static_cast<StatCode>(code));
  if (known == std::end(kKnownStats)) {
    throw StatsError("summary_request_stat: unknown statistic code " + std::to_string(code));
  }
  const std::size_t variable = analysis_variable_index(analysis, variable_handle, false);
  // The place in this list is also the statistic's place in each result row's values, so the order
  // of requests must stay as it is between run and writing.
  analyses_[analysis_index(analysis, false)].requests.push_back({*known, variable, offset});
}

void SummaryEngine::request_median_stat(SummaryHandle median, int code, SummaryHandle variable_handle,
                                        std::size_t offset) {
  require_defining("summary_request_median_stat");
  if (code != static_cast<int>(StatCode::Median)) {
    throw StatsError("summary_request_median_stat: statistic code " + std::to_string(code) +
                     " is not the median (35)");
  }
  const std::size_t variable = analysis_variable_index(median, variable_handle, true);
  analyses_[analysis_index(median, true)].requests.push_back({StatCode::Median, variable, offset});
}

void SummaryEngine::table_add_analysis(SummaryHandle table, SummaryHandle analysis) {
  require_defining("summary_table_add_analysis");
  tables_[table_index(table)].analyses.push_back(analysis_index(analysis, false));
}

void SummaryEngine::table_add_median(SummaryHandle table, SummaryHandle median) {
  require_defining("summary_table_add_median");
  tables_[table_index(table)].analyses.push_back(analysis_index(median, true));
}

void SummaryEngine::new_carry_group(int group) {
  require_defining("summary_new_carry_group");
  if (group < 1) throw StatsError("summary_new_carry_group: invalid group " + std::to_string(group));
  // Creating a group again is harmless: the number is kept once.
  if (std::find(carry_groups_.begin(), carry_groups_.end(), group) == carry_groups_.end()) {
    carry_groups_.push_back(group);
  }
}

SummaryHandle SummaryEngine::add_carry_var(int group, int variable) {
  require_defining("summary_add_carry_var");
  if (std::find(carry_groups_.begin(), carry_groups_.end(), group) == carry_groups_.end()) {
    throw StatsError("summary_add_carry_var: carry group " + std::to_string(group) + " was not created");
  }
  if (variable < 1)
    throw StatsError("summary_add_carry_var: invalid variable number " + std::to_string(variable));
  carried_.push_back({group, variable, std::nullopt});
  return make_handle(HandleKind::Carried, carried_.size() - 1);
}

// Gives a carried variable its place in the result row. The group must be the one the variable was
// added under, and a later call replaces the offset.
void SummaryEngine::set_carry_var(int group, SummaryHandle carried, int which, std::size_t offset) {
  require_defining("summary_set_carry_var");
  CarrySpec& carry_spec = carried_[carry_index(carried)];
  if (carry_spec.group != group) {
    throw StatsError("summary_set_carry_var: handle " + handle_text(carried) + " is not in carry group " +
                     std::to_string(group));
  }
  if (which != 1) throw StatsError("summary_set_carry_var: unknown value kind " + std::to_string(which));
  carry_spec.offset = offset;
}

void SummaryEngine::table_option(SummaryHandle table, int option) {
  require_defining("summary_table_option");
  if (option != 1) throw StatsError("summary_table_option: unknown option " + std::to_string(option));
  // Turns on carrying for the whole table: its rows then take the values of all carried variables,
  // whatever their group, from the first row of each class combination.
  tables_[table_index(table)].carry = true;
}

void SummaryEngine::table_flag(SummaryHandle table, int flag) {
  require_defining("summary_table_flag");
  tables_[table_index(table)].flag = flag;
}

// True when a weight variable is set and some table reaches a request on a real variable. Requests
// on variable 0 do not count, since they use only the frequency, and neither do analyses that no
// table holds.
bool SummaryEngine::weighs() const {
  if (weight_variable_ == 0) return false;
  for (const TableSpec& table : tables_)
    for (const std::size_t a : table.analyses)
      for (const StatRequest& request : analyses_[a].requests)
        if (analyses_[a].variables[request.variable_index] != 0) return true;
  return false;
}

// Closes the definition for good, as nothing here clears the flag. A second call throws, and run
// refuses to start before the first.
void SummaryEngine::prepare() {
  require_defining("summary_prepare");
  prepared_ = true;
}

}  // namespace emu
