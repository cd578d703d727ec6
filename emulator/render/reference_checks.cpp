#include "render/reference_checks.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "compiler/template_compiler.h"
#include "core/host.h"
#include "render/arguments.h"
#include "render/render_internal.h"
#include "render/template_names.h"
#include "text/upper.h"

namespace emu::render {
namespace {

// Which axis a role's values are drawn on: X or Y as named (both turned by orient=horizontal),
// or the response axis, the one the plot's X= (or Category=) does not name.
enum class Axis { none, x, y, response };

struct ColumnOption {
  std::string_view name;
  Axis axis;
};

// The options of a plot whose value, given as a bare name or a name literal, names a column
// (numbers and quoted texts stand for themselves). TIP= is not among them: it lists roles,
// the plot's own (X, GROUP, MEAN...) and those ROLENAME= gives columns.
constexpr ColumnOption kColumnOptions[] = {
    {"X", Axis::x},
    {"Y", Axis::y},
    {"Category", Axis::x},
    {"Response", Axis::y},
    {"XErrorUpper", Axis::x},
    {"XErrorLower", Axis::x},
    {"YErrorUpper", Axis::y},
    {"YErrorLower", Axis::y},
    {"XOrigin", Axis::x},
    {"YOrigin", Axis::y},
    {"ErrorUpper", Axis::response},
    {"ErrorLower", Axis::response},
    {"High", Axis::response},
    {"Low", Axis::response},
    {"Open", Axis::response},
    {"Close", Axis::response},
    {"LimitUpper", Axis::response},
    {"LimitLower", Axis::response},
    {"Group", Axis::none},
    {"Freq", Axis::none},
    {"Weight", Axis::none},
    {"DataLabel", Axis::none},
    {"URL", Axis::none},
    {"RoleName", Axis::none},
    {"ColorResponse", Axis::none},
    {"ColorGroup", Axis::none},
    {"Block", Axis::none},
    {"Class", Axis::none},
    {"ID", Axis::none},
    {"Value", Axis::none},
    {"Text", Axis::none},
    {"Label", Axis::none},
    {"CurveLabel", Axis::none},
    {"LowLabel", Axis::none},
    {"HighLabel", Axis::none},
    {"Size", Axis::none},
    {"SizeResponse", Axis::none},
    {"LineThicknessResponse", Axis::none},
    {"MarkerCharacter", Axis::none},
    {"MarkerColorGradient", Axis::none},
    {"MarkerSizeResponse", Axis::none},
    {"MarkerColorGroup", Axis::none},
    {"MarkerSymbolGroup", Axis::none},
    {"LineColorGroup", Axis::none},
    {"LinePatternGroup", Axis::none},
    {"FillPatternGroup", Axis::none},
    {"TextGroup", Axis::none},
    {"SemiMajor", Axis::none},
    {"SemiMinor", Axis::none},
    {"Slope", Axis::none},
    {"XOffset", Axis::none},
    {"YOffset", Axis::none},
};

// A legend of this one entry fills a cell of a lattice that holds nothing else: it draws an
// empty legend and is not reported.
constexpr std::string_view kSpacerLegendEntry = "_placeholder_";

// Layouts that own axes, with the options of their X, Y, X2 and Y2 axes.
struct AxisOwner {
  std::string_view kind;
  std::array<std::string_view, 4> options;
};
constexpr AxisOwner kAxisOwners[] = {
    {"overlay", {"xaxisopts", "yaxisopts", "x2axisopts", "y2axisopts"}},
    {"datapanel", {"columnAxisOpts", "rowAxisOpts", "column2AxisOpts", "row2AxisOpts"}},
    {"datalattice", {"columnAxisOpts", "rowAxisOpts", "column2AxisOpts", "row2AxisOpts"}},
};
constexpr std::array<std::string_view, 4> kAxisNames = {"X axis", "Y axis", "X2 axis", "Y2 axis"};

// Layouts that draw a panel per value of their class variables, and the options naming them.
struct ClassLayout {
  std::string_view kind;
  std::string_view option;
};
constexpr ClassLayout kClassLayouts[] = {
    {"datapanel", "classvars"},
    {"datalattice", "rowvar"},
    {"datalattice", "columnvar"},
};

// The type-specific sub-lists of an axis, each with the axis type that reads it.
struct Sublist {
  std::string_view option;
  std::string_view type;
};
constexpr Sublist kSublists[] = {
    {"discreteopts", "discrete"}, {"linearopts", "linear"}, {"logopts", "log"}, {"timeopts", "time"}};
// At most this many tick values are shown in a message.
constexpr size_t kShownTickValues = 10;

// What the statement draws from the table (the language table says it of each statement).
Draws draws(const Statement& statement) {
  return statement.keyword != nullptr ? statement.keyword->draws : Draws::Nothing;
}

const ColumnOption* column_option(std::string_view name) {
  for (const ColumnOption& option : kColumnOptions)
    if (same_word(option.name, name)) return &option;
  return nullptr;
}

const AxisOwner* axis_owner(const Statement& statement) {
  if (!statement.is("layout")) return nullptr;
  for (const AxisOwner& owner : kAxisOwners)
    if (same_word(owner.kind, statement.kind)) return &owner;
  return nullptr;
}

bool is_name(const Value& value) { return value.kind == ValueKind::Name || value.kind == ValueKind::NameLiteral; }

// The names a value gives: itself, the names in its list (of name=value entries, the
// values), or the column a sort expression orders (eval(sort(NAME, ...))).
void names_in(const Value& value, std::vector<const Value*>& out) {
  if (is_name(value)) {
    out.push_back(&value);
  } else if (value.kind == ValueKind::List) {
    for (const Entry& entry : value.entries) names_in(entry.value, out);
  } else if (value.kind == ValueKind::Call && same_word(value.text, "eval") && !value.entries.empty()) {
    const Value& inner = value.entries.front().value;
    if (inner.kind == ValueKind::Call && same_word(inner.text, "sort") && !inner.entries.empty() &&
        inner.entries.front().name.empty() && is_name(inner.entries.front().value))
      out.push_back(&inner.entries.front().value);
  }
}

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// A plot's column on an axis, for the time and log checks.
struct AxisColumn {
  size_t column;
  const Statement* plot;
};

class Checker {
 public:
  Checker(const Template& tmpl, const TemplateNames& names, const Table& table, const DynamicValues& dynamics)
      : tmpl_(tmpl),
        names_(names),
        table_(table),
        dynamics_(dynamics),
        place_(reading_place_suffix()),
        one_panel_cell_(!Host::current().reading_place().panel_cell.empty()) {}

  DrawPlan run() {
    define(tmpl_.graph.children);
    walk(tmpl_.graph.children, nullptr, false);
    for (const auto& [owner, axes] : axis_columns_) check_axes(*owner, axes);
    return std::move(plan_);
  }

 private:
  std::optional<size_t> column(std::string_view name) const {
    for (size_t c = 0; c < table_.columns.size(); ++c)
      if (same_word(table_.columns[c].name, name)) return c;
    return std::nullopt;
  }

  bool resolves(std::string_view name) const {
    if (column(name) || tmpl_.declares(name)) return true;
    const AttributeVariable* variable = names_.attribute_variable(name);
    return variable != nullptr && defined_.count(variable->statement) != 0;
  }

  std::string subject(const Statement& statement) const {
    if (statement.is("layout")) return "layout " + statement.kind;
    return names_.subject(statement);
  }

  // The attribute maps and named statements of the template; the attribute variables whose
  // column and map exist.
  void define(const Statements& statements) {
    collect(statements);
    define_variables(statements);
  }

  void collect(const Statements& statements) {
    for (const Statement& statement : statements) {
      if (const Entry* name = statement.find("name"); name != nullptr && !name->value.text.empty()) {
        named_.insert(upper(name->value.text));
        if (statement.is("DiscreteAttrMap")) {
          discrete_maps_.insert(upper(name->value.text));
          discrete_map_statements_.emplace(upper(name->value.text), &statement);
        }
        if (statement.is("RangeAttrMap")) range_maps_.insert(upper(name->value.text));
      }
      collect(statement.children);
    }
  }

  void define_variables(const Statements& statements) {
    for (const Statement& statement : statements) {
      const bool discrete = statement.is("DiscreteAttrVar");
      if (discrete || statement.is("RangeAttrVar")) {
        const Entry* variable = statement.find("var");
        const Entry* map = statement.find("attrmap");
        bool ok = true;
        if (variable != nullptr && is_name(variable->value) && !column(variable->value.text)) {
          issue(kMessageUnknownName, {attribute_subject(statement), place_, "var=", variable->value.text,
                                      "the attribute variable is not defined"});
          ok = false;
        }
        const auto& maps = discrete ? discrete_maps_ : range_maps_;
        if (ok && map != nullptr && maps.count(upper(map->value.text)) == 0) {
          issue(kMessageUnknownAttributeMap, {attribute_subject(statement), place_, map->value.text});
          ok = false;
        }
        if (ok) defined_.insert(&statement);
        if (ok && discrete && !one_panel_cell_) check_map_values(statement, *variable, *map);
      }
      define_variables(statement.children);
    }
  }

  // A discrete attribute map none of whose values is a value of the column its attribute
  // variable stands for gives that column no attributes: it is named. Values are compared as
  // the map lists them with the column's formatted values, without their blanks, ignoring
  // case when the map says so; a map with an Other entry takes every value. The table of one
  // panel cell is not judged so: a panel graph's map serves the values of all its cells.
  void check_map_values(const Statement& attribute_variable, const Entry& variable, const Entry& map) {
    if (!is_name(variable.value) || table_.row_count() == 0) return;
    const auto found = discrete_map_statements_.find(upper(map.value.text));
    if (found == discrete_map_statements_.end()) return;
    const Statement& map_statement = *found->second;
    const Entry* ignore_case = map_statement.find("ignoreCase");
    const bool no_case = ignore_case != nullptr && same_word(ignore_case->value.text, "true");
    auto key = [&](std::string_view text) {
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      return no_case ? upper(text) : std::string(text);
    };
    std::set<std::string> listed;
    std::vector<const Entry*> shown;
    for (const Statement& entry : map_statement.children) {
      if (!entry.is("Value")) continue;
      for (const Entry& item : entry.items) {
        if (!item.name.empty()) continue;
        if (item.value.kind != ValueKind::String) return;  // Other: every value takes it
        listed.insert(key(item.value.text));
        shown.push_back(&item);
      }
    }
    const std::optional<size_t> c = column(variable.value.text);
    if (listed.empty() || !c) return;
    // Each distinct cell is formatted once.
    const bool text = is_text_type(table_.columns[*c].type);
    std::set<std::string, std::less<>> texts_seen;
    std::set<uint64_t> numbers_seen;
    for (uint64_t r = 0; r < table_.row_count(); ++r) {
      const bool first = text ? texts_seen.emplace(table_.text(r, *c)).second
                              : numbers_seen.insert(std::bit_cast<uint64_t>(table_.number(r, *c))).second;
      if (first && listed.count(key(formatted_cell(table_.columns[*c], table_.cell(r, *c)))) != 0) return;
    }
    issue(kMessageMapValuesUnused, {attribute_subject(attribute_variable), place_, map.value.text,
                                    shown_values(shown), table_.columns[*c].variable()});
  }

  std::string attribute_subject(const Statement& statement) const {
    const Entry* name = statement.find("attrvar");
    return statement.spelling + (name != nullptr ? " " + name->value.text : std::string());
  }

  void leave_out(const Statement& statement) { plan_.undrawn.insert(&statement); }

  void walk(const Statements& statements, const Statement* owner, bool inside_undrawn) {
    for (const Statement& statement : statements) {
      if (inside_undrawn) {
        leave_out(statement);
      } else if (statement.is("layout")) {
        check_layout(statement);
      } else if (draws(statement) != Draws::Nothing) {
        check_plot(statement, owner);
      } else if (statement.is("DiscreteLegend") || statement.is("ContinuousLegend")) {
        check_legend(statement);
      }
      if (!inside_undrawn && plan_.drawn(statement) && axis_owner(statement) != nullptr)
        check_view_ranges(statement);
      const Statement* next_owner = axis_owner(statement) != nullptr ? &statement : owner;
      walk(statement.children, next_owner, !plan_.drawn(statement));
    }
  }

  void check_layout(const Statement& statement) {
    for (const ClassLayout& layout : kClassLayouts) {
      if (!same_word(layout.kind, statement.kind)) continue;
      const Entry* entry = statement.find(layout.option);
      if (entry == nullptr) continue;
      std::vector<const Value*> names;
      names_in(entry->value, names);
      for (const Value* name : names)
        if (!column(name->text)) {
          issue(kMessageUnknownName,
                {subject(statement), place_, std::string(layout.option) + "=", name->text, "the layout is not drawn"});
          leave_out(statement);
        }
    }
  }

  // The axis (0 X, 1 Y, 2 X2, 3 Y2) a role of the plot draws on, or nullopt.
  static std::optional<size_t> axis_of(const Statement& plot, Axis axis) {
    if (axis == Axis::none) return std::nullopt;
    if (axis == Axis::response)
      axis = plot.find("Y") != nullptr && plot.find("X") == nullptr && plot.find("Category") == nullptr ? Axis::x
                                                                                                          : Axis::y;
    const Entry* orient = plot.find("orient");
    if (orient != nullptr && same_word(orient->value.text, "horizontal")) axis = axis == Axis::x ? Axis::y : Axis::x;
    const bool x = axis == Axis::x;
    const Entry* secondary = plot.find(x ? "xaxis" : "yaxis");
    const bool second = secondary != nullptr && same_word(secondary->value.text, x ? "x2" : "y2");
    return (x ? 0 : 1) + (second ? 2 : 0);
  }

  void check_plot(const Statement& plot, const Statement* owner) {
    std::vector<std::pair<const Value*, const ColumnOption*>> named;
    // A name standing alone among the items (the variable of a histogram, a density or a
    // fringe plot) names a column on the X axis.
    static constexpr ColumnOption kItem{"", Axis::x};
    for (const auto* list : {&plot.items, &plot.options})
      for (const Entry& entry : *list) {
        const ColumnOption* option = entry.name.empty() ? &kItem : column_option(entry.name);
        if (option == nullptr) continue;
        std::vector<const Value*> names;
        names_in(entry.value, names);
        for (const Value* name : names)
          named.emplace_back(name, option);
      }
    for (const auto& [name, option] : named)
      if (!resolves(name->text)) {
        const std::string role = option->name.empty() ? "its variable" : std::string(option->name) + "=";
        issue(kMessageUnknownName, {subject(plot), place_, role, name->text, "the plot is not drawn"});
        leave_out(plot);
      }
    if (!plan_.drawn(plot)) return;
    // A fit is computed from numbers: its X= and Y= must be numeric.
    if (draws(plot) == Draws::Fit)
      for (std::string_view role : {"X", "Y"})
        if (const Entry* entry = plot.find(role); entry != nullptr && is_name(entry->value))
          if (std::optional<size_t> c = column(entry->value.text); c && is_text_type(table_.columns[*c].type)) {
            issue(kMessageCharacterFitRole,
                  {subject(plot), place_, std::string(role), table_.columns[*c].variable()});
            leave_out(plot);
            return;
          }
    // Roles whose values are numbers whatever the plot: a character column there is drawn
    // without, with a warning.
    for (const auto& [name, option] : named)
      for (std::string_view role : kNumericRoles)
        if (same_word(option->name, role))
          if (std::optional<size_t> c = column(names_.column_of(name->text)); c && is_text_type(table_.columns[*c].type))
            issue(kMessageCharacterNumericRole,
                  {subject(plot), place_, std::string(role), table_.columns[*c].variable()});
    if (owner == nullptr) return;
    for (const auto& [name, option] : named)
      if (std::optional<size_t> axis = axis_of(plot, option->axis))
        if (std::optional<size_t> c = column(names_.column_of(name->text)))
          axis_columns_[owner][*axis].push_back({*c, &plot});
  }

  void check_legend(const Statement& legend) {
    for (const Entry& item : legend.items) {
      if (!item.name.empty() || (item.value.kind != ValueKind::String && !is_name(item.value))) continue;
      if (named_.count(upper(item.value.text)) == 0 && !same_word(item.value.text, kSpacerLegendEntry))
        issue(kMessageUnknownLegendEntry, {subject(legend), place_, item.value.text});
    }
  }

  // The axis type the owner's options give last ("" when none does).
  static std::string axis_type(const Statement& owner, std::string_view option) {
    std::string type;
    for (const Entry& entry : owner.options)
      if (same_word(entry.name, option) && entry.value.kind == ValueKind::List)
        for (const Entry& inner : entry.value.entries)
          if (same_word(inner.name, "type")) type = upper(inner.value.text);
    return type;
  }

  void check_axes(const Statement& owner, const std::array<std::vector<AxisColumn>, 4>& axes) {
    const AxisOwner* options = axis_owner(owner);
    for (size_t a = 0; a < axes.size(); ++a) {
      const std::string type = axis_type(owner, options->options[a]);
      // The axes of a panel graph show the values of all its cells: the table of one cell
      // (rendered for the values it computes) does not tell what they show.
      if (!one_panel_cell_) check_tick_values(owner, options->options[a], type, a, axes[a]);
      if (type == "TIME") {
        for (const AxisColumn& on : axes[a])
          if (is_text_type(table_.columns[on.column].type)) {
            issue(kMessageTimeAxisFallback, {std::string(kAxisNames[a]), place_,
                                             table_.columns[on.column].variable(), subject(*on.plot)});
            break;
          }
      } else if (type == "LOG") {
        if (std::optional<std::pair<double, const AxisColumn*>> bad = not_positive(axes[a]))
          issue(kMessageLogAxisFallback,
                {std::string(kAxisNames[a]), place_, number_text(bad->first),
                 table_.columns[bad->second->column].variable(), subject(*bad->second->plot)});
      }
    }
  }

  // The tick values the axis's sub-list of `sublist` gives as a list of values (the last
  // tickvaluelist= there); null when it gives none, or a dynamic filled at render time.
  static const Value* tick_value_list(const Statement& owner, std::string_view axis, std::string_view sublist) {
    const Value* list = nullptr;
    for (const Entry& entry : owner.options) {
      if (!same_word(entry.name, axis) || entry.value.kind != ValueKind::List) continue;
      for (const Entry& inner : entry.value.entries) {
        if (!same_word(inner.name, sublist) || inner.value.kind != ValueKind::List) continue;
        for (const Entry& option : inner.value.entries)
          if (same_word(option.name, "tickvaluelist"))
            list = option.value.kind == ValueKind::List ? &option.value : nullptr;
      }
    }
    return list;
  }

  // The values of a list as written: texts in double quotes, numbers as they stand.
  static std::string shown_values(const std::vector<const Entry*>& entries) {
    std::string shown;
    size_t count = 0;
    for (const Entry* entry : entries) {
      if (count++ == kShownTickValues) return shown + " ...";
      if (!shown.empty()) shown += ' ';
      shown += entry->value.kind == ValueKind::String ? "\"" + std::string(entry->value.text) + "\""
                                                      : std::string(entry->value.text);
    }
    return shown;
  }
  static std::string shown_values(const Value& list) {
    std::vector<const Entry*> entries;
    for (const Entry& entry : list.entries) entries.push_back(&entry);
    return shown_values(entries);
  }

  // Tick values the axis cannot show: a list for another type of axis than the one its
  // columns make it (texts for a linear axis of numbers, numbers for a discrete axis of
  // texts), or texts none of which is a value of the texts the axis shows.
  void check_tick_values(const Statement& owner, std::string_view axis, const std::string& type, size_t a,
                         const std::vector<AxisColumn>& columns) {
    if (columns.empty()) return;
    const AxisColumn* text_column = nullptr;
    for (const AxisColumn& on : columns)
      if (is_text_type(table_.columns[on.column].type) && text_column == nullptr) text_column = &on;
    const AxisColumn& shown = text_column != nullptr ? *text_column : columns.front();
    std::string_view drawn = text_column != nullptr ? "discrete" : "linear";
    for (const Sublist& sublist : kSublists)
      if (upper(sublist.type) == type && !(type == "TIME" && text_column != nullptr)) drawn = sublist.type;
    const Sublist* own = nullptr;
    for (const Sublist& sublist : kSublists)
      if (sublist.type == drawn) own = &sublist;
    if (const Value* list = tick_value_list(owner, axis, own->option)) {
      if (drawn != "discrete") return;
      if (text_column != nullptr) {
        if (!names_a_value(*list, columns))
          issue(kMessageTickValuesNoValue,
                {std::string(kAxisNames[a]), place_, shown_values(*list), table_.columns[shown.column].variable()});
      } else if (const std::vector<const Entry*> missed = numbers_not_drawn(*list, columns);
                 !missed.empty()) {
        issue(kMessageTickValuesNotDrawn,
              {std::string(kAxisNames[a]), place_, shown_values(missed), table_.columns[shown.column].variable()});
      }
      return;
    }
    for (const Sublist& sublist : kSublists) {
      if (&sublist == own) continue;
      if (const Value* list = tick_value_list(owner, axis, sublist.option); list != nullptr && !list->entries.empty()) {
        issue(kMessageTickValuesOtherType,
              {std::string(kAxisNames[a]), place_, shown_values(*list), std::string(sublist.type),
               text_column != nullptr ? "character" : "numeric", table_.columns[shown.column].variable(),
               std::string(drawn)});
        return;
      }
    }
  }

  // Whether a tick value of the list is a value of a text column on the axis.
  bool names_a_value(const Value& list, const std::vector<AxisColumn>& columns) const {
    std::set<std::string_view> values;
    for (const Entry& entry : list.entries) {
      std::string_view text = entry.value.text;
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      values.insert(text);
    }
    if (values.empty()) return true;
    for (const AxisColumn& on : columns) {
      if (!is_text_type(table_.columns[on.column].type)) continue;
      for (uint64_t r = 0; r < table_.row_count(); ++r) {
        std::string_view value = table_.text(r, on.column);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
        if (values.count(value) != 0) return true;
      }
    }
    return false;
  }

  // The tick values of a discrete axis of numbers that are none of its values: each is
  // compared as a number (the list holds them as texts), so "1.0" names the value 1.
  std::vector<const Entry*> numbers_not_drawn(const Value& list,
                                              const std::vector<AxisColumn>& columns) const {
    std::set<double> drawn;
    for (const AxisColumn& on : columns)
      for (uint64_t r = 0; r < table_.row_count(); ++r)
        if (const double value = table_.number(r, on.column); !std::isnan(value)) drawn.insert(value);
    std::vector<const Entry*> missed;
    for (const Entry& entry : list.entries) {
      std::optional<double> value = number_in_text(entry.value.text);
      if (entry.value.kind == ValueKind::Number)
        value = entry.value.is_missing() ? std::nullopt : std::optional<double>(entry.value.number);
      if (!value || drawn.count(*value) == 0) missed.push_back(&entry);
    }
    return missed;
  }

  // A text that is one number, blanks around it allowed; nullopt otherwise.
  static std::optional<double> number_in_text(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      return std::nullopt;
    return value;
  }

  // A number, or a dynamic given a number.
  std::optional<double> number_of(const Value& value) const {
    if (value.kind == ValueKind::Number)
      return value.is_missing() ? std::nullopt : std::optional(value.number);
    if (value.kind == ValueKind::Dynamic || value.kind == ValueKind::Name)
      for (const auto& [name, cell] : dynamics_)
        if (same_word(name, value.text) && std::holds_alternative<double>(cell))
          return std::get<double>(cell);
    return std::nullopt;
  }

  // The last viewmin= and viewmax= of an axis's options, in whichever sub-list they stand.
  void view_range(const Entries& entries, std::optional<double>& low,
                  std::optional<double>& high) const {
    for (const Entry& entry : entries) {
      if (same_word(entry.name, "viewmin")) low = number_of(entry.value);
      if (same_word(entry.name, "viewmax")) high = number_of(entry.value);
      if (entry.value.kind == ValueKind::List || entry.value.kind == ValueKind::Call)
        view_range(entry.value.entries, low, high);
    }
  }

  // A view range that ends before it starts shows nothing: the axis keeps the range of its data.
  void check_view_ranges(const Statement& owner) {
    const AxisOwner* options = axis_owner(owner);
    for (size_t a = 0; a < options->options.size(); ++a) {
      std::optional<double> low, high;
      for (const Entry& entry : owner.options)
        if (same_word(entry.name, options->options[a]) && entry.value.kind == ValueKind::List)
          view_range(entry.value.entries, low, high);
      if (low && high && *low > *high)
        issue(kMessageViewRangeReversed,
              {std::string(kAxisNames[a]), place_, number_text(*low), number_text(*high)});
    }
  }

  // The first value on the axis that a log scale cannot show.
  std::optional<std::pair<double, const AxisColumn*>> not_positive(const std::vector<AxisColumn>& columns) const {
    for (const AxisColumn& on : columns) {
      if (is_text_type(table_.columns[on.column].type)) continue;
      for (uint64_t r = 0; r < table_.row_count(); ++r) {
        const double value = table_.number(r, on.column);
        if (!std::isnan(value) && value <= 0) return std::make_pair(value, &on);
      }
    }
    return std::nullopt;
  }

  const Template& tmpl_;
  const TemplateNames& names_;
  const Table& table_;
  const DynamicValues& dynamics_;
  const std::string place_;
  const bool one_panel_cell_;  // the table holds the rows of one panel cell
  DrawPlan plan_;
  std::set<std::string> named_, discrete_maps_, range_maps_;         // upper case
  std::map<std::string, const Statement*> discrete_map_statements_;  // by name in upper case
  std::set<const Statement*> defined_;                               // attribute variables that can be used
  std::map<const Statement*, std::array<std::vector<AxisColumn>, 4>> axis_columns_;
};

void collect_panel_variables(const Statements& statements, std::vector<std::string>& out) {
  for (const Statement& statement : statements) {
    if (statement.is("layout"))
      for (const ClassLayout& layout : kClassLayouts)
        if (same_word(layout.kind, statement.kind))
          if (const Entry* entry = statement.find(layout.option)) {
            std::vector<const Value*> names;
            names_in(entry->value, names);
            for (const Value* name : names) out.push_back(name->text);
          }
    collect_panel_variables(statement.children, out);
  }
}

}  // namespace

std::vector<std::string> panel_cell_variables(const Template& tmpl) {
  std::vector<std::string> names;
  collect_panel_variables(tmpl.graph.children, names);
  return names;
}

std::string reading_place_suffix() { return place_suffix(Host::current().reading_place()); }

DrawPlan check_references(const Template& tmpl, const Table& table, const DynamicValues& dynamics) {
  const TemplateNames names(tmpl);
  return Checker(tmpl, names, table, dynamics).run();
}

}  // namespace emu::render
