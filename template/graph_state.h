// The run record that both procedures share with every writer and data step, and the two
// small run-wide records beside it. The run owns everything the record holds: collections
// and streams are handles that release their object, and graph_state_release frees them all.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/abi.h"
#include "host/dataset.h"
#include "host/object_handles.h"
#include "host/status.h"

// Axis codes of GraphState.
enum AxisKind : uint32_t {
  kAxisUnknown = 0,
  kAxisLinear = 22,
  kAxisLog = 23,
  kAxisTime = 24,
  kAxisDiscrete = 25,
};

// Axis-role bits of response_roles (third byte of the 8-byte entry text).
enum AxisRoleBit : uint8_t {
  kRoleX = 0x08,
  kRoleY = 0x04,
  kRoleX2 = 0x20,
  kRoleY2 = 0x10,
};
inline constexpr size_t kRoleTextLength = 8;
inline constexpr size_t kRoleByte = 2;

// Which axis of a pair the primary plot puts its variables on (primary_x_axis, primary_y_axis).
enum PrimaryAxis : uint32_t { kPrimaryUnknown = 0, kPrimaryFirst = 1, kPrimarySecond = 2 };

// Category orders of category_order.
enum CategoryOrder : int32_t {
  kOrderData = 1,
  kOrderFormatted = 2,
  kOrderUnformatted = 3,
  kOrderResponseAscending = 4,
  kOrderResponseDescending = 5,
};
// True for the orders by a response statistic (CATEGORYORDER=); the others order by value.
constexpr bool orders_by_response(int32_t order) {
  return order == kOrderResponseAscending || order == kOrderResponseDescending;
}

// The group display and group order codes of group_display and group_order: the codes of the
// plot statements' GROUPDISPLAY= and GROUPORDER=, kept as given (each procedure's tables check
// that its grammar numbers them so).
enum GroupDisplay : uint32_t { kGroupDisplayStack = 1, kGroupDisplayCluster = 2, kGroupDisplayOverlay = 3 };
enum GroupOrder : uint32_t {
  kGroupOrderData = 1,
  kGroupOrderAscending = 2,
  kGroupOrderDescending = 3,
  kGroupOrderReverseData = 4,
};

// Automatic group attribute maps (group_map_mode): which writers bind a group variable to an
// attribute variable of its own, so that its values keep their attributes across BY groups.
enum class GroupMapMode : uint32_t {
  none = 0,
  all_plots = 1,  // the plot and fit writers
  fits = 2,       // only the fit writers: a fit with markers is the primary plot
};

// Values of the identifier sets dattrmap_ids and rattrmap_ids.
inline constexpr int32_t kAttrMapUsable = 1;
inline constexpr int32_t kAttrMapDropped = 2;  // a row of the map is faulty: the writer drops the map

// Any double whose exponent bits are all ones.
inline bool is_missing_value(double value) {
  uint64_t bits;
  static_assert(sizeof bits == sizeof value);
  __builtin_memcpy(&bits, &value, sizeof bits);
  return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}
// The missing value the modules write themselves.
double module_missing_value();

struct AxisExtents {
  static constexpr double kLargest = std::numeric_limits<double>::max();

  double x_min = 0, x_max = 0;
  double y_min = 0, y_max = 0;
  double x2_min = 0, x2_max = 0;
  double y2_min = 0, y2_max = 0;
  int32_t by_group_count = 0;
  double obs_count = 0;

  // Minima to the largest finite double, maxima to its negative.
  void reset();
  // Widens every pair whose role bit is set in `roles`.
  void widen(uint8_t roles, double value);
  void widen_pair(uint8_t role, double low, double high);
  // True when the role still holds its reset value (it received no value).
  bool empty(uint8_t role) const;
};

// In BY runs: dynamic variable name -> the text the renderer gets per BY group.
struct DynamicValueMap {
  host::Map values;
  host::Status create(HostObject* root = nullptr) { return host::Map::create(values, root); }
  host::Status add(HostAtom name, HostAtom text);
  explicit operator bool() const { return static_cast<bool>(values); }
};

// A column the summary step makes of a variable that a summarized chart summarizes: the
// variable, the chart's statistic and the entry's position in the summary lists.
struct PlannedSummaryColumn {
  int32_t variable = 0;
  int32_t stat = 0;
  int32_t ordinal = 0;
};

// A format loaded for the category variable or a group variable.
struct ClassFormat {
  host::LoadedFormat format;
  int32_t width = 0;
  int32_t decimals = 0;
  bool loaded() const { return format.word != nullptr; }
};

// One histogram of the step that takes the shared bins (laid out by template/data/shared_bins.h):
// the bin options it gives itself, its variable, and what the data scan found of that
// variable's values over every BY group and panel cell.
struct HistogramBinAsk {
  std::optional<int32_t> count;  // NBINS=, when a whole number of bins
  std::optional<double> start;   // BINSTART=, the first midpoint
  std::optional<double> width;   // BINWIDTH=
  bool upper = false;            // BOUNDARY=UPPER: a value on an edge falls to the bin below it
  int32_t variable = 0;          // the input variable it bins; 0 when unknown
  // Its WEIGHT= and FREQ= variables (0 none): a row they leave out is none of its values, and a
  // row of weight 0 counts among them but sets no part of their range, as the renderer bins.
  int32_t weight = 0;
  int32_t frequency = 0;
  double low = std::numeric_limits<double>::max();
  double high = -std::numeric_limits<double>::max();
  double values = 0;  // the values that are not missing

  bool gives_any() const { return count || start || width; }
  bool gives_all() const { return count && start && width; }
  bool has_values() const { return values > 0 && low <= high; }
  void forget_values() {
    low = std::numeric_limits<double>::max();
    high = -std::numeric_limits<double>::max();
    values = 0;
  }
};

// A HISTOGRAM statement's variable (0 when unknown) and the scale its bars are drawn in (its
// SCALE= word).
struct HistogramScaleSeen {
  int32_t variable = 0;
  std::string_view scale;
};

// What the run knows of its line-type plots, from which the template asks for sub-pixel
// rendering or not.
enum class LinePlotState : int32_t {
  subpixel_off = -1,    // a plot switched the default off (markers on a line, a scatter over a series)
  none = 0,             // no line-type plot yet
  present = 1,          // a line-type plot: sub-pixel rendering by default
  subpixel_forced = 2,  // asked for by the procedure or the output at set-up: no plot switches it off
};

// How the plots of a cell share the style elements (cycling_mode), as the plot list decides.
enum class CyclingMode : uint32_t {
  none = 0,
  same_keyword = 1,          // every cycling plot has one keyword
  two_fits_no_markers = 2,   // two fits, one of them with NOMARKERS
  many_fits_no_markers = 3,  // three or more, one of them with NOMARKERS
  two_densities = 4,
  many_densities = 5,  // three or more
  lines = 6,           // several line charts
  ellipses = 7,        // several ellipses
  two_fits = 8,
  many_fits = 9,  // three or more
};

// Whether a VUMATRIX heat map uses the bin sizes the run shares between the cells (heatmap_state).
enum class HeatMapState : int32_t {
  none = 0,
  shared_bin_sizes = 1,  // a HEATMAP without XBINSIZE= or YBINSIZE= takes "_xbinsize_" or "_ybinsize_"
};

// The run record. Every field starts at zero. The blocks follow the phases of a run in their
// order, each field in the block of the phase that mainly writes it; another phase that writes
// it too is named in its comment. A collection that the driver makes at set-up is listed where
// it is filled.
struct GraphState {
  // The run's set-up: the driver, before the statement passes.
  // The input data set (DATA=); in VUMATRIX the panel data step may put a sorted view in its place.
  DataSetHandle* input_data = nullptr;
  uint32_t input_unusable = 0;         // the input's data-set attribute 159, passed to every render call
  host::Object render_data;            // the renderer data object: one column per registered variable
  host::StringManager string_manager;  // reads the texts of atoms
  std::vector<std::string> refused_symbols;  // SYMBOLIMAGE names that define no symbol
  uint32_t dattrmap_usable = 0;              // DATTRMAP= names a usable data set with ID and VALUE
  uint32_t rattrmap_usable = 0;              // RATTRMAP= names a usable data set with ID and MIN
  // The identifiers of the attribute-map data sets, each with kAttrMapUsable or kAttrMapDropped.
  host::Map dattrmap_ids;
  host::Map rattrmap_ids;
  // Automatic group attribute maps: all_plots in BY runs (VUCHART: only with UNIFORM=GROUP,
  // XSCALEGROUP, YSCALEGROUP or ALL); fits from the first pass when a fit with markers is the
  // primary plot; VUMATRIX's fit writers set all_plots for a grouped fit with markers.
  GroupMapMode group_map_mode = GroupMapMode::none;

  // The driver's first statement pass: the primary plot, the axis statements and the style
  // cycling, decided before any writer runs.
  // The flag bytes of the statement being written: copied from its node before every writer
  // call of both passes, with the driver's own marks; writers may change the copy.
  std::array<uint8_t, 32> stmt_flags{};
  CyclingMode cycling_mode = CyclingMode::none;  // unless NOCYCLEATTRS
  int32_t style_index = 0;     // n of "GraphData%d": 1 once cycling is decided; lines and fits advance it
  int32_t category_order = 0;  // CategoryOrder; the second pass and the axis writers change it
  uint32_t ordered_axis = 0;   // the axis whose categories are ordered (0 none)
  uint32_t box_present = 0;    // a box plot is present (VUCHART: as the primary plot)
  // AxisKind of each axis: an axis statement's TYPE=, else the kind of the first role on the
  // axis (the role writers); VUCHART's axis writers write TYPE= back.
  uint32_t axis_kind_x = 0, axis_kind_x2 = 0, axis_kind_y = 0, axis_kind_y2 = 0;
  uint32_t reverse_x = 0, reverse_y = 0, reverse_x2 = 0, reverse_y2 = 0;  // the axis runs reversed
  uint32_t color_bands_x = 0, color_bands_y = 0;  // an axis statement asks for odd or even colour bands
  // The longest label on X and Y: axis statements' LABEL=, the primary plot's variables and,
  // from the plot writers, a summarized chart's response label.
  int32_t longest_x_label = 0, longest_y_label = 0;
  HostAtom primary_x_name = nullptr, primary_y_name = nullptr;  // the primary plot's X and Y variables
  uint32_t primary_x_axis = 0, primary_y_axis = 0;  // PrimaryAxis: the axis the primary plot puts them on

  // The second pass: the plot writers, with the role writers they call. The component writers
  // of the same pass (below) add to several of these too.
  // Variables written as roles: renderer columns and axis roles.
  host::List registered_vars;  // input variable numbers, entry i for renderer column i; also PANELBY
  host::Map response_roles;    // numeric variable name -> 8-byte text, AxisRoleBit bits in byte kRoleByte
  // Categories.
  uint32_t category_var = 0;          // the category variable of summarized, box and bar charts (0 none)
  uint32_t category_var2 = 0;         // the category variable of a pre-summarized bar chart
  uint32_t category_var_type = 0;     // its type, 1 numeric or 2 character; VUCHART's first pass too
  HostAtom class_var_name = nullptr;  // the category variable's name
  int32_t include_missing = 0;        // missing category values are listed and summarized
  host::List stacked_bars;       // (category, response) variable numbers of each pre-summarized bar chart
  int32_t has_stacked_bars = 0;  // a grouped pre-summarized bar chart stacks: the drivers sum the stacks
  double bar_baseline = 0;       // the smallest BASELINE= on the primary response axis...
  int32_t bar_baseline_set = 0;  // ...once some bar chart gave one
  // Groups.
  uint32_t group_var = 0;              // the GROUP= variable of the run (0 none); also the fit writers
  HostAtom group_var_name = nullptr;   // its name
  HostAtom group_var_label = nullptr;  // its label, or its name without one
  uint32_t group_order = 0;            // GroupOrder, 0 none
  uint32_t group_display = 0;          // GroupDisplay, 0 none
  // Attribute maps that the roles refer to (their writers run after the data scan).
  host::Map discrete_attr_vars;  // variable name -> its attribute variable of the discrete map
  host::Map range_attr_vars;     // variable name -> its attribute variable of the range map
  host::Map group_attr_vars;     // group variable (or its expression) -> its "__ATTRVAR%d__" name
  host::List group_map_vars;     // the group variables that need an automatic attribute map
  int32_t attr_var_counter = 0;  // the last n of "__ATTRVAR%d__"
  // VUMATRIX: group variable name -> 1; the read-back puts the value count of its computed column.
  host::Map group_column_map;
  // Colour responses and legends.
  HostAtom color_response_name = nullptr;   // the current plot's colour-response variable
  HostAtom color_response_label = nullptr;  // its label, or null without one
  host::Map color_response_plots;           // plot name -> the title of its continuous legend, or none
  uint32_t color_stat_is_count = 0;         // VUCHART: the colour statistic is a frequency (integer legend)
  int32_t heat_map_present = 0;             // VUMATRIX: the continuous legend shows integer values
  HeatMapState heatmap_state = HeatMapState::none;  // VUMATRIX
  host::Map legend_names;      // legend-entry name -> "<Empty>", "<Group>" or its plot's name
  host::Map name_use_counter;  // base name -> how often it was handed out
  // Summarized charts. The columns of the summarized charts' responses and colour responses,
  // in statement order, planned at the start of the second pass.
  std::vector<PlannedSummaryColumn> summary_plan;
  // One entry per summarized series, in the same order; the summary step reads them by
  // position. The first pass makes them when the run has summarized charts.
  host::List summary_responses;            // response variable number (0 none)
  host::List summary_stats;                // StatCode
  host::List summary_limits;               // LimitSpec, or null
  host::List summary_axes;                 // response axis: 1, or 2 for the second axis
  host::List summary_label_flags;          // non-zero: the column label gets the statistic
  host::List summary_kinds;                // SummaryPlotKind
  HostAtom summary_column_name = nullptr;  // the summary column that the summary role wrote last
  // Categories ordered by a response statistic (CATEGORYORDER=RESPASC or RESPDESC).
  HostAtom order_source_var = nullptr;  // the response whose statistic orders them (null: none)
  HostAtom order_column = nullptr;      // the summary column the summary tables are re-sorted by
  uint32_t order_stat = 0;              // the StatCode of that ordering
  double limit_alpha = 0;               // the alpha of CLM limits: the first summarized chart's
  uint32_t freq_var = 0;                // the FREQ= variable of the summarized charts (0 none)
  uint32_t weight_var = 0;              // the WEIGHT= variable of the summarized charts (0 none)
  // Variables the summary step carries into its tables (with the lists of the component
  // writers below).
  host::List carried_vars;        // URL= variables
  host::List plot_carried_vars;   // DATALABEL= variables
  host::List plot_carried_vars2;  // TIP= variables
  // What one plot keeps for the next.
  // The template assembly returns it to none when the output's subpixel switch is off.
  LinePlotState line_plot_present = LinePlotState::none;
  int32_t scatter_present = 0;  // a SCATTER or SERIES kept its X and Y for the next one's comparison
  int32_t plot_marker_value = 0, plot_line_value = 0;  // those X and Y variables
  // The own bin options of each shared-bins histogram; the data scan adds what it finds of
  // the values.
  std::vector<HistogramBinAsk> histogram_asks;
  // The variable and bar scale of each HISTOGRAM statement written, in order: a density after
  // them is drawn on one.
  std::vector<HistogramScaleSeen> histogram_scales;
  // VUMATRIX: the primary plot's Y variable (a histogram's or density's X), by whose
  // statistic panels are ordered; a fit records its own while it is 0.
  uint32_t matrix_y_var = 0;

  // The second pass: the component writers (axes, reference and drop lines, axis tables, fits,
  // insets and VUMATRIX's panel layout).
  // VUCHART: the option text of each axis, kept for the axis tables (the completion steps keep
  // the built-in texts there too).
  host::MemoryStream axis_opts_x, axis_opts_y, axis_opts_x2, axis_opts_y2;
  // The log base of each axis: 0 none, 1 natural, 2 or 10.
  uint32_t log_base_y = 0, log_base_y2 = 0, log_base_x = 0, log_base_x2 = 0;
  // The literal positions of reference and drop lines, per axis.
  host::List ref_values_x, ref_values_y, ref_values_x2, ref_values_y2;
  host::List ref_value_columns;     // carried: REFLINE value variables
  host::List ref_label_columns;     // carried: REFLINE label variables
  host::List drop_line_vars;        // carried: the variables of drop lines and parametric lines
  host::List axis_table_vars;       // carried: the variables of summarized axis tables
  host::List inset_vars;            // carried: VUMATRIX's inset variables
  uint32_t fit_group_var = 0;       // the group variable of the grouped fits
  uint32_t pending_weight_var = 0;  // WEIGHT= that the next role is wrapped with; the role writer clears it
  // PANELBY (VUMATRIX): the panel variables and how their cells are ordered and kept.
  host::List key_vars;          // the panel variables, in order; each a renderer column too
  host::List panel_sort_codes;  // the sort code of each panel variable
  int32_t panel_sort_mode = 0;  // PanelSortMode
  int32_t panel_missing = 0;    // PANELBY MISSING: keep missing panel values

  // The panel data step of VUMATRIX, between the statement passes and the data scan.
  // A sorted view or table that replaced input_data for the run; finished with the record.
  DataSetHandle* owned_input = nullptr;
  host::Object render_manager;  // the renderer manager, lent while the input is sorted
  // Sort keys of the last sorted view: variable numbers, negative = descending.
  std::vector<int32_t> sort_keys;
  int32_t sort_key_count = 0;      // the number of sort_keys
  host::List class_index_columns;  // the "__ClsFmtIdx%d__" columns that stand for the panel variables
  host::List cell_table_counts;    // per BY group: the number of its panel cells; the data step rewrites it
  // Per BY group: the groups of the input read cell by cell, that is its cells and each
  // combination of panel values holding a missing value that the cells leave out.
  std::vector<int32_t> panel_view_groups;
  // Per BY group: its panel cells as counted (0: every panel value missing, no cell to draw).
  std::vector<int32_t> panel_cells;
  host::List panel_row_levels;  // LATTICE, per BY group: distinct values of the row variable
  host::List panel_col_levels;  // LATTICE, per BY group: distinct values of the column variable

  // The data scan, after the binding of the input to the renderer columns.
  ObsBinding* input_binding = nullptr;  // copies the input row into the renderer columns
  host::List class_values_num;          // the distinct numeric category values; also the data step
  host::List class_values_text;         // the distinct character category values; also the data step
  host::LoadedFormat class_format;      // the category variable's format; also the summary step
  int32_t class_format_width = 0;       // that format's width...
  int32_t class_format_decimals = 0;    // ...and decimals
  host::Map group_values;               // group variable -> the list of its distinct formatted values
  // The value lists that group_values refers to; the run owns them.
  std::vector<host::List> group_value_lists;
  HostAtom missing_text = nullptr;  // what a group variable's own format makes of a missing value

  // The completion steps; then the data step after the template is compiled (the summary
  // step, the percent totals and the read-backs).
  int32_t pct_level = 0;           // PCTLEVEL: 1 GRAPH, 2 BY, 3 CELL, 4 GROUP; the summary step may narrow it
  int32_t pct_decimals = 0;        // PCTNDEC=; the percent totals choose it when it is not given
  int32_t pct_decimals_given = 0;  // PCTNDEC= was given
  host::List by_group_tables;      // VUMATRIX BY runs that prepare data: one split-table name per BY group

  // Flag N of stmt_flags: byte N/8, mask 0x80 >> N%8.
  bool flag(int number) const;
  void set_flag(int number, bool on = true);
  // Sub-pixel rendering was forced at set-up, whatever the plots ask.
  bool subpixel_forced() const { return line_plot_present == LinePlotState::subpixel_forced; }
  // Sub-pixel rendering is asked for: forced, or by a line-type plot that no plot switched off.
  bool subpixel_asked() const { return line_plot_present == LinePlotState::present || subpixel_forced(); }
};

// Frees every collection, stream and object the record refers to (maps are cleared first)
// and returns the record to zero. The first failing release is returned; all are attempted.
host::Status graph_state_release(GraphState& state);

// Entry count of a list or map (attribute 158); 0 for an absent collection.
host::Status collection_count(host::Object& collection, int32_t& out);

// Calls visit(key, value) -> host::Status for every entry of a map, in the order the host
// yields them, and stops at the first failure. An absent map has no entries.
template <typename Visit>
host::Status for_each_entry(host::Map& map, Visit&& visit) {
  if (!map) return {};
  host::Iterator it;
  VU_TRY(map.iterate(it));
  int32_t count = 0;
  VU_TRY(it.count(count));
  VU_TRY(it.first());
  for (int32_t i = 0; i < count; ++i) {
    host::Value key, value;
    VU_TRY(it.key(key));
    VU_TRY(it.value(value));
    VU_TRY(visit(key, value));
    VU_TRY(it.next());
  }
  return it.reset();
}
