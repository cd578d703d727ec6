// The graph template language as the compiler knows it: its statements, where each may
// stand, the roles each requires and what it takes standing alone before "/"; the options of
// each statement and of each parenthesised sub-list, on which side of "/" they stand and the
// forms their values take. Writers that add a statement or an option add its row here;
// nothing else in the compiler names a statement or an option.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
};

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
    {"DiscreteAttrMap", StatementShape::BlockBegin, Place::GraphLevel, "EndDiscreteAttrMap", Place::DiscreteMap,
     "name"},
    {"EndDiscreteAttrMap", StatementShape::BlockEnd, Place::DiscreteMap},
    {"RangeAttrMap", StatementShape::BlockBegin, Place::GraphLevel, "EndRangeAttrMap", Place::RangeMap, "name"},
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
    {"ScatterPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"SeriesPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"NeedlePlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"StepPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"VectorPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"BandPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X|Y LimitUpper LimitLower"},
    {"BubblePlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y SIZE"},
    {"EllipseParm", StatementShape::Plain, Place::Layout, {}, Place::Layout, "SemiMajor SemiMinor"},
    {"Ellipse", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"HighLowPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X|Y High Low"},
    {"HeatMapParm", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y ColorResponse|colorGroup"},
    {"HeatMap", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"BarChart", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X"},
    {"BarChartParm", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"BoxPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "Y"},
    {"Histogram", StatementShape::Plain, Place::Layout, {}, Place::Layout, {}, 1, true},
    {"LineParm", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y slope"},
    {"DensityPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, {}, 1, true},
    {"WaterfallChart", StatementShape::Plain, Place::Layout, {}, Place::Layout, "Category Response"},
    {"FringePlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, {}, 1, true},
    {"PolygonPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y ID"},
    {"TextPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y text"},
    {"BlockPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Block"},
    {"LoessPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"RegressionPlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"PBSplinePlot", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"ModelBand", StatementShape::Plain, Place::Layout, {}, Place::Layout, {}, 1, true},
    {"ReferenceLine", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X|Y"},
    {"Dropline", StatementShape::Plain, Place::Layout, {}, Place::Layout, "X Y"},
    {"AxisTable", StatementShape::Plain, Place::Layout, {}, Place::Layout, "Value X|Y"},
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

// ---- option values ----

// The forms an option's value may take; a rule lists those it accepts.
using Forms = std::uint32_t;
inline constexpr Forms kNumber = 1u << 0;     // 12 -1.5 1e+06, or the missing value "."
inline constexpr Forms kSize = 1u << 1;       // a number with or without its unit: 8px 1pct 5% 2in
inline constexpr Forms kColumn = 1u << 2;     // a column or variable: a plain name, a name literal
                                              // ('body mass'n) or an eval(...) expression
inline constexpr Forms kText = 1u << 3;       // "quoted text" or 'quoted text'
inline constexpr Forms kHex = 1u << 4;        // a character code 'hhhh'x
inline constexpr Forms kWord = 1u << 5;       // one of the rule's words; any word when it lists none
inline constexpr Forms kColor = 1u << 6;      // CXrrggbb, or a colour or style reference as a word
inline constexpr Forms kStyle = 1u << 7;      // a style element (GraphData1, GraphFit:lineThickness),
                                              // alone or with members: GraphData1(color=CX123456)
inline constexpr Forms kMembers = 1u << 8;    // (name=value ...) of the rule's member list
inline constexpr Forms kWords = 1u << 9;      // (word ...) of the rule's words, any when none
inline constexpr Forms kColumns = 1u << 10;   // (column ...)
inline constexpr Forms kTexts = 1u << 11;     // ("text" ...)
inline constexpr Forms kNumbers = 1u << 12;   // (number ...)
inline constexpr Forms kColors = 1u << 13;    // (colour ...)
inline constexpr Forms kRanges = 1u << 14;    // (MIN-10 20-MAX ...)
inline constexpr Forms kDynamic = 1u << 15;   // a dynamic variable declared by a dynamic statement
inline constexpr Forms kFormat = 1u << 16;    // a format: best8. $char20. dollar10.2 8.2
inline constexpr Forms kFunction = 1u << 17;  // an in-line function item {sub '2'}
inline constexpr Forms kBare = 1u << 18;      // the option name alone, without "=value"
inline constexpr Forms kCall = 1u << 19;      // NAME(members) in place of NAME=value: normal(mu=1)

// Which side of "/" an option stands on.
enum class Side {
  Role,    // before "/": the roles and the other data of a statement, each given once
  Option,  // after "/"
  Either,  // before "/", ahead of the piece of text it applies to, or after "/" for the whole
  Piece,   // before "/", ahead of the value standing alone it applies to: each piece of a
           // text may have its own (DrawText TEXTATTRS=(...) "a" TEXTATTRS=(...) "b")
};

// One row of the option table: the options `names` (blank-separated; "" for the values that
// stand alone before "/", "*" for any name) of the contexts `where` (blank-separated statement
// names, "layout.KIND", a member list "(name)" or a group "@name" of kOptionGroups).
struct OptionRule {
  std::string_view where;
  std::string_view names;
  Side side;
  Forms forms;
  std::string_view words = {};    // the words kWord and kWords take (compared ignoring case)
  std::string_view members = {};  // the member list of kMembers, kStyle and kCall: "(name)"
};

// Groups of statements the option rows share.
struct OptionGroup {
  std::string_view name;
  std::string_view statements;
};
inline constexpr auto kOptionGroups = std::to_array<OptionGroup>({
    {"@plots",
     "ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BandPlot BubblePlot EllipseParm Ellipse "
     "HighLowPlot HeatMapParm HeatMap BarChart BarChartParm BoxPlot Histogram LineParm DensityPlot "
     "WaterfallChart FringePlot PolygonPlot TextPlot BlockPlot"},
    {"@fits", "LoessPlot RegressionPlot PBSplinePlot"},
    {"@bars", "BarChart BarChartParm"},
    {"@tipped",
     "ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BandPlot BubblePlot HighLowPlot HeatMapParm "
     "HeatMap BarChart BarChartParm BoxPlot WaterfallChart FringePlot PolygonPlot TextPlot LoessPlot "
     "RegressionPlot PBSplinePlot"},
    {"@grouped",
     "ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BandPlot BubblePlot EllipseParm Ellipse "
     "HighLowPlot BarChart BarChartParm BoxPlot Histogram LineParm DensityPlot FringePlot "
     "PolygonPlot TextPlot LoessPlot RegressionPlot PBSplinePlot"},
    {"@labelled",
     "ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BandPlot BubblePlot EllipseParm Ellipse "
     "HighLowPlot BarChart BarChartParm BoxPlot Histogram LineParm DensityPlot WaterfallChart FringePlot "
     "PolygonPlot TextPlot BlockPlot LoessPlot RegressionPlot PBSplinePlot ModelBand ReferenceLine "
     "Dropline"},
    {"@curves",
     "BandPlot DensityPlot SeriesPlot LineParm StepPlot LoessPlot RegressionPlot PBSplinePlot ReferenceLine"},
    {"@grouping",
     "ScatterPlot SeriesPlot NeedlePlot StepPlot HighLowPlot BarChart BarChartParm BoxPlot TextPlot"},
    {"@skinned",
     "ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BubblePlot HighLowPlot BarChart BarChartParm "
     "BoxPlot Histogram PolygonPlot WaterfallChart Dropline ReferenceLine"},
    {"@datalabels", "ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BubblePlot BarChartParm BoxPlot"},
    {"@fills",
     "BandPlot BubblePlot EllipseParm Ellipse HighLowPlot HeatMapParm HeatMap BarChart BarChartParm BoxPlot "
     "Histogram WaterfallChart PolygonPlot TextPlot BlockPlot ModelBand LegendItem"},
    {"@outlined",
     "BandPlot BubblePlot EllipseParm Ellipse HighLowPlot HeatMapParm HeatMap BarChart BarChartParm BoxPlot "
     "PolygonPlot TextPlot BlockPlot ModelBand LegendItem"},
    {"@lines",
     "SeriesPlot NeedlePlot StepPlot VectorPlot HighLowPlot LineParm DensityPlot FringePlot LoessPlot "
     "RegressionPlot PBSplinePlot ReferenceLine Dropline LegendItem"},
    {"@axes",
     "ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BandPlot BubblePlot EllipseParm Ellipse "
     "HighLowPlot HeatMapParm HeatMap BarChart BarChartParm BoxPlot Histogram LineParm DensityPlot "
     "WaterfallChart FringePlot PolygonPlot TextPlot BlockPlot LoessPlot RegressionPlot PBSplinePlot "
     "ModelBand ReferenceLine Dropline AxisTable"},
    {"@draw", "DrawText DrawLine DrawArrow DrawRectangle DrawOval DrawImage BeginPolygon BeginPolyline"},
    {"@shapes", "DrawRectangle DrawOval BeginPolygon"},
    {"@axislists", "(axis) (linear) (log) (time) (discrete)"},
    {"@panels", "layout.datapanel layout.datalattice"},
});

// Words shared by several rows.
inline constexpr std::string_view kTrue = "true";
inline constexpr std::string_view kFalse = "false";
inline constexpr std::string_view kBoolean = "true false";
inline constexpr std::string_view kJustify = "Left Right Center";
inline constexpr std::string_view kPositions =
    "Top TopRight Right BottomRight Bottom BottomLeft Left TopLeft Center";
inline constexpr std::string_view kAutoAlign =
    "TopLeft TopRight BottomRight BottomLeft Bottom Top Right Left";
inline constexpr std::string_view kFitPolicies =
    "None Thin Rotate RotateThin RotateAlways Stagger StaggerRotate StaggerThin Split SplitAlways "
    "SplitRotate "
    "StackedAlways StackedAlwaysThin";
inline constexpr std::string_view kIntervals =
    "AUTO SECOND MINUTE HOUR DAY TENDAY WEEK SEMIMONTH MONTH QUARTER SEMIYEAR YEAR";
inline constexpr std::string_view kDrawSpaces =
    "GRAPHPERCENT GRAPHPIXEL LAYOUTPERCENT LAYOUTPIXEL WALLPERCENT DATAPERCENT WALLPIXEL DATAPIXEL DATAVALUE";
inline constexpr std::string_view kSkins = "none pressed sheen crisp gloss matte";
inline constexpr std::string_view kCaps = "none serif barbedArrow filledArrow openArrow closedArrow";
inline constexpr std::string_view kDisplayParts = "ticks tickvalues line label none all";

constexpr Side kRole = Side::Role;
constexpr Side kOption = Side::Option;
constexpr Side kEither = Side::Either;
constexpr Side kPiece = Side::Piece;

// clang-format off
inline constexpr auto kOptionRules = std::to_array<OptionRule>({
    // ---- begingraph ----
    {"begingraph", "collation", kOption, kWord, "binary"},
    {"begingraph", "includeMissingDiscrete", kOption, kWord, kTrue},
    {"begingraph", "subpixel", kOption, kWord, "on off"},
    {"begingraph", "opaque discreteAxisOffsetPad", kOption, kWord, kFalse},
    {"begingraph", "pad", kOption, kSize | kMembers, {}, "(pad)"},
    {"begingraph", "dataColors dataContrastColors", kOption, kColors},
    {"begingraph", "dataSymbols dataFillPatterns", kOption, kWords},
    {"begingraph", "dataLinePatterns", kOption, kNumbers},
    {"begingraph", "axisLineExtent", kOption, kWord, "full data"},
    {"begingraph", "axisBreakType", kOption, kWord, "axis"},
    {"begingraph", "axisBreakSymbol", kOption, kWord, "Bracket Notch SlantedLeft SlantedRight Squiggle Spark Z"},
    {"begingraph", "BackgroundColor", kOption, kColor},
    {"begingraph", "designwidth designheight", kOption, kNumber},

    // ---- layouts and blocks ----
    {"layout.overlay layout.prototype", "cycleattrs", kOption, kWord, kTrue},
    {"layout.overlay layout.prototype", "walldisplay", kOption, kWord | kWords, "none fill outline"},
    {"layout.overlay layout.prototype", "WallColor", kOption, kColor},
    {"layout.overlay layout.prototype", "aspectRatio", kOption, kNumber},
    {"layout.overlay", "xaxisopts yaxisopts x2axisopts y2axisopts", kOption, kMembers, {}, "(axis)"},
    {"layout.prototype", "__VUPROC", kOption, kBare},
    {"layout.gridded", "columns rowgutter columngutter", kOption, kNumber},
    {"layout.gridded", "Border", kOption, kWord, kBoolean},
    {"layout.gridded", "BackgroundColor", kOption, kColor},
    {"layout.gridded", "Opaque", kOption, kWord, kTrue},
    {"layout.gridded", "halign", kOption, kWord, "left center right"},
    {"layout.gridded", "valign", kOption, kWord, "top center bottom"},
    {"layout.gridded", "autoAlign", kOption, kWords, kAutoAlign},
    {"layout.lattice", "columnweights rowweights", kOption, kWord, "preferred"},
    {"layout.lattice", "columndatarange rowdatarange", kOption, kWord, "union"},
    {"layout.lattice", "columns", kOption, kNumber},
    {"layout.datapanel", "classvars", kRole, kColumns},
    {"layout.datalattice", "columnvar rowvar", kRole, kColumn},
    {"@panels", "sortorder", kOption, kMembers, {}, "(sortorder)"},
    {"layout.datapanel", "rolename", kOption, kMembers, {}, "(rolename)"},
    {"@panels", "SkipEmptyCells", kOption, kWord, kTrue},
    {"layout.datapanel", "sparse", kOption, kWord, kBoolean},
    {"@panels", "rowweight columnweight", kOption, kWord, "proportional"},
    {"@panels", "includeMissingClass", kOption, kWord, kBoolean},
    {"@panels", "headerLabelDisplay", kOption, kWord, "None Value"},
    {"@panels", "headerBorder", kOption, kWord, kFalse},
    {"layout.datalattice", "rowHeaders", kOption, kWord, "left right both"},
    {"layout.datalattice", "columnHeaders", kOption, kWord, "top bottom both"},
    {"@panels", "HeaderBackgroundColor", kOption, kColor},
    {"@panels", "rowgutter columngutter columns rows", kOption, kNumber},
    {"@panels", "rowDataRange columnDataRange", kOption, kWord, "unionall union"},
    {"@panels", "panelNumber", kOption, kDynamic},
    {"@panels", "cellHeightMin cellWidthMin", kOption, kSize},
    {"@panels", "start", kOption, kWord, "TopLeft BottomLeft"},
    {"@panels", "HeaderLabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"@panels", "inset", kOption, kColumns},
    {"@panels", "insetOpts", kOption, kMembers, {}, "(insetopts)"},
    {"@panels", "rowAxisOpts columnAxisOpts row2AxisOpts column2AxisOpts", kOption, kMembers, {}, "(axis)"},
    {"InnerMargin", "align", kOption, kWord, "top bottom left right"},
    {"InnerMargin", "opaque Separator", kOption, kWord, kTrue},
    {"Sidebar", "align", kOption, kWord, "top right bottom left"},

    // ---- axis option lists ----
    {"(axis)", "reverse", kOption, kWord, kTrue},
    {"(axis)", "display altdisplay displaysecondary altdisplaysecondary", kOption, kWord | kWords, kDisplayParts},
    {"(axis)", "LabelPosition", kOption, kWord, "Top Bottom Center DataCenter Left Right"},
    {"(axis)", "Label", kOption, kText},
    {"(axis)", "labelFitPolicy", kOption, kWord, "Split"},
    {"(axis)", "TickStyle", kOption, kWord, "Outside Inside Across"},
    {"(axis)", "offsetmin offsetmax", kOption, kNumber | kDynamic},
    {"(axis)", "LabelAttrs TickValueAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"(axis)", "TickValueHAlign", kOption, kWord, "left center right"},
    {"(axis)", "type", kOption, kWord, "linear log time discrete auto"},
    {"(axis)", "linearopts", kOption, kMembers, {}, "(linear)"},
    {"(axis)", "logopts", kOption, kMembers, {}, "(log)"},
    {"(axis)", "timeopts", kOption, kMembers, {}, "(time)"},
    {"(axis)", "discreteopts", kOption, kMembers, {}, "(discrete)"},
    {"(axis)", "griddisplay", kOption, kWord, "on off"},
    {"(axis)", "GridAttrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"(linear) (log) (time)", "tickvaluelist", kOption, kNumbers},
    // the category values at render time (tickValueList=_ticklist_), or the values given
    {"(discrete)", "tickvaluelist", kOption, kTexts | kDynamic},
    {"(linear) (discrete)", "tickdisplaylist", kOption, kTexts},
    {"(linear) (log) (time)", "viewmin viewmax", kOption, kNumber | kDynamic},
    {"(linear)", "Integer", kOption, kWord, kTrue},
    {"(linear) (time)", "includeRanges", kOption, kRanges},
    {"(linear) (log)", "thresholdmin thresholdmax", kOption, kNumber},
    {"(linear) (time) (discrete)", "TickValueFitPolicy", kOption, kWord, kFitPolicies},
    {"(discrete)", "colorbands", kOption, kWord, "none odd even"},
    {"(discrete)", "colorBandsAttrs", kOption, kStyle | kMembers, {}, "(fill)"},
    {"(discrete)", "TickValueSplitCharDrop", kOption, kWord, kFalse},
    {"(discrete)", "TickValueSplitChar", kOption, kText},
    {"(discrete)", "TickValueSplitJustify", kOption, kWord, kJustify},
    {"(discrete)", "tickType", kOption, kWord, "inBetween"},
    {"(discrete)", "sortOrder", kOption, kWord, "_InternalData data ascendingFormatted ascendingUnformatted"},
    {"(discrete)", "tickValueListPolicy", kOption, kWord, "Union"},
    {"(log)", "valuesType", kOption, kWord, "Expanded Exponent"},
    {"(log)", "Base", kOption, kNumber | kWord, "e"},
    {"(log)", "TickIntervalStyle", kOption, kWord, "LogExpand LogExponent Linear"},
    {"(linear) (log) (time)", "MinorTicks minorgrid", kOption, kWord, kTrue},
    {"(time)", "SplitTickValue", kOption, kWord, kFalse},
    {"(time)", "Interval MinorTickInterval", kOption, kWord, kIntervals},
    {"(linear) (log)", "MinorTickCount", kOption, kNumber},
    {"(linear) (log) (time)", "MinorGridAttrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"(linear) (log) (time) (discrete)", "TickValueFormat", kOption, kFormat},
    {"(linear) (time) (discrete)", "TickValueRotation", kOption, kWord, "Diagonal Vertical Diagonal2"},

    // ---- attribute bundles and small member lists ----
    {"(marker)", "color", kOption, kColor},
    {"(marker)", "symbol", kOption, kWord},
    {"(marker)", "size", kOption, kSize | kStyle},
    {"(marker)", "transparency", kOption, kNumber},
    {"(line)", "color", kOption, kColor},
    {"(line)", "pattern", kOption, kNumber | kWord},
    {"(line)", "thickness", kOption, kSize | kStyle},
    {"(fill)", "color", kOption, kColor},
    {"(fill)", "transparency", kOption, kNumber},
    {"(fillpattern)", "color", kOption, kColor},
    {"(fillpattern)", "pattern", kOption, kWord, "L1 L2 L3 L4 L5 R1 R2 R3 R4 R5 X1 X2 X3 X4 X5"},
    {"(text)", "color", kOption, kColor},
    {"(text)", "family", kOption, kText | kStyle},
    {"(text)", "size", kOption, kSize | kStyle},
    {"(text)", "weight", kOption, kWord, "normal bold"},
    {"(text)", "style", kOption, kWord, "normal italic"},
    {"(pad)", "left right top bottom", kOption, kSize},
    {"(borderattrs)", "thickness", kOption, kNumber},
    {"(itemsize)", "linelength fillHeight", kOption, kSize},
    {"(itemsize)", "heightScale", kOption, kNumber},
    {"(itemsize)", "fillAspectRatio", kOption, kNumber | kWord, "golden"},
    {"(jitteropts)", "width", kOption, kNumber},
    {"(jitteropts)", "uniform", kOption, kWord, kTrue},
    {"(normal)", "mu sigma", kOption, kNumber},
    {"(kernel)", "c", kOption, kNumber},
    {"(kernel)", "weightFunction", kOption, kWord, "normal quadratic triangular"},
    {"(rolename)", "*", kOption, kColumn},
    {"(tipformat)", "*", kOption, kFormat},
    {"(tiplabel)", "*", kOption, kText},
    {"(sortorder)", "*", kOption, kWord},
    {"(insetopts)", "dataScheme", kOption, kWord, "matched"},
    {"(insetopts)", "halign", kOption, kWord, "left center right"},
    {"(insetopts)", "valign", kOption, kWord, "top center bottom"},
    {"(insetopts)", "autoAlign", kOption, kWords, kAutoAlign},
    {"(insetopts)", "BackgroundColor", kOption, kColor},
    {"(insetopts)", "Title separator", kOption, kText},
    {"(insetopts)", "TitleAttrs TextAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"(insetopts)", "opaque", kOption, kWord, kTrue},
    {"(insetopts)", "contentDisplay", kOption, kWord, "VALUE"},
    {"(insetopts)", "Border", kOption, kWord, kBoolean},

    // ---- roles of the plots ----
    {"ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BandPlot BubblePlot Ellipse HighLowPlot "
     "HeatMapParm HeatMap BarChart BarChartParm BoxPlot PolygonPlot TextPlot BlockPlot @fits AxisTable",
     "X Y", kRole, kColumn},
    {"LineParm", "X Y", kRole, kColumn | kNumber},
    {"ReferenceLine Dropline", "X Y", kRole, kColumn | kNumber | kText},
    {"Histogram DensityPlot FringePlot", "", kRole, kColumn},
    {"WaterfallChart", "Category Response", kRole, kColumn},
    {"BlockPlot", "Block", kRole, kColumn},
    {"BandPlot", "LimitUpper LimitLower", kRole, kColumn | kNumber},
    {"LineParm EllipseParm", "slope", kRole, kColumn | kNumber},
    {"EllipseParm", "SemiMajor SemiMinor", kRole, kColumn | kNumber},
    {"BubblePlot", "SIZE", kRole, kColumn},
    {"PolygonPlot", "ID", kRole, kColumn},
    {"VectorPlot EllipseParm", "XOrigin YOrigin", kRole, kColumn | kNumber},
    {"HighLowPlot", "High Low", kRole, kColumn},
    {"TextPlot", "text", kRole, kColumn},
    {"HeatMapParm", "ColorResponse colorGroup", kRole, kColumn},

    // ---- options of the plots ----
    {"@plots @fits", "primary", kOption, kWord, kTrue},
    {"@axes", "xaxis", kOption, kWord, "x2"},
    {"@axes", "yaxis", kOption, kWord, "y2"},
    {"@labelled HeatMap HeatMapParm", "NAME", kOption, kText},
    {"@labelled", "LegendLabel", kOption, kText},
    {"@plots @fits ModelBand ReferenceLine Dropline", "DataTransparency", kOption, kNumber},
    {"@plots", "URL", kOption, kColumn},
    {"@grouped", "Group", kOption, kColumn},
    {"WaterfallChart AxisTable", "colorGroup", kOption, kColumn},
    {"SeriesPlot", "LineColorGroup LinePatternGroup MarkerColorGroup MarkerSymbolGroup", kOption, kColumn},
    {"@tipped", "tip", kOption, kWord | kColumns, "none"},
    {"@tipped", "rolename", kOption, kMembers, {}, "(rolename)"},
    {"@tipped", "tipformat", kOption, kMembers, {}, "(tipformat)"},
    {"@tipped", "tiplabel", kOption, kMembers, {}, "(tiplabel)"},
    {"HeatMap HeatMapParm", "xBinAxis yBinAxis", kOption, kWord, kBoolean},
    {"HeatMap HeatMapParm", "xEndLabels yEndLabels discretex discretey", kOption, kWord, kTrue},
    {"HeatMap HeatMapParm", "includemissingcolor", kOption, kWord, kFalse},
    {"HeatMap HeatMapParm", "xValues yValues", kOption, kWord, "midpoints leftpoints rightpoints"},
    {"HeatMap", "nxbins nybins xbinstart ybinstart", kOption, kNumber},
    {"HeatMap", "xbinsize ybinsize", kOption, kNumber | kDynamic},
    {"BandPlot SeriesPlot StepPlot", "connectorder", kOption, kWord, "axis xaxis yaxis"},
    {"ScatterPlot", "subpixel", kOption, kWord, "off"},
    {"ScatterPlot", "jitter", kOption, kWord, "auto"},
    {"ScatterPlot", "jitteropts", kOption, kMembers, {}, "(jitteropts)"},
    {"BarChartParm StepPlot", "ErrorUpper ErrorLower", kOption, kColumn},
    {"ScatterPlot", "XErrorUpper XErrorLower YErrorUpper YErrorLower", kOption, kColumn},
    {"ScatterPlot StepPlot BarChartParm", "ErrorBarCapShape", kOption, kWord, "none"},
    {"ScatterPlot StepPlot BarChartParm", "ErrorBarAttrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"ScatterPlot StepPlot BarChartParm SeriesPlot", "errorBarCapScale", kOption, kNumber},
    {"BubblePlot ScatterPlot BarChart BarChartParm HeatMap HeatMapParm HighLowPlot PolygonPlot SeriesPlot "
     "TextPlot VectorPlot WaterfallChart",
     "ColorModel", kOption, kStyle | kColors},
    {"BubblePlot ScatterPlot BarChart BarChartParm HeatMap HighLowPlot PolygonPlot SeriesPlot TextPlot "
     "VectorPlot WaterfallChart",
     "ColorResponse", kOption, kColumn},
    {"ScatterPlot", "MarkerColorGradient", kOption, kColumn},
    {"BarChart HeatMap", "colorstat", kOption, kWord, "sum mean freq pct"},
    {"BarChart", "colorByFreq", kOption, kWord, kTrue},
    {"HighLowPlot", "type", kOption, kWord, "bar"},
    {"BandPlot", "type", kOption, kWord, "step"},
    {"Ellipse", "Type", kOption, kWord, "Mean Predicted"},
    {"Ellipse @fits", "Alpha", kOption, kNumber},
    {"BlockPlot", "includemissingclass", kOption, kWord, kFalse},
    {"BandPlot BubblePlot Ellipse EllipseParm FringePlot HighLowPlot LineParm NeedlePlot PolygonPlot ScatterPlot "
     "SeriesPlot StepPlot TextPlot VectorPlot",
     "includemissinggroup", kOption, kWord, kFalse},
    {"SeriesPlot", "smoothconnect", kOption, kWord, kTrue},
    {"SeriesPlot", "SplinePoints", kOption, kNumber},
    {"SeriesPlot", "splineType", kOption, kWord, "quadraticbezier"},
    {"BandPlot LineParm", "extend", kOption, kWord, kTrue},
    {"SeriesPlot StepPlot", "break", kOption, kWord, kTrue},
    {"BandPlot ScatterPlot SeriesPlot NeedlePlot StepPlot HighLowPlot BarChart BarChartParm BoxPlot TextPlot "
     "ReferenceLine Dropline",
     "discreteOffset", kOption, kNumber},
    {"Histogram", "nbins binstart binwidth", kOption, kNumber | kDynamic},
    {"Histogram", "binaxis", kOption, kWord, kBoolean},
    {"Histogram", "scale", kOption, kWord, "percent count proportion"},
    {"Histogram", "boundary", kOption, kWord, "upper lower"},
    {"Ellipse EllipseParm LineParm ReferenceLine Dropline", "clip", kOption, kWord, kBoolean},
    {"@bars", "displayZeroLengthBar", kOption, kWord, kFalse},
    {"@bars BoxPlot SeriesPlot", "orient", kOption, kWord, "horizontal"},
    {"ScatterPlot SeriesPlot NeedlePlot StepPlot VectorPlot BandPlot BubblePlot EllipseParm Ellipse HighLowPlot "
     "HeatMapParm HeatMap BarChart BarChartParm Histogram LineParm DensityPlot WaterfallChart FringePlot "
     "PolygonPlot TextPlot BlockPlot",
     "Display", kOption, kWords, "markers Fill Outline Values Label Line FillPattern Finalbar Connect"},
    {"BoxPlot", "display", kOption, kWords, "notches caps mean median fill fillpattern outliers connect"},
    {"ScatterPlot", "MarkerCharacter", kOption, kColumn},
    {"ScatterPlot SeriesPlot NeedlePlot StepPlot", "Markerattrs", kOption, kStyle | kMembers, {}, "(marker)"},
    {"ScatterPlot", "MarkerCharacterAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"ScatterPlot SeriesPlot StepPlot", "filledOutlinedMarkers", kOption, kWord, kTrue},
    {"ScatterPlot SeriesPlot StepPlot", "MarkerFillattrs", kOption, kStyle | kMembers, {}, "(fill)"},
    {"ScatterPlot SeriesPlot StepPlot", "MarkerOutlineattrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"@lines", "Lineattrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"@outlined", "OutLineAttrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"@fills", "FillAttrs", kOption, kStyle | kMembers, {}, "(fill)"},
    {"BandPlot BubblePlot Ellipse EllipseParm HighLowPlot BarChart BarChartParm BoxPlot Histogram PolygonPlot",
     "FillPatternAttrs", kOption, kStyle | kMembers, {}, "(fillpattern)"},
    {"ScatterPlot SeriesPlot BubblePlot NeedlePlot StepPlot VectorPlot", "dataLabelPosition", kOption, kWord,
     kPositions},
    {"@bars", "SegmentLabel", kOption, kWord, kTrue},
    {"@bars", "SegmentLabelType", kOption, kWord, "auto"},
    {"@bars", "segmentLabelFitPolicy", kOption, kWord, "Thin None NoClip"},
    {"@bars", "SegmentLabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"@bars", "SegmentLabelFormat", kOption, kFormat},
    {"BarChart", "BarLabelFormat", kOption, kFormat},
    {"BarChart WaterfallChart", "BarLabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"BarChart WaterfallChart", "barLabel", kOption, kWord, kTrue},
    {"BarChart", "barLabelFitPolicy", kOption, kWord, "None InsidePreferred"},
    {"@datalabels Histogram", "DataLabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"@datalabels", "DataLabel", kOption, kColumn},
    {"Histogram BarChartParm", "DataLabelType", kOption, kWord, "None Auto Count Percent Proportion Density"},
    {"BarChartParm", "dataLabelFitPolicy", kOption, kWord, "None Split SplitAlways Rotate InsidePreferred"},
    {"@datalabels", "DataLabelSplit", kOption, kWord, kTrue},
    {"@datalabels", "DataLabelSplitChar", kOption, kText},
    {"@datalabels", "DataLabelSplitCharDrop", kOption, kWord, kFalse},
    {"@datalabels", "DataLabelSplitJustify", kOption, kWord, kJustify},
    {"ScatterPlot", "LabelStrip", kOption, kWord, kTrue},
    {"StepPlot", "Justify", kOption, kWord, kJustify},
    {"@curves", "CurveLabel", kOption, kText | kColumn},
    {"@curves", "CurveLabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"@curves", "CurveLabelLocation", kOption, kWord, "Inside Outside"},
    {"@curves", "CurveLabelPosition", kOption, kWord, "Auto Min Max Start End"},
    {"@curves", "CurveLabelSplit", kOption, kWord, kTrue},
    {"@curves", "CurveLabelSplitChar", kOption, kText},
    {"@curves", "CurveLabelSplitCharDrop", kOption, kWord, kFalse},
    {"@curves", "CurveLabelSplitJustify", kOption, kWord, kJustify},
    {"BandPlot", "CurveLabelUpper CurveLabelLower", kOption, kText},
    {"BandPlot", "modelName", kOption, kText},
    {"HighLowPlot BlockPlot PolygonPlot", "LabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"DensityPlot BoxPlot HeatMap Histogram @fits", "Weight", kOption, kColumn},
    {"DensityPlot Ellipse BoxPlot HeatMap Histogram ScatterPlot RegressionPlot PBSplinePlot", "Freq", kOption,
     kColumn},
    {"DensityPlot", "normal", kOption, kCall, {}, "(normal)"},
    {"DensityPlot", "kernel", kOption, kCall, {}, "(kernel)"},
    {"@bars HighLowPlot WaterfallChart", "barwidth", kOption, kNumber},
    {"BoxPlot", "Percentile boxWidth whiskerpercentile capScale", kOption, kNumber},
    {"BoxPlot", "extreme spread labelFar", kOption, kWord, kTrue},
    {"BoxPlot", "intervalBoxWidth", kOption, kSize},
    {"BoxPlot", "connect", kOption, kWord, "mean median q1 q3 min max"},
    {"BoxPlot", "DisplayStats", kOption, kWord | kWords,
     "Standard ALL MAX MEDIAN MEAN MIN N Q1 Q3 STD RANGE IQR DATAMIN DATAMAX SUMWGT"},
    {"BoxPlot", "Meanattrs Outlierattrs", kOption, kStyle | kMembers, {}, "(marker)"},
    {"BoxPlot", "Connectattrs Medianattrs Whiskerattrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"BoxPlot", "Capshape", kOption, kWord, "SERIF LINE BRACKET NONE"},
    {"VectorPlot", "Arrowheads", kOption, kWord, kFalse},
    {"SeriesPlot StepPlot VectorPlot", "ArrowheadShape", kOption, kWord, "open closed filled barbed"},
    {"VectorPlot", "ArrowDirection", kOption, kWord, "in out both none"},
    {"SeriesPlot StepPlot", "ArrowHeadPosition", kOption, kWord, "start end both none"},
    {"BubblePlot", "relativeScaleType", kOption, kWord, "Proportional"},
    {"BubblePlot", "bubbleradiusmin bubbleradiusmax", kOption, kSize},
    {"BubblePlot", "RelativeScale", kOption, kWord, kFalse},
    {"BubblePlot", "DrawOrder", kOption, kWord, "Size Data"},
    {"@grouping", "groupdisplay", kOption, kWord, "stack cluster overlay"},
    {"@grouping", "grouporder", kOption, kWord, "data ascending descending reversedata _InternalData"},
    {"@grouping", "clusterwidth", kOption, kNumber},
    {"NeedlePlot @bars", "BaselineIntercept", kOption, kNumber},
    {"NeedlePlot @bars", "displayBaseline", kOption, kWord, "auto on off"},
    {"NeedlePlot @bars WaterfallChart", "BaseLineAttrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"@skinned", "dataskin", kOption, kWord, kSkins},
    {"HighLowPlot", "Open Close HighLabel LowLabel", kOption, kColumn},
    {"HighLowPlot", "highCap lowCap", kOption, kWord | kColumn, kCaps},
    {"HighLowPlot", "ClipCap", kOption, kWord, kTrue},
    {"HighLowPlot", "ClipCapShape", kOption, kWord,
     "DEFAULT SERIF BARBEDARROW FILLEDARROW OPENARROW CLOSEDARROW CLIPPEDARROW"},
    {"HighLowPlot", "Intervalbarwidth", kOption, kSize},
    {"@bars Histogram", "filltype", kOption, kWord, "solid gradient alphagradient"},
    {"@bars Histogram", "fillEndColor", kOption, kColor},
    {"BarChart WaterfallChart", "stat", kOption, kWord, "sum mean freq pct proportion"},
    {"WaterfallChart", "InitialBarAttrs FinalBarAttrs", kOption, kStyle | kMembers, {}, "(fill)"},
    {"WaterfallChart", "InitialBarValue", kOption, kNumber},
    {"WaterfallChart", "InitialBarTickValue FinalBarTickValue", kOption, kText},
    {"BlockPlot", "valueFitPolicy", kOption, kWord, "truncate shrink split splitalways none"},
    {"BlockPlot", "valueHAlign", kOption, kWord, "left center right start"},
    {"BlockPlot", "valueVAlign", kOption, kWord, "top center bottom"},
    {"BlockPlot", "Label", kOption, kText},
    {"BlockPlot", "BlockLabel Class", kOption, kColumn},
    {"BlockPlot", "fillType", kOption, kWord, "multicolor alternate"},
    {"BlockPlot", "AltFillAttrs", kOption, kStyle | kMembers, {}, "(fill)"},
    {"BlockPlot", "labelPosition", kOption, kWord, "left right top bottom"},
    {"BlockPlot", "ValueAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"BlockPlot", "ValueSplitChar", kOption, kText},
    {"BlockPlot", "ValueSplitCharDrop", kOption, kWord, kFalse},
    {"BlockPlot", "ExtendBlockOnMissing", kOption, kWord, kTrue},
    {"FringePlot", "FringeHeight", kOption, kSize},
    {"PolygonPlot", "xOffset yOffset", kOption, kColumn | kNumber},
    {"PolygonPlot", "labelLocation", kOption, kWord, "insideBBox outsideBBox outside"},
    {"PolygonPlot", "labelPosition", kOption, kWord, "Center xMin xMax yMin yMax"},
    {"PolygonPlot", "Label", kOption, kColumn},
    {"PolygonPlot TextPlot", "Rotate", kOption, kNumber | kColumn},
    {"PolygonPlot", "RotateLabel", kOption, kWord, "Auto None Vertical"},
    {"PolygonPlot", "LabelSplit", kOption, kWord, kTrue},
    {"PolygonPlot", "LabelSplitChar", kOption, kText},
    {"PolygonPlot", "LabelSplitCharDrop", kOption, kWord, kFalse},
    {"PolygonPlot", "LabelSplitJustify", kOption, kWord, kJustify},
    {"PolygonPlot TextPlot", "backlight", kOption, kNumber | kWord, "auto"},
    {"TextPlot", "TextAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"TextPlot", "strip", kOption, kWord, kTrue},
    {"TextPlot", "pad", kOption, kSize | kMembers, {}, "(pad)"},
    {"TextPlot", "contributeOffsets", kOption, kWord | kWords, "All None XMIN XMAX YMIN YMAX"},
    {"TextPlot", "position", kOption, kWord | kColumn, kPositions},
    {"TextPlot", "splitwidth SizeMaxResponse", kOption, kNumber},
    {"TextPlot", "vcenter", kOption, kWord, "bbox baseline"},
    {"TextPlot", "SizeResponse", kOption, kColumn},
    {"TextPlot", "SizeMin SizeMax", kOption, kSize},
    {"TextPlot", "splitpolicy", kOption, kWord, "none split splitalways"},
    {"TextPlot", "SplitChar", kOption, kText},
    {"TextPlot", "SplitCharDrop", kOption, kWord, kFalse},
    {"TextPlot", "SplitJustify", kOption, kWord, kJustify},
    {"TextPlot", "clusteraxis", kOption, kWord, "X Y"},
    {"SeriesPlot StepPlot VectorPlot", "LineThicknessResponse", kOption, kColumn},
    {"SeriesPlot StepPlot VectorPlot", "LineThicknessMax", kOption, kSize},
    {"SeriesPlot StepPlot VectorPlot", "LineThicknessMaxResponse", kOption, kNumber},

    // ---- fits and their bands ----
    {"@fits", "clm cli", kOption, kText},
    {"@fits", "Degree Maxpoints", kOption, kNumber},
    {"LoessPlot PBSplinePlot", "Smooth", kOption, kNumber},
    {"LoessPlot", "Reweight", kOption, kNumber},
    {"LoessPlot", "Interpolation", kOption, kWord, "Linear Cubic"},
    {"PBSplinePlot", "NKnots", kOption, kNumber},
    {"ModelBand", "", kRole, kText},
    {"ModelBand", "display", kOption, kWords, "Outline Fill"},

    // ---- reference lines, drop lines and axis tables ----
    {"ReferenceLine", "useDiscreteThickness", kOption, kWord, kTrue},
    {"ReferenceLine", "discreteLineThickness", kOption, kNumber},
    {"Dropline", "DropTo", kOption, kWord, "x y both"},
    {"Dropline", "Label", kOption, kText | kColumn},
    {"Dropline", "LabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"AxisTable", "Value", kRole, kColumn},
    {"AxisTable", "droponmissing", kOption, kWord, kTrue},
    {"AxisTable", "showMissing includeMissingClass", kOption, kWord, kFalse},
    {"AxisTable", "classdisplay", kOption, kWord, "stack cluster"},
    {"AxisTable", "classorder", kOption, kWord,
     "data ascending descending reversedata _InternalData _InternalReverseData"},
    {"AxisTable", "Class indentWeight", kOption, kColumn},
    {"AxisTable", "textGroup", kOption, kColumn},
    {"AxisTable", "HeaderLabel Label NAME", kOption, kText},
    {"AxisTable", "labelPosition", kOption, kWord, "min max"},
    {"AxisTable", "stat", kOption, kWord, "sum mean"},
    {"AxisTable", "HeaderLabelAttrs LabelAttrs ValueAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"AxisTable", "ValueHalign ValueJustify LabelHalign LabelJustify TitleHalign TitleJustify", kOption, kWord,
     kJustify},
    {"AxisTable", "Indent", kOption, kSize},
    {"AxisTable", "pad", kOption, kSize | kMembers, {}, "(pad)"},
    {"AxisTable", "Display", kOption, kWords, "Header Label Values"},

    // ---- legends, legend items, titles, text entries and symbols ----
    {"DiscreteLegend ContinuousLegend", "", kRole, kText},
    {"DiscreteLegend ContinuousLegend", "Location", kOption, kWord, "Inside Outside"},
    {"DiscreteLegend", "across down", kOption, kNumber},
    {"DiscreteLegend", "order", kOption, kWord, "columnMajor"},
    {"DiscreteLegend", "type", kOption, kWord,
     "fill line marker fillcolor linecolor linepattern markercolor markersymbol"},
    {"DiscreteLegend ContinuousLegend", "valign", kOption, kWord, "top bottom"},
    {"DiscreteLegend ContinuousLegend", "halign", kOption, kWord, "left right"},
    {"ContinuousLegend", "orient", kOption, kWord, "horizontal"},
    {"DiscreteLegend", "autoAlign", kOption, kWords, kAutoAlign},
    {"DiscreteLegend ContinuousLegend", "Title", kOption, kText},
    {"DiscreteLegend ContinuousLegend", "TitleAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"DiscreteLegend", "ValueAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"DiscreteLegend", "Exclude", kOption, kTexts},
    {"DiscreteLegend", "sortorder", kOption, kWord, "ascendingFormatted descendingFormatted reverseauto auto"},
    {"DiscreteLegend", "itemsize", kOption, kMembers, {}, "(itemsize)"},
    {"DiscreteLegend ContinuousLegend", "outerpad", kOption, kSize | kMembers, {}, "(pad)"},
    {"DiscreteLegend ContinuousLegend", "Border", kOption, kWord, kBoolean},
    {"DiscreteLegend", "Opaque", kOption, kWord, kBoolean},
    {"DiscreteLegend", "AutoItemSize", kOption, kWord, kTrue},
    {"DiscreteLegend", "fillItemOutline", kOption, kWord, "auto"},
    {"ContinuousLegend", "extractscale Integer", kOption, kWord, kTrue},
    {"ContinuousLegend", "extractscaletype", kOption, kWord, "default scientific"},
    {"LegendItem", "TYPE", kRole, kWord, "FILL MARKER MARKERLINE LINE TEXT"},
    {"LegendItem", "NAME", kRole, kText},
    {"LegendItem", "Markerattrs", kOption, kStyle | kMembers, {}, "(marker)"},
    {"LegendItem", "TextAttrs LabelAttrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"LegendItem", "LABEL TEXT", kOption, kText},
    {"LegendItem", "FillDisplay", kOption, kWords, "Fill Outline"},
    {"LegendItem", "filledOutlinedMarker", kOption, kWord, kTrue},
    {"EntryTitle EntryFootnote", "", kRole, kText | kDynamic},
    {"EntryTitle EntryFootnote Entry", "halign", kEither, kWord, "left center right"},
    {"EntryTitle EntryFootnote Entry", "textattrs", kEither, kStyle | kMembers, {}, "(text)"},
    {"EntryTitle EntryFootnote", "backgroundcolor", kOption, kColor},
    {"EntryTitle EntryFootnote", "opaque border", kOption, kWord, kTrue},
    {"EntryTitle EntryFootnote", "borderattrs", kOption, kMembers, {}, "(borderattrs)"},
    {"EntryTitle EntryFootnote Entry", "pad", kOption, kSize | kMembers, {}, "(pad)"},
    {"EntryTitle EntryFootnote", "halignCenter", kOption, kWord, "Graph"},
    {"Entry", "", kRole, kText | kFunction},
    {"SymbolChar", "char", kRole, kHex | kText | kWord},
    {"SymbolImage", "image", kRole, kText},
    {"SymbolChar SymbolImage", "NAME", kRole, kWord},
    {"SymbolChar SymbolImage", "hOffset vOffset scale rotate", kOption, kNumber},
    {"SymbolChar SymbolImage", "textattrs", kOption, kStyle | kMembers, {}, "(text)"},

    // ---- attribute maps ----
    {"DiscreteAttrVar RangeAttrVar", "attrvar var", kRole, kColumn},
    {"DiscreteAttrVar RangeAttrVar", "attrmap", kRole, kText},
    {"DiscreteAttrMap RangeAttrMap", "name", kRole, kText},
    {"DiscreteAttrMap", "discreteLegendEntryPolicy", kOption, kWord, "attrmap"},
    {"DiscreteAttrMap", "ignoreCase", kOption, kWord, kTrue},
    {"DiscreteAttrMap", "autocycleattrs", kOption, kNumber},
    {"Value", "", kRole, kText | kWord, "Other"},
    {"Value", "markerattrs", kOption, kStyle | kMembers, {}, "(marker)"},
    {"Value", "lineattrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"Value", "fillattrs", kOption, kStyle | kMembers, {}, "(fill)"},
    {"Value", "textattrs", kOption, kStyle | kMembers, {}, "(text)"},
    {"Range", "rangecolormodel rangealtcolormodel", kOption, kColors | kStyle},
    {"Range", "rangeColor RangeAltColor", kOption, kColor},

    // ---- annotation ----
    {"DrawText", "", kRole, kText | kFunction},
    {"DrawImage", "", kRole, kText},
    {"DrawText", "TEXTATTRS", kPiece, kStyle | kMembers, {}, "(text)"},
    {"DrawText DrawImage", "X Y", kOption, kNumber | kText},
    {"DrawLine DrawArrow", "X1 Y1 X2 Y2", kRole, kNumber | kText},
    {"@shapes BeginPolyline Draw", "X Y", kRole, kNumber | kText},
    {"DrawRectangle DrawOval", "WIDTH HEIGHT", kRole, kNumber},
    {"DrawText DrawImage @shapes BeginPolyline Draw", "XSPACE YSPACE", kOption, kWord, kDrawSpaces},
    {"DrawLine DrawArrow", "X1SPACE Y1SPACE X2SPACE Y2SPACE", kOption, kWord, kDrawSpaces},
    {"@draw", "DRAWSPACE", kOption, kWord, kDrawSpaces},
    {"@draw", "DISCRETEOFFSET TRANSPARENCY", kOption, kNumber},
    {"@draw", "LAYER", kOption, kWord, "FRONT BACK"},
    {"@draw", "XAXIS", kOption, kWord, "X X2"},
    {"@draw", "YAXIS", kOption, kWord, "Y Y2"},
    {"@draw", "URL", kOption, kText},
    {"DrawText", "JUSTIFY", kOption, kWord, "LEFT RIGHT CENTER"},
    {"DrawText DrawImage", "BORDER", kOption, kWord, "TRUE FALSE"},
    {"DrawText DrawImage DrawRectangle DrawOval", "ANCHOR", kOption, kWord,
     "TOP TOPLEFT TOPRIGHT RIGHT BOTTOMRIGHT BOTTOM CENTER BOTTOMLEFT LEFT"},
    {"DrawText DrawImage DrawRectangle DrawOval", "ROTATE", kOption, kNumber},
    {"DrawText DrawImage", "WIDTH", kOption, kNumber},
    {"DrawImage", "HEIGHT", kOption, kNumber},
    {"DrawText DrawRectangle DrawOval", "WIDTHUNIT", kOption, kWord, "PERCENT PIXEL DATA"},
    {"DrawRectangle DrawOval", "HEIGHTUNIT", kOption, kWord, "PERCENT PIXEL DATA"},
    {"DrawImage", "SIZEUNIT", kOption, kWord, "PERCENT PIXEL DATA"},
    {"DrawImage", "SCALE", kOption, kWord, "FIT FITWIDTH FITHEIGHT TILE"},
    {"DrawText", "backgroundAttrs", kOption, kMembers, {}, "(fill)"},
    {"DrawText DrawImage", "BORDERATTRS", kOption, kStyle | kMembers, {}, "(line)"},
    {"DrawLine DrawArrow BeginPolyline", "lineAttrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"@shapes", "fillAttrs", kOption, kStyle | kMembers, {}, "(fill)"},
    {"@shapes", "outlineAttrs", kOption, kStyle | kMembers, {}, "(line)"},
    {"@shapes", "DISPLAY", kOption, kWord | kWords, "ALL FILL OUTLINE"},
    {"DrawRectangle", "CORNERRADIUS", kOption, kNumber},
    {"DrawArrow", "ARROWHEADSCALE", kOption, kNumber},
    {"DrawArrow", "ARROWHEADSHAPE", kOption, kWord, "OPEN CLOSED FILLED BARBED"},
    {"DrawArrow", "ARROWHEADDIRECTION", kOption, kWord, "IN OUT BOTH NONE"},
});
// clang-format on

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
// its member list. Empty when the table is sound.
std::vector<std::string> language_table_problems();

}  // namespace emu
