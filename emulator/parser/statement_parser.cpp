/*
 * Drives a compiled grammar over one step's text with an explicit stack and one token of
 * lookahead. For each statement, run() starts statement(), which pops symbol codes: a terminal
 * must match the lookahead, a nonterminal is replaced by the production predict() finds, and an
 * action code goes to execute(), which fills the records. Matched tokens are kept in
 * statement_tokens so that an error can name the option or value it occurred in. After an error,
 * run() unlinks the half-built node and recover() skips to the statement's end, while a
 * TableFault, raised for inconsistent tables, ends the whole parse.
 */
#include "statement_parser.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "statement_parser_internal.h"

namespace vu::parser {
namespace {

constexpr std::size_t kStackLimit = 100000;
// Bounds the symbols popped since the last matched token, so productions that keep expanding
// without input end in a TableFault instead of a hang.
constexpr std::size_t kStepsWithoutToken = 1000000;
constexpr std::int16_t kSyntaxErrorState = 1;

// Indexed by terminal code. display() consults it before the grammar's own name table and answers
// code 0 itself, so the empty first entry is not shown.
constexpr std::array<const char*, 20> kClassDisplay = {"",
                                                       ";",
                                                       "a name",
                                                       "a quoted string",
                                                       "an integer",
                                                       "a number",
                                                       "a compound name",
                                                       "a format",
                                                       "a date constant",
                                                       "a time constant",
                                                       "a datetime constant",
                                                       "a missing value",
                                                       "a name literal",
                                                       "a catalog name",
                                                       "a data set name",
                                                       "a reserved token",
                                                       "a reserved token",
                                                       "a reserved token",
                                                       "a reserved token",
                                                       "a reserved token"};

// A word where more keywords than this fit is named with the closest few of them.
constexpr std::size_t kMostListed = 8;
constexpr std::size_t kClosestListed = 4;
// A word this long or longer that begins a keyword is close to it.
constexpr std::size_t kShortestBeginning = 3;

// Edits (insertions, deletions, substitutions) that turn one word into the other.
std::size_t edit_distance(const std::string& a, const std::string& b) {
  // One row of the distance table is enough: after round i, row[j] is the distance from the first
  // i letters of a to the first j of b. For "CAT" and "CART" the row goes 0 1 2 3 4, then 1 0 1 2
  // 3, 2 1 0 1 2 and 3 2 1 1 1, so the result is 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, because the next column needs the previous round's value
      // as its diagonal.
      const std::size_t above = row[j];
      // The three choices are dropping a letter of a, inserting a letter of b, and keeping or
      // substituting a letter; only keeping an equal letter is free.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

using detail::TableFault;
using detail::upper;

std::string Diagnostic::text() const {
  std::ostringstream out;
  out << "line " << line << ", column " << column << ": " << message;
  // An empty list drops the whole tail, lead words included, so semantic and internal errors end
  // after the message.
  if (!expected.empty()) {
    out << "; " << expected_lead << ' ';
    for (std::size_t i = 0; i < expected.size(); ++i) out << (i ? ", " : "") << expected[i];
  }
  return out.str();
}

int ParserHost::option_value(ParseControlBlock& control, TokenRecord& token, std::int16_t* action_record) {
  // Without a callback the result is 0 and nothing is called.
  if (!control.option_value_callback) return 0;
  return control.option_value_callback(nullptr, &token, action_record, nullptr);
}

// ------------------------------------------------------------------ the parser

StatementParser::Impl::Impl(const GrammarDescriptor& g, const GrammarTableSizes& s, ParserHost& h) : host(h) {
  // The views keep only pointers and sizes, so the grammar's tables must outlive the parser, as
  // must the host, which is held by reference.
  const auto& t = g.tables;
  pool = {t.production_pool, s.production_pool};
  index = {t.production_index, s.production_index};
  lhs = {t.production_lhs, s.production_lhs};
  prediction = {t.prediction_table, s.prediction_table};
  base = {t.prediction_base, s.prediction_base};
  opcodes = {t.action_opcodes, s.action_opcodes};
  arg_index = {t.action_arg_index, s.action_arg_index};
  arg_pool = {t.action_arg_pool, s.action_arg_pool};
  names = {t.terminal_name_table, s.terminal_name_table};
  name_index = {t.terminal_name_index, s.terminal_name_index};
  n = g.terminal_count;
  nonterminals = s.prediction_base;
  // The smaller of the two sizes, so that a production number below it is valid in both the record
  // index and the left-side table. The action count is limited the same way.
  productions = std::min(s.production_index, s.production_lhs);
  actions = std::min(s.action_opcodes, s.action_arg_index);
  prediction_entries = std::min<std::uint32_t>(g.prediction_entries, s.prediction_table);
  // The first failing check gives the reason. Symbol codes share one 16-bit space: 1 to n are
  // terminals, n + 1 to n + nonterminals are nonterminals, and kActionCodeBase upwards are
  // actions. The checks keep these ranges apart, which statement() relies on to tell the kinds
  // apart.
  if (g.format != 1)
    unusable_reason = "grammar table format is not 1";
  else if (n <= TokFirstKeyword || g.first_nonterminal != n + 1)
    unusable_reason = "grammar terminal count is inconsistent";
  else if (s.terminal_name_index < n)
    unusable_reason = "grammar terminal names are incomplete";
  else if (!t.production_pool || !t.production_index || !t.production_lhs || !t.prediction_table ||
           !t.prediction_base || !t.action_opcodes || !t.action_arg_index || !t.action_arg_pool ||
           !t.terminal_name_table || !t.terminal_name_index)
    unusable_reason = "grammar descriptor lacks a table";
  else if (nonterminals == 0 || n + 1 + nonterminals >= kActionCodeBase)
    unusable_reason = "grammar has no nonterminals";
  usable = unusable_reason.empty();
  if (!usable) return;
  // Stops before n, the end marker, which must not be matched by a word in the text. If two codes
  // share a name, emplace keeps the lower one.
  for (std::uint16_t code = TokFirstKeyword; code < n; ++code) {
    auto name = terminal_name(code);
    if (name) keywords.emplace(*name, code);
  }
}

std::optional<std::string> StatementParser::Impl::terminal_name(std::uint16_t code) const {
  // Codes start at 1 and the index at 0; code 0 becomes -1, which at() rejects.
  auto offset = name_index.at(code - 1L);
  if (!offset) return std::nullopt;
  auto length = names.at(*offset);
  // A name is a length byte followed by its letters. With offset 10 and length 3 the letters are
  // bytes 11 to 13, so the table needs at least 14 bytes.
  if (!length || *offset + 1L + *length > static_cast<long>(names.size)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(names.data + *offset + 1), *length);
}

std::string StatementParser::Impl::display(std::uint16_t code) const {
  if (code == 0) return "an invalid token";
  if (code < kClassDisplay.size()) return kClassDisplay[code];
  // Tested before the name lookup, since "$$$" would otherwise lose a "$" below and be shown as a
  // keyword.
  if (code == n) return "the end of the statements";
  auto name = terminal_name(code);
  if (!name) return "terminal " + std::to_string(code);
  // One trailing "$" is dropped from the shown name, but a name that is just "$" is kept.
  if (name->size() > 1 && name->back() == '$') name->pop_back();
  return "\"" + *name + "\"";
}

void StatementParser::Impl::set_error() {
  // A nonzero state that is already set stays, so the first error decides the code.
  if (control->error_state == 0) control->error_state = kSyntaxErrorState;
}

void StatementParser::Impl::report(Diagnostic::Kind kind, const Token& at, std::string message,
                                   std::vector<std::string> expected) {
  Diagnostic d;
  d.kind = kind;
  d.line = at.line;
  d.column = at.column;
  d.token = at.raw;
  d.message = std::move(message);
  d.expected = std::move(expected);
  host.report(d);
  // Reporting also marks the parse as failed, since run() derives its result from the error state.
  set_error();
}

void StatementParser::Impl::semantic(std::string message) {
  // This does not stop the statement by itself; the driver leaves after an action only if
  // statement_failed is set too.
  report(Diagnostic::Kind::Semantic, error_at, std::move(message));
}

void StatementParser::Impl::trace(TraceKind kind, const std::string& line) {
  bool on = kind == TraceKind::Syntax ? control->syntax_trace : control->semantic_trace;
  if (on) host.trace(kind, line);
}

Token& StatementParser::Impl::token() {
  // Scans only when no token is waiting. The reference points into lookahead, so callers can
  // change the token's code in place, but it must not be used after consume().
  if (!lookahead) lookahead = scanner->next();
  return *lookahead;
}

void StatementParser::Impl::consume() {
  // Records the code after any change the driver made to it, and reads a token first if none is
  // waiting.
  last_consumed = token().code;
  lookahead.reset();
}

std::optional<int> StatementParser::Impl::predict(std::uint32_t a, std::uint16_t t) const {
  auto b = base.at(a);
  if (!b) return std::nullopt;
  // Rows of different nonterminals can overlap in one table: a row starts at its base, which may
  // be negative, and is indexed by terminal code. With base 40 and terminal 25 the entry is number
  // 65.
  long i = static_cast<long>(*b) + t;
  if (i < 0 || static_cast<std::uint64_t>(i) >= prediction_entries) return std::nullopt;
  auto e = prediction.at(i);
  if (!e) return std::nullopt;
  // An entry from 1 up to the production count means that number less one; a high entry counts
  // down from 65535. So 8 gives production 7 and 65533 gives production 2. Other values, 0 among
  // them, predict nothing.
  long p = -1;
  if (*e >= 1 && *e <= productions)
    p = *e - 1;
  else if (*e >= 0x8000 && 65535L - *e < static_cast<long>(productions))
    p = 65535L - *e;
  if (p < 0) return std::nullopt;
  // In an overlapped table the entry found may belong to another nonterminal's row. Only a
  // production whose left side is this nonterminal counts.
  auto left = lhs.at(p);
  if (!left || *left != a) return std::nullopt;
  return static_cast<int>(p);
}

std::vector<std::uint16_t> StatementParser::Impl::expected_codes(std::uint16_t top) const {
  std::vector<std::uint16_t> codes;
  // A terminal expects just itself; a nonterminal expects the terminals that predict() accepts for
  // it. Action codes and code 0 give an empty list.
  if (top >= 1 && top <= n)
    codes.push_back(top);
  else if (top > n && top < kActionCodeBase) {
    for (std::uint16_t t = 1; t <= n; ++t)
      if (predict(top - n - 1u, t)) codes.push_back(t);
  }
  return codes;
}

std::vector<std::string> StatementParser::Impl::expected_at(std::uint16_t top) const {
  std::vector<std::string> out;
  for (auto code : expected_codes(top)) {
    std::string text = display(code);
    // Different codes can have the same display text, such as the reserved tokens, and are listed
    // once.
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  }
  return out;
}

// One statement: nonterminal 0 down to its "$$$". False after a syntax error.
bool StatementParser::Impl::statement() {
  // The back of the vector is the next symbol to handle.
  std::vector<std::uint16_t> stack{static_cast<std::uint16_t>(n + 1)};
  std::size_t steps = 0;
  const std::uint32_t last_symbol = n + nonterminals;
  while (!stack.empty()) {
    if (++steps > kStepsWithoutToken) throw TableFault{"the grammar loops without reading a token"};
    std::uint16_t top = stack.back();
    stack.pop_back();
    if (top >= kActionCodeBase) {
      // Actions are numbered down from the top of the code space: 65535 is action 1 and 65534 is
      // action 2.
      std::uint32_t a = 65536u - top;
      if (a > actions) throw TableFault{"action " + std::to_string(a) + " is outside the action table"};
      // Runs when the code surfaces, so the tokens placed before it in the production have already
      // gone through on_match().
      execute(a);
      if (statement_failed) return false;
      continue;
    }
    if (top == n) {
      // The end marker is satisfied by a terminator just consumed or by the end of the text. The
      // end token itself is left unread for run() to see.
      if (last_consumed == TokENDJB || token().code == n) return true;
      return syntax_error(top);
    }
    if (top >= 1 && top < n) {
      Token& t = token();
      if (t.code == 0) return lexical_error(t);
      // A keyword token is accepted where the grammar demands a name, and a number spelled like a
      // format where it demands a format. The code is then changed so that the trace,
      // statement_tokens and on_match() see the demanded class.
      bool as_name = top == TokNAMEX && t.word && t.code != TokNAMEX;
      bool as_format = top == TokFMT && t.format && t.code != TokFMT;
      if (t.code != top && !as_name && !as_format) return syntax_error(top);
      if (as_name || as_format) t.code = top;
      trace(TraceKind::Syntax, "match " + display(t.code) + " \"" + t.raw + "\"");
      // Copied because t refers to the lookahead, which consume() clears.
      Token matched = t;
      consume();
      statement_tokens.emplace_back(matched.code, upper(matched.text));
      steps = 0;
      on_match(matched);
      continue;
    }
    if (top > n && top <= last_symbol) {
      std::uint32_t a = top - n - 1u;
      Token& t = token();
      if (t.code == 0) return lexical_error(t);
      // The token's own code is tried first. A code changed by the fallbacks below stays with the
      // lookahead, so later nonterminals and the final match see the new class.
      auto p = predict(a, t.code);
      if (!p && t.word && t.code != TokNAMEX) {
        // A word that is a keyword elsewhere serves as a name where no keyword fits.
        p = predict(a, TokNAMEX);
        if (p) t.code = TokNAMEX;
      }
      if (!p && t.format && t.code != TokFMT) {
        // A number spelled like a format (8.2, 5.) is one where a format and no number fits.
        p = predict(a, TokFMT);
        if (p) t.code = TokFMT;
      }
      if (!p) {
        stack.push_back(top);
        return syntax_error(top);
      }
      trace(TraceKind::Syntax, "predict production " + std::to_string(*p) + " for " + display(t.code));
      // A production's record is a symbol count followed by the symbols. They are pushed in stored
      // order, so the last one is handled first: the record 2, A, B expands B before A. A count of
      // 0 pushes nothing, which is an empty production.
      auto record = index.at(*p);
      if (!record) throw TableFault{"production " + std::to_string(*p) + " has no record"};
      auto count = pool.at(*record);
      if (!count) throw TableFault{"production record " + std::to_string(*record) + " is outside its table"};
      if (stack.size() + *count > kStackLimit) throw TableFault{"the parse stack overflows"};
      for (long i = 1; i <= *count; ++i) {
        auto symbol = pool.at(*record + i);
        if (!symbol)
          throw TableFault{"production record " + std::to_string(*record) + " is outside its table"};
        stack.push_back(*symbol);
      }
      continue;
    }
    // Reached by code 0 and by codes between the last nonterminal and the first action.
    throw TableFault{"symbol code " + std::to_string(top) + " is not in the grammar"};
  }
  return true;
}

bool StatementParser::Impl::lexical_error(const Token& t) {
  // The message comes from the scanner. The bad token stays in the lookahead, and recover() skips
  // it with the rest of the statement.
  report(Diagnostic::Kind::Syntax, t, t.error);
  return false;
}

bool StatementParser::Impl::syntax_error(std::uint16_t top) {
  const Token& t = token();
  // A word gets the closest-keyword message when many keywords fit there; otherwise the full list
  // of what is accepted follows below. The result is false either way, so callers can return it
  // directly.
  if (t.word && t.code != n && report_unknown_word(t, expected_codes(top))) return false;
  std::string found = t.code == n ? "the end of the text" : "\"" + t.raw + "\"";
  report(Diagnostic::Kind::Syntax, t, "syntax error at " + found, expected_at(top));
  return false;
}

bool StatementParser::Impl::report_unknown_word(const Token& t, const std::vector<std::uint16_t>& codes) {
  std::vector<std::string> keywords;
  for (std::uint16_t code : codes) {
    // Token classes and the end marker are left out, as only keywords can be compared by spelling.
    if (code < TokFirstKeyword || code >= n) continue;
    std::string name = display(code);
    if (std::find(keywords.begin(), keywords.end(), name) == keywords.end())
      keywords.push_back(std::move(name));
  }
  // Nothing has been reported at this point; false tells syntax_error() to list everything
  // instead.
  if (keywords.size() <= kMostListed) return false;
  const std::string word = upper(t.text);
  // Close: a few edits away (a quarter of the word's letters, at least one), or beginning with
  // the word. Closest first: fewest edits, then the longest common beginning, then the table's
  // order. When none is close, the closest few still show what is taken there.
  struct Candidate {
    std::size_t distance, common, index;
    bool close;
  };
  std::vector<Candidate> candidates;
  for (std::size_t k = 0; k < keywords.size(); ++k) {
    // Removes the quotes that display() puts around a name.
    const std::string name = keywords[k].substr(1, keywords[k].size() - 2);
    std::size_t common = 0;
    while (common < word.size() && common < name.size() && word[common] == name[common]) ++common;
    const std::size_t distance = edit_distance(word, name);
    // "SCATER" has 6 letters, so one edit is allowed and "SCATTER" is close. An 8-letter word
    // allows two. "SCA" is four edits from "SCATTER" but still close, because it is a beginning of
    // at least three letters.
    const bool close = distance <= std::max<std::size_t>(1, word.size() / 4) ||
                       (word.size() >= kShortestBeginning && common == word.size());
    candidates.push_back({distance, common, k, close});
  }
  // The sort must be stable, since candidates equal in both measures are to keep the table's
  // order.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.common > b.common;
  });
  const bool any_close =
      std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.close; });
  std::vector<std::string> closest;
  for (const Candidate& c : candidates)
    if (closest.size() < kClosestListed && (c.close || !any_close)) closest.push_back(keywords[c.index]);

  // What the word stands for: the statement's first word, an option's value (after "="), or
  // an option, of the statement or of the option whose parenthesised list it is in.
  std::string what, lead = "the closest option names are";
  // No token matched yet means the word stands where a statement name belongs. The procedure's
  // name is still empty during the first statement, hence the general wording.
  if (statement_tokens.empty()) {
    what = (procedure_name.empty() ? std::string("the procedure") : procedure_name) + " has no statement " +
           word;
    lead = "the closest statement names are";
  } else {
    const auto& seen = statement_tokens;
    const std::size_t size = seen.size();
    const std::string statement =
        "the " + std::string(proc_statement ? "PROC " : "") + seen.front().second + " statement";
    // With TYPE and "=" matched and BAD next, the message says that TYPE= of the statement takes
    // no value BAD.
    if (seen.back().first == TokEquals && size >= 2) {
      what = seen[size - 2].second + "= of " + statement + " takes no value " + word;
      lead = "the closest values are";
    } else {
      // An open "(" right after "NAME=" makes this an option of NAME=.
      std::string within;
      // Walks back to the nearest "(" that is still open; depth counts the ")" whose partner has
      // not been passed. For A = ( B = ( C ) the inner pair cancels out, the first "(" is the open
      // one, and the option belongs to A=.
      int depth = 0;
      for (std::size_t k = size; k-- > 0;) {
        if (seen[k].first == TokRightParen) ++depth;
        if (seen[k].first != TokLeftParen) continue;
        if (depth > 0) {
          --depth;
          continue;
        }
        if (k >= 2 && seen[k - 1].first == TokEquals) within = seen[k - 2].second + "= of ";
        break;
      }
      what = within + statement + " has no option " + word;
    }
  }
  // Built here because report() has no way to set the lead words; set_error() must therefore be
  // called here as well.
  Diagnostic d;
  d.kind = Diagnostic::Kind::Syntax;
  d.line = t.line;
  d.column = t.column;
  d.token = t.raw;
  d.message = "syntax error at \"" + t.raw + "\": " + what;
  d.expected_lead = std::move(lead);
  d.expected = std::move(closest);
  host.report(d);
  set_error();
  return true;
}

// Skips to the end of the failed statement so the next one is parsed afresh.
void StatementParser::Impl::recover() {
  // If the statement failed after its terminator was consumed, there is nothing left to skip, and
  // reading on would swallow the next statement.
  if (last_consumed == TokENDJB && !lookahead) return;
  for (;;) {
    const Token& t = token();
    if (t.code == n) return;
    // Taken before consume(), which invalidates t.
    bool end = t.code == TokENDJB;
    consume();
    if (end) return;
  }
}

bool StatementParser::Impl::run(std::string_view text, ParseControlBlock& pcb) {
  // Set first, because reporting an error, even about an unusable grammar, writes through this
  // pointer.
  control = &pcb;
  reset();
  pcb.procedure_statement = nullptr;
  pcb.current_statement = nullptr;
  pcb.error_state = 0;
  proc_statement = false;
  procedure_name.clear();
  statement_tokens.clear();
  if (!usable) {
    Token at;
    report(Diagnostic::Kind::Internal, at, unusable_reason);
    return false;
  }
  // Gives the scanner the code of a keyword, or 0 for a word the grammar does not know.
  scanner.emplace(text, n, [this](std::string_view word) -> std::uint16_t {
    auto it = keywords.find(word);
    return it == keywords.end() ? 0 : it->second;
  });
  bool first = true;
  try {
    for (;;) {
      const Token& t = token();
      if (t.code == n) break;
      if (t.code == TokENDJB) {  // a null statement
        consume();
        continue;
      }
      // Only words scanned as plain names are treated here; if the grammar has PROC, RUN or QUIT
      // as a keyword of its own, the word goes to the grammar. PROC is skipped only before the
      // first statement, so the procedure's name becomes that statement's first token.
      if (t.word && t.code == TokNAMEX) {
        std::string word = upper(t.text);
        if (first && word == "PROC") {
          consume();
          continue;
        }
        if (word == "RUN" || word == "QUIT") break;
      }
      // Cleared before parsing, so the first statement counts as the procedure's own even if it
      // fails.
      proc_statement = first;
      first = false;
      statement_tokens.clear();
      // Otherwise the previous statement's terminator could satisfy the end marker of this one.
      last_consumed = 0;
      statement_failed = false;
      // Remembered so that a failure can restore the chain to its state before this statement.
      StatementNode* before = last;
      StatementNode* proc_before = pcb.procedure_statement;
      bool ok = statement();
      // Taken even from a failed statement, as long as its first token matched, so later messages
      // can still name the procedure.
      if (proc_statement && !statement_tokens.empty()) procedure_name = statement_tokens.front().second;
      // A statement that failed midway can leave these half filled, and the next one must not
      // inherit them.
      in_by = false;
      pending.clear();
      collection = {};
      variable_active = false;
      if (!ok) {
        // The failed statement leaves no node behind.
        if (last != before) {
          last = before;
          if (last) last->next = nullptr;
        }
        if (pcb.procedure_statement != proc_before) pcb.procedure_statement = proc_before;
        recover();
      }
      current = nullptr;
      pcb.current_statement = nullptr;
    }
  } catch (const TableFault& fault) {
    // A table fault ends the parse, so the statements after it are not read. It is placed at the
    // waiting token, or at an empty one if none was read.
    Token at = lookahead.value_or(Token{});
    report(Diagnostic::Kind::Internal, at, "grammar table fault: " + fault.what);
  }
  return pcb.error_state == 0;
}

std::optional<GrammarTableSizes> table_sizes_from_layout(const GrammarDescriptor& d) {
  const auto& t = d.tables;
  // Listed in the order the tables must have in memory, since a table's size is worked out from
  // where the next one starts; element gives the bytes per entry in the same order.
  const std::array<const void*, 15> tables = {
      t.production_pool, t.production_index, t.production_lhs,  t.prediction_table,    t.prediction_base,
      t.action_opcodes,  t.action_arg_index, t.action_arg_pool, t.terminal_name_table, t.terminal_name_index,
      t.terminal_codes,  t.deletion_costs,   t.insertion_costs, t.repair_string_index, t.repair_string_pool};
  constexpr std::array<std::size_t, 15> element = {2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 2, 1, 1, 2, 2};
  std::array<std::uint32_t, 15> count{};
  for (std::size_t k = 0; k < tables.size(); ++k) {
    auto at = reinterpret_cast<std::uintptr_t>(tables[k]);
    if (!tables[k] || at % 32 != 0) return std::nullopt;
    if (k + 1 < tables.size()) {
      auto next = reinterpret_cast<std::uintptr_t>(tables[k + 1]);
      // Tables that are out of order, or more than 16 MiB apart, cannot be one block.
      if (next <= at || next - at > (std::uintptr_t{1} << 24)) return std::nullopt;
      // The count includes alignment padding: ten 2-byte entries take 20 bytes, but the next table
      // starts 32 bytes on, giving 16. The production and action counts are trimmed further down.
      count[k] = static_cast<std::uint32_t>((next - at) / element[k]);
    }
  }
  // No table follows the last one, so its size has to come from the descriptor.
  count[14] = d.repair_pool_entries;
  const std::uint32_t n = d.terminal_count;
  if (n == 0 || count[3] < d.prediction_entries || count[9] < n || count[10] < n || count[11] < n)
    return std::nullopt;
  // Production count: record offsets rise after the first; padding is zero.
  std::uint32_t productions = std::min(count[1], count[2]);
  while (productions > 1 && t.production_index[productions - 1] == 0) --productions;
  // Zero opcodes at the end are taken as padding; a table of nothing but zeros gives no actions.
  std::uint32_t actions = std::min(count[5], count[6]);
  while (actions > 0 && t.action_opcodes[actions - 1] == 0) --actions;
  std::uint32_t nonterminals = 0;
  // Nonterminals are numbered from 0, so the highest left side plus one is their count: left sides
  // 0, 0, 1, 4 give 5.
  for (std::uint32_t p = 0; p < productions; ++p)
    nonterminals = std::max<std::uint32_t>(nonterminals, t.production_lhs[p] + 1u);
  // Insertion costs need an entry for every terminal and nonterminal, the prediction bases and
  // repair strings one per nonterminal.
  if (nonterminals == 0 || nonterminals > count[4] || nonterminals > count[13] ||
      n + nonterminals > count[12])
    return std::nullopt;
  GrammarTableSizes sizes{};
  sizes.production_pool = count[0];
  sizes.production_index = sizes.production_lhs = productions;
  sizes.prediction_table = d.prediction_entries;
  sizes.prediction_base = nonterminals;
  sizes.action_opcodes = sizes.action_arg_index = actions;
  sizes.action_arg_pool = count[7];
  sizes.terminal_name_table = count[8];
  sizes.terminal_name_index = sizes.terminal_codes = sizes.deletion_costs = n;
  sizes.insertion_costs = n + nonterminals;
  sizes.repair_string_index = nonterminals;
  sizes.repair_string_pool = count[14];
  return sizes;
}

StatementParser::StatementParser(const GrammarDescriptor& grammar, const GrammarTableSizes& sizes,
                                 ParserHost& host)
    : impl_(std::make_unique<Impl>(grammar, sizes, host)) {}

StatementParser::StatementParser(const GrammarDescriptor& grammar, ParserHost& host)
    : impl_(std::make_unique<Impl>(grammar, table_sizes_from_layout(grammar).value_or(GrammarTableSizes{}),
                                   host)) {
  // On a failed layout Impl was built with zero sizes, so its table views return nothing. This
  // replaces its reason with the real one, which parse() then reports as an internal error.
  if (!table_sizes_from_layout(grammar)) {
    impl_->usable = false;
    impl_->unusable_reason = "grammar tables are not laid out in one block";
  }
}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
StatementParser::~StatementParser() = default;

bool StatementParser::parse(std::string_view step_text, ParseControlBlock& control) {
  return impl_->run(step_text, control);
}
// A reference into the parser's own state, so it must not outlive the parser.
const std::vector<ByVariable>& StatementParser::by_variables() const { return impl_->by_list; }
bool StatementParser::by_notsorted() const { return impl_->notsorted; }
void* StatementParser::input_data_set() const { return impl_->input; }
std::string StatementParser::terminal_display(std::uint16_t code) const { return impl_->display(code); }
bool StatementParser::grammar_usable() const { return impl_->usable; }

}  // namespace vu::parser
