// The steps both drivers take alike once every statement is written: the titles and
// footnotes, the attribute maps and the annotation, and the percent settings of the
// summary. Each procedure gives its option numbers, message numbers and the few texts of
// its own in a table.
#pragma once

#include <span>
#include <string_view>

#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/data/summary_engine.h"
#include "template/procedure_run.h"

// A PCTLEVEL= code and the level of the percent totals it asks for.
struct PercentLevelCode {
  int32_t code;
  summary::PctLevel level;
};

struct CompletionTable {
  // Option slots and flags of the procedure statement.
  int proc_cycleattrs;
  int proc_pctlevel;
  int proc_pctndec;
  std::span<const PercentLevelCode> pct_levels;  // every code of PCTLEVEL=
  // The title line that shows the BY line in a BY run; each procedure declares the dynamic
  // variable under its own name.
  std::string_view by_line_title;
  // PCTNDEC= below 0; PCTNDEC= beyond what the percent format can show, with the decimals used.
  host::MessageRef<> negative_percent_decimals;
  host::MessageRef<int32_t> percent_decimals_cut;
};

// The table over a procedure's generated names of its procedure statement (`Proc`) and of its
// message set (`Msg`), with its codes of PCTLEVEL= and its BY-line title.
template <class Proc, class Msg>
constexpr CompletionTable tpl_completion_table(std::span<const PercentLevelCode> pct_levels,
                                               std::string_view by_line_title) {
  return {.proc_cycleattrs = Proc::flag::cycleattrs,
          .proc_pctlevel = Proc::slot::pctlevel,
          .proc_pctndec = Proc::slot::pctndec,
          .pct_levels = pct_levels,
          .by_line_title = by_line_title,
          .negative_percent_decimals = Msg::percent_decimals_negative,
          .percent_decimals_cut = Msg::percent_format_too_wide};
}

// TITLE and FOOTNOTE lines into their sections, the BY-line title among the titles in a BY run.
host::Status run_write_titles_and_footnotes(ProcedureRun& run, host::Stream& titles, host::Stream& footnotes,
                                            bool by_run, const CompletionTable& table);

// The discrete, range and group attribute maps and the annotation. A failing host call ends
// the run; maps and rows with user errors are only left out, after their messages.
host::Status run_write_maps_and_annotation(ProcedureRun& run, host::Stream& maps, host::Stream& annotation,
                                           const CompletionTable& table);

// PCTLEVEL= and PCTNDEC= into the run record for the summary step.
void run_set_percent_settings(ProcedureRun& run, const CompletionTable& table);
