#include "render/reference_checks.h"

#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/template_compiler.h"
#include "core/host.h"
#include "data/format.h"
#include "render/arguments.h"
#include "render/axis_checks.h"
#include "render/render_internal.h"
#include "render/template_names.h"
#include "text/shown_name.h"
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

// What the statement draws from the table (the language table says it of each statement).
Draws draws(const Statement& statement) {
  return statement.keyword != nullptr ? statement.keyword->draws : Draws::Nothing;
}

const ColumnOption* column_option(std::string_view name) {
  for (const ColumnOption& option : kColumnOptions)
    if (same_word(option.name, name)) return &option;
  return nullptr;
}

bool is_name(const Value& value) {
  return value.kind == ValueKind::Name || value.kind == ValueKind::NameLiteral;
}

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

// Calls `each` with the option and each class variable a layout names.
template <class Each>
void for_each_class_variable(const Statement& statement, Each&& each) {
  for (const ClassVariable& variable : layout_class_variables(statement))
    each(variable.option, *variable.name);
}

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
    for (const auto& [owner, axes] : axis_columns_) check_axis_columns(axis_context(), *owner, axes);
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
  // the map and the table hold them: the map's texts with their escapes turned back into the
  // characters they stand for, the column's values formatted, both without their blanks,
  // ignoring case when the map says so; a map with an Other entry takes every value. The
  // message shows a formatted value of the column, since the map matches those. The table of
  // one panel cell is not judged so: a panel graph's map serves the values of all its cells.
  void check_map_values(const Statement& attribute_variable, const Entry& variable, const Entry& map) {
    if (!is_name(variable.value) || table_.row_count() == 0) return;
    const auto found = discrete_map_statements_.find(upper(map.value.text));
    if (found == discrete_map_statements_.end()) return;
    const Statement& map_statement = *found->second;
    const Entry* ignore_case = map_statement.find("ignoreCase");
    const bool no_case = ignore_case != nullptr && same_word(ignore_case->value.text, "true");
    auto key = [&](std::string_view text) {
      text = trim_blanks(text);
      return no_case ? upper(text) : std::string(text);
    };
    std::set<std::string> listed;
    std::vector<const Entry*> shown;
    for (const Statement& entry : map_statement.children) {
      if (!entry.is("Value")) continue;
      for (const Entry& item : entry.items) {
        if (!item.name.empty()) continue;
        if (item.value.kind != ValueKind::String) return;  // Other: every value takes it
        listed.insert(key(unescape_template_string(item.value.text)));
        shown.push_back(&item);
      }
    }
    const std::optional<size_t> c = column(variable.value.text);
    if (listed.empty() || !c) return;
    // Each distinct cell is formatted once. The value shown is the first one that is not
    // missing, else the first.
    const bool text = is_text_type(table_.columns[*c].type);
    std::set<std::string, std::less<>> texts_seen;
    std::set<uint64_t> numbers_seen;
    std::optional<std::string> example;
    bool example_missing = false;
    for (uint64_t r = 0; r < table_.row_count(); ++r) {
      const bool first = text ? texts_seen.emplace(table_.text(r, *c)).second
                              : numbers_seen.insert(std::bit_cast<uint64_t>(table_.number(r, *c))).second;
      if (!first) continue;
      const std::string formatted = formatted_cell(table_.columns[*c], table_.cell(r, *c));
      if (listed.count(key(formatted)) != 0) return;
      const bool missing = text ? trim_blanks(table_.text(r, *c)).empty() : std::isnan(table_.number(r, *c));
      if (!example || (example_missing && !missing)) {
        example = std::string(trim_blanks(formatted));
        example_missing = missing;
      }
    }
    issue(kMessageMapValuesUnused,
          {map_subject(attribute_variable, variable, map), place_, shown_list_values(shown),
           table_.columns[*c].variable(), "\"" + example.value_or("") + "\""});
  }

  // The attribute map as the program names it. A procedure names the map of its DATTRMAP
  // rows of identifier ID "__ATTRMAP__ID" (ID in upper case) and the attribute variable that
  // binds the variable V to it "ID_V", ID as the program gave it (blanks of V written as "_"
  // where names are name literals): that map is named by that ID. Any other map, as a PROC
  // TEMPLATE program writes it, by its statement and name.
  static std::string map_subject(const Statement& attribute_variable, const Entry& variable,
                                 const Entry& map) {
    constexpr std::string_view kProcedureMapPrefix = "__ATTRMAP__";
    const Entry* name = attribute_variable.find("attrvar");
    std::string suffix = "_" + variable.value.text;
    if (variable.value.kind == ValueKind::NameLiteral)
      for (char& ch : suffix)
        if (ch == ' ') ch = '_';
    if (name != nullptr && name->value.text.size() > suffix.size()) {
      const std::string_view attr_var = name->value.text;
      const std::string_view id = attr_var.substr(0, attr_var.size() - suffix.size());
      if (same_word(attr_var.substr(id.size()), suffix) &&
          same_word(map.value.text, std::string(kProcedureMapPrefix) + std::string(id)))
        return "attribute map " + shown_name(id);
    }
    return "DiscreteAttrMap " + shown_name(map.value.text);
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
        check_view_ranges(axis_context(), statement);
      const Statement* next_owner = axis_owner(statement) != nullptr ? &statement : owner;
      walk(statement.children, next_owner, !plan_.drawn(statement));
    }
  }

  void check_layout(const Statement& statement) {
    for_each_class_variable(statement, [&](std::string_view option, const Value& name) {
      if (column(name.text)) return;
      issue(kMessageUnknownName,
            {subject(statement), place_, std::string(option) + "=", name.text, "the layout is not drawn"});
      leave_out(statement);
    });
  }

  // The axis (0 X, 1 Y, 2 X2, 3 Y2) a role of the plot draws on, or nullopt.
  static std::optional<size_t> axis_of(const Statement& plot, Axis axis) {
    if (axis == Axis::none) return std::nullopt;
    if (axis == Axis::response)
      axis = plot.find("Y") != nullptr && plot.find("X") == nullptr && plot.find("Category") == nullptr
                 ? Axis::x
                 : Axis::y;
    const Entry* orient = plot.find("orient");
    if (orient != nullptr && same_word(orient->value.text, "horizontal"))
      axis = axis == Axis::x ? Axis::y : Axis::x;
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
        for (const Value* name : names) named.emplace_back(name, option);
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
          if (std::optional<size_t> c = column(entry->value.text);
              c && is_text_type(table_.columns[*c].type)) {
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
          if (std::optional<size_t> c = column(names_.column_of(name->text));
              c && is_text_type(table_.columns[*c].type))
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

  AxisCheckContext axis_context() const {
    return {tmpl_.serial, table_, names_, dynamics_, place_, one_panel_cell_};
  }
  // What the template's checks find is told once per template, place and words.
  void issue(int32_t number, const std::vector<std::string>& args) const {
    issue_once(tmpl_.serial, number, args);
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
  std::map<const Statement*, AxisColumns> axis_columns_;
};

void collect_panel_variables(const Statements& statements, PanelCellVariables& out) {
  for (const Statement& statement : statements) {
    if (statement.is("layout")) {
      // The layout's names with the options naming them, each once.
      std::vector<std::pair<std::string, std::string>> named;
      for_each_class_variable(statement, [&](std::string_view layout_option, const Value& name) {
        const std::string option = std::string(layout_option) + "=";
        const auto earlier = std::find_if(named.begin(), named.end(),
                                          [&](const auto& one) { return same_word(one.first, name.text); });
        if (earlier == named.end()) {
          named.emplace_back(name.text, option);
          out.names.push_back(name.text);
        } else if (std::none_of(out.repeated.begin(), out.repeated.end(),
                                [&](const auto& repeat) { return same_word(repeat.name, name.text); })) {
          out.repeated.push_back({"layout " + statement.kind,
                                  earlier->second == option ? option : earlier->second + " and " + option,
                                  earlier->first});
        }
      });
    }
    collect_panel_variables(statement.children, out);
  }
}

}  // namespace

std::vector<ClassVariable> layout_class_variables(const Statement& statement) {
  std::vector<ClassVariable> variables;
  for (const ClassLayout& layout : kClassLayouts) {
    if (!same_word(layout.kind, statement.kind)) continue;
    const Entry* entry = statement.find(layout.option);
    if (entry == nullptr) continue;
    std::vector<const Value*> names;
    names_in(entry->value, names);
    for (const Value* name : names) variables.push_back({layout.option, name});
  }
  return variables;
}

PanelCellVariables panel_cell_variables(const Template& tmpl) {
  PanelCellVariables variables;
  collect_panel_variables(tmpl.graph.children, variables);
  return variables;
}

std::string reading_place_suffix() { return place_suffix(Host::current().reading_place()); }

DrawPlan check_references(const Template& tmpl, const Table& table, const DynamicValues& dynamics) {
  const TemplateNames names(tmpl);
  return Checker(tmpl, names, table, dynamics).run();
}

}  // namespace emu::render
