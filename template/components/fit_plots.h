// Fit plots: a LOESS, REG or PBSPLINE statement becomes up to four template statements, the
// prediction band, the confidence band, a ScatterPlot of the data and the fit line. The
// renderer computes the curve and its limits; the template only names them, so the bands get
// generated names and the fit line refers to them. Both procedures write fits through this
// core with a table of their option numbers, flags, catalogue words and messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/abi_parse.h"
#include "host/messages.h"
#include "host/object_handles.h"
#include "host/status.h"
#include "template/components/curve_labels.h"
#include "template/components/model_bands.h"
#include "template/graph_state.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/group_attribute_maps.h"
#include "template/plot/line_styles.h"
#include "template/plot/option_rows.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_names.h"

// The option slots of a fit statement.
struct FitSlots {
  int32_t count;  // slots of the statement's option block
  int32_t x;
  int32_t y;
  int32_t name;
  int32_t legend_label;
  int32_t group;
  int32_t attr_id;
  int32_t data_label;   // DATALABEL=variable
  int32_t curve_label;  // CURVELABEL="text"
  int32_t transparency;
  int32_t alpha;
  int32_t degree;
  int32_t smooth;
  int32_t weight;
  int32_t reweight;
  int32_t interpolation;
  int32_t linear_interpolation;  // its LINEAR (any other code is cubic)
  int32_t max_points;
  int32_t freq;
  int32_t knots;
  int32_t clm_text;  // CLM="text": the confidence band's legend label
  int32_t clm_transparency;
  int32_t data_label_position;
  int32_t tip;  // the tip variables
  int32_t tip_format;
  int32_t tip_label;
  int32_t tip_label_kinds;   // per label: quoted text or name
  int32_t tip_label_quoted;  // the kind of a quoted label
};

// The flags of a fit statement, in the statement copy of the run record.
struct FitFlags {
  int data_label;
  int curve_label;
  int clm;
  int cli;
  int x2axis;
  int y2axis;
  int no_markers;
  int no_legend_fit;
  int no_legend_clm;
  int no_legend_cli;
  int filled_outlined_markers;
  int jitter;
  int cli_no_outline;  // a prediction band so filled is written before the confidence band
  int cli_fill;
};

// Catalogue words of the band and fit labels.
struct FitWords {
  host::CatalogueWord confidence;
  host::CatalogueWord loess;
  host::CatalogueWord regression;
  host::CatalogueWord pbspline;
  host::CatalogueWord smoothing;
};

// Issues the procedure's message that names the statement keyword.
using KeywordMessage = int32_t (*)(std::string_view keyword);

struct FitMessages {
  KeywordMessage other_group;                   // GROUP= of another variable than an earlier grouped fit
  host::MessageRef<> nothing_drawn;             // CLMATTRS=(NOOUTLINE NOFILL)
  host::MessageRef<> grouped_curve_label;       // CURVELABEL without a text on a grouped fit
  GroupAttrMessage unknown_id;                  // ATTRID= not in the DATTRMAP data set
  GroupAttrMessage other_map;                   // the group already uses another identifier
  host::MessageRef<std::string_view> tip_item;  // a tip format or label item of no use
  host::MessageRef<> split_label_position;      // split data labels without a position
  host::MessageRef<> sort_order_unknown;        // the input's sort order could not be read
};

// Where the procedures order or record a fit differently.
struct FitRules {
  // The fit line writes its group role right after its transparency, before its line
  // attributes; otherwise after its interpolation.
  bool group_before_line_attributes = false;
  // Data labels take their text attributes before their split and position options.
  bool data_label_attributes_first = false;
  // A grouped fit with markers colours every later group of the run through automatic maps.
  bool markers_share_group_maps = false;
  // The fit line records its Y variable here when no earlier plot did; null: not kept.
  uint32_t GraphState::*y_variable = nullptr;
  // What ends the confidence band, the markers and the fit line; the prediction band's own
  // table says what ends it.
  std::string_view statement_end = ";";
};

// What the procedure's generated names of the fit statements give, the same in both
// procedures: built by tpl_fit_grammar from them.
struct FitGrammar {
  FitSlots slots;
  FitFlags flags;
  BandSlots confidence;
  BandDisplayFlags confidence_display;
  // The fit line's attributes whose thickness falls back to the fit's own when the style
  // element is the run's GraphData default (`FitThicknessLine`).
  BundleSpec line_data;
  std::span<const EnumWord> data_label_positions;
};

struct FitPlotTable {
  FitGrammar grammar;
  int name_literals_mark;
  RoleWriter write_role;
  PredictionBandTable prediction;
  BundleSpec line;  // the fit line's attributes; `grammar.line_data` is the same bundle
  BundleSpec marker;
  BundleSpec marker_fill;
  BundleSpec marker_outline;
  BundleSpec data_label_attributes;
  CurveLabelTable curve_label;  // split, place and text attributes of the curve label
  FitWords words;
  FitMessages messages;
  FitRules rules;
};

// What a procedure's generated names of the fit statements give: `Plot` names the options
// of its plot statements, `Reg` those of REG, whose DATALABEL= and TIP= hold for all three
// fits (other statements number them apart). A procedure without secondary axes has no
// X2AXIS and Y2AXIS flags: -1.
template <class Plot>
constexpr int tpl_secondary_axis_flag(bool x) {
  using flag = typename Plot::flag;
  if constexpr (requires {
                  flag::x2axis;
                  flag::y2axis;
                }) {
    return x ? flag::x2axis : flag::y2axis;
  } else {
    return -1;
  }
}

template <class Plot, class Reg>
constexpr FitSlots tpl_fit_slots() {
  using slot = typename Plot::slot;
  return {.count = Plot::slot_count,
          .x = slot::x,
          .y = slot::y,
          .name = slot::name,
          .legend_label = slot::legendlabel,
          .group = slot::group,
          .attr_id = slot::attrid,
          .data_label = Reg::slot::datalabel,
          .curve_label = slot::curvelabel,
          .transparency = slot::transparency,
          .alpha = slot::alpha,
          .degree = slot::degree,
          .smooth = slot::smooth,
          .weight = slot::weight,
          .reweight = slot::reweight,
          .interpolation = slot::interpolation,
          .linear_interpolation = Plot::code::interpolation_linear,
          .max_points = slot::maxpoints,
          .freq = slot::freq,
          .knots = slot::nknots,
          .clm_text = slot::clm,
          .clm_transparency = slot::clmtransparency,
          .data_label_position = slot::datalabelpos,
          .tip = Reg::slot::tip,
          .tip_format = slot::tipformat,
          .tip_label = slot::tiplabel,
          .tip_label_kinds = slot::tiplabel_kinds,
          .tip_label_quoted = Plot::code::tiplabel_kinds_quoted};
}

template <class Plot>
constexpr FitFlags tpl_fit_flags() {
  using flag = typename Plot::flag;
  return {.data_label = flag::datalabel,
          .curve_label = flag::curvelabel,
          .clm = flag::clm,
          .cli = flag::cli,
          .x2axis = tpl_secondary_axis_flag<Plot>(true),
          .y2axis = tpl_secondary_axis_flag<Plot>(false),
          .no_markers = flag::nomarkers,
          .no_legend_fit = flag::nolegfit,
          .no_legend_clm = flag::nolegclm,
          .no_legend_cli = flag::nolegcli,
          .filled_outlined_markers = flag::filledoutlinedmarkers,
          .jitter = flag::jitter,
          .cli_no_outline = flag::cliattrs_nooutline,
          .cli_fill = flag::cliattrs_fill};
}

// The confidence band's style and fill options and its display flags.
template <class Plot>
constexpr BandSlots tpl_fit_confidence_slots() {
  using slot = typename Plot::slot;
  return {slot::clmattrs, slot::clmattrs_clmlineattrs, slot::clmattrs_clmlineattrs_thickness_unit,
          slot::clmattrs_clmfillattrs_transparency};
}
template <class Plot>
constexpr BandDisplayFlags tpl_fit_confidence_display() {
  using flag = typename Plot::flag;
  return {flag::clmattrs_outline, flag::clmattrs_nooutline, flag::clmattrs_fill, flag::clmattrs_nofill};
}

// The prediction band: its options over the names, with the procedure's catalogue word of
// prediction limits, its message of a band that draws nothing and what ends the statement.
template <class Plot>
constexpr PredictionBandTable tpl_fit_prediction_band(host::CatalogueWord word,
                                                      host::MessageRef<> nothing_drawn,
                                                      std::string_view statement_end) {
  using slot = typename Plot::slot;
  using flag = typename Plot::flag;
  return {.slots = {slot::cliattrs, slot::cliattrs_clilineattrs, slot::cliattrs_clilineattrs_thickness_unit,
                    slot::cliattrs_clifillattrs_transparency},
          .display = {flag::cliattrs_outline, flag::cliattrs_nooutline, flag::cliattrs_fill,
                      flag::cliattrs_nofill},
          .x2axis_flag = tpl_secondary_axis_flag<Plot>(true),
          .y2axis_flag = tpl_secondary_axis_flag<Plot>(false),
          .no_legend_flag = flag::nolegcli,
          .group = slot::group,
          .label_text = slot::cli,
          .word = word,
          .nothing_drawn = nothing_drawn,
          .statement_end = statement_end};
}

template <class Plot, class Reg>
constexpr FitGrammar tpl_fit_grammar() {
  return {.slots = tpl_fit_slots<Plot, Reg>(),
          .flags = tpl_fit_flags<Plot>(),
          .confidence = tpl_fit_confidence_slots<Plot>(),
          .confidence_display = tpl_fit_confidence_display<Plot>(),
          .line_data = FitThicknessLine<Plot>::attrs,
          .data_label_positions = keyword_words<typename Reg::keyword::datalabelpos, WordCase::camel>};
}

// Writes the statements of one fit statement into the plot section. `primary` marks the
// run's primary plot. Returns Status(), the first failure of a role (the statements written
// so far stay in the section), or a host failure.
host::Status tpl_write_fit_plot(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                                int32_t primary, const FitPlotTable& table);
