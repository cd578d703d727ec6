/*
 * Keeps the lists that describe each summarized entry and builds the column names for its
 * statistic and limits. An entry is spread over six parallel lists, and its 1-based position, the
 * ordinal, links them. A writer that wants limits first gets a block from summary_new_limit_spec,
 * fills it, and passes it in the entry to summary_append_entry, which stores its address.
 */
#include "template/data/summary_entries.h"

#include <array>
#include <cstring>

#include "host/pool.h"
#include "template/template_status.h"

namespace {

// stat_row picks rows 0 and 2 by position for its fallbacks, so Sum and Frequency must keep their
// places.
constexpr std::array<StatRow, 5> kStatRows{{
    {kStatSum, "Sum", &StatisticWords::sum},
    {kStatMean, "Mean", &StatisticWords::mean},
    {kStatFrequency, "Frequency", &StatisticWords::frequency},
    {kStatPercent, "Percent", &StatisticWords::percent, true},
    {kStatMedian, "Median", &StatisticWords::median, false, true},
}};

host::Status ensure_list(host::List& list) {
  if (list) return {};
  return host::List::create(list);
}

host::Status add_int(host::List& list, int32_t value) { return list.add(host::Value::int32(value)); }

// Stores the pointer's bytes, not the block, so the block must outlive its use through the list. A
// null pointer is stored like any other.
host::Status add_address(host::List& list, const void* address) {
  ObjArg record{};
  record.kind = kArgRecord;
  static_assert(sizeof(record.value) >= sizeof(address));
  std::memcpy(&record.value, &address, sizeof address);
  return list.add(host::Value(record));
}

}  // namespace

const StatRow& stat_row(int32_t stat) {
  if (stat == kStatNone) return kStatRows[0];
  // Colour codes are mapped first: 14 becomes 4 and finds the Percent row, while 99 matches
  // nothing and falls back to Frequency.
  const int32_t plain = plain_statistic(stat);
  for (const StatRow& row : kStatRows)
    if (row.stat == plain) return row;
  return kStatRows[2];
}

std::string_view stat_column_word(int32_t stat) { return stat_row(stat).word; }

std::string summary_column_name(int32_t stat, int32_t ordinal, std::string_view response_name) {
  const std::string_view word = stat_column_word(stat);
  // The longest word, Frequency, leaves 18 characters for the response name. Statistic 2, ordinal
  // 3 and Height give _Mean3_Height_. The full name is at most 30 characters plus the ordinal's
  // digits.
  const size_t budget = kSummaryColumnNameBudget - word.size();
  std::string name = "_";
  name.append(word);
  name.append(std::to_string(ordinal));
  name.append("_");
  name.append(response_name.substr(0, budget));
  name.append("_");
  return name;
}

std::string limit_upper_column(int32_t limit_index) {
  return "_ERRORUPPER" + std::to_string(limit_index) + "_";
}
std::string limit_lower_column(int32_t limit_index) {
  return "_ERRORLOWER" + std::to_string(limit_index) + "_";
}

host::Status summary_new_limit_spec(GraphState& state, LimitSpec*& out) {
  out = nullptr;
  // The list must exist first, because the block is taken from its pool.
  VU_TRY(ensure_list(state.summary_limits));
  MemPool* pool = state.summary_limits.get()->pool;
  void* block = util_pool_alloc_flags(pool, sizeof(LimitSpec), pool_flags::kGeneral2);
  if (block == nullptr) return host::Status(kStatusOutOfMemory);
  std::memset(block, 0, sizeof(LimitSpec));
  out = static_cast<LimitSpec*>(block);
  return {};
}

host::Status summary_append_entry(GraphState& state, const SummaryEntry& entry, int32_t& ordinal) {
  ordinal = 0;
  host::List* lists[] = {&state.summary_responses, &state.summary_axes,   &state.summary_kinds,
                         &state.summary_stats,     &state.summary_limits, &state.summary_label_flags};
  // All six lists are created before any value is added, so a failed creation leaves no partial
  // entry.
  for (host::List* list : lists) VU_TRY(ensure_list(*list));
  VU_TRY(add_int(state.summary_responses, entry.response));
  VU_TRY(add_int(state.summary_axes, entry.response_axis));
  VU_TRY(add_int(state.summary_kinds, entry.plot_kind));
  VU_TRY(add_int(state.summary_stats, entry.stat));
  // Entries without limits add a null address, which keeps the positions aligned.
  VU_TRY(add_address(state.summary_limits, entry.limits));
  VU_TRY(add_int(state.summary_label_flags, entry.label_flag));
  return summary_entry_count(state, ordinal);
}

host::Status summary_entry_count(GraphState& state, int32_t& count) {
  count = 0;
  // No list yet means no entries, and none is created just to count.
  if (!state.summary_responses) return {};
  return state.summary_responses.count(count);
}
