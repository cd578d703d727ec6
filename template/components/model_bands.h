// The bands of fit plots: "ModelBand" statements that the renderer fills with the limits it
// computes for a fit line, the confidence limits of the mean and the prediction limits of
// single values. Both procedures write them with their own option numbers; the prediction
// band is written here whole, the confidence band by the fit core from the same pieces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/abi.h"
#include "host/messages.h"
#include "host/status.h"
#include "template/graph_state.h"
#include "template/plot/option_rows.h"

class TemplateOut;

// A catalogue word cut to the room of a label piece (host::kWordCapacity), without trailing
// blanks.
std::string label_word(host::CatalogueWord word);

// The options of one band's outline and fill. From `base` on: the line style element, its
// colour, its thickness, its pattern, the fill style element and the fill colour.
struct BandSlots {
  int32_t style;  // one style element for both the outline and the fill
  int32_t base;
  int32_t thickness_unit;
  int32_t fill_transparency;
};

// The OUTLINE, NOOUTLINE, FILL and NOFILL flags inside a band's attribute option.
struct BandDisplayFlags {
  int outline;
  int no_outline;
  int fill;
  int no_fill;
};

// " fillattrs=" and " outlineattrs=" of a band; true when anything was written.
bool tpl_write_outline_fill_attrs(TemplateOut& out, const StatementOptions& options, const BandSlots& slots);

// Where a fit's plots take their default style elements from, by the cycling mode.
enum class FitStyle : uint8_t { none, fit, data };
FitStyle fit_style_of(CyclingMode cycling_mode);
// "GraphData%d" of the run's style index.
std::string graph_data_style(const GraphState& state);
// "GraphFit" for the first fit, "GraphFit2" after it; the same for "GraphConfidence".
std::string numbered_style(const GraphState& state, std::string_view base);

// The owner of a band's or fit's legend entry: the fit's name, or "<Empty>" without one.
inline constexpr std::string_view kEmptyLegendEntry = "<Empty>";
inline constexpr std::string_view kGroupLegendEntry = "<Group>";
// Makes "MODELBAND" unique for the run, registers it under `owner` and writes its
// " Name=" and " LegendLabel=".
host::Status tpl_write_band_legend(TemplateOut& out, GraphState& state, std::string_view owner,
                                   std::string_view label);

struct PredictionBandTable {
  BandSlots slots;
  BandDisplayFlags display;
  int x2axis_flag;  // -1 when the procedure has none
  int y2axis_flag;
  int no_legend_flag;
  int32_t group;                         // GROUP=: without it a band takes a default outline
  int32_t label_text;                    // CLI="text": the band's legend label
  host::CatalogueWord word;              // appended to the label: the name of prediction limits
  host::MessageRef<> nothing_drawn;      // NOOUTLINE with NOFILL
  std::string_view statement_end = ";";  // what closes the band statement
};

// A band's 8-character entry name, by which the fit line refers to it. Fails when the name
// could not be kept: the next band could get the same one.
host::Status tpl_make_band_entry_name(std::string& entry_name);

// Writes the "ModelBand" of a fit's prediction limits. `label` holds the confidence level
// ("95% ") and gets the word appended; `entry_name` receives the band's 8-character name that
// the fit line refers to; `owner` is the fit's name, empty when it has none. Only a failing
// host call fails.
host::Status tpl_write_prediction_band(GraphState& state, const StatementOptions& options, TemplateOut& out,
                                       std::string& label, std::string& entry_name, std::string_view owner,
                                       const PredictionBandTable& table);
