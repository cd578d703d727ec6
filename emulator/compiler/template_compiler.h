// The compiled form of a graph template: its name, its dynamic declarations,
// the begingraph settings and the statement tree inside begingraph.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/template_language.h"
#include "compiler/template_tokenizer.h"
#include "compiler/template_tree.h"

namespace emu {

enum class ValueKind {
  None,         // a bare option word (no "=value")
  String,       // "text" or 'text'; `text` holds the contents
  HexLiteral,   // 'hhhh'x; `text` holds the digits
  Number,       // `number`, `unit`; `text` holds the number as written (sign included);
                // the missing value "." has the text "." and a NaN number
  Name,         // a bare name (variable, style element, enumerated word); also a colour of
                // several words where a colour stands ("very light blue"), joined by blanks
  NameLiteral,  // 'any text'n; `text` holds the name
  Color,        // CXrrggbb or #rrggbb
  Dynamic,      // a declared dynamic, where one may stand: the value of an option of
                // kDynamicValuedOptions, or a bare text item of EntryTitle/EntryFootnote
  Function,     // an in-line function item {...}
  Operator,     // punctuation inside an expression, such as , > .
  List,         // ( entries )
  Call,         // name( entries ): a style element with members, or eval(...)
  Range,        // LOW-HIGH in a list of ranges (MIN-100 150-MAX); `text` as written,
                // `entries` the two ends (numbers, or the words min and max)
};

struct Entry;
struct Statement;

// The lists of the tree, as the code that walks it names them.
using Entries = TreeList<Entry>;
using Statements = TreeRefs<Statement>;

// The nodes below hold texts and lists in the template's store (template_tree.h): they are
// valid as long as the Template that holds them, or a copy of it.
struct Value {
  TreeText text;
  TreeText unit;
  double number = 0;
  Entries entries;  // List and Call
  ValueKind kind = ValueKind::None;
  char quote = 0;  // String: the quote used

  bool is_missing() const { return kind == ValueKind::Number && text == "."; }
};

// One item of a statement or of a parenthesised list: name=value, or a value
// standing alone (name empty). Its place in the text is not kept: nothing reads it once the
// statement is parsed, and a long template holds many entries.
struct Entry {
  TreeText name;
  Value value;
};

// Range LOW[<]-[<]HIGH, or Range WORD.
struct RangeSpec {
  TreeText whole_row_word;  // Other, Under, Over, Missing as written; empty for a range
  Value low;
  Value high;
  bool exclude_low = false;
  bool exclude_high = false;
};

// A statement. Nor is its place kept: the compiler reports every fault of the tree while it
// reads the text.
struct Statement {
  const StatementKeyword* keyword = nullptr;
  TreeText spelling;                 // the keyword as written
  TreeText kind;                     // layout: the word after "layout"
  Entries items;                     // before "/"
  Entries options;                   // after "/"
  const RangeSpec* range = nullptr;  // Range entries only
  Statements children;               // block statements: what they hold
  bool has_options = false;          // a "/" was written

  bool is(std::string_view keyword_name) const;
  // First option, then item, of that name (ignoring case); null when absent.
  const Entry* find(std::string_view name) const;
};

// A long template holds a node per statement and per entry: they stay this small.
static_assert(sizeof(Value) <= 40 && sizeof(Entry) <= 48 && sizeof(Statement) <= 64);

struct DynamicDeclaration {
  std::string name;
  SourcePos pos;
};

struct Template {
  std::string name;                          // define statgraph NAME
  std::vector<DynamicDeclaration> dynamics;  // in declaration order, each name once
  Statement graph;                           // begingraph: options are the settings,
                                             // children the body of the graph
  std::shared_ptr<const TreeStore> store;    // the texts and lists of `graph`
  // One number per compiled text in the process: whoever draws it can tell two templates apart
  // after the first is gone (the renderer tells what a plot found once per template and place).
  std::uint64_t serial = 0;
  bool declares(std::string_view dynamic_name) const;
  const Entry* setting(std::string_view name) const { return graph.find(name); }
};

struct CompileResult {
  std::optional<Template> tmpl;
  std::optional<CompileError> error;
  bool ok() const { return tmpl.has_value(); }
};

// Parses and checks a template text.
CompileResult compile(std::string_view text);

// A printable form of the tree: one statement a line, blocks indented by two
// blanks, values as written except that dynamic references carry a leading $.
std::string dump(const Template& tmpl);
std::string dump(const Statement& statement, int depth = 0);
std::string dump(const Value& value);

}  // namespace emu
