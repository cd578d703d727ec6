// The compiled form of a graph template: its name, its dynamic declarations,
// the begingraph settings and the statement tree inside begingraph.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/template_language.h"
#include "compiler/template_tokenizer.h"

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

struct Value {
  ValueKind kind = ValueKind::None;
  std::string text;
  double number = 0;
  std::string unit;
  char quote = 0;              // String: the quote used
  std::vector<Entry> entries;  // List and Call
  SourcePos pos;

  bool is_missing() const { return kind == ValueKind::Number && text == "."; }
};

// One item of a statement or of a parenthesised list: name=value, or a value
// standing alone (name empty). Its place in the text is not kept: nothing reads it once the
// statement is parsed, and a long template holds many entries.
struct Entry {
  std::string name;
  Value value;
};

// Range LOW[<]-[<]HIGH, or Range WORD.
struct RangeSpec {
  std::string whole_row_word;  // Other, Under, Over, Missing as written; empty for a range
  Value low;
  Value high;
  bool exclude_low = false;
  bool exclude_high = false;
};

struct Statement {
  const StatementKeyword* keyword = nullptr;
  std::string spelling;        // the keyword as written
  std::string kind;            // layout: the word after "layout"
  std::vector<Entry> items;    // before "/"
  bool has_options = false;    // a "/" was written
  std::vector<Entry> options;  // after "/"
  // Range entries only: held apart, so that the many statements without one stay small.
  std::shared_ptr<const RangeSpec> range;
  std::vector<Statement> children;  // block statements: what they hold
  SourcePos pos;

  bool is(std::string_view keyword_name) const;
  // First option, then item, of that name (ignoring case); null when absent.
  const Entry* find(std::string_view name) const;
};

struct DynamicDeclaration {
  std::string name;
  SourcePos pos;
};

struct Template {
  std::string name;                          // define statgraph NAME
  std::vector<DynamicDeclaration> dynamics;  // in declaration order, each name once
  Statement graph;                           // begingraph: options are the settings,
                                             // children the body of the graph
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
