/*
 * Turns one fit statement into template statements in a fixed order: the bands, the scatter of the
 * data, then the curve. FitWriter gathers the options, state and output in one FitWrite record
 * that the marker and group code also works on, so the attribute id and the Y name set at one step
 * are there for the next. Band names are made while the bands are written and quoted by the curve,
 * so the bands must come first. The run state carries the group variable, legend entries and style
 * index on to later statements.
 */
#include "template/components/fit_plots.h"

#include <cmath>
#include <string>

#include "host/dataset.h"
#include "host/genv.h"
#include "template/components/fit_plots_internal.h"
#include "template/text/unique_name.h"

namespace {

// Keywords are cut to these lengths: in messages, and as the base of generated names.
constexpr size_t kMessageKeyword = 8;
constexpr size_t kNameKeyword = 32;
constexpr std::string_view kDefaultLevel = "95% ";

// The fit line of each keyword, by the keyword's prefix.
struct FitKind {
  // Tested in table order, and the first prefix that fits wins.
  std::string_view prefix;
  std::string_view statement;
  // A pointer to member: the table fixes which word is used, while the word itself is looked up in
  // the words of the procedure's own table.
  host::CatalogueWord FitWords::*word;
  bool regression;
};
constexpr FitKind kFitKinds[] = {
    {"LOESS", "LoessPlot", &FitWords::loess, false},
    {"REG", "RegressionPlot", &FitWords::regression, true},
    {"PBSPLINE", "PBSplinePlot", &FitWords::pbspline, false},
};

// Returns null when no prefix fits. The curve code tests for that before it uses the statement
// name, the label word or the regression rule.
const FitKind* fit_kind_of(std::string_view keyword) {
  for (const FitKind& kind : kFitKinds)
    if (keyword_begins(keyword, kind.prefix)) return &kind;
  return nullptr;
}

// Drops the fraction, so 2.9 becomes 2. NaN, infinities and magnitudes above 9.2e18 give 0,
// because converting a double that int64_t cannot hold is undefined; the limit lies just under
// 2^63, about 9.22e18.
int64_t whole(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 9.2e18) return 0;
  return static_cast<int64_t>(value);
}

// The cut keyword goes in through "name" and the unique name comes back through it. The counter
// lives in the run state, so it is shared by the statements of a run.
host::Status unique_keyword_name(GraphState& state, std::string_view keyword, std::string& name) {
  name = std::string(keyword.substr(0, kNameKeyword));
  return tpl_make_unique_name(state.name_use_counter, name);
}

host::Status add_legend_entry(GraphState& state, std::string_view name, std::string_view owner) {
  // Without a legend list there is nothing to record, and that is a success.
  if (!state.legend_names) return {};
  return state.legend_names.add(host::Value::atom(host::make_atom(name)),
                                host::Value::atom(host::make_atom(owner)));
}

// Writes a single statement and is then discarded. It keeps references to the table and its parts,
// so the table must outlive it.
class FitWriter {
 public:
  FitWriter(const StatementNode& statement, GraphState& state, host::Stream& section, int32_t primary,
            const FitPlotTable& table)
      : table_(table),
        slots_(table.grammar.slots),
        flags_(table.grammar.flags),
        options_(statement, table.grammar.slots.count),
        out_(section),
        fit_{table, state, options_, out_, primary != 0, {}, {}, {}} {}

  host::Status write() {
    GraphState& state = fit_.state;
    // Curves are drawn smoother with subpixel rendering; a switch forced by the run stays.
    if (!state.subpixel_forced()) state.line_plot_present = LinePlotState::present;
    // Comes first because it can drop the group, and naming, bands, markers and curve all behave
    // differently for a grouped fit.
    check_group();
    // The bands refer to the fit by this name, so it has to be settled before they are written.
    VU_TRY(name_fit());
    if (state.dattrmap_usable != 0 && options_.given(slots_.attr_id))
      fit_.attr_id = options_.text(slots_.attr_id);
    if (fit_.flag(flags_.clm) || fit_.flag(flags_.cli)) VU_TRY(write_bands());
    if (!fit_.flag(flags_.no_markers)) VU_TRY(fit_write_markers(fit_));
    VU_TRY(write_fit_line());
    // Reached only when all parts succeeded; a failure above returns early and leaves the index as
    // it was.
    ++state.style_index;
    return {};
  }

 private:
  // One group variable serves every grouped fit of a run; another one is dropped.
  void check_group() {
    if (!options_.holds_variable(slots_.group)) return;
    const auto variable = static_cast<uint32_t>(options_.variable(slots_.group));
    const uint32_t earlier = fit_.state.fit_group_var;
    // Zero means that no grouped fit has been written yet; the curve's group code stores the
    // variable. If an earlier fit grouped by variable 3, a later one by 3 passes, while one by 7
    // gets the message and has its option consumed.
    if (earlier == 0 || earlier == variable) return;
    (void)table_.messages.other_group(options_.keyword().substr(0, kMessageKeyword));
    options_.consume(slots_.group);
  }

  host::Status name_fit() {
    // NAME= wins, then a unique keyword for a grouped fit. An ungrouped fit without NAME= keeps an
    // empty name here and gets one only when its legend entry is written.
    if (options_.has_text(slots_.name)) {
      fit_name_ = std::string(options_.text(slots_.name));
    } else if (fit_.grouped()) {
      VU_TRY(unique_keyword_name(fit_.state, options_.keyword(), fit_name_));
      group_name_ = fit_name_;
    }
    return {};
  }

  void write_axes() {
    if (fit_.flag(flags_.x2axis)) out_.text(" xaxis=x2");
    if (fit_.flag(flags_.y2axis)) out_.text(" yaxis=y2");
  }

  host::Status write_bands() {
    std::string level(kDefaultLevel);
    if (options_.holds_number(slots_.alpha)) {
      level.clear();
      // An alpha of 0.05 gives 100 - 5, so "95% "; 0.1 gives "90% ". The number is appended to the
      // string, which is why the default is cleared first. The trailing blank separates the level
      // from the word that follows.
      TemplateOut(level).number(100 - 100 * options_.number(slots_.alpha)).text("% ");
    }
    const bool grouped = fit_.grouped();
    if (grouped) {
      // A grouped fit draws one band per group; none of them gets a legend entry.
      fit_.state.set_flag(flags_.no_legend_clm);
      fit_.state.set_flag(flags_.no_legend_cli);
    }
    const bool cli = fit_.flag(flags_.cli);
    const bool clm = fit_.flag(flags_.clm);
    // Plots written later are drawn on top, so a prediction band that may be filled goes below the
    // confidence band. Only a grouped band with neither the fill nor the no-outline flag comes
    // after it.
    const bool cli_first =
        cli && (!grouped || fit_.flag(flags_.cli_no_outline) || fit_.flag(flags_.cli_fill));
    // A copy, because the prediction writer takes its label by mutable reference and the
    // confidence label below still needs the bare level.
    std::string cli_label = level;
    if (cli_first) VU_TRY(write_prediction_band(cli_label));
    if (clm) VU_TRY(write_confidence_band(level));
    if (cli && !cli_first) VU_TRY(write_prediction_band(cli_label));
    return out_.status();
  }

  host::Status write_prediction_band(std::string& label) {
    return tpl_write_prediction_band(fit_.state, options_, out_, label, cli_name_, fit_name_,
                                     table_.prediction);
  }

  host::Status write_confidence_band(const std::string& level) {
    GraphState& state = fit_.state;
    const std::string label = level + label_word(table_.words.confidence);
    // The name is stored in a member because the curve repeats it in its clm option.
    VU_TRY(tpl_make_band_entry_name(clm_name_));
    out_.text("ModelBand \"").text(clm_name_).text("\" / ");
    const bool attributes = tpl_write_outline_fill_attrs(out_, options_, table_.grammar.confidence);
    // Default styles apply only when the statement gave no outline or fill attributes and the fit
    // is ungrouped.
    if (!fit_.grouped() && !attributes) {
      switch (fit_style_of(state.cycling_mode)) {
        case FitStyle::fit: {
          const std::string style = numbered_style(state, "GraphConfidence");
          out_.text(" OutLineAttrs=").text(style).text(" FillAttrs=").text(style);
          break;
        }
        case FitStyle::data: {
          const std::string style = graph_data_style(state);
          // The data style supplies the look, but the line thickness is still taken from
          // GraphConfidence.
          out_.text(" OutLineAttrs=").text(style).text("(thickness=GraphConfidence:lineThickness)");
          out_.text(" FillAttrs=").text(style);
          break;
        }
        case FitStyle::none: break;
      }
    }
    // For a grouped fit this flag was set in write_bands, so the entry is skipped even if the
    // statement did not ask for that.
    if (!fit_.flag(flags_.no_legend_clm)) {
      const std::string_view text = options_.given(slots_.clm_text) ? options_.text(slots_.clm_text) : label;
      VU_TRY(tpl_write_band_legend(out_, state, fit_name_, text));
    }
    write_axes();
    if (options_.holds_number(slots_.clm_transparency))
      out_.option("DataTransparency").number(options_.number(slots_.clm_transparency));
    write_band_display();
    out_.text(table_.rules.statement_end);
    return out_.status();
  }

  void write_band_display() {
    const BandDisplayFlags& display = table_.grammar.confidence_display;
    const bool outline = fit_.flag(display.outline), no_outline = fit_.flag(display.no_outline);
    const bool fill = fit_.flag(display.fill), no_fill = fit_.flag(display.no_fill);
    // With both parts switched off nothing would be left to list, so a message is given and the
    // display option is omitted.
    if (no_outline && no_fill) {
      (void)table_.messages.nothing_drawn();
      return;
    }
    if (!(outline || no_outline || fill || no_fill)) return;
    out_.text(" display=(");
    // Switching one part off means showing the other: no-fill alone gives "Outline", no-outline
    // alone gives "Fill". With outline and fill both set, both words appear.
    if (outline || no_fill) out_.text(" Outline");
    if (no_outline || fill) out_.text(" Fill");
    out_.text(")");
  }

  host::Status write_fit_line() {
    GraphState& state = fit_.state;
    const FitKind* kind = fit_kind_of(options_.keyword());
    std::string label;
    if (kind != nullptr) {
      out_.text(kind->statement);
      label = label_word(table_.words.*kind->word);
    }
    const std::string_view keyword = options_.keyword();
    const FitRules& rules = table_.rules;
    VU_TRY(table_.write_role(out_, " X=", options_.variable(slots_.x), state, keyword));
    VU_TRY(table_.write_role(out_, " Y=", options_.variable(slots_.y), state, keyword));
    // Done after the roles are written, so a failed role leaves the run record untouched.
    keep_variable(rules.y_variable, slots_.y);
    // With markers on, the scatter has already fetched the Y name and label; the curve label below
    // needs them in either case.
    if (fit_.flag(flags_.no_markers)) VU_TRY(fit_fetch_y_variable(fit_));
    out_.text(" /");
    // The primary mark goes on one plot only: the scatter when there are markers, otherwise the
    // curve.
    if (fit_.flag(flags_.no_markers) && fit_.primary) out_.text(" primary=true");
    write_axes();
    if (options_.holds_number(slots_.transparency))
      out_.option("DataTransparency").number(options_.number(slots_.transparency));
    // The group has two possible places, here or after the interpolation option. The same rule is
    // tested both ways, so it is written once.
    if (rules.group_before_line_attributes && fit_.grouped()) VU_TRY(fit_write_line_group(fit_));
    write_line_attributes();
    if (options_.holds_number(slots_.smooth)) {
      const double smooth = options_.number(slots_.smooth);
      out_.option("Smooth").number(smooth);
      // Appends to the label string, not to the statement: a smooth of 0.5 adds a comma, the
      // smoothing word and "=0.5". It must happen before the legend is written from the label.
      TemplateOut(label).text(", ").text(label_word(table_.words.smoothing)).text("=").number(smooth);
    }
    VU_TRY(write_fit_legend(label));
    if (fit_.flag(flags_.clm)) out_.text(" clm=\"").text(clm_name_).text("\"");
    if (fit_.flag(flags_.cli)) out_.text(" cli=\"").text(cli_name_).text("\"");
    if (options_.holds_number(slots_.alpha)) out_.option("Alpha").number(options_.number(slots_.alpha));
    const bool has_degree = options_.holds_number(slots_.degree);
    // A missing degree counts as 0, which the point limit below treats as a straight line.
    const int64_t degree = has_degree ? whole(options_.number(slots_.degree)) : 0;
    if (has_degree) out_.option("Degree").integer(degree);
    if (options_.holds_variable(slots_.weight))
      VU_TRY(table_.write_role(out_, " Weight=", options_.variable(slots_.weight), state, {}));
    if (options_.holds_number(slots_.reweight))
      out_.option("Reweight").integer(whole(options_.number(slots_.reweight)));
    if (options_.holds_number(slots_.interpolation))
      out_.option("Interpolation")
          .text(options_.code(slots_.interpolation) == slots_.linear_interpolation ? "Linear" : "Cubic");
    if (!rules.group_before_line_attributes && fit_.grouped()) VU_TRY(fit_write_line_group(fit_));
    if (fit_.flag(flags_.curve_label)) write_curve_label();
    // A given limit wins. Otherwise a regression without bands and of degree 0 or 1, such as a
    // plain one with no degree option, gets two points; degree 2 or either band flag leaves the
    // option out.
    if (options_.holds_number(slots_.max_points)) {
      out_.option("Maxpoints").integer(whole(options_.number(slots_.max_points)));
    } else if (kind != nullptr && kind->regression && degree < 2 && !fit_.flag(flags_.clm) &&
               !fit_.flag(flags_.cli)) {
      // A straight line needs no more than its two ends.
      out_.text(" Maxpoints=2");
    }
    if (options_.holds_variable(slots_.freq))
      VU_TRY(table_.write_role(out_, " Freq=", options_.variable(slots_.freq), state, {}));
    if (options_.holds_number(slots_.knots))
      out_.option("NKnots").integer(whole(options_.number(slots_.knots)));
    out_.text(table_.rules.statement_end);
    return out_.status();
  }

  // The first plot that names its axis variable keeps it in the run record.
  void keep_variable(uint32_t GraphState::*field, int32_t option) {
    // A null field means that this table keeps no such variable. In the record, zero means not yet
    // set.
    if (field == nullptr) return;
    uint32_t& kept = fit_.state.*field;
    if (kept == 0) kept = static_cast<uint32_t>(options_.variable(option));
  }

  void write_line_attributes() {
    const GraphState& state = fit_.state;
    const bool grouped = fit_.grouped();
    // A grouped curve gets no default style, whatever the cycling mode.
    const FitStyle style = grouped ? FitStyle::none : fit_style_of(state.cycling_mode);
    std::string default_style;
    if (style == FitStyle::fit) default_style = numbered_style(state, "GraphFit");
    if (style == FitStyle::data) default_style = graph_data_style(state);
    const bool given = bundle_has_members(options_, table_.line) || options_.given(table_.line.style_option);
    if (given) {
      // The GraphData default takes the fit's thickness unless a thickness is given.
      const bool data_default = style == FitStyle::data && !options_.given(table_.line.style_option);
      (void)write_attribute_bundle(out_, options_, data_default ? table_.grammar.line_data : table_.line,
                                   default_style);
      return;
    }
    // Nothing was given, so the default style stands alone; the data style borrows its thickness
    // from GraphFit.
    if (style == FitStyle::fit) out_.text(" LineAttrs=").text(default_style);
    if (style == FitStyle::data)
      out_.text(" LineAttrs=").text(default_style).text("(thickness=GraphFit:lineThickness)");
  }

  host::Status write_fit_legend(const std::string& label) {
    if (fit_.flag(flags_.no_legend_fit)) return {};
    GraphState& state = fit_.state;
    const bool grouped = fit_.grouped();
    std::string name;
    std::string_view owner = grouped ? kGroupLegendEntry : kEmptyLegendEntry;
    if (options_.has_text(slots_.name)) {
      name = std::string(options_.text(slots_.name));
    } else if (grouped) {
      // Reuses the name made in name_fit, so bands and curve of the grouped fit agree on it.
      // Making a new one here would give a different name.
      name = group_name_;
    } else {
      VU_TRY(unique_keyword_name(state, options_.keyword(), name));
      owner = kEmptyLegendEntry;
    }
    VU_TRY(add_legend_entry(state, name, owner));
    // The legends list the entry by this name and show the label: both escaped as they are there.
    out_.option("NAME").quoted_name(name);
    // The label comes from the legend label option, else from the fit's own word and smoothing
    // text, else from NAME=. If none is there, no label is written.
    if (options_.given(slots_.legend_label)) {
      out_.option("LegendLabel").quoted_text(options_.text(slots_.legend_label));
    } else if (!label.empty()) {
      out_.option("LegendLabel").quoted_text(label);
    } else if (options_.has_text(slots_.name)) {
      out_.option("LegendLabel").quoted_text(options_.text(slots_.name));
    }
    return out_.status();
  }

  void write_curve_label() {
    // A given text is used even for a grouped fit. Without one, an ungrouped curve takes the Y
    // label; the split, place and attribute options follow in every case.
    if (options_.given(slots_.curve_label)) {
      out_.option("CurveLabel").quoted_text(options_.text(slots_.curve_label));
    } else if (fit_.grouped()) {
      // One label cannot name every group's curve.
      (void)table_.messages.grouped_curve_label();
    } else if (!fit_.y_label.empty()) {
      out_.option("CurveLabel").quoted_text(fit_.y_label);
    }
    const CurveLabelTable& curve = table_.curve_label;
    (void)tpl_write_curve_label_split(out_, options_, fit_.state.stmt_flags, curve.split);
    tpl_write_curve_label_place(out_, options_, curve);
    (void)write_attribute_bundle(out_, options_, curve.attributes);
  }

  const FitPlotTable& table_;
  const FitSlots& slots_;
  const FitFlags& flags_;
  StatementOptions options_;
  TemplateOut out_;
  // Built from options_ and out_, so it must stay declared after them: members are initialised in
  // declaration order.
  FitWrite fit_;
  std::string fit_name_;    // NAME=, or the keyword made unique for a grouped fit; empty: none
  std::string group_name_;  // the unique keyword of a grouped fit without NAME=
  std::string clm_name_, cli_name_;
};

}  // namespace

// Fills both the name and the label, with the name standing in for an empty label. Strings are
// stored, so they do not depend on the variable's record afterwards.
host::Status fit_fetch_y_variable(FitWrite& fit) {
  const VarInfo* info = nullptr;
  VU_TRY(describe_variable(fit.state, fit.options.variable(fit.table.grammar.slots.y), info));
  fit.y_name = std::string(host::variable_name(*info));
  const std::string_view label = host::variable_label(*info);
  fit.y_label = label.empty() ? fit.y_name : std::string(label);
  return {};
}

host::Status tpl_write_fit_plot(const StatementNode& statement, GraphState& state, host::Stream& plot_section,
                                int32_t primary, const FitPlotTable& table) {
  FitWriter writer(statement, state, plot_section, primary, table);
  return writer.write();
}
