#include "compiler/template_compiler.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <unordered_map>
#include <utility>

namespace emu {

bool Statement::is(std::string_view keyword_name) const {
  return keyword != nullptr && equals_ignoring_case(keyword->name, keyword_name);
}

const Entry* Statement::find(std::string_view name) const {
  for (const auto* list : {&options, &items})
    for (const Entry& e : *list)
      if (!e.name.empty() && equals_ignoring_case(e.name, name)) return &e;
  return nullptr;
}

bool Template::declares(std::string_view dynamic_name) const {
  for (const auto& d : dynamics)
    if (equals_ignoring_case(d.name, dynamic_name)) return true;
  return false;
}

namespace {

// Deeper nesting than any writer produces; the limit keeps a hostile text
// from exhausting the stack in the recursive parse and dump.
constexpr std::size_t kDeepestNesting = 200;

struct ParseFailure {
  SourcePos pos;
  std::string problem;
};

// A malformed token: the reader says what it is.
struct TokenFailure {};

std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

std::string describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::Punct: return "'" + t.text + "'";
    case TokenKind::String: return "string " + (t.text.size() > 40 ? t.text.substr(0, 40) + "..." : t.text);
    default: return std::string(token_kind_name(t.kind)) + " " + quoted(t.text);
  }
}

std::string where(const SourcePos& pos) {
  return "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column);
}

bool all_hex_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
  });
}

// A colour code of eight hexadecimal digits: 80FF0000, and also 00000000 or 12345E67, which
// read as numbers too and are colours only where a colour stands.
bool is_eight_digit_code(std::string_view text) { return text.size() == 8 && all_hex_digits(text); }

// The text of a name that is a colour code: CXrrggbb, #rrggbb, or eight hexadecimal digits
// (80FF0000; the tokens read codes that are numbers as numbers).
bool is_color_text(std::string_view text) {
  if (text.size() == 8 && equals_ignoring_case(text.substr(0, 2), "CX"))
    return all_hex_digits(text.substr(2));
  if (text.size() == 7 && text.front() == '#') return all_hex_digits(text.substr(1));
  return is_eight_digit_code(text);
}

class Parser {
 public:
  Parser(TokenReader& reader, SourcePos end) : reader_(reader), end_(end) {}

  Template run() {
    skip_empty_statements();
    const Token* first = peek();
    if (first == nullptr) fail(end_, "empty template: define statgraph expected");
    const StatementKeyword* opening = is_word(*first) ? find_statement_keyword(first->text) : nullptr;
    if (opening == nullptr || opening->shape != StatementShape::Define)
      fail(first->pos, "the template must begin with define statgraph, found " + describe(*first));
    parse_define();

    for (;;) {
      forget_read_tokens();
      statement_name_.clear();
      skip_empty_statements();
      const Token* t = peek();
      if (t == nullptr) break;
      if (phase_ == Phase::Done) fail(t->pos, "text after end;");
      if (!is_word(*t)) fail(t->pos, "statement keyword expected, found " + describe(*t));
      const StatementKeyword* keyword = find_statement_keyword(t->text);
      if (keyword == nullptr) fail(t->pos, "unknown statement keyword " + quoted(t->text));
      dispatch(*keyword);
    }
    finish_at_end_of_text();
    tmpl_.store = std::move(store_);
    return std::move(tmpl_);
  }

  // The statement keyword, as written, of the statement being read; empty between statements.
  const std::string& statement_name() const { return statement_name_; }

 private:
  enum class Phase { Declarations, Graph, AfterGraph, Done };

  // A statement being read: its entries are gathered here and go to the store together.
  struct Draft {
    Statement s;
    std::vector<Entry> items;
    std::vector<Entry> options;
  };

  // begingraph or a block inside it, still open: where it began, and the statements read
  // in it, which go to the store as one list when it closes.
  // The block's primary plot, once one is read, is kept with its place, so that a second
  // one can be refused naming the first.
  struct PrimaryPlot {
    const Statement* node = nullptr;
    SourcePos pos;
  };
  struct OpenBlock {
    Statement* node;
    SourcePos pos;
    std::vector<const Statement*> children;
    PrimaryPlot primary = {};
  };

  TreeText text(std::string_view t) { return store_->text(t); }
  // A short list equal to one stored a moment ago is that list: the nodes of the tree do
  // not change once stored, and many statements carry the same options (clip=true).
  Entries list(const std::vector<Entry>& entries) {
    if (entries.empty() || entries.size() > kLongestSharedList) return store_->list<Entry>(entries);
    std::size_t h = entries.size();
    for (const Entry& e : entries) h = h * 1000003u ^ entry_hash(e);
    Entries& recent = recent_lists_[h % recent_lists_.size()];
    if (!std::equal(entries.begin(), entries.end(), recent.begin(), recent.end(), same_entry))
      recent = store_->list<Entry>(entries);
    return recent;
  }
  static std::size_t entry_hash(const Entry& e) {
    const std::hash<std::string_view> h;
    return h(e.name) * 31 ^ h(e.value.text) ^ static_cast<std::size_t>(e.value.kind) << 8;
  }
  // Entries that read the same; their lists are the same when they are the same stored ones.
  static bool same_entry(const Entry& a, const Entry& b) {
    const Value& x = a.value;
    const Value& y = b.value;
    return a.name == b.name && x.kind == y.kind && x.quote == y.quote && x.text == y.text &&
           x.unit == y.unit && std::bit_cast<std::uint64_t>(x.number) == std::bit_cast<std::uint64_t>(y.number) &&
           x.entries.data() == y.entries.data();
  }

  void close_top_block() {
    OpenBlock& block = open_.back();
    block.node->children = Statements(store_->list<const Statement*>(block.children));
    open_.pop_back();
  }

  // ---- tokens ----
  // The tokens are read as the parse looks at them and forgotten once it has passed them
  // (forget_read_tokens), so that a long text is never held as tokens all at once. A token
  // looked at stays in place until then: the window is a deque, whose growth moves nothing.
  const Token* token_at(std::size_t index) const {
    while (window_start_ + window_.size() <= index) {
      Token& t = window_.emplace_back();
      if (!reader_.next(t)) {
        window_.pop_back();
        if (reader_.error()) throw TokenFailure{};
        return nullptr;
      }
    }
    return index >= window_start_ ? &window_[index - window_start_] : nullptr;
  }
  const Token* peek(std::size_t ahead = 0) const { return token_at(at_ + ahead); }
  const Token& take() { return *token_at(at_++); }
  // Only where no reference to a passed token is held: between statements and between
  // the entries of a list.
  void forget_read_tokens() {
    for (; window_start_ < at_ && !window_.empty(); ++window_start_) window_.pop_front();
  }
  bool punct_at(char c, std::size_t ahead = 0) const {
    const Token* t = peek(ahead);
    return t != nullptr && t->kind == TokenKind::Punct && t->text[0] == c;
  }
  static bool is_word(const Token& t) { return t.kind == TokenKind::Name && t.suffix == 0; }
  bool signed_number_at() const {
    return (punct_at('-') || punct_at('+')) && peek(1) != nullptr && peek(1)->kind == TokenKind::Number;
  }
  // The missing value "." stands wherever a number may.
  bool missing_at() const { return punct_at('.'); }
  // Punctuation that starts a value: a list, a signed number or the missing value.
  bool value_punct_at() const { return punct_at('(') || signed_number_at() || missing_at(); }
  void skip_empty_statements() {
    while (punct_at(';')) ++at_;
  }

  [[noreturn]] static void fail(SourcePos pos, std::string problem) {
    throw ParseFailure{pos, std::move(problem)};
  }
  [[noreturn]] void fail_unterminated() const {
    fail(statement_pos_, "statement " + quoted(statement_name_) + " is not terminated by ';'");
  }
  const Token& need() {
    if (peek() == nullptr) fail_unterminated();
    return take();
  }
  void need_terminator(std::string_view after) {
    const Token& t = need();
    if (t.kind != TokenKind::Punct || t.text != ";")
      fail(t.pos, "';' expected after " + std::string(after) + ", found " + describe(t));
  }

  // ---- statement level ----
  void begin_statement(const Token& keyword_token) {
    statement_pos_ = keyword_token.pos;
    statement_name_ = keyword_token.text;
  }

  void parse_define() {
    const Token& define = take();
    begin_statement(define);
    const Token& graph_word = need();
    if (!is_word(graph_word) || !equals_ignoring_case(graph_word.text, "statgraph"))
      fail(graph_word.pos, "define statgraph expected, found " + describe(graph_word));
    const Token& name = need();
    if (!is_word(name))
      fail(name.pos, "template name expected after define statgraph, found " + describe(name));
    tmpl_.name = name.text;
    define_pos_ = define.pos;
    need_terminator("define statgraph " + name.text);
  }

  void dispatch(const StatementKeyword& keyword) {
    const Token keyword_token = take();  // a copy: a long list of the statement forgets the tokens read
    begin_statement(keyword_token);
    switch (keyword.shape) {
      case StatementShape::Define:
        fail(keyword_token.pos, "define statgraph may stand only once, at the start");
      case StatementShape::Dynamic:
        if (phase_ != Phase::Declarations)
          fail(keyword_token.pos, "dynamic declarations must come before begingraph");
        parse_dynamic();
        return;
      case StatementShape::BeginGraph: {
        if (phase_ != Phase::Declarations) fail(keyword_token.pos, "begingraph may stand only once");
        tmpl_.graph = parse_general(keyword, keyword_token);
        open_.clear();
        open_.push_back({&tmpl_.graph, keyword_token.pos, {}});
        phase_ = Phase::Graph;
        return;
      }
      case StatementShape::EndGraph:
        if (phase_ != Phase::Graph) fail(keyword_token.pos, "endgraph; without begingraph");
        if (open_.size() > 1) fail_still_open(keyword_token);
        need_terminator(keyword_token.text);
        close_top_block();
        phase_ = Phase::AfterGraph;
        return;
      case StatementShape::End:
        if (phase_ == Phase::Declarations)
          fail(keyword_token.pos, "the template defines no graph: begingraph expected before end;");
        if (phase_ == Phase::Graph) fail_still_open(keyword_token);
        need_terminator(keyword_token.text);
        phase_ = Phase::Done;
        return;
      case StatementShape::BlockEnd:
        if (phase_ != Phase::Graph)
          fail(keyword_token.pos, quoted(keyword_token.text) + " outside begingraph");
        close_block(keyword, keyword_token);
        return;
      default: break;
    }
    if (phase_ != Phase::Graph)
      fail(keyword_token.pos, quoted(keyword_token.text) + " stands outside begingraph ... endgraph");
    check_place(keyword, keyword_token);
    Statement statement = keyword.shape == StatementShape::RangeEntry ? parse_range(keyword, keyword_token)
                                                                      : parse_general(keyword, keyword_token);
    const bool primary = check_primary(statement, keyword_token.pos);
    if (!keyword.closed_by.empty() && open_.size() >= kDeepestNesting)
      fail(keyword_token.pos, "blocks nested more than " + std::to_string(kDeepestNesting) + " deep");
    Statement* node = store_->node(statement);
    OpenBlock& parent = open_.back();
    parent.children.push_back(node);
    if (primary) parent.primary = {node, keyword_token.pos};
    if (!keyword.closed_by.empty()) open_.push_back({node, keyword_token.pos, {}});
  }

  void check_place(const StatementKeyword& keyword, const Token& keyword_token) const {
    const Statement* block = open_.back().node;
    const Place holds = block->keyword->holds;
    const bool in_graph = holds == Place::GraphLevel || holds == Place::Layout;
    if (keyword.place == holds || (keyword.place == Place::Graph && in_graph)) return;
    const std::string word = quoted(keyword_token.text);
    if (!in_graph)
      fail(keyword_token.pos, word + " cannot stand inside " + std::string(block->keyword->name) + "; " +
                                  std::string(block->keyword->closed_by) + "; expected");
    switch (keyword.place) {
      case Place::GraphLevel:
        fail(keyword_token.pos, word + " cannot stand inside the " + opener(*block) + " opened at " +
                                    where(open_.back().pos) + ": it stands directly inside begingraph");
      case Place::Layout:
        fail(keyword_token.pos,
             word + " cannot stand directly inside begingraph: it stands inside a layout");
      default: {
        const std::string_view home = keyword.place == Place::DiscreteMap ? "DiscreteAttrMap" : "RangeAttrMap";
        fail(keyword_token.pos, word + " stands outside a " + std::string(home) + " block");
      }
    }
  }

  // One plot of a layout is its primary plot: a second primary=true among the statements
  // of one block is refused. True when `statement` (read at `at`) is the block's primary plot.
  bool check_primary(const Statement& statement, SourcePos at) const {
    const Entry* e = statement.find("primary");
    if (e == nullptr || e->value.kind != ValueKind::Name || !equals_ignoring_case(e->value.text, kTrue))
      return false;
    const OpenBlock& parent = open_.back();
    if (const Statement* sibling = parent.primary.node)
      fail(at, std::string(statement.keyword->name) + " is marked primary=true, but the " +
                   std::string(sibling->keyword->name) + " at " + where(parent.primary.pos) +
                   " already is the primary plot of the " + opener(*parent.node) +
                   "; a block has one primary plot");
    return true;
  }

  void close_block(const StatementKeyword& keyword, const Token& keyword_token) {
    if (open_.size() <= 1) fail(keyword_token.pos, keyword_token.text + "; closes no open block");
    const OpenBlock& block = open_.back();
    if (!equals_ignoring_case(block.node->keyword->closed_by, keyword.name))
      fail(keyword_token.pos, keyword_token.text + "; does not close the " + opener(*block.node) +
                                  " opened at " + where(block.pos) + " (" +
                                  std::string(block.node->keyword->closed_by) + "; expected)");
    need_terminator(keyword_token.text);
    close_top_block();
  }

  [[noreturn]] void fail_still_open(const Token& keyword_token) const {
    const OpenBlock& block = open_.back();
    fail(keyword_token.pos, keyword_token.text + "; found while the " + opener(*block.node) + " opened at " +
                                where(block.pos) + " is still open (" +
                                std::string(block.node->keyword->closed_by) + "; expected)");
  }

  static std::string opener(const Statement& block) {
    return block.kind.empty() ? std::string(block.spelling) : block.spelling + " " + block.kind;
  }

  void finish_at_end_of_text() const {
    switch (phase_) {
      case Phase::Done: return;
      case Phase::Graph: {
        const OpenBlock& block = open_.back();
        fail(block.pos, "the " + opener(*block.node) + " opened here is not closed: " +
                            std::string(block.node->keyword->closed_by) + "; expected before the end of the text");
      }
      case Phase::Declarations:
        fail(end_, "the template defines no graph: begingraph expected before the end of the text");
      case Phase::AfterGraph:
        fail(define_pos_,
             "define statgraph opened here is not closed: end; expected before the end of the text");
    }
  }

  void parse_dynamic() {
    std::size_t count = 0;
    for (;;) {
      if (peek() != nullptr && is_word(*peek()))
        check_name(at_, NameJoin::Touching, "the dynamic statement", "dynamic");
      const Token& t = need();
      if (t.kind == TokenKind::Punct && t.text == ";") break;
      const bool literal = t.kind == TokenKind::Name && t.suffix == 'n';
      if (!is_word(t) && !literal) fail(t.pos, "dynamic variable name expected, found " + describe(t));
      ++count;
      if (!tmpl_.declares(t.value)) tmpl_.dynamics.push_back({t.value, t.pos});
    }
    if (count == 0) fail(statement_pos_, "dynamic statement names no variable");
  }

  // ---- statements against the table of the language ----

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

  static std::string title(const Statement& s) {
    if (s.keyword->shape != StatementShape::Layout) return std::string(s.keyword->name);
    const LayoutKind* kind = find_layout_kind(s.kind);
    return "layout " + std::string(kind != nullptr ? kind->name : std::string_view(s.kind));
  }

  Statement parse_general(const StatementKeyword& keyword, const Token& keyword_token) {
    Draft d;
    Statement& s = d.s;
    s.keyword = &keyword;
    s.spelling = text(keyword_token.text);
    if (keyword.shape == StatementShape::Layout) {
      const Token& kind = need();
      if (!is_word(kind)) fail(kind.pos, "layout kind expected after layout, found " + describe(kind));
      if (find_layout_kind(kind.text) == nullptr) fail(kind.pos, "unknown layout kind " + quoted(kind.text));
      s.kind = text(kind.text);
    }
    const Scope scope{option_context(keyword, s.kind), title(s), {}};
    parse_items(d, scope);
    if (punct_at('/')) {
      ++at_;
      s.has_options = true;
      parse_options(d, scope);
    }
    need_terminator("the options of " + quoted(s.spelling));
    check_required(d, keyword_token.pos);
    join_repeated(d.options);
    s.items = list(d.items);
    s.options = list(d.options);
    return s;
  }

  [[noreturn]] static void fail_unknown(const Token& name, const Scope& scope) {
    fail(name.pos, quoted(name.text) + " is not an option of " + scope.description);
  }

  [[noreturn]] void fail_unterminated_before(const Token& t) const {
    fail(t.pos, "';' expected before " + quoted(t.text) + ": the statement " + quoted(statement_name_) +
                    " begun at " + where(statement_pos_) + " is not terminated");
  }

  // A statement keyword where a value or an option of the current statement would start:
  // the ';' that ends the statement is missing.
  bool keyword_at() const {
    const Token* t = peek();
    return t != nullptr && is_word(*t) && !punct_at('=', 1) && !punct_at('(', 1) &&
           find_statement_keyword(t->text) != nullptr;
  }

  void parse_items(Draft& d, const Scope& scope) {
    const Statement& s = d.s;
    const OptionRule* alone = find_option_rule(scope.context, "");
    std::size_t alone_count = 0;
    std::size_t piece_start = 0;  // the first item after the last value standing alone
    for (;;) {
      const Token* t = peek();
      if (t == nullptr) fail_unterminated();
      if (t->kind == TokenKind::Punct && (t->text == ";" || t->text == "/")) return;
      if (is_word(*t) && punct_at('=', 1)) {
        const OptionRule* rule = find_option_rule(scope.context, t->text);
        if (rule == nullptr) fail_unknown(*t, scope);
        if (rule->side == Side::Option)
          fail(t->pos, quoted(t->text) + " is an option of " + scope.description +
                           ": it stands after '/', not before it");
        if (rule->side == Side::Role && given_since(d.items, 0, t->text))
          fail(t->pos, "the role " + t->text + "= of " + scope.description +
                           " is given twice: a role names one value");
        // The attributes of a piece stand before it, and each piece may have its own.
        if (rule->side == Side::Piece && given_since(d.items, piece_start, t->text))
          fail(t->pos, "the " + t->text + "= of " + scope.description +
                           " is given twice before one piece: each piece takes it once");
        d.items.push_back(parse_named_entry(rule, scope));
        continue;
      }
      if (t->kind == TokenKind::Punct && !value_punct_at())
        fail(t->pos, "unexpected " + describe(*t) + " in statement " + quoted(s.spelling));
      const bool column_slot = alone != nullptr && (alone->forms & kColumn) && alone_count < s.keyword->items;
      if (keyword_at() && !column_slot) fail_unterminated_before(*t);
      if (alone == nullptr || s.keyword->items == 0)
        fail(t->pos, scope.description + " takes no value standing alone before '/': found " + describe(*t));
      if (alone_count == s.keyword->items)
        fail(t->pos, scope.description + " takes at most " + std::to_string(s.keyword->items) +
                         " value standing alone before '/': found another, " + describe(*t));
      if (alone->forms & kColumn)
        check_name(at_, NameJoin::Blank, "the column of " + s.spelling, scope.context);
      Entry e;
      const SourcePos at = t->pos;
      e.value = parse_value(alone, scope);
      check_value(*alone, e.value, at, "the value standing alone in " + scope.description);
      d.items.push_back(e);
      ++alone_count;
      piece_start = d.items.size();
    }
  }

  // Whether option `name` is among `items` from `from` on.
  static bool given_since(const std::vector<Entry>& items, std::size_t from, std::string_view name) {
    return std::any_of(items.begin() + static_cast<std::ptrdiff_t>(from), items.end(),
                       [&](const Entry& e) { return equals_ignoring_case(e.name, name); });
  }

  void parse_options(Draft& d, const Scope& scope) {
    const Statement& s = d.s;
    for (;;) {
      const Token* t = peek();
      if (t == nullptr) fail_unterminated();
      if (t->kind == TokenKind::Punct && t->text == ";") return;
      if (t->kind == TokenKind::Punct && t->text == "/")
        fail(t->pos, "second '/' in statement " + quoted(s.spelling));
      if (!is_word(*t)) fail(t->pos, "option name expected, found " + describe(*t));
      const OptionRule* rule = find_option_rule(scope.context, t->text);
      if (punct_at('=', 1)) {
        if (rule == nullptr) fail_unknown(*t, scope);
        if (rule->side == Side::Role)
          fail(t->pos, quoted(t->text) + " is a role of " + scope.description +
                           ": it stands before '/', not after it");
        if (rule->side == Side::Piece)
          fail(t->pos, quoted(t->text) + " belongs to a piece of " + scope.description +
                           ": it stands before the piece it applies to, not after '/'");
        d.options.push_back(parse_named_entry(rule, scope));
        continue;
      }
      if (rule != nullptr && (rule->forms & kCall) && punct_at('(', 1)) {
        Entry e;
        e.name = text(t->text);
        e.value = parse_value(rule, scope.inside(*rule, t->text));
        d.options.push_back(e);
        continue;
      }
      if (rule != nullptr && (rule->forms & kBare)) {
        Entry e;
        e.name = text(t->text);
        d.options.push_back(e);
        ++at_;
        continue;
      }
      if (rule == nullptr && keyword_at()) fail_unterminated_before(*t);
      if (rule == nullptr) fail_unknown(*t, scope);
      fail(t->pos, "option " + quoted(t->text) + " of " + scope.description + " has no value: it takes " +
                       describe_forms(*rule));
    }
  }

  // name = value. `rule` is the option's row of the table; null inside an expression such
  // as eval(sort(x, RETAIN=ALL)), whose parts the table does not describe.
  Entry parse_named_entry(const OptionRule* rule, const Scope& scope) {
    Entry e;
    e.name = text(take().text);
    const SourcePos equals = take().pos;
    const Token* t = peek();
    if (t == nullptr) fail_unterminated();
    // "Y= Y=b" or "size= ;": nothing stands between the "=" and what follows it.
    if ((t->kind == TokenKind::Punct && !value_punct_at()) || (is_word(*t) && punct_at('=', 1)))
      fail(equals, "the value of " + e.name + "= in " + scope.description + " is empty");
    if (rule != nullptr && (rule->forms & (kColumn | kDynamic)))
      check_name(at_, NameJoin::Blank, scope.role(e.name), scope.context);
    const SourcePos at = t->pos;
    e.value = parse_value(rule, rule != nullptr ? scope.inside(*rule, e.name) : scope);
    if (rule != nullptr)
      check_value(*rule, e.value, at, "the value of " + e.name + "= in " + scope.description);
    return e;
  }

  // A value; `inner` is the scope of the entries of a list or call it opens.
  Value parse_value(const OptionRule* rule, const Scope& inner) {
    const Token* t = peek();
    if (t == nullptr) fail_unterminated();
    Value v;
    switch (t->kind) {
      case TokenKind::Punct:
        if (t->text == "(") {
          v.kind = ValueKind::List;
          v.entries = parse_list(rule, inner);
          return v;
        }
        if (missing_at()) {
          ++at_;
          v.kind = ValueKind::Number;
          v.text = text(".");
          v.number = std::numeric_limits<double>::quiet_NaN();
          return v;
        }
        if (signed_number_at()) {
          const Token& sign = take();
          const Token& number = take();
          v.kind = ValueKind::Number;
          v.text = text(sign.text + number.text);
          v.number = sign.text == "-" ? -number.number : number.number;
          v.unit = text(number.unit);
          return v;
        }
        fail(t->pos, "value expected, found " + describe(*t));
      case TokenKind::String:
        v.kind = t->suffix == 'x' ? ValueKind::HexLiteral : ValueKind::String;
        v.text = text(t->value);
        v.quote = t->quote;
        ++at_;
        return v;
      case TokenKind::Number:
        v.kind = ValueKind::Number;
        v.text = text(t->text);
        v.number = t->number;
        v.unit = text(t->unit);
        ++at_;
        if (rule != nullptr && (rule->forms & kColor)) take_digits_as_color(v);
        return v;
      case TokenKind::Function:
        v.kind = ValueKind::Function;
        v.text = text(t->text);
        ++at_;
        return v;
      case TokenKind::Name:
        v.text = text(t->value);
        ++at_;
        if (t->suffix == 'n') {
          v.kind = ValueKind::NameLiteral;
          return v;
        }
        if (punct_at('(')) {
          // eval(...) is an expression of the renderer; any other name( ) is a style element
          // or a list of its own, whose members are the rule's.
          v.kind = ValueKind::Call;
          v.entries = parse_list(equals_ignoring_case(v.text, "eval") ? nullptr : rule, inner);
          return v;
        }
        v.kind = is_color_text(t->text) ? ValueKind::Color : ValueKind::Name;
        if (rule != nullptr && (rule->forms & kColor)) join_color_words(v, false);
        return v;
    }
    fail(t->pos, "value expected");
  }

  // ---- colours ----

  // A number written as eight digits (00000000, 12345E67) where a colour stands is a colour
  // code: the colour of a code of eight hexadecimal digits.
  static void take_digits_as_color(Value& v) {
    if (v.kind == ValueKind::Number && v.unit.empty() && is_eight_digit_code(v.text))
      v.kind = ValueKind::Color;
  }

  // The words of a colour text written without a blank, from token `index` on: a name, or
  // names joined by a touching "-" (very-light-blue), split at each "-" and "_" as the host
  // splits a colour's words (very_light_blue). The number of tokens it spans; 0 when no such
  // text starts there, or when it names an option or a list.
  std::size_t color_text_at(std::size_t index, std::vector<std::string_view>& words) const {
    words.clear();
    std::size_t end = index;
    for (;;) {
      const Token* t = token_at(end);
      if (t == nullptr || !is_word(*t)) return 0;
      for (std::string_view rest = t->text; !rest.empty();) {
        const std::size_t cut = rest.find('_');
        if (cut != 0) words.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
      }
      const Token* dash = token_at(end + 1);
      const Token* next = token_at(end + 2);
      const bool joined = dash != nullptr && next != nullptr && dash->kind == TokenKind::Punct &&
                          dash->text == "-" && is_word(*next) &&
                          dash->pos.offset == t->pos.offset + t->text.size() &&
                          next->pos.offset == dash->pos.offset + 1;
      ++end;
      if (!joined) break;
      ++end;
    }
    if (punct_at_index(end, '=') || punct_at_index(end, '(')) return 0;
    return end - index;
  }

  // A colour named in words that goes on after the word `v` just read ("very light blue",
  // "dark reddish orange", "very-light blue") becomes the one value v, its texts joined by
  // blanks (ColorWordReader: each part once and in its order). In a list of colours each
  // value is as short as it can be: once its words make a colour (a hue, or white, black or
  // gray alone) a text after a blank starts the next colour, unless a modifier waits for its
  // hue; so (white red) is two colours and (very light blue red) two as well, while a text
  // without a blank (white-red, blue_green) is one colour whatever its words.
  void join_color_words(Value& v, bool in_list) {
    // Most colours are a code or one word: nothing goes on after them.
    const Token* after = peek();
    if (v.kind == ValueKind::Color || after == nullptr || (!is_word(*after) && !punct_at('-'))) return;
    const std::size_t first = at_ - 1;
    std::vector<std::string_view> words;
    std::vector<std::size_t> text_of_word;  // which text of `ends` each word belongs to
    std::vector<std::size_t> ends;          // the token after each text
    std::vector<std::string_view> text_words;
    for (std::size_t next = first; words.size() <= kMostColorWords;) {
      const std::size_t span = color_text_at(next, text_words);
      if (span == 0) break;
      words.insert(words.end(), text_words.begin(), text_words.end());
      text_of_word.insert(text_of_word.end(), text_words.size(), ends.size());
      next += span;
      ends.push_back(next);
    }
    ColorWordReader reader;
    std::size_t texts = 0;  // the texts taken while their words made a colour
    for (std::size_t w = 0; w < words.size();) {
      const ColorWordReader::Found found = reader.next(words, w);
      if (found.span == 0) break;
      const bool new_text = w > 0 && text_of_word[w] != text_of_word[w - 1];
      if (in_list && new_text &&
          ((found.part == ColorPart::Hue && reader.has_hue()) ||
           (reader.colour() && !reader.waits_for_hue())))
        break;
      reader.take(words, w, found);
      w += found.span;
      const bool text_ends = w == words.size() || text_of_word[w] != text_of_word[w - 1];
      if (text_ends && reader.colour()) texts = text_of_word[w - 1] + 1;
    }
    if (texts == 0 && !ends.empty() && ends[0] - first > 1) texts = dashed_color(first, ends[0]);
    if (texts == 0 || ends[texts - 1] - first < 2) return;
    std::string joined;
    for (std::size_t k = first; k < ends[texts - 1]; ++k) {
      const Token& t = *token_at(k);
      const Token* before = k > first ? token_at(k - 1) : nullptr;
      if (before != nullptr && t.pos.offset != before->pos.offset + before->text.size()) joined += ' ';
      joined += t.text;
    }
    v.text = text(joined);
    at_ = ends[texts - 1];
  }

  // A text of words joined by '-' from token `first` to `end` that does not name a colour
  // word for word is still one value: read as the host reads a colour, the words after
  // those that make one are not looked at (red-sky is red). 1 when its words make a colour.
  std::size_t dashed_color(std::size_t first, std::size_t end) const {
    std::vector<std::string_view> words;
    (void)color_text_at(first, words);
    if (words_make_color(words)) return 1;
    std::string spelled;
    for (std::size_t k = first; k < end; ++k) spelled += token_at(k)->text;
    fail(token_at(first)->pos, quoted(spelled) +
                                   " names no colour: the words of a colour joined by '-' are its lightness, "
                                   "saturation, hue modifier and hue, in that order");
  }

  // ---- ranges ----

  // LOW-HIGH of a list of ranges: each end a number or the word MIN or MAX (MIN-100 150-MAX).
  Value parse_range_item(const Scope& scope) {
    Value v;
    v.kind = ValueKind::Range;
    const auto end = [&](std::string_view which) {
      const Token* t = peek_or_unterminated();
      if (t->kind == TokenKind::Number || signed_number_at()) return parse_value(nullptr, scope);
      if (is_word(*t) && (equals_ignoring_case(t->text, "min") || equals_ignoring_case(t->text, "max"))) {
        Value word;
        word.kind = ValueKind::Name;
        word.text = text(t->text);
        ++at_;
        return word;
      }
      fail(t->pos, "the " + std::string(which) + " end of a range in the " + scope.option +
                       "=() list must be a number, MIN or MAX, found " + describe(*t));
    };
    Value low = end("lower");
    const Token* dash = peek_or_unterminated();
    if (dash->kind != TokenKind::Punct || dash->text != "-")
      fail(dash->pos, "'-' expected after " + quoted(low.text) + " in the " + scope.option +
                          "=() list: a range is written LOW-HIGH, found " + describe(*dash));
    ++at_;
    Value high = end("upper");
    v.text = text(low.text + "-" + high.text);
    std::vector<Entry> ends(2);
    ends[0].value = low;
    ends[1].value = high;
    v.entries = list(ends);
    return v;
  }

  // ( entries ): the members of an option list, the items of a list of names, words, texts or
  // numbers, or the parts of an expression such as eval(...) (`rule` null).
  Entries parse_list(const OptionRule* rule, const Scope& scope) {
    const SourcePos open = take().pos;
    if (++list_depth_ > kDeepestNesting)
      fail(open, "parentheses nested more than " + std::to_string(kDeepestNesting) + " deep");
    const bool members =
        rule != nullptr && (rule->forms & (kMembers | kStyle | kCall)) && !rule->members.empty();
    const bool names = rule != nullptr && (rule->forms & kColumns);
    const bool colors = rule != nullptr && (rule->forms & kColors);
    const bool ranges = rule != nullptr && (rule->forms & kRanges);
    std::vector<Entry> entries;
    for (;;) {
      forget_read_tokens();
      const Token* t = peek();
      if (t == nullptr) fail(open, "'(' opened here is not closed before the end of the text");
      if (t->kind == TokenKind::Punct) {
        if (t->text == ")") {
          ++at_;
          --list_depth_;
          return list(entries);
        }
        if (t->text == ";")
          fail(t->pos, "';' inside the parentheses opened at " + where(open) + "; ')' expected");
        if (!value_punct_at() && !ranges) {
          Entry e;
          e.value.kind = ValueKind::Operator;
          e.value.text = text(t->text);
          entries.push_back(e);
          ++at_;
          continue;
        }
      }
      if (is_word(*t) && punct_at('=', 1)) {
        const OptionRule* member = nullptr;
        if (members) {
          member = find_option_rule(scope.context, t->text);
          if (member == nullptr) fail_unknown(*t, scope);
        }
        entries.push_back(parse_named_entry(member, scope));
        continue;
      }
      if (names) check_name(at_, NameJoin::Touching, "the " + scope.option + "=() list", scope.context);
      Entry e;
      if (ranges) {
        e.value = parse_range_item(scope);
      } else {
        e.value = parse_value(nullptr, scope);
        if (colors && e.value.kind == ValueKind::Name) join_color_words(e.value, true);
        if (colors) take_digits_as_color(e.value);
      }
      entries.push_back(e);
    }
  }

  // ---- value forms ----

  static std::string describe_value(const Value& v) {
    std::string text = dump(v);
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    static constexpr std::string_view kKinds[] = {
        "nothing", "quoted text",      "character code",   "number",   "name", "name literal",
        "colour",  "dynamic variable", "in-line function", "operator", "list", "list", "range"};
    return std::string(kKinds[static_cast<std::size_t>(v.kind)]) + " " + quoted(text);
  }

  // A name that may be a declared dynamic variable becomes its reference.
  bool refers_to_dynamic(const OptionRule& rule, Value& v) const {
    if (!(rule.forms & kDynamic) || !tmpl_.declares(v.text)) return false;
    v.kind = ValueKind::Dynamic;
    return true;
  }

  bool fits(const OptionRule& rule, Value& v, SourcePos at) const {
    const Forms f = rule.forms;
    const auto all = [&](auto&& test) {
      for (const Entry& e : v.entries)
        if (!e.name.empty() || !test(e.value)) return false;
      return true;
    };
    const auto word = [&](const Value& w) {
      return (w.kind == ValueKind::Name || w.kind == ValueKind::Color) &&
             (rule.words.empty() || listed(rule.words, w.text));
    };
    switch (v.kind) {
      case ValueKind::None: return f & kBare;
      case ValueKind::Number:
        if (v.is_missing()) return f & (kNumber | kSize);
        if (!v.unit.empty()) return f & kSize;
        return (f & (kNumber | kSize | kFormat)) || ((f & kWord) && listed(rule.words, v.text));
      case ValueKind::String: return f & kText;
      case ValueKind::HexLiteral: return f & kHex;
      case ValueKind::Name:
        if (refers_to_dynamic(rule, v)) return true;
        if ((f & (kColumn | kStyle | kColor)) || ((f & kWord) && word(v))) return true;
        // A format as the user gave it: best8., dollar10.2, or a name alone (best, comma).
        if (f & kFormat) return true;
        break;
      case ValueKind::NameLiteral:
        if (refers_to_dynamic(rule, v)) return true;
        if (f & kColumn) return true;
        break;
      case ValueKind::Color: return (f & kColor) || ((f & kWord) && rule.words.empty());
      case ValueKind::Function: return f & kFunction;
      case ValueKind::List:
        if (v.entries.empty())
          return f & (kMembers | kWords | kColumns | kTexts | kNumbers | kColors | kRanges);
        if ((f & kMembers) &&
            std::all_of(v.entries.begin(), v.entries.end(), [](const Entry& e) { return !e.name.empty(); }))
          return true;
        if ((f & kWords) && all(word)) return true;
        if ((f & kColumns) &&
            all([](const Value& c) { return c.kind == ValueKind::Name || c.kind == ValueKind::NameLiteral; }))
          return true;
        if ((f & kTexts) && all([](const Value& t) { return t.kind == ValueKind::String; })) return true;
        if ((f & kNumbers) &&
            all([](const Value& n) { return n.kind == ValueKind::Number && n.unit.empty(); }))
          return true;
        if ((f & kColors) &&
            all([](const Value& c) { return c.kind == ValueKind::Color || c.kind == ValueKind::Name; }))
          return true;
        if ((f & kRanges) && all([](const Value& r) { return r.kind == ValueKind::Range; })) return true;
        return false;
      case ValueKind::Call:
        if (equals_ignoring_case(v.text, "eval")) return f & kColumn;
        return (f & (kStyle | kCall)) && !rule.members.empty();
      case ValueKind::Dynamic: return true;
      case ValueKind::Operator:
      case ValueKind::Range: return false;
    }
    // A name that can only be a dynamic variable names one that is not declared.
    if ((f & kDynamic) && (v.kind == ValueKind::Name || v.kind == ValueKind::NameLiteral))
      fail(at, "dynamic variable " + quoted(v.text) + " is used but not declared");
    return false;
  }

  // `at`: where the value begins.
  void check_value(const OptionRule& rule, Value& v, SourcePos at, const std::string& what) const {
    if (!fits(rule, v, at))
      fail(at, what + " must be " + describe_forms(rule) + "; found " + describe_value(v));
  }

  // The roles a statement cannot do without, and its value standing alone.
  void check_required(const Draft& d, SourcePos keyword_pos) const {
    const Statement& s = d.s;
    std::string_view required = s.keyword->required;
    if (s.keyword->shape == StatementShape::Layout) required = find_layout_kind(s.kind)->required;
    while (!required.empty()) {
      const std::size_t blank = required.find(' ');
      std::string_view roles = required.substr(0, blank);
      required = blank == std::string_view::npos ? std::string_view() : required.substr(blank + 1);
      bool found = false;
      std::string named;
      for (std::string_view rest = roles; !rest.empty();) {
        const std::size_t bar = rest.find('|');
        const std::string_view role = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        named += (named.empty() ? "" : " or ") + std::string(role) + "=";
        for (const Entry& e : d.items) found = found || equals_ignoring_case(e.name, role);
      }
      if (!found) fail(keyword_pos, title(s) + " needs the role " + named);
    }
    if (s.keyword->item_required &&
        std::none_of(d.items.begin(), d.items.end(), [](const Entry& e) { return e.name.empty(); }))
      fail(keyword_pos, title(s) + " needs " + describe_forms(*find_option_rule(s.keyword->name, "")) +
                      " standing alone before '/'");
  }

  // ---- repeated options ----

  static bool is_member_list(const Value& v) {
    return v.kind == ValueKind::List &&
           std::all_of(v.entries.begin(), v.entries.end(), [](const Entry& e) { return !e.name.empty(); });
  }

  // Options given more than once in one list are joined into the first: two member lists of
  // one name join, member by member; of any other option the later value holds. So
  // "yaxisopts=(type=linear) yaxisopts=(linearopts=(Integer=true))" is one Y axis list.
  // Each entry is looked at once on its level, so that a long text joins in linear time.
  // True when something was joined, here or inside a member list.
  bool join_repeated(std::vector<Entry>& entries) {
    if (entries.size() < 2) {  // nothing to join on this level (the common case)
      return !entries.empty() && is_member_list(entries.front().value) && join_inside(entries.front().value);
    }
    std::vector<Entry> joined;
    std::vector<char> member_list;  // joined[k] holds a member list (appending keeps it one)
    // joined[k]'s members gathered from two or more lists; empty while it holds its own
    std::vector<std::vector<Entry>> appended;
    joined.reserve(entries.size());
    std::unordered_map<std::string, std::size_t> place;  // lower-case name -> index in `joined`
    for (const Entry& e : entries) {
      const bool list = is_member_list(e.value);
      std::string key(e.name);
      for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      const auto [at, first] =
          e.name.empty() ? std::pair(place.end(), true) : place.try_emplace(std::move(key), joined.size());
      if (first) {
        joined.push_back(e);
        member_list.push_back(list);
        appended.emplace_back();
        continue;
      }
      const std::size_t k = at->second;
      if (member_list[k] && list) {
        std::vector<Entry>& members = appended[k];
        if (members.empty()) members.assign(joined[k].value.entries.begin(), joined[k].value.entries.end());
        members.insert(members.end(), e.value.entries.begin(), e.value.entries.end());
      } else {
        joined[k].value = e.value;
        member_list[k] = list;
        appended[k].clear();
      }
    }
    bool changed = joined.size() < entries.size();
    for (std::size_t k = 0; k < joined.size(); ++k) {
      if (!member_list[k]) continue;
      if (appended[k].empty()) {
        changed = join_inside(joined[k].value) || changed;
      } else {
        join_repeated(appended[k]);
        joined[k].value.entries = list(appended[k]);
      }
    }
    if (changed) entries = std::move(joined);
    return changed;
  }

  // Joins inside a member list already stored; a new list is stored only where something
  // was joined.
  bool join_inside(Value& member_list) {
    std::vector<Entry> entries(member_list.entries.begin(), member_list.entries.end());
    if (!join_repeated(entries)) return false;
    member_list.entries = list(entries);
    return true;
  }

  Statement parse_range(const StatementKeyword& keyword, const Token& keyword_token) {
    Draft d;
    Statement& s = d.s;
    s.keyword = &keyword;
    s.spelling = text(keyword_token.text);
    RangeSpec range;
    const Token& first = *peek_or_unterminated();
    if (is_word(first) && word_in(kRangeWholeRowWords, first.text)) {
      range.whole_row_word = text(take().text);
    } else {
      range.low = parse_range_bound(kRangeLowWords, "lower");
      range.exclude_low = take_punct('<');
      const Token& dash = need();
      if (dash.kind != TokenKind::Punct || dash.text != "-")
        fail(dash.pos, "'-' expected between the ends of the range, found " + describe(dash));
      range.exclude_high = take_punct('<');
      range.high = parse_range_bound(kRangeHighWords, "upper");
    }
    s.range = store_->node(range);
    if (punct_at('/')) {
      ++at_;
      s.has_options = true;
      parse_options(d, Scope{std::string(keyword.name), std::string(keyword.name), {}});
    }
    need_terminator("the options of " + quoted(s.spelling));
    join_repeated(d.options);
    s.options = list(d.options);
    return s;
  }

  const Token* peek_or_unterminated() const {
    if (peek() == nullptr) fail_unterminated();
    return peek();
  }

  bool take_punct(char c) {
    if (!punct_at(c)) return false;
    ++at_;
    return true;
  }

  template <std::size_t N>
  Value parse_range_bound(const std::array<std::string_view, N>& words, std::string_view which) {
    const Token& t = *peek_or_unterminated();
    if (t.kind == TokenKind::Number || signed_number_at() || missing_at()) return parse_value(nullptr, {});
    if (is_word(t) && word_in(words, t.text)) {
      Value v;
      v.kind = ValueKind::Name;
      v.text = text(t.text);
      ++at_;
      return v;
    }
    fail(t.pos, "the " + std::string(which) +
                    " end of the range must be a number or one of its words, found " + describe(t));
  }

  // ---- names ----
  // What may join a word that stands where a name must: the signs and words written
  // against it (a-b, a.5), or also the words after a blank that start neither an option of
  // the context nor a statement (body mass, where "mass" is neither).
  enum class NameJoin { Touching, Blank };

  // The token at `first` starts a value that names a column, variable or dynamic. A word
  // there must be a plain name, and nothing may join it: a name that holds a blank or
  // another character is written as a name literal. Quoted texts, name literals, lists,
  // signed numbers and expressions such as eval(...) are left to the value rules.
  void check_name(std::size_t first, NameJoin join, const std::string& role, std::string_view context) const {
    if (token_at(first) == nullptr) return;
    const Token& t = *token_at(first);
    const bool word = is_word(t);
    if (!word && t.kind != TokenKind::Number) return;
    if (word && punct_at_index(first + 1, '(')) return;
    std::string spelled = t.text;
    bool joined = false;
    std::size_t end = t.pos.offset + t.text.size();
    for (std::size_t k = first + 1; token_at(k) != nullptr; ++k) {
      const Token& next = *token_at(k);
      if (next.pos.offset == end) {
        if (next.kind == TokenKind::Punct &&
            (next.text == ";" || next.text == "/" || next.text == "(" || next.text == ")"))
          break;
        spelled += next.text;
      } else if (join == NameJoin::Blank && (is_word(next) || next.kind == TokenKind::Number) &&
                 !punct_at_index(k + 1, '=') && !punct_at_index(k + 1, '(') &&
                 !bare_option(context, next.text) && find_statement_keyword(next.text) == nullptr) {
        spelled += ' ' + next.text;
      } else {
        break;
      }
      joined = true;
      end = next.pos.offset + next.text.size();
    }
    if (!joined && (!word || is_plain_name(t.text))) return;
    std::string literal = "'";
    for (char c : spelled) literal += c == '\'' ? std::string("''") : std::string(1, c);
    literal += "'n";
    fail(t.pos, "name " + quoted(spelled) + " in " + role +
                    " is not a plain name (letters, digits and underscores, not starting with a "
                    "digit); write it as the name literal " +
                    literal);
  }

  static bool bare_option(std::string_view context, std::string_view word) {
    const OptionRule* rule = find_option_rule(context, word);
    return rule != nullptr && (rule->forms & kBare);
  }

  bool punct_at_index(std::size_t index, char c) const {
    const Token* t = token_at(index);
    return t != nullptr && t->kind == TokenKind::Punct && t->text[0] == c;
  }

  TokenReader& reader_;
  mutable std::deque<Token> window_;  // the tokens from window_start_ on that have been read
  mutable std::size_t window_start_ = 0;
  std::size_t at_ = 0;
  SourcePos end_;
  std::shared_ptr<TreeStore> store_ = std::make_shared<TreeStore>();
  static constexpr std::size_t kLongestSharedList = 8;
  std::vector<Entries> recent_lists_ = std::vector<Entries>(4096);  // by hash
  Template tmpl_;
  Phase phase_ = Phase::Declarations;
  std::vector<OpenBlock> open_;  // begingraph and the blocks open inside it
  std::size_t list_depth_ = 0;
  SourcePos define_pos_;
  SourcePos statement_pos_;
  std::string statement_name_;
};

SourcePos end_of(std::string_view text) {
  SourcePos pos;
  for (char c : text) {
    if (c == '\n') {
      ++pos.line;
      pos.column = 1;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // one a character, not a byte
      ++pos.column;
    }
  }
  pos.offset = text.size();
  return pos;
}

}  // namespace

CompileResult compile(std::string_view text) {
  CompileResult result;
  TokenReader reader(text);
  Parser parser(reader, end_of(text));
  try {
    result.tmpl = parser.run();
  } catch (const TokenFailure&) {
    result.error = reader.error();
    result.error->statement = parser.statement_name();
  } catch (const ParseFailure& failure) {
    // A malformed token anywhere in the text is the error to report, before any fault of
    // the statements: the text does not split into tokens.
    const std::string statement = parser.statement_name();
    for (Token rest; reader.next(rest);) {
    }
    result.error = reader.error() ? *reader.error() : CompileError{failure.pos, failure.problem, statement};
  }
  return result;
}

}  // namespace emu
