// One statement against the language table: its roles, its values standing alone and its
// options, each on its side of "/", of a form its row takes, the roles it requires present,
// a role and a piece's attributes given once, and its repeated options joined.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/template_compiler.h"
#include "compiler/token_cursor.h"
#include "compiler/tree_builder.h"
#include "compiler/value_reader.h"

namespace emu::compiler {

class StatementReader {
 public:
  // `tmpl`: the template being read, whose dynamic declarations a value may name.
  StatementReader(TokenCursor& tokens, TreeBuilder& tree, const Template& tmpl)
      : tokens_(tokens), tree_(tree), tmpl_(tmpl), values_(tokens, tree, tmpl) {}

  // The statement whose keyword was just taken, up to its ';': a layout, a Range entry or
  // any other statement of the table (begingraph, blocks, plots ...).
  Statement parse(const StatementKeyword& keyword, const Token& keyword_token);

 private:
  // A statement being read: its entries are gathered here and go to the store together.
  struct Draft {
    Statement s;
    std::vector<Entry> items;
    std::vector<Entry> options;
  };

  Statement parse_general(const StatementKeyword& keyword, const Token& keyword_token);
  Statement parse_range(const StatementKeyword& keyword, const Token& keyword_token);
  void parse_items(Draft& d, const Scope& scope);
  void parse_options(Draft& d, const Scope& scope);
  // The roles a statement cannot do without, and its value standing alone.
  void check_required(const Draft& d, SourcePos keyword_pos) const;
  // How messages name a statement: its keyword, or "layout KIND".
  static std::string title(const Statement& s);
  // Whether option `name` is among `items` from `from` on.
  static bool given_since(const std::vector<Entry>& items, std::size_t from, std::string_view name);

  TokenCursor& tokens_;
  TreeBuilder& tree_;
  const Template& tmpl_;
  ValueReader values_;
};

}  // namespace emu::compiler
