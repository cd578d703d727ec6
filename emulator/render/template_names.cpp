/*
 * Indexes the names of a template in one walk over its statement tree, done by the constructor,
 * and answers later questions from those indexes. Statements are identified by address, so the
 * template must outlive the index and its statements must not move. Collecting referenced names is
 * a separate walk that shares none of this state.
 */
#include "render/template_names.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include "compiler/template_compiler.h"
#include "text/upper.h"

namespace emu::render {

bool same_word(std::string_view a, std::string_view b) { return equals_ignoring_case(a, b); }

namespace {

std::string text_of(const Statement& statement, std::string_view option) {
  const Entry* entry = statement.find(option);
  return entry == nullptr ? std::string() : entry->value.text;
}

}  // namespace

TemplateNames::TemplateNames(const Template& tmpl) {
  std::map<std::string, int> ordinals;
  // The lambda receives itself as an argument in order to recurse, and needs the explicit void
  // because its return type cannot be deduced while it calls itself.
  auto walk = [&](const auto& self, const Statements& statements) -> void {
    for (const Statement& statement : statements) {
      if (statement.is("DiscreteAttrVar") || statement.is("RangeAttrVar")) {
        const std::string name = text_of(statement, "attrvar");
        // The first definition of a name wins: try_emplace ignores a later one that differs at
        // most in case.
        if (!name.empty())
          attribute_variables_.try_emplace(
              upper(name),
              AttributeVariable{&statement, text_of(statement, "var"), text_of(statement, "attrmap")});
      }
      // Counting starts at 1 and ignores case and nesting depth, leaving 0 to mean "has a name".
      // Three histograms of which the second is named get 1, 0 and 2.
      const int ordinal = text_of(statement, "name").empty() ? ++ordinals[upper(statement.spelling)] : 0;
      ordinals_.emplace_back(&statement, ordinal);
      self(self, statement.children);
    }
  };
  walk(walk, tmpl.graph.children);
  std::sort(ordinals_.begin(), ordinals_.end());
}

const AttributeVariable* TemplateNames::attribute_variable(std::string_view name) const {
  auto it = attribute_variables_.find(upper(name));
  return it == attribute_variables_.end() ? nullptr : &it->second;
}

std::string TemplateNames::column_of(std::string_view name) const {
  const AttributeVariable* variable = attribute_variable(name);
  return variable != nullptr ? variable->variable : std::string(name);
}

std::string TemplateNames::plot_name(const Statement& statement) const {
  // No ordinal is below 0, so this probe sorts at or before the statement's own entry, whatever
  // its ordinal.
  const auto it = std::lower_bound(ordinals_.begin(), ordinals_.end(), std::pair(&statement, 0));
  // A statement outside the indexed tree, even a copy of one inside, yields an empty name.
  if (it == ordinals_.end() || it->first != &statement) return {};
  return it->second == 0 ? text_of(statement, "name") : statement.spelling + std::to_string(it->second);
}

std::string TemplateNames::subject(const Statement& statement) const {
  const std::string name = plot_name(statement);
  // This is a case-sensitive prefix test: "Histogram1" stays as it is, while a histogram named
  // "ages" becomes "Histogram ages".
  if (name.rfind(statement.spelling, 0) == 0) return name;
  return statement.spelling + " " + name;
}

namespace {

void collect_names(const Value& value, std::set<std::string>& out) {
  if (value.kind == ValueKind::Name || value.kind == ValueKind::NameLiteral ||
      value.kind == ValueKind::String)
    out.insert(upper(value.text));
  for (const Entry& e : value.entries) collect_names(e.value, out);
}

void collect_names(const Statements& statements, std::set<std::string>& out) {
  for (const Statement& statement : statements) {
    // Looping over pointers avoids copying both lists into the initializer list.
    for (const auto* list : {&statement.items, &statement.options})
      for (const Entry& e : *list) collect_names(e.value, out);
    collect_names(statement.children, out);
  }
}

}  // namespace

std::vector<std::string> referenced_names(const Template& tmpl) {
  // A set as they are found: a long template names few variables many times over.
  std::set<std::string> names;
  collect_names(tmpl.graph.children, names);
  return {names.begin(), names.end()};
}

}  // namespace emu::render
