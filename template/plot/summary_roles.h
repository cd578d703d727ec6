// Summary roles: a summarized chart draws a column that the summary step computes, not
// its response variable. The role names that column ("_Mean1_weight_").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/messages.h"
#include "template/data/summary_entries.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"
#include "template/plot/plot_kind.h"
#include "template/plot/role_writer.h"

class TemplateOut;

// A WEIGHT= or FREQ= variable of the summarized charts, which the summary step applies to
// all of them: the first chart that names one fixes it; a later chart that names another
// one is told (`differs`) and the first stays.
struct RunVariable {
  uint32_t GraphState::*field;
  host::MessageRef<> differs;
};
void tpl_fix_run_variable(GraphState& state, const RunVariable& run, int32_t variable);

// Whether every statistic the summarized charts asked for (the state's summary statistics)
// is a frequency, so that their response shows whole numbers; true when none was asked for.
host::Status tpl_only_frequencies(GraphState& state, bool& only);

// The role that names a summary column: " X=" of a horizontal dot chart and of the limit
// overlay, " VALUE=" of an axis table, " Y=" otherwise.
enum class SummaryRole { x, y, value };

// The summary role of a caller's keyword: " X=" for DOT and the horizontal limit overlay
// ("HLIMIT"), " VALUE=" for the procedure's two axis-table keywords, " Y=" otherwise.
SummaryRole summary_role_of(std::string_view keyword, std::string_view axis_table,
                            std::string_view axis_table2);

// Writes the role and the summary column of `stat`, `ordinal` and the response's name;
// registers the response like a role variable and records a time axis. The summary entry
// itself (with its SummaryPlotKind) is appended by the caller through
// summary_append_entry. Returns Status(), or Status::user_error() after message (854, 6) for
// a character response (nothing written), which names RESPONSE= or, for an axis table, the
// statement of `keyword`; a variable the input cannot describe is a host failure.
host::Status tpl_write_summary_role(TemplateOut& out, int32_t response, GraphState& state, SummaryRole role,
                                    std::string_view keyword, int32_t stat, int32_t ordinal,
                                    const RoleWriterTable& table);

// The options a procedure's summarized charts make their summary entries of.
struct SummaryPlanTable {
  const PlotKindRow* (*plot_kind)(const StatementNode* statement);
  int32_t slot_count;            // of a plot statement's option block
  int32_t response_option;       // RESPONSE=
  int32_t stat_option;           // STAT=
  int32_t colorresponse_option;  // COLORRESPONSE=
  int32_t colorstat_option;      // COLORSTAT= of the summarized charts
};

// The table over a procedure's generated names of its plot statements (`Plot`) and of the
// summarized bars (`Bar`, whose STAT= and COLORSTAT= the other summarized charts share), with
// its lookup of a statement's plot-kind row.
template <class Plot, class Bar>
constexpr SummaryPlanTable tpl_summary_plan_table(const PlotKindRow* (*plot_kind)(const StatementNode*)) {
  return {.plot_kind = plot_kind,
          .slot_count = Plot::slot_count,
          .response_option = Plot::slot::y,
          .stat_option = Bar::slot::stat,
          .colorresponse_option = Plot::slot::colorresponse,
          .colorstat_option = Bar::slot::colorstat};
}

// Plans, from the statements `first` on, the summary columns of the variables that the
// summarized charts summarize (each chart's response, then its colour response) with the
// positions the plot writers give their entries, into the state's summary plan. A label,
// tip or statistic table then names such a column whether the chart that summarizes the
// variable stands before or after it.
void tpl_plan_summary_columns(const StatementNode* first, GraphState& state, const SummaryPlanTable& table);

// The summary column of `variable`: that of the first chart in statement order that
// summarizes it, or empty when no chart does. The summary table holds such a variable under
// that column, so a label or tip that shows the variable names it. Returns Status(), or a host
// failure (a variable the input cannot describe among them).
host::Status tpl_summary_column_of(GraphState& state, int32_t variable, std::string& column);

// Limits are not drawn on bars stacked by a group: a summarized bar chart with a GROUP= of
// its own that GROUPDISPLAY= does not cluster. The plot writer decides (and tells the user),
// so that the limit roles it writes and the limit columns the summary step makes agree.
struct StackedBarSlots {
  int32_t group;          // GROUP=
  int32_t group_display;  // GROUPDISPLAY=
  int32_t cluster;        // its CLUSTER code
};
bool tpl_limits_on_stacked_bars(const StatementOptions& options, int32_t summary_kind,
                                const StackedBarSlots& slots);
