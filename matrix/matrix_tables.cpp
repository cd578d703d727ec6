#include "matrix/matrix_tables.h"

namespace {

constexpr SummaryStepTable kSummaryStep{
    .label_set = 860,
    .stat_labels = {56, 57, 2, 80, 86},
    .percent_label = 81,
    .frequency_label = 2,
    .upper_label = 93,
    .lower_label = 94,
    .limits_on_stacked_bars = {860, 26},
    .alpha_differs = {860, 51},
    .freq_with_several_plots = {860, 58},
    .weight_with_several_plots = {860, 59},
    .group_percent_without_group = {860, 83},
    .panel_cells = true,
    .by_percent_without_by = host::MessageRef<>{860, 82},
};

constexpr ReadBackTable kReadBack{
    .output_name = "VUMatrix",
    .procedure_label = "The VUMatrix Procedure",
    .no_histogram_data = {860, 9},
    .no_rendered_rows = {860, 44},
};

}  // namespace

const SummaryStepTable& matrix_summary_step_table() { return kSummaryStep; }
const ReadBackTable& matrix_readback_table() { return kReadBack; }
