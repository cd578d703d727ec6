// The graph template language as the compiler knows it: its statements, where each may
// stand, the roles each requires and what it takes standing alone before "/"; the options of
// each statement and of each parenthesised sub-list, on which side of "/" they stand and the
// forms their values take; what each statement draws from the table it is rendered with, and
// the roles whose values are numbers. The statements are here, the option rows in
// template_option_rules.h (their forms in template_option_forms.h), which this header brings
// in: the compiler and the renderer read the language from these three headers. Writers that
// add a statement or an option add its row there; nothing else in the compiler names a
// statement or an option.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/template_option_rules.h"
#include "text/color_words.h"

namespace emu {

// ---- statements ----

// How a statement is parsed and how it moves the nesting.
enum class StatementShape {
  Define,      // define statgraph NAME;        opens the template, closed by end;
  End,         // end;
  Dynamic,     // dynamic NAME ...;            before begingraph only
  BeginGraph,  // begingraph / options;        closed by endgraph;
  EndGraph,    // endgraph;
  Layout,      // layout KIND items / options; closed by endlayout;
  BlockBegin,  // a statement that opens a block closed by its end keyword
  BlockEnd,    // the end keyword of a block
  Plain,       // KEYWORD items / options;
  RangeEntry,  // Range LOW[<]-[<]HIGH / options;  or  Range Other|Under|Over|Missing / options;
};

// Where a statement may stand, and what a block holds.
enum class Place {
  Template,     // directly inside define ... end (dynamic, begingraph)
  Graph,        // directly inside begingraph, or inside a layout or a block of one
  GraphLevel,   // directly inside begingraph only: what applies to the whole graph
                // (titles, attribute maps, symbols, legend items)
  Layout,       // inside a layout or a block of one, never directly inside begingraph
  DiscreteMap,  // directly inside DiscreteAttrMap ... EndDiscreteAttrMap
  RangeMap,     // directly inside RangeAttrMap ... EndRangeAttrMap
};

// What a statement draws from the table it is rendered with.
enum class Draws {
  Nothing,  // the frame, layouts and blocks, attribute maps, symbols, titles, legends, annotation
  Columns,  // a plot: the values of the columns its roles name, and of the variable standing
            // alone among its values (that of a histogram, a density or a fringe plot)
  Fit,      // a fit: a plot whose curve is computed from the numbers of its X= and Y= columns
};

// No count of values standing alone is too many: a legend of a thousand plots names them all.
inline constexpr std::size_t kManyItems = static_cast<std::size_t>(-1);

struct StatementKeyword {
  std::string_view name;  // spelling used in dumps and messages; matched ignoring case
  StatementShape shape;
  Place place;                      // where the statement may stand
  std::string_view closed_by = {};  // end keyword of a block statement
  Place holds = Place::Layout;      // what a block statement holds
  // Roles the statement cannot do without, blank-separated; "X|Category" is either one.
  std::string_view required = {};
  // Values standing alone before "/" (their forms are the option rows named ""): at most
  // this many, and at least one when `item_required`.
  std::size_t items = 0;
  bool item_required = false;
  Draws draws = Draws::Nothing;
};

// A plot: it stands in a layout, requires `required` and takes `items` values standing alone
// (at least one when it takes any).
constexpr StatementKeyword plot_keyword(std::string_view name, std::string_view required,
                                        std::size_t items = 0, Draws draws = Draws::Columns) {
  return {name, StatementShape::Plain, Place::Layout, {}, Place::Layout, required, items, items > 0, draws};
}

inline constexpr auto kStatementKeywords = std::to_array<StatementKeyword>({
    // template frame
    {"define", StatementShape::Define, Place::Template, "end", Place::Template},
    {"end", StatementShape::End, Place::Template},
    {"dynamic", StatementShape::Dynamic, Place::Template},
    {"begingraph", StatementShape::BeginGraph, Place::Template, "endgraph", Place::GraphLevel},
    {"endgraph", StatementShape::EndGraph, Place::Graph},
    // layouts and blocks; what a layout requires is that of its kind (kLayoutKinds)
    {"layout", StatementShape::Layout, Place::Graph, "endlayout", Place::Layout},
    {"endlayout", StatementShape::BlockEnd, Place::Graph},
    {"InnerMargin", StatementShape::BlockBegin, Place::Layout, "EndInnerMargin", Place::Layout},
    {"EndInnerMargin", StatementShape::BlockEnd, Place::Graph},
    {"Sidebar", StatementShape::BlockBegin, Place::Layout, "EndSidebar", Place::Layout},
    {"EndSidebar", StatementShape::BlockEnd, Place::Graph},
    {"DiscreteAttrMap", StatementShape::BlockBegin, Place::GraphLevel, "EndDiscreteAttrMap",
     Place::DiscreteMap, "name"},
    {"EndDiscreteAttrMap", StatementShape::BlockEnd, Place::DiscreteMap},
    {"RangeAttrMap", StatementShape::BlockBegin, Place::GraphLevel, "EndRangeAttrMap", Place::RangeMap,
     "name"},
    {"EndRangeAttrMap", StatementShape::BlockEnd, Place::RangeMap},
    {"BeginPolygon", StatementShape::BlockBegin, Place::Graph, "EndPolygon", Place::Layout, "X Y"},
    {"EndPolygon", StatementShape::BlockEnd, Place::Graph},
    {"BeginPolyline", StatementShape::BlockBegin, Place::Graph, "EndPolyline", Place::Layout, "X Y"},
    {"EndPolyline", StatementShape::BlockEnd, Place::Graph},
    // attribute maps
    {"DiscreteAttrVar", StatementShape::Plain, Place::GraphLevel, {}, Place::Layout, "attrvar var attrmap"},
    {"RangeAttrVar", StatementShape::Plain, Place::GraphLevel, {}, Place::Layout, "attrvar var attrmap"},
    {"Value", StatementShape::Plain, Place::DiscreteMap, {}, Place::Graph, {}, kManyItems, true},
    {"Range", StatementShape::RangeEntry, Place::RangeMap},
    // symbols, titles, text entries, legends
    {"SymbolChar", StatementShape::Plain, Place::GraphLevel, {}, Place::Layout, "char NAME"},
    {"SymbolImage", StatementShape::Plain, Place::GraphLevel, {}, Place::Layout, "image NAME"},
    {"EntryTitle", StatementShape::Plain, Place::GraphLevel, {}, Place::Layout, {}, kManyItems, true},
    {"EntryFootnote", StatementShape::Plain, Place::GraphLevel, {}, Place::Layout, {}, kManyItems, true},
    {"Entry", StatementShape::Plain, Place::Layout, {}, Place::Layout, {}, kManyItems, true},
    {"LegendItem", StatementShape::Plain, Place::GraphLevel},
    {"DiscreteLegend", StatementShape::Plain, Place::Layout, {}, Place::Layout, {}, kManyItems, true},
    {"ContinuousLegend", StatementShape::Plain, Place::Layout, {}, Place::Layout, {}, 1, true},
    // plots
    plot_keyword("ScatterPlot", "X Y"),
    plot_keyword("SeriesPlot", "X Y"),
    plot_keyword("NeedlePlot", "X Y"),
    plot_keyword("StepPlot", "X Y"),
    plot_keyword("VectorPlot", "X Y"),
    plot_keyword("BandPlot", "X|Y LimitUpper LimitLower"),
    plot_keyword("BubblePlot", "X Y SIZE"),
    plot_keyword("EllipseParm", "SemiMajor SemiMinor"),
    plot_keyword("Ellipse", "X Y"),
    plot_keyword("HighLowPlot", "X|Y High Low"),
    plot_keyword("HeatMapParm", "X Y ColorResponse|colorGroup"),
    plot_keyword("HeatMap", "X Y"),
    plot_keyword("BarChart", "X"),
    plot_keyword("BarChartParm", "X Y"),
    plot_keyword("BoxPlot", "Y"),
    plot_keyword("Histogram", {}, 1),
    plot_keyword("LineParm", "X Y slope"),
    plot_keyword("DensityPlot", {}, 1),
    plot_keyword("WaterfallChart", "Category Response"),
    plot_keyword("FringePlot", {}, 1),
    plot_keyword("PolygonPlot", "X Y ID"),
    plot_keyword("TextPlot", "X Y text"),
    plot_keyword("BlockPlot", "X Block"),
    plot_keyword("LoessPlot", "X Y", 0, Draws::Fit),
    plot_keyword("RegressionPlot", "X Y", 0, Draws::Fit),
    plot_keyword("PBSplinePlot", "X Y", 0, Draws::Fit),
    plot_keyword("ModelBand", {}, 1),
    plot_keyword("ReferenceLine", "X|Y"),
    plot_keyword("Dropline", "X Y"),
    plot_keyword("AxisTable", "Value X|Y"),
    // annotation drawing
    {"DrawText", StatementShape::Plain, Place::Graph, {}, Place::Layout, {}, kManyItems, true},
    {"DrawLine", StatementShape::Plain, Place::Graph, {}, Place::Layout, "X1 Y1 X2 Y2"},
    {"DrawArrow", StatementShape::Plain, Place::Graph, {}, Place::Layout, "X1 Y1 X2 Y2"},
    {"DrawRectangle", StatementShape::Plain, Place::Graph, {}, Place::Layout, "X Y WIDTH HEIGHT"},
    {"DrawOval", StatementShape::Plain, Place::Graph, {}, Place::Layout, "X Y WIDTH HEIGHT"},
    {"DrawImage", StatementShape::Plain, Place::Graph, {}, Place::Layout, {}, 1, true},
    {"Draw", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
});

// The word after "layout", and the roles that kind requires. A layout's options are those
// of the context "layout.KIND".
struct LayoutKind {
  std::string_view name;
  std::string_view required = {};
};
inline constexpr auto kLayoutKinds = std::to_array<LayoutKind>({
    {"overlay"},
    {"gridded"},
    {"lattice"},
    {"datapanel", "classvars"},
    {"datalattice", "columnvar|rowvar"},
    {"prototype"},
});

// Roles whose values are numbers whatever the plot (sizes, thicknesses, colour responses,
// frequencies and weights), spelled as messages name them: a column of characters cannot be
// drawn there.
inline constexpr auto kNumericRoles = std::to_array<std::string_view>({
    "Size",
    "SizeResponse",
    "LineThicknessResponse",
    "ColorResponse",
    "MarkerColorGradient",
    "Freq",
    "Weight",
    "SemiMajor",
    "SemiMinor",
    "Slope",
});

// Words of a Range statement.
inline constexpr auto kRangeWholeRowWords = std::to_array<std::string_view>({
    "Other",
    "Under",
    "Over",
    "Missing",
});
inline constexpr auto kRangeLowWords = std::to_array<std::string_view>({
    "min",
    "negmax",
    "negmaxabs",
});
inline constexpr auto kRangeHighWords = std::to_array<std::string_view>({
    "max",
    "maxabs",
});

// A colour named in words ("very light blue", "grayish purple", "dark reddish orange")
// stands as one value wherever a colour does; its words are those of kColorWords
// (text/color_words.h).

// ---- lookups ----

// A plain name: letters, digits and underscores, not starting with a digit. Any other
// name is written as a name literal.
constexpr bool is_plain_name(std::string_view word) {
  if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
  for (char c : word) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// ASCII comparison ignoring case: the template language ignores the case of
// keywords, option names and dynamic names.
constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

template <std::size_t N>
constexpr bool word_in(const std::array<std::string_view, N>& words, std::string_view word) {
  for (auto w : words)
    if (equals_ignoring_case(w, word)) return true;
  return false;
}

// Whether `word` is one of the blank-separated `words` (ignoring case).
constexpr bool listed(std::string_view words, std::string_view word) {
  while (!words.empty()) {
    const std::size_t blank = words.find(' ');
    if (equals_ignoring_case(words.substr(0, blank), word)) return true;
    if (blank == std::string_view::npos) break;
    words.remove_prefix(blank + 1);
  }
  return false;
}

constexpr const StatementKeyword* find_statement_keyword(std::string_view word) {
  for (const auto& k : kStatementKeywords)
    if (equals_ignoring_case(k.name, word)) return &k;
  return nullptr;
}

constexpr const LayoutKind* find_layout_kind(std::string_view word) {
  for (const auto& k : kLayoutKinds)
    if (equals_ignoring_case(k.name, word)) return &k;
  return nullptr;
}

// The option context of a statement: its keyword, or "layout.KIND" for a layout.
std::string option_context(const StatementKeyword& keyword, std::string_view layout_kind = {});

// The rule of option `name` ("" for a value standing alone) in `context`; null when the
// context takes no such option.
const OptionRule* find_option_rule(std::string_view context, std::string_view name);

// Every option the table gives `context` (a statement or a member list "(name)"), as the
// table spells them, in table order; "" for the values standing alone.
std::vector<std::string_view> context_options(std::string_view context);

// What a rule's value may be, in words: "a number or a declared dynamic variable".
std::string describe_forms(const OptionRule& rule);

// Faults of the table itself: a context or member list named but never given options, a
// group that is not defined, an option given twice in one context, a sub-list form without
// its member list, a numeric role that no plot takes as a column. Empty when the table is
// sound.
std::vector<std::string> language_table_problems();

}  // namespace emu
