// What the names of a compiled template stand for, as the renderer resolves them: the
// attribute variables its DiscreteAttrVar and RangeAttrVar statements define, the names
// its statements are given and the name each plot is reported and its columns made under.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emu {
struct Statement;
struct Template;
}  // namespace emu

namespace emu::render {

bool same_word(std::string_view a, std::string_view b);

struct AttributeVariable {
  const Statement* statement = nullptr;
  std::string variable;  // var=: the column it draws its values from
  std::string map;       // attrmap=: the attribute map it applies
};

class TemplateNames {
 public:
  explicit TemplateNames(const Template& tmpl);

  // The attribute variable of that name (ignoring case), or null.
  const AttributeVariable* attribute_variable(std::string_view name) const;
  // The column a role names: the variable of an attribute variable, else the name itself.
  std::string column_of(std::string_view name) const;
  // The plot's name: its NAME= text, else its keyword and its ordinal among the unnamed
  // statements of that keyword ("Histogram1").
  std::string plot_name(const Statement& statement) const;
  // How messages name the statement: its plot name, preceded by its keyword unless the
  // name starts with it.
  std::string subject(const Statement& statement) const;

 private:
  std::map<std::string, AttributeVariable> attribute_variables_;  // by upper-case name
  // Each statement with its ordinal among the unnamed ones of its keyword (0 when it has a
  // NAME=), sorted by address: a long template is not held again as names.
  std::vector<std::pair<const Statement*, int>> ordinals_;
};

// Names of the variables the template's statements refer to (upper case).
std::vector<std::string> referenced_names(const Template& tmpl);

}  // namespace emu::render
