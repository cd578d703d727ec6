// The values of a statement's entries: numbers (signed, with a unit, or the missing value
// "."), quoted texts, character codes, names, name literals, colours, in-line functions,
// lists of members or items, style elements with members and eval(...) expressions; each
// named entry checked against its row of the language table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "compiler/template_compiler.h"
#include "compiler/token_cursor.h"
#include "compiler/tree_builder.h"

namespace emu::compiler {

// Where values are being read: the rule context ("ScatterPlot", "layout.overlay",
// "(marker)"), how messages name it ("markerattrs=() in ScatterPlot") and the option whose
// list it is ("markerattrs"; empty for a statement's own roles and options).
struct Scope {
  std::string context;
  std::string description;
  std::string option;

  Scope inside(const OptionRule& rule, const std::string& name) const {
    return {std::string(rule.members), name + "=() in " + description, name};
  }
  // How a name check calls a value of option `name` in this scope: X=, rolename=(_tipvar1_=).
  std::string role(std::string_view name) const {
    return option.empty() ? std::string(name) + "=" : option + "=(" + std::string(name) + "=)";
  }
};

// Refuses the option `name`, which the scope does not take.
[[noreturn]] void fail_unknown(const Token& name, const Scope& scope);

class ValueReader {
 public:
  // `tmpl`: the template being read, whose dynamic declarations a value may name.
  ValueReader(TokenCursor& tokens, TreeBuilder& tree, const Template& tmpl)
      : tokens_(tokens), tree_(tree), tmpl_(tmpl) {}

  // name = value. `rule` is the option's row of the table; null inside an expression such
  // as eval(sort(x, RETAIN=ALL)), whose parts the table does not describe.
  Entry parse_named_entry(const OptionRule* rule, const Scope& scope);

  // A value; `inner` is the scope of the entries of a list or call it opens.
  Value parse_value(const OptionRule* rule, const Scope& inner);

 private:
  // ( entries ): the members of an option list, the items of a list of names, words, texts or
  // numbers, or the parts of an expression such as eval(...) (`rule` null).
  Entries parse_list(const OptionRule* rule, const Scope& scope);

  TokenCursor& tokens_;
  TreeBuilder& tree_;
  const Template& tmpl_;
  std::size_t list_depth_ = 0;
};

}  // namespace emu::compiler
