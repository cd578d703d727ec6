// The statement keywords of the graph template language and the small word
// tables the compiler checks against. Writers that add template statements
// add their keyword here; nothing else in the compiler names a statement.
#pragma once

#include <array>
#include <string_view>

namespace emu {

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
  Graph,        // anywhere inside begingraph ... endgraph, outside attribute maps
  DiscreteMap,  // directly inside DiscreteAttrMap ... EndDiscreteAttrMap
  RangeMap,     // directly inside RangeAttrMap ... EndRangeAttrMap
};

struct StatementKeyword {
  std::string_view name;  // spelling used in dumps; matched ignoring case
  StatementShape shape;
  Place place;                             // where the statement may stand
  std::string_view closed_by = {};         // end keyword of a block statement
  Place holds = Place::Graph;              // what a block statement holds
  bool text_items_may_be_dynamic = false;  // bare names among the items name dynamics
  bool column_by_position = false;         // the first item standing alone is a column
};

inline constexpr auto kStatementKeywords = std::to_array<StatementKeyword>({
    // template frame
    {"define", StatementShape::Define, Place::Template, "end", Place::Template},
    {"end", StatementShape::End, Place::Template},
    {"dynamic", StatementShape::Dynamic, Place::Template},
    {"begingraph", StatementShape::BeginGraph, Place::Template, "endgraph", Place::Graph},
    {"endgraph", StatementShape::EndGraph, Place::Graph},
    // layouts and blocks
    {"layout", StatementShape::Layout, Place::Graph, "endlayout", Place::Graph},
    {"endlayout", StatementShape::BlockEnd, Place::Graph},
    {"InnerMargin", StatementShape::BlockBegin, Place::Graph, "EndInnerMargin", Place::Graph},
    {"EndInnerMargin", StatementShape::BlockEnd, Place::Graph},
    {"Sidebar", StatementShape::BlockBegin, Place::Graph, "EndSidebar", Place::Graph},
    {"EndSidebar", StatementShape::BlockEnd, Place::Graph},
    {"DiscreteAttrMap", StatementShape::BlockBegin, Place::Graph, "EndDiscreteAttrMap", Place::DiscreteMap},
    {"EndDiscreteAttrMap", StatementShape::BlockEnd, Place::DiscreteMap},
    {"RangeAttrMap", StatementShape::BlockBegin, Place::Graph, "EndRangeAttrMap", Place::RangeMap},
    {"EndRangeAttrMap", StatementShape::BlockEnd, Place::RangeMap},
    {"BeginPolygon", StatementShape::BlockBegin, Place::Graph, "EndPolygon", Place::Graph},
    {"EndPolygon", StatementShape::BlockEnd, Place::Graph},
    {"BeginPolyline", StatementShape::BlockBegin, Place::Graph, "EndPolyline", Place::Graph},
    {"EndPolyline", StatementShape::BlockEnd, Place::Graph},
    // attribute maps
    {"DiscreteAttrVar", StatementShape::Plain, Place::Graph},
    {"RangeAttrVar", StatementShape::Plain, Place::Graph},
    {"Value", StatementShape::Plain, Place::DiscreteMap},
    {"Range", StatementShape::RangeEntry, Place::RangeMap},
    // symbols, titles, text entries, legends
    {"SymbolChar", StatementShape::Plain, Place::Graph},
    {"SymbolImage", StatementShape::Plain, Place::Graph},
    {"EntryTitle", StatementShape::Plain, Place::Graph, {}, Place::Graph, true},
    {"EntryFootnote", StatementShape::Plain, Place::Graph, {}, Place::Graph, true},
    {"Entry", StatementShape::Plain, Place::Graph},
    {"LegendItem", StatementShape::Plain, Place::Graph},
    {"DiscreteLegend", StatementShape::Plain, Place::Graph},
    {"ContinuousLegend", StatementShape::Plain, Place::Graph},
    // plots
    {"ScatterPlot", StatementShape::Plain, Place::Graph},
    {"SeriesPlot", StatementShape::Plain, Place::Graph},
    {"NeedlePlot", StatementShape::Plain, Place::Graph},
    {"StepPlot", StatementShape::Plain, Place::Graph},
    {"VectorPlot", StatementShape::Plain, Place::Graph},
    {"BandPlot", StatementShape::Plain, Place::Graph},
    {"BubblePlot", StatementShape::Plain, Place::Graph},
    {"EllipseParm", StatementShape::Plain, Place::Graph},
    {"Ellipse", StatementShape::Plain, Place::Graph},
    {"HighLowPlot", StatementShape::Plain, Place::Graph},
    {"HeatMapParm", StatementShape::Plain, Place::Graph},
    {"HeatMap", StatementShape::Plain, Place::Graph},
    {"BarChart", StatementShape::Plain, Place::Graph},
    {"BarChartParm", StatementShape::Plain, Place::Graph},
    {"BoxPlot", StatementShape::Plain, Place::Graph},
    {"Histogram", StatementShape::Plain, Place::Graph, {}, Place::Graph, false, true},
    {"LineParm", StatementShape::Plain, Place::Graph},
    {"DensityPlot", StatementShape::Plain, Place::Graph, {}, Place::Graph, false, true},
    {"WaterfallChart", StatementShape::Plain, Place::Graph},
    {"FringePlot", StatementShape::Plain, Place::Graph, {}, Place::Graph, false, true},
    {"PolygonPlot", StatementShape::Plain, Place::Graph},
    {"TextPlot", StatementShape::Plain, Place::Graph},
    {"BlockPlot", StatementShape::Plain, Place::Graph},
    {"LoessPlot", StatementShape::Plain, Place::Graph},
    {"RegressionPlot", StatementShape::Plain, Place::Graph},
    {"PBSplinePlot", StatementShape::Plain, Place::Graph},
    {"ModelBand", StatementShape::Plain, Place::Graph},
    {"ReferenceLine", StatementShape::Plain, Place::Graph},
    {"Dropline", StatementShape::Plain, Place::Graph},
    {"AxisTable", StatementShape::Plain, Place::Graph},
    // annotation drawing
    {"DrawText", StatementShape::Plain, Place::Graph},
    {"DrawLine", StatementShape::Plain, Place::Graph},
    {"DrawArrow", StatementShape::Plain, Place::Graph},
    {"DrawRectangle", StatementShape::Plain, Place::Graph},
    {"DrawOval", StatementShape::Plain, Place::Graph},
    {"DrawImage", StatementShape::Plain, Place::Graph},
    {"Draw", StatementShape::Plain, Place::Graph},
});

// The word after "layout".
inline constexpr auto kLayoutKinds = std::to_array<std::string_view>({
    "overlay",
    "gridded",
    "lattice",
    "datapanel",
    "datalattice",
    "prototype",
});

// Options whose value, when it is a bare name, is a dynamic variable that the
// renderer fills in; such a name must be declared by a dynamic statement.
inline constexpr auto kDynamicValuedOptions = std::to_array<std::string_view>({
    "viewmin",
    "viewmax",
    "tickValueList",
    "nbins",
    "binstart",
    "binwidth",
    "offsetmin",
    "offsetmax",
    "xbinsize",
    "ybinsize",
    "panelNumber",
});

// Options whose value, when it is a word, names a column of the data, a variable or an
// attribute variable. Such a name is a plain name (letters, digits and underscores, not
// starting with a digit) or a name literal ('body mass'n); the options that also take a
// number, a quoted text, a keyword or an expression take those as usual.
inline constexpr auto kNameValuedOptions = std::to_array<std::string_view>({
    "X",
    "Y",
    "Category",
    "Response",
    "Group",
    "colorGroup",
    "ColorResponse",
    "MarkerColorGroup",
    "MarkerSymbolGroup",
    "LineColorGroup",
    "LinePatternGroup",
    "textGroup",
    "LineThicknessResponse",
    "SizeResponse",
    "Size",
    "Weight",
    "Freq",
    "Block",
    "BlockLabel",
    "Class",
    "Value",
    "DataLabel",
    "CurveLabel",
    "MarkerCharacter",
    "Text",
    "Position",
    "URL",
    "ID",
    "Slope",
    "XOrigin",
    "YOrigin",
    "SemiMajor",
    "SemiMinor",
    "Upper",
    "Lower",
    "LimitUpper",
    "LimitLower",
    "ErrorUpper",
    "ErrorLower",
    "XErrorUpper",
    "XErrorLower",
    "YErrorUpper",
    "YErrorLower",
    "High",
    "Low",
    "Open",
    "Close",
    "HighLabel",
    "LowLabel",
    "highCap",
    "lowCap",
    "rowvar",
    "columnvar",
    "var",
    "attrvar",
});

// Options whose value is a parenthesised list of names, as " classvars=( A B)", or of
// role=name pairs, as " rolename=(_tipvar1_=a)".
inline constexpr auto kNameListOptions = std::to_array<std::string_view>({
    "classvars",
    "tip",
    "rolename",
});

// Words that stand alone among the options after "/" without "=value".
inline constexpr auto kBareOptionWords = std::to_array<std::string_view>({
    "__VUPROC",
});

// Words that stand among the options after "/" with a parenthesised list of their own,
// as a density's " normal(mu=1 sigma=2)".
inline constexpr auto kOptionFunctionWords = std::to_array<std::string_view>({
    "normal",
    "kernel",
});

// Unit suffixes a number may carry directly (8px, 1pct, 5%).
inline constexpr auto kNumberUnits = std::to_array<std::string_view>({
    "px",
    "pt",
    "in",
    "cm",
    "mm",
    "pct",
    "%",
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

constexpr const StatementKeyword* find_statement_keyword(std::string_view word) {
  for (const auto& k : kStatementKeywords)
    if (equals_ignoring_case(k.name, word)) return &k;
  return nullptr;
}

}  // namespace emu
