/*
 * Turns one panel statement into the opening text of a datapanel or datalattice layout and records
 * in GraphState what later steps need. PanelLayoutWriter settles the layout kind once, writes the
 * class variables while registering them as key variables and renderer columns, then appends the
 * sort orders and the remaining options behind the slash. The sort codes go two ways: as words
 * into the text, and as codes and a mode into the record, where the sort step in
 * matrix/panel_data.cpp reads the mode. Wrong variable counts end in a user error.
 */
#include "matrix/panel_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "host/dataset.h"
#include "host/messages.h"
#include "host/object_keys.h"
#include "matrix/panel_grid.h"
#include "matrix_options.h"
#include "template/plot/attribute_bundles.h"
#include "template/plot/option_rows.h"
#include "template/plot/role_writer.h"
#include "template/plot/statement_access.h"
#include "template/plot/statement_names.h"
#include "template/text/template_out.h"

namespace {

namespace opt = matrix_options;
namespace slot = opt::panelby::slot;
namespace flag = opt::panelby::flag;
namespace code = opt::panelby::code;

// Marks a sort code that leaves state.panel_sort_mode as it was; sort_orders() tests for it before
// storing a mode.
constexpr int32_t kModeUnchanged = -1;
constexpr PanelSortCode kUnknownSortCode{"Auto", kModeUnchanged};
struct SortCodeRow {
  int32_t code;  // SORT=
  PanelSortCode sort;
};
// SORT= gives one code, its list form several; the list's keywords are among the one's.
using SortKeywords =
    KeywordLists<opt::panelby::names::keyword::sort_16, opt::panelby::names::keyword::sort_17>;
// Ascending and descending rows of a kind share one mode because direction is not held here:
// kPanelSort in matrix/panel_data.cpp names the codes that turn a key round. The two formatted
// orders keep their direction in the word written and leave the mode alone.
constexpr auto kSortCodes = keyword_table<SortKeywords, SortCodeRow>(
    "kSortCodes", {{code::sort_auto, {"_InternalData", kModeUnchanged}},
                   {code::sort_ascending, {"_InternalData", kPanelOrderUnformatted}},
                   {code::sort_ascformat, {"AscendingFormatted", kModeUnchanged}},
                   {code::sort_descending, {"_InternalData", kPanelOrderUnformatted}},
                   {code::sort_descformat, {"DescendingFormatted", kModeUnchanged}},
                   {code::sort_data, {"Data", kPanelOrderData}},
                   {code::sort_ascmean, {"_InternalData", kPanelOrderMean}},
                   {code::sort_descmean, {"_InternalData", kPanelOrderMean}},
                   {code::sort_ascmedian, {"_InternalData", kPanelOrderMedian}},
                   {code::sort_descmedian, {"_InternalData", kPanelOrderMedian}},
                   {code::sort_ascfreq, {"_InternalData", kPanelOrderFrequency}},
                   {code::sort_descfreq, {"_InternalData", kPanelOrderFrequency}}});

// A SORT= code that orders the panels by a statistic of the response.
bool sorts_by_statistic(int32_t sort_code) {
  // Asks the table rather than listing codes, so a new row with one of these three modes is
  // covered without a change here.
  const int32_t mode = panel_sort_code(sort_code).mode;
  return mode == kPanelOrderMean || mode == kPanelOrderMedian || mode == kPanelOrderFrequency;
}

constexpr auto kHeaderMembers = VU_TEXT_BUNDLE_MEMBERS(opt::panelby::names, headerattrs);
constexpr BundleSpec kHeaderAttrs{" HeaderLabelAttrs=", slot::headerattrs, kHeaderMembers,
                                  kBundleCloseWithBlank};

constexpr auto& kRowHeaderWords = keyword_words<opt::panelby::names::keyword::rowheaderpos, WordCase::lower>;
constexpr auto& kColumnHeaderWords =
    keyword_words<opt::panelby::names::keyword::colheaderpos, WordCase::lower>;

// Data ranges by UNISCALE=: absent, ROW, COLUMN; ALL and other values write nothing.
constexpr std::string_view kDataRangeAbsent = " rowDataRange=unionall columnDataRange=unionall";
constexpr std::string_view kDataRangeRow = " rowDataRange=unionall columnDataRange=union";
constexpr std::string_view kDataRangeColumn = " columnDataRange=unionall rowDataRange=union";

// info stays null until host::get_variable fills it, and a variable enters variables_ only after
// write() has checked it.
struct PanelVariable {
  int32_t number = 0;
  const VarInfo* info = nullptr;
};

class PanelLayoutWriter {
 public:
  PanelLayoutWriter(const StatementNode& statement, GraphState& state, TemplateOut& out)
      : statement_(statement),
        state_(state),
        out_(out),
        options_(statement, opt::panelby::slot_count),
        layout_(layout_of(options_)) {}

  host::Status write() {
    head();
    const int32_t count = tpl::option_variable_count(&statement_, opt::panelby::slot::variables);
    // A lattice needs one variable for its columns and one for its rows, the one-sided lattices a
    // single one; a datapanel takes the count as it comes. head() has already written by now, so
    // an error leaves its text in out_.
    if ((layout_ == kLayoutLattice && count != 2) ||
        ((layout_ == kLayoutRowLattice || layout_ == kLayoutColumnLattice) && count != 1)) {
      if (layout_ == kLayoutLattice)
        (void)host::message<msg::matrix::lattice_needs_two_variables>();
      else
        (void)host::message<msg::matrix::row_column_lattice_needs_one_variable>();
      return host::Status::user_error();
    }
    for (int32_t i = 0; i < count; ++i) {
      PanelVariable variable{tpl::option_variable(&statement_, opt::panelby::slot::variables, i), nullptr};
      if (host::Status described = host::get_variable(state_.input_data, variable.number, &variable.info);
          described.failed())
        return described;
      // A call that succeeds without a description is an error here, since registering and naming
      // the variable both dereference info.
      if (variable.info == nullptr) return host::Status(kStatusNotFound);
      if (host::Status registered = register_variable(variable); registered.failed()) return registered;
      variables_.push_back(variable);
      write_class_variable(i, variable);
    }
    // Closes the classvars list that head() opened; the lattice layouts open none.
    if (layout_ == kLayoutPanel) out_.text(")");
    out_.text(" /");
    // Has to follow the loop: the number of sort codes and the names in the rolename list come
    // from the finished variables_.
    if (host::Status sorted = sort_orders(); sorted.failed()) return sorted;
    cell_options();
    header_options();
    spacing();
    data_ranges();
    out_.text(" panelNumber=_panelnumber_").text(" cellHeightMin=2px cellWidthMin=2px");
    out_.text(" start=").text(options_.given(slot::start) && options_.code(slot::start) != code::start_topleft
                                  ? "BottomLeft"
                                  : "TopLeft");
    write_attribute_bundle(out_, options_, kHeaderAttrs);
    // The text calls are not checked one by one, so a failed write is reported here.
    return out_.status();
  }

 private:
  // An absent or unknown code becomes a datapanel, so layout_ holds one of four values and the
  // default branch of lattice_role() stands for the datapanel.
  static int32_t layout_of(const StatementOptions& options) {
    const int32_t given = options.given(slot::layout) ? options.code(slot::layout) : kLayoutPanel;
    return given == kLayoutLattice || given == kLayoutRowLattice || given == kLayoutColumnLattice
               ? given
               : kLayoutPanel;
  }

  void head() {
    if (layout_ == kLayoutPanel)
      out_.text("layout datapanel").text(" classvars=(");
    else
      out_.text("layout datalattice");
  }

  // A variable that an earlier writer made a key variable is registered once only; one
  // that is already a renderer column does not get a second column.
  host::Status register_variable(const PanelVariable& variable) {
    const host::Value number = host::Value::int32(variable.number);
    // Both lists are created on first use, as an earlier writer may or may not have made them.
    if (!state_.key_vars) VU_TRY(host::List::create(state_.key_vars));
    int32_t position = 0;
    VU_TRY(state_.key_vars.find(number, position));
    // find() gives a position from 1, and 0 means not found.
    if (position > 0) return {};
    VU_TRY(state_.key_vars.add(number));
    if (!state_.registered_vars) VU_TRY(host::List::create(state_.registered_vars));
    VU_TRY(state_.registered_vars.find(number, position));
    // The variable has joined key_vars by now even when its column exists already, so the sort
    // still sees it.
    if (position > 0) return {};
    VU_TRY(state_.registered_vars.add(number));
    if (!state_.render_data) return {};
    // The renderer keeps numbers as doubles: a shorter numeric variable becomes 8 bytes.
    VarInfo described = *variable.info;
    if (host::is_numeric(described) && described.length < 8) described.length = 8;
    host::Args add;
    add.record(host::key::var_info, &described);
    VU_TRY(state_.render_data.invoke(host::method::add_column, add));
    // A variable without a label gets its name as the label of the column.
    if (variable.info->label_length > 0) return {};
    const HostAtom name = host::make_atom(host::variable_name(*variable.info));
    host::Args label;
    label.atom(host::key::column_name, name).atom(host::key::label, name);
    return state_.render_data.invoke(host::method::set_column, label);
  }

  // The role prefix of variable i (0-based) in the class list and in the sort list.
  std::string_view lattice_role(int32_t i) const {
    // With two variables the first gives the columns and the second the rows, the same order in
    // which the lattice levels are counted.
    switch (layout_) {
      case kLayoutRowLattice: return " rowvar=";
      case kLayoutColumnLattice: return " columnvar=";
      case kLayoutLattice: return i == 0 ? " columnvar=" : " rowvar=";
      default: return " ";
    }
  }

  void write_class_variable(int32_t i, const PanelVariable& variable) {
    out_.text(lattice_role(i));
    write_variable_name(out_, state_, host::variable_name(*variable.info), opt::mark::name_literals);
  }

  // Counts from 1, so the first variable is _cls_1. The sortorder and rolename lists both use
  // these names and have to agree on them.
  static std::string role_name(size_t j) { return "_cls_" + std::to_string(j + 1); }

  // The sort code of each variable: one SORT= for all (a statistic only with one variable),
  // or SORT=( ... ) by position with AUTO for the rest. None when neither is given.
  bool sort_codes(std::vector<int32_t>& codes) const {
    const size_t n = variables_.size();
    // The single form wins when both forms are given.
    if (options_.given(slot::sort_16)) {
      int32_t single = options_.code(slot::sort_16);
      // A statistic for several variables is not refused: the message is issued and all of them
      // fall back to AUTO.
      if (sorts_by_statistic(single) && n > 1) {
        (void)host::message<msg::matrix::panel_sort_one_variable>();
        single = code::sort_auto;
      }
      codes.assign(n, single);
      return true;
    }
    if (!options_.given(slot::sort_17)) return false;
    // A list of codes; a value stored alone counts as a list of one.
    const OptionSlot& list = *options_.slot(slot::sort_17);
    // A null pointer means that the slot holds the value itself, and given is then 1. A negative
    // count is treated as an empty list.
    const double* values = static_cast<const double*>(list.pointer_word);
    const double alone = slot_number(list);
    const int64_t given = values != nullptr ? std::max(slot_count(list), 0) : 1;
    for (size_t j = 0; j < n; ++j) {
      // With three variables and two codes given, the third variable keeps AUTO. Codes beyond the
      // last variable are not read.
      double value = code::sort_auto;
      if (static_cast<int64_t>(j) < given) value = values != nullptr ? values[j] : alone;
      // limited_count() turns NaN into 0 and keeps the value within 32 bits, so the cast is
      // defined for whatever number the list holds.
      codes.push_back(static_cast<int32_t>(limited_count(value)));
    }
    return true;
  }

  host::Status sort_orders() {
    std::vector<int32_t> codes;
    if (!sort_codes(codes)) return {};
    if (!state_.panel_sort_codes) VU_TRY(host::List::create(state_.panel_sort_codes));
    out_.text(" sortorder=(");
    for (size_t j = 0; j < codes.size(); ++j) {
      VU_TRY(state_.panel_sort_codes.add(host::Value::int32(codes[j])));
      const PanelSortCode sort = panel_sort_code(codes[j]);
      // The record has one mode for all variables, so the last code that carries a mode decides:
      // DATA followed by ASCENDING leaves kPanelOrderUnformatted, while a following AUTO leaves
      // kPanelOrderData.
      if (sort.mode != kModeUnchanged) state_.panel_sort_mode = sort.mode;
      if (layout_ == kLayoutPanel)
        out_.text(role_name(j)).text("=");
      else
        out_.text(lattice_role(static_cast<int32_t>(j)));
      out_.text(sort.text).text(" ");
    }
    out_.text(")");
    // In a lattice the sort order is keyed by rowvar and columnvar, so no role names need to be
    // tied to variables.
    if (layout_ != kLayoutPanel) return {};
    out_.text(" rolename=(");
    for (size_t j = 0; j < variables_.size(); ++j) {
      out_.text(role_name(j)).text("=");
      write_variable_name(out_, state_, host::variable_name(*variables_[j].info), opt::mark::name_literals);
      out_.text(" ");
    }
    out_.text(")");
    return {};
  }

  void cell_options() {
    if (state_.flag(flag::skipemptycells)) out_.text(" SkipEmptyCells=true");
    // Written for a datapanel in both cases, true or false, and for no lattice.
    if (layout_ == kLayoutPanel) out_.text(state_.flag(flag::sparse) ? " sparse=true" : " sparse=false");
    if (state_.flag(flag::proportional)) {
      // A side is weighted only where the layout has one to vary: a column lattice has no row
      // weight, a row lattice no column weight, and the other two layouts get both.
      if (layout_ != kLayoutColumnLattice) out_.text(" rowweight=proportional");
      if (layout_ != kLayoutRowLattice) out_.text(" columnweight=proportional");
    }
    if (state_.flag(flag::missing)) {
      out_.text(" includeMissingClass=true");
      // Kept in the record as well as in the text; without the option the field is left untouched.
      state_.panel_missing = 1;
    } else {
      out_.text(" includeMissingClass=false");
    }
  }

  void header_options() {
    // NOHEADER goes before NOVARNAME when both are set, so one display option at most is written.
    if (state_.flag(flag::noheader))
      out_.text(" headerLabelDisplay=None");
    else if (state_.flag(flag::novarname))
      out_.text(" headerLabelDisplay=Value");
    if (state_.flag(flag::noheaderborder)) out_.text(" headerBorder=false");
    // Header positions are written only for layouts that have a variable on that side. A code
    // without a word falls back to right here and to top for the columns.
    if ((layout_ == kLayoutLattice || layout_ == kLayoutRowLattice) && options_.given(slot::rowheaderpos)) {
      const std::string_view word = enum_word_of(kRowHeaderWords, options_.code(slot::rowheaderpos));
      out_.text(" rowHeaders=").text(word.empty() ? "right" : word);
    }
    if ((layout_ == kLayoutLattice || layout_ == kLayoutColumnLattice) &&
        options_.given(slot::colheaderpos)) {
      const std::string_view word = enum_word_of(kColumnHeaderWords, options_.code(slot::colheaderpos));
      out_.text(" columnHeaders=").text(word.empty() ? "top" : word);
    }
    if (options_.given(slot::headerbackcolor))
      out_.text(" HeaderBackgroundColor=").color(options_.text(slot::headerbackcolor));
  }

  // A gutter beyond the largest 32-bit integer is limited.
  void spacing() {
    const OptionSlot* given = options_.slot(slot::spacing);
    if (given == nullptr || given->kind != SlotNumber) return;
    const double value = slot_number(*given);
    if (std::isnan(value)) return;
    // Only the upper end is limited: 1e12 becomes 2147483647, while a negative value passes
    // unchanged. The one number serves both gutters.
    const double limited = std::min(value, static_cast<double>(kLargestCount));
    out_.text(" rowgutter=").number(limited).text(" columngutter=").number(limited);
  }

  void data_ranges() {
    if (!options_.given(slot::uniscale)) {
      out_.text(kDataRangeAbsent);
      return;
    }
    switch (options_.code(slot::uniscale)) {
      case code::uniscale_row: out_.text(kDataRangeRow); break;
      case code::uniscale_column: out_.text(kDataRangeColumn); break;
      default: break;
    }
  }

  const StatementNode& statement_;
  GraphState& state_;
  TemplateOut& out_;
  // Members are initialised in the order they are declared, and layout_ is computed from options_,
  // so options_ has to stay above it.
  StatementOptions options_;
  const int32_t layout_;
  std::vector<PanelVariable> variables_;
};

}  // namespace

PanelSortCode panel_sort_code(int32_t sort_code) {
  for (const SortCodeRow& row : kSortCodes)
    if (row.code == sort_code) return row.sort;
  // A code outside the table is no error: it is written as Auto and the mode stays as it was.
  return kUnknownSortCode;
}

host::Status matrix_write_panel_layout(const StatementNode& statement, GraphState& state, TemplateOut& out) {
  PanelLayoutWriter writer(statement, state, out);
  return writer.write();
}

host::Status matrix_write_panel_layout(const StatementNode& statement, GraphState& state,
                                       host::Stream& layout_section) {
  TemplateOut out(layout_section);
  return matrix_write_panel_layout(statement, state, out);
}
