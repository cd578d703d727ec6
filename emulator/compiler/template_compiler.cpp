#include "compiler/template_compiler.h"

#include <limits>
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
// from exhausting the stack in the recursive parse, dump and destruction.
constexpr std::size_t kDeepestNesting = 200;

struct ParseFailure {
  SourcePos pos;
  std::string problem;
};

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

bool is_color_text(std::string_view text) {
  if (text.size() != 8 || !equals_ignoring_case(text.substr(0, 2), "CX")) return false;
  for (char c : text.substr(2)) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, SourcePos end) : tokens_(std::move(tokens)), end_(end) {}

  Template run() {
    skip_empty_statements();
    const Token* first = peek();
    if (first == nullptr) fail(end_, "empty template: define statgraph expected");
    const StatementKeyword* opening = is_word(*first) ? find_statement_keyword(first->text) : nullptr;
    if (opening == nullptr || opening->shape != StatementShape::Define)
      fail(first->pos, "the template must begin with define statgraph, found " + describe(*first));
    parse_define();

    for (;;) {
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
    return std::move(tmpl_);
  }

 private:
  enum class Phase { Declarations, Graph, AfterGraph, Done };

  // ---- tokens ----
  const Token* peek(std::size_t ahead = 0) const {
    return at_ + ahead < tokens_.size() ? &tokens_[at_ + ahead] : nullptr;
  }
  const Token& take() { return tokens_[at_++]; }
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
    const Token& keyword_token = take();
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
        Statement graph = parse_general(keyword, keyword_token);
        mark_dynamics(graph);
        tmpl_.graph = std::move(graph);
        open_.assign(1, &tmpl_.graph);
        phase_ = Phase::Graph;
        return;
      }
      case StatementShape::EndGraph:
        if (phase_ != Phase::Graph) fail(keyword_token.pos, "endgraph; without begingraph");
        if (open_.size() > 1) fail_still_open(keyword_token);
        need_terminator(keyword_token.text);
        open_.clear();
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
    mark_dynamics(statement);
    Statement* parent = open_.back();
    if (!keyword.closed_by.empty() && open_.size() >= kDeepestNesting)
      fail(keyword_token.pos, "blocks nested more than " + std::to_string(kDeepestNesting) + " deep");
    parent->children.push_back(std::move(statement));
    if (!keyword.closed_by.empty()) open_.push_back(&parent->children.back());
  }

  void check_place(const StatementKeyword& keyword, const Token& keyword_token) const {
    const Statement* block = open_.back();
    const Place holds = block->keyword->holds;
    if (keyword.place == holds) return;
    if (holds != Place::Graph)
      fail(keyword_token.pos, quoted(keyword_token.text) + " cannot stand inside " +
                                  std::string(block->keyword->name) + "; " +
                                  std::string(block->keyword->closed_by) + "; expected");
    const std::string_view home = keyword.place == Place::DiscreteMap ? "DiscreteAttrMap" : "RangeAttrMap";
    fail(keyword_token.pos, quoted(keyword_token.text) + " stands outside a " + std::string(home) + " block");
  }

  void close_block(const StatementKeyword& keyword, const Token& keyword_token) {
    if (open_.size() <= 1) fail(keyword_token.pos, keyword_token.text + "; closes no open block");
    const Statement* block = open_.back();
    if (!equals_ignoring_case(block->keyword->closed_by, keyword.name))
      fail(keyword_token.pos, keyword_token.text + "; does not close the " + opener(*block) + " opened at " +
                                  where(block->pos) + " (" + std::string(block->keyword->closed_by) +
                                  "; expected)");
    need_terminator(keyword_token.text);
    open_.pop_back();
  }

  [[noreturn]] void fail_still_open(const Token& keyword_token) const {
    const Statement* block = open_.back();
    fail(keyword_token.pos, keyword_token.text + "; found while the " + opener(*block) + " opened at " +
                                where(block->pos) + " is still open (" +
                                std::string(block->keyword->closed_by) + "; expected)");
  }

  static std::string opener(const Statement& block) {
    return block.kind.empty() ? block.spelling : block.spelling + " " + block.kind;
  }

  void finish_at_end_of_text() const {
    switch (phase_) {
      case Phase::Done: return;
      case Phase::Graph: {
        const Statement* block = open_.back();
        fail(block->pos, "the " + opener(*block) +
                             " opened here is not closed: " + std::string(block->keyword->closed_by) +
                             "; expected before the end of the text");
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
      if (peek() != nullptr && is_word(*peek())) check_name(at_, NameJoin::Touching, "the dynamic statement");
      const Token& t = need();
      if (t.kind == TokenKind::Punct && t.text == ";") break;
      const bool literal = t.kind == TokenKind::Name && t.suffix == 'n';
      if (!is_word(t) && !literal) fail(t.pos, "dynamic variable name expected, found " + describe(t));
      ++count;
      if (!tmpl_.declares(t.value)) tmpl_.dynamics.push_back({t.value, t.pos});
    }
    if (count == 0) fail(statement_pos_, "dynamic statement names no variable");
  }

  Statement parse_general(const StatementKeyword& keyword, const Token& keyword_token) {
    Statement s;
    s.keyword = &keyword;
    s.spelling = keyword_token.text;
    s.pos = keyword_token.pos;
    if (keyword.shape == StatementShape::Layout) {
      const Token& kind = need();
      if (!is_word(kind)) fail(kind.pos, "layout kind expected after layout, found " + describe(kind));
      if (!word_in(kLayoutKinds, kind.text)) fail(kind.pos, "unknown layout kind " + quoted(kind.text));
      s.kind = kind.text;
    }
    parse_items(s);
    if (punct_at('/')) {
      ++at_;
      s.has_options = true;
      parse_options(s);
    }
    need_terminator("the options of " + quoted(s.spelling));
    return s;
  }

  void parse_items(Statement& s) {
    bool first_alone = true;
    for (;;) {
      const Token* t = peek();
      if (t == nullptr) fail_unterminated();
      if (t->kind == TokenKind::Punct && (t->text == ";" || t->text == "/")) return;
      if (is_word(*t) && punct_at('=', 1)) {
        s.items.push_back(parse_named_entry(true));
        continue;
      }
      if (t->kind == TokenKind::Punct && !value_punct_at())
        fail(t->pos, "unexpected " + describe(*t) + " in statement " + quoted(s.spelling));
      if (std::exchange(first_alone, false) && s.keyword->column_by_position)
        check_name(at_, NameJoin::Blank, "the column of " + s.spelling);
      Entry e;
      e.pos = t->pos;
      e.value = parse_value();
      s.items.push_back(std::move(e));
    }
  }

  void parse_options(Statement& s) {
    for (;;) {
      const Token* t = peek();
      if (t == nullptr) fail_unterminated();
      if (t->kind == TokenKind::Punct && t->text == ";") return;
      if (t->kind == TokenKind::Punct && t->text == "/")
        fail(t->pos, "second '/' in statement " + quoted(s.spelling));
      if (!is_word(*t)) fail(t->pos, "option name expected, found " + describe(*t));
      if (punct_at('=', 1)) {
        s.options.push_back(parse_named_entry(true));
        continue;
      }
      if (word_in(kOptionFunctionWords, t->text) && punct_at('(', 1)) {
        Entry e;
        e.name = t->text;
        e.pos = t->pos;
        e.value = parse_value();
        s.options.push_back(std::move(e));
        continue;
      }
      if (!word_in(kBareOptionWords, t->text)) fail(t->pos, "option " + quoted(t->text) + " has no value");
      Entry e;
      e.name = t->text;
      e.pos = t->pos;
      e.value.pos = t->pos;
      s.options.push_back(std::move(e));
      ++at_;
    }
  }

  // name = value; `statement_level` for the items and options of a statement, where the
  // option's name says whether its value is a name.
  Entry parse_named_entry(bool statement_level) {
    Entry e;
    const Token& name = take();
    e.name = name.text;
    e.pos = name.pos;
    const Token& equals = take();
    const Token* t = peek();
    if (t == nullptr) fail(equals.pos, "option " + quoted(name.text) + " has no value");
    if (t->kind == TokenKind::Punct && !value_punct_at())
      fail(equals.pos, "option " + quoted(name.text) + " has no value");
    if (statement_level) {
      if (word_in(kNameValuedOptions, name.text) || word_in(kDynamicValuedOptions, name.text))
        check_name(at_, NameJoin::Blank, name.text + "=");
      if (word_in(kNameListOptions, name.text) && punct_at('(')) names_in_list_ = name.text;
    }
    e.value = parse_value();
    // "a= b=1": the name after "=" is the next option, so "a" has no value.
    if (e.value.kind == ValueKind::Name && punct_at('='))
      fail(equals.pos, "option " + quoted(name.text) + " has no value");
    return e;
  }

  Value parse_value() {
    const Token* t = peek();
    if (t == nullptr) fail_unterminated();
    Value v;
    v.pos = t->pos;
    switch (t->kind) {
      case TokenKind::Punct:
        if (t->text == "(") {
          v.kind = ValueKind::List;
          v.entries = parse_list();
          return v;
        }
        if (missing_at()) {
          ++at_;
          v.kind = ValueKind::Number;
          v.text = ".";
          v.number = std::numeric_limits<double>::quiet_NaN();
          return v;
        }
        if (signed_number_at()) {
          const Token& sign = take();
          const Token& number = take();
          v.kind = ValueKind::Number;
          v.text = sign.text + number.text;
          v.number = sign.text == "-" ? -number.number : number.number;
          v.unit = number.unit;
          return v;
        }
        fail(t->pos, "value expected, found " + describe(*t));
      case TokenKind::String:
        v.kind = t->suffix == 'x' ? ValueKind::HexLiteral : ValueKind::String;
        v.text = t->value;
        v.quote = t->quote;
        ++at_;
        return v;
      case TokenKind::Number:
        v.kind = ValueKind::Number;
        v.text = t->text;
        v.number = t->number;
        v.unit = t->unit;
        ++at_;
        return v;
      case TokenKind::Function:
        v.kind = ValueKind::Function;
        v.text = t->text;
        ++at_;
        return v;
      case TokenKind::Name:
        ++at_;
        v.text = t->value;
        if (t->suffix == 'n') {
          v.kind = ValueKind::NameLiteral;
          return v;
        }
        if (punct_at('(')) {
          v.kind = ValueKind::Call;
          v.entries = parse_list();
          return v;
        }
        v.kind = is_color_text(t->text) ? ValueKind::Color : ValueKind::Name;
        return v;
    }
    fail(t->pos, "value expected");
  }

  // ( entries ): name=value, values, and operators of expressions such as eval(...)
  std::vector<Entry> parse_list() {
    const Token& open = take();
    if (++list_depth_ > kDeepestNesting)
      fail(open.pos, "parentheses nested more than " + std::to_string(kDeepestNesting) + " deep");
    // Set by the option whose value this list is, when its entries are names.
    const std::string names_of = std::exchange(names_in_list_, {});
    std::vector<Entry> entries;
    for (;;) {
      const Token* t = peek();
      if (t == nullptr) fail(open.pos, "'(' opened here is not closed before the end of the text");
      if (t->kind == TokenKind::Punct) {
        if (t->text == ")") {
          ++at_;
          --list_depth_;
          return entries;
        }
        if (t->text == ";")
          fail(t->pos, "';' inside the parentheses opened at " + where(open.pos) + "; ')' expected");
        if (!value_punct_at()) {
          Entry e;
          e.pos = t->pos;
          e.value.kind = ValueKind::Operator;
          e.value.text = t->text;
          e.value.pos = t->pos;
          entries.push_back(std::move(e));
          ++at_;
          continue;
        }
      }
      if (is_word(*t) && punct_at('=', 1)) {
        if (!names_of.empty()) check_name(at_ + 2, NameJoin::Blank, names_of + "=(" + t->text + "=)");
        entries.push_back(parse_named_entry(false));
        continue;
      }
      if (!names_of.empty()) check_name(at_, NameJoin::Touching, "the " + names_of + "=() list");
      Entry e;
      e.pos = t->pos;
      e.value = parse_value();
      entries.push_back(std::move(e));
    }
  }

  Statement parse_range(const StatementKeyword& keyword, const Token& keyword_token) {
    Statement s;
    s.keyword = &keyword;
    s.spelling = keyword_token.text;
    s.pos = keyword_token.pos;
    RangeSpec range;
    const Token& first = *peek_or_unterminated();
    if (is_word(first) && word_in(kRangeWholeRowWords, first.text)) {
      range.whole_row_word = take().text;
    } else {
      range.low = parse_range_bound(kRangeLowWords, "lower");
      range.exclude_low = take_punct('<');
      const Token& dash = need();
      if (dash.kind != TokenKind::Punct || dash.text != "-")
        fail(dash.pos, "'-' expected between the ends of the range, found " + describe(dash));
      range.exclude_high = take_punct('<');
      range.high = parse_range_bound(kRangeHighWords, "upper");
    }
    s.range = std::move(range);
    if (punct_at('/')) {
      ++at_;
      s.has_options = true;
      parse_options(s);
    }
    need_terminator("the options of " + quoted(s.spelling));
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
    if (t.kind == TokenKind::Number || signed_number_at() || missing_at()) return parse_value();
    if (is_word(t) && word_in(words, t.text)) {
      Value v;
      v.kind = ValueKind::Name;
      v.text = t.text;
      v.pos = t.pos;
      ++at_;
      return v;
    }
    fail(t.pos, "the " + std::string(which) +
                    " end of the range must be a number or one of its words, found " + describe(t));
  }

  // ---- names ----
  // What may join a word that stands where a name must: the signs and words written
  // against it (a-b, a.5), or also the words after a blank that start no option of their
  // own (body mass, where "mass" is no option).
  enum class NameJoin { Touching, Blank };

  // The token at `first` starts a value that names a column, variable or dynamic. A word
  // there must be a plain name, and nothing may join it: a name that holds a blank or
  // another character is written as a name literal. Quoted texts, name literals, lists,
  // signed numbers and expressions such as eval(...) are left to the value rules.
  void check_name(std::size_t first, NameJoin join, const std::string& role) const {
    if (first >= tokens_.size()) return;
    const Token& t = tokens_[first];
    const bool word = is_word(t);
    if (!word && t.kind != TokenKind::Number) return;
    if (word && punct_at_index(first + 1, '(')) return;
    std::string spelled = t.text;
    bool joined = false;
    std::size_t end = t.pos.offset + t.text.size();
    for (std::size_t k = first + 1; k < tokens_.size(); ++k) {
      const Token& next = tokens_[k];
      if (next.pos.offset == end) {
        if (next.kind == TokenKind::Punct &&
            (next.text == ";" || next.text == "/" || next.text == "(" || next.text == ")"))
          break;
        spelled += next.text;
      } else if (join == NameJoin::Blank && (is_word(next) || next.kind == TokenKind::Number) &&
                 !punct_at_index(k + 1, '=') && !punct_at_index(k + 1, '(') &&
                 !word_in(kBareOptionWords, next.text)) {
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

  bool punct_at_index(std::size_t index, char c) const {
    return index < tokens_.size() && tokens_[index].kind == TokenKind::Punct && tokens_[index].text[0] == c;
  }

  // ---- dynamic references ----
  void mark_dynamics(Statement& s) {
    const bool text_items = s.keyword->text_items_may_be_dynamic;
    for (Entry& e : s.items) mark_entry(e, text_items && e.name.empty());
    for (Entry& e : s.options) mark_entry(e, false);
  }

  void mark_entry(Entry& e, bool must_be_dynamic) {
    if (!e.name.empty() && word_in(kDynamicValuedOptions, e.name)) must_be_dynamic = true;
    Value& v = e.value;
    // Elsewhere a bare name is a column or a word, even when a dynamic of
    // that name exists (a BY run may declare TITLE1 and also read a column TITLE1).
    if ((v.kind == ValueKind::Name || v.kind == ValueKind::NameLiteral) && must_be_dynamic) {
      if (!tmpl_.declares(v.text))
        fail(v.pos, "dynamic variable " + quoted(v.text) + " is used but not declared");
      v.kind = ValueKind::Dynamic;
    } else if (v.kind == ValueKind::List || v.kind == ValueKind::Call) {
      for (Entry& inner : v.entries) mark_entry(inner, false);
    }
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
  SourcePos end_;
  Template tmpl_;
  Phase phase_ = Phase::Declarations;
  std::vector<Statement*> open_;  // begingraph and the blocks open inside it
  std::size_t list_depth_ = 0;
  std::string names_in_list_;  // the name-list option whose list parse_list opens next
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
    } else {
      ++pos.column;
    }
  }
  pos.offset = text.size();
  return pos;
}

}  // namespace

CompileResult compile(std::string_view text) {
  CompileResult result;
  TokenizeResult tokens = tokenize(text);
  if (!tokens.ok()) {
    result.error = tokens.error;
    return result;
  }
  try {
    result.tmpl = Parser(std::move(tokens.tokens), end_of(text)).run();
  } catch (const ParseFailure& failure) {
    result.error = CompileError{failure.pos, failure.problem};
  }
  return result;
}

}  // namespace emu
