// Reads the grammar source notation; its statements are expanded by the expander.
#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "grammarc.h"
#include "source_internal.h"

namespace grammarc {
namespace {

using namespace source_detail;

// Splits a line into words; commas stand alone.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::string current;
  auto flush = [&]() {
    if (!current.empty()) words.push_back(current);
    current.clear();
  };
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '\r')
      flush();
    else if (c == ',') {
      flush();
      words.push_back(",");
    } else
      current += c;
  }
  flush();
  return words;
}

// A value that a raw rule stores into a slot by SetEnum or AppendEnum, with its name: the
// keyword just before the action, or the name the action gives itself.
struct RawCode {
  std::int16_t slot = 0, value = 0;
  std::string name;
  bool keyword = false;  // named by the keyword before it, not by the action
};

// What one raw rule's alternatives store and which nonterminals they go on to.
struct RawRuleNames {
  std::vector<RawCode> codes;
  std::vector<std::string> reached;
};

constexpr std::uint16_t kSetEnum = 33, kAppendEnum = 24;

// Raw productions: rule <name> ::= symbols | symbols ...
Rhs raw_symbols(const std::string& text, Expander& expander, GrammarBuilder& g, RawRuleNames& names,
                KeywordSpellings& spellings, int line) {
  Rhs rhs;
  std::string keyword;  // the quoted keyword the actions that follow it belong to
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '<') {
      std::size_t end = text.find('>', i);
      if (end == std::string::npos) throw SourceError{"unclosed <"};
      std::string name = text.substr(i + 1, end - i - 1);
      g.note_nonterminal(name);
      rhs.push_back(N(name));
      names.reached.push_back(name);
      keyword.clear();
      i = end + 1;
    } else if (c == '"') {
      std::size_t end = text.find('"', i + 1);
      if (end == std::string::npos) throw SourceError{"unclosed quote"};
      std::string spelling = text.substr(i + 1, end - i - 1);
      keyword.clear();
      if (spelling == "$$$")
        rhs.push_back(T("E:$$$"));
      else if (spelling.size() == 1 && kPunctuationMarks.find(spelling[0]) != std::string_view::npos)
        rhs.push_back(P(spelling));
      else if (is_keyword_value_spelling(spelling)) {
        spellings.note(spelling, line);
        rhs.push_back(Kw(keyword_of(spelling)));
        keyword = spelling;
      } else
        throw SourceError{"bad keyword \"" + spelling + "\""};
      i = end + 1;
    } else if (c == '{') {
      std::size_t end = text.find('}', i);
      if (end == std::string::npos) throw SourceError{"unclosed {"};
      auto words = words_of(text.substr(i + 1, end - i - 1));
      words.erase(std::remove(words.begin(), words.end(), ","), words.end());
      if (words.empty()) throw SourceError{"empty action"};
      std::uint16_t op = 0;
      for (const auto& named : kOpNames)
        if (words[0] == named.name) op = named.code;
      if (op == 0) op = static_cast<std::uint16_t>(parse_int16(words[0]));
      // {SetEnum SLOT VALUE NAME}: a value stored after no keyword (a punctuation mark, a token
      // class) is named by the action itself; the name is no argument.
      std::string value_name;
      if (words.size() > 1 && is_keyword_spelling(words.back())) {
        if (op != kSetEnum && op != kAppendEnum)
          throw SourceError{"only SetEnum and AppendEnum name their value (\"" + words.back() + "\")"};
        value_name = words.back();
        words.pop_back();
      }
      std::vector<std::int16_t> args;
      for (std::size_t k = 1; k < words.size(); ++k) args.push_back(parse_int16(words[k]));
      const bool after_keyword = value_name.empty();
      if (after_keyword) value_name = keyword;
      if ((op == kSetEnum || op == kAppendEnum) && args.size() == 2 && !value_name.empty())
        names.codes.push_back({args[0], args[1], value_name, after_keyword});
      rhs.push_back(expander.A(op, args));
      i = end + 1;
    } else {
      std::size_t end = i;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
      std::string word = text.substr(i, end - i);
      i = end;
      if (word == "empty") continue;
      if (std::find(kTokenClasses.begin(), kTokenClasses.end(), word) == kTokenClasses.end())
        throw SourceError{"unknown symbol \"" + word + "\" (quote keywords, <name> nonterminals)"};
      rhs.push_back(C(word));
      keyword.clear();
    }
  }
  return rhs;
}

// The values that the raw rules a statement reaches store into a slot it names get the code
// names "SLOT NAME.VALUE NAME" beside those of its keyword-value forms.
void name_raw_codes(StatementNames& statement, const std::vector<std::string>& first,
                    const std::map<std::string, RawRuleNames>& rules) {
  std::vector<std::string> reached;
  std::set<std::string> seen;
  auto visit = [&](const std::string& rule) {
    if (rules.count(rule) && seen.insert(rule).second) reached.push_back(rule);
  };
  for (const auto& rule : first) visit(rule);
  for (std::size_t k = 0; k < reached.size(); ++k)
    for (const auto& next : rules.at(reached[k]).reached) visit(next);
  const std::vector<NamedNumber> slots = statement.slots_named;
  for (const auto& rule : reached)
    for (const RawCode& code : rules.at(rule).codes)
      for (const NamedNumber& slot : slots) {
        if (slot.number != code.slot) continue;
        const NamedNumber named{slot.name + "." + code.name, code.value};
        if (std::find(statement.codes_named.begin(), statement.codes_named.end(), named) ==
            statement.codes_named.end())
          statement.codes_named.push_back(named);
        const KeywordValue value{slot.name, slot.number, code.name, code.value};
        if (code.keyword && std::find(statement.keyword_values.begin(), statement.keyword_values.end(),
                                      value) == statement.keyword_values.end())
          statement.keyword_values.push_back(value);
      }
}

std::vector<std::string> split_spellings(const std::vector<std::string>& words, std::size_t& at) {
  std::vector<std::string> spellings{words.at(at++)};
  while (at + 1 < words.size() && words[at] == "or" && is_keyword_spelling(words[at + 1])) {
    spellings.push_back(words[at + 1]);
    at += 2;
  }
  return spellings;
}

OptionEntry& entry_for(std::map<std::string, OptionEntry>& top, std::vector<std::string>& order,
                       const std::vector<std::string>& spellings) {
  // A dotted spelling (A.B) names sub-option B inside A's parentheses.
  std::vector<std::string> path;
  std::stringstream split(spellings[0]);
  for (std::string part; std::getline(split, part, '.');) path.push_back(part);
  std::map<std::string, OptionEntry>* level = &top;
  std::vector<std::string>* level_order = &order;
  OptionEntry* entry = nullptr;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (!is_keyword_spelling(path[i])) throw SourceError{"bad option keyword \"" + spellings[0] + "\""};
    auto [it, fresh] = level->try_emplace(path[i]);
    if (fresh) {
      level_order->push_back(path[i]);
      it->second.spellings.push_back(path[i]);
    }
    entry = &it->second;
    level = &entry->children;
    level_order = &entry->child_order;
  }
  for (std::size_t i = 1; i < spellings.size(); ++i) {
    std::string last = spellings[i];
    if (std::find(entry->spellings.begin(), entry->spellings.end(), last) == entry->spellings.end())
      entry->spellings.push_back(last);
  }
  return *entry;
}

}  // namespace

GrammarBuilder parse_grammar_source(std::string_view text, const std::string& file_name) {
  GrammarBuilder g;
  Expander expander(g);
  // Nonterminals 0 to 3 are fixed: start, S, T and the statement alternatives.
  g.add_production("grammar", {N("S"), T("E:$$$")});
  g.add_production("S", {N("T")});
  g.add_production("T", {expander.A(30, {24}), N("statement"), C("ENDJB")});

  std::vector<StatementSection> sections;
  bool by = false;
  bool in_required = false;
  std::string pending_rule;
  int pending_rule_line = 0;
  std::vector<std::pair<int, std::string>> rules;
  KeywordSpellings keyword_spellings;
  // Per statement, the raw rules its lines name; per raw rule, what it stores and reaches.
  std::vector<std::vector<std::string>> statement_rules;
  std::map<std::string, RawRuleNames> rule_names;
  auto note_rules = [&](const std::vector<std::string>& form) {
    for (const auto& word : form)
      if (word.size() > 2 && word.front() == '<' && word.back() == '>')
        statement_rules.back().push_back(word.substr(1, word.size() - 2));
  };

  std::istringstream input{std::string(text)};
  int line_number = 0;
  auto fail = [&](int line, const std::string& message) {
    throw GrammarError(file_name + ":" + std::to_string(line) + ": " + message);
  };
  for (std::string line; std::getline(input, line);) {
    ++line_number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto words = words_of(line);
    if (words.empty()) continue;
    try {
      if (words[0] == "|" && !pending_rule.empty()) {
        pending_rule += " " + line.substr(line.find('|'));
        continue;
      }
      if (!pending_rule.empty()) {
        rules.emplace_back(pending_rule_line, pending_rule);
        pending_rule.clear();
      }
      const std::string& head = words[0];
      if (head == "grammar") {
        if (words.size() > 1) g.names.grammar = words[1];
        continue;
      }
      if (head == "family") {
        // family NAME slots N: statements with N slots share one numbering
        if (words.size() != 4 || words[2] != "slots") throw SourceError{"expected: family NAME slots N"};
        g.names.families.push_back({words[1], parse_int16(words[3])});
        continue;
      }
      if (head == "mark") {
        // mark BIT NAME: a flag bit the procedure itself sets in a statement's copy
        if (words.size() != 3) throw SourceError{"expected: mark BIT NAME"};
        g.names.marks.push_back({words[2], parse_int16(words[1])});
        continue;
      }
      if (head == "prefer-first") {
        g.prefer_first = true;
        continue;
      }
      if (head == "by") {
        by = true;
        g.names.by_flags.push_back({"BY", kByFlag});
        continue;
      }
      if (head == "rule") {
        pending_rule = line.substr(line.find("rule") + 4);
        pending_rule_line = line_number;
        continue;
      }
      if (head == "procedure" || head == "statement") {
        if (words.size() < 4 || words[2] != "slots")
          throw SourceError{head + " needs: " + head + " KEYWORD slots N"};
        StatementSection s;
        std::stringstream split(words[1]);
        for (std::string keyword; std::getline(split, keyword, '/');) {
          if (!is_keyword_spelling(keyword)) throw SourceError{"bad statement keyword \"" + keyword + "\""};
          s.keywords.push_back(keyword);
        }
        s.slots = parse_int16(words[3]);
        s.procedure = head == "procedure";
        s.direct = words.size() > 4 && words[4] == "direct";
        s.line = line_number;
        g.names.statements.push_back({s.keywords, s.procedure, s.slots, {}, {}, {}, {}, {}});
        statement_rules.emplace_back();
        sections.push_back(std::move(s));
        in_required = false;
        continue;
      }
      if (sections.empty()) throw SourceError{"\"" + head + "\" outside a procedure or statement"};
      StatementSection& s = sections.back();
      StatementNames& named = g.names.statements.back();
      if (head == "slot") {
        // slot N NAME: names a slot that only raw rules or the callback fill
        if (words.size() != 3) throw SourceError{"expected: slot N NAME"};
        named.slots_named.push_back({words[2], parse_int16(words[1])});
        continue;
      }
      if (head == "bit") {
        // bit N NAME: names a flag bit that only raw rules set
        if (words.size() != 3) throw SourceError{"expected: bit N NAME"};
        const int bit = parse_int16(words[1]);
        if (bit < 0 || bit > 255) throw SourceError{"flag bit out of 0..255"};
        named.flags_named.push_back({words[2], bit});
        continue;
      }
      if (head == "required") {
        in_required = true;
        continue;
      }
      if (head == "one-of") {
        // one-of A B ...: required options already listed, of which exactly one is given
        if (!in_required || words.size() < 3)
          throw SourceError{"expected: one-of OPTION OPTION ... in a required part"};
        std::vector<std::string> group(words.begin() + 1, words.end());
        for (const auto& option : group)
          if (!s.required.count(option))
            throw SourceError{"one-of names \"" + option + "\", which is no required option"};
        s.one_of.push_back(group);
        continue;
      }
      if (head == "options") {
        in_required = false;
        continue;
      }
      auto& entries = in_required ? s.required : s.options;
      auto& order = in_required ? s.required_order : s.option_order;
      // Required options come in any order: each set of them still to come is a rule of its
      // own, 2^N rules for N options, so a required part is kept small.
      const auto within_required_limit = [&] {
        if (in_required && s.required_order.size() > kMostRequiredOptions)
          throw SourceError{"a required part holds at most " + std::to_string(kMostRequiredOptions) +
                            " options, which may come in any order"};
      };
      if (head == "default") {
        if (words.size() < 3 || words[1] != "dataset")
          throw SourceError{"expected: default dataset SLOT params"};
        std::vector<std::int16_t> args;
        for (std::size_t i = 2; i < words.size(); ++i)
          if (words[i] != ",") args.push_back(parse_int16(words[i]));
        s.default_dataset = args;
        continue;
      }
      if (head == "positional") {
        if (words.size() < 3) throw SourceError{"expected: positional SLOT FORM"};
        s.positional.emplace_back(words.begin() + 1, words.end());
        note_rules(s.positional.back());
        continue;
      }
      if (head == "flag") {
        if (words.size() < 3) throw SourceError{"expected: flag BIT OPTION"};
        int bit = parse_int16(words[1]);
        if (bit < 0 || bit > 255) throw SourceError{"flag bit out of 0..255"};
        std::size_t at = 2;
        auto spellings = split_spellings(words, at);
        if (at != words.size()) throw SourceError{"unexpected \"" + words[at] + "\" after flag option"};
        entry_for(entries, order, spellings).flag_bits.push_back(bit);
        within_required_limit();
        named.flags_named.push_back({spellings[0], bit});
        continue;
      }
      // SLOT OPTION [or SECOND$] FORM ...
      if (words.size() < 3) throw SourceError{"expected: SLOT OPTION FORM"};
      std::size_t at = 1;
      auto spellings = split_spellings(words, at);
      std::vector<std::string> form{words[0]};
      form.insert(form.end(), words.begin() + static_cast<long>(at), words.end());
      if (form.size() < 2) throw SourceError{"missing value form for " + spellings[0]};
      entry_for(entries, order, spellings).forms.push_back(form);
      within_required_limit();
      if (words[0] != "-") named.slots_named.push_back({spellings[0], parse_int16(words[0])});
      if (form[1] == "code" || form[1] == "codelist")
        for (std::size_t i = 2; i + 1 < form.size(); ++i) {
          if (form[i] == ",") continue;
          if (form[i] == "or") break;  // another form follows the keyword values
          std::stringstream split(form[i]);
          for (std::string spelling; std::getline(split, spelling, '/');)
            if (is_keyword_value_spelling(spelling)) keyword_spellings.note(spelling, line_number);
          const std::string value = form[i].substr(0, form[i].find('/'));
          if (value != "%") {
            named.codes_named.push_back({spellings[0] + "." + value, parse_int16(form[i + 1])});
            if (words[0] != "-")
              named.keyword_values.push_back(
                  {spellings[0], parse_int16(words[0]), value, parse_int16(form[i + 1])});
          }
          ++i;
        }
      for (std::size_t i = 1; i + 1 < form.size(); ++i)
        if (form[i] == "size" && form[i + 1] == "unit" && i + 2 < form.size())
          named.slots_named.push_back({spellings[0] + ".UNIT", parse_int16(form[i + 2])});
      // range LO [to HI]: the bounds by name, "OPTION.LOW" and "OPTION.HIGH"
      for (std::size_t i = 1; i + 1 < form.size(); ++i) {
        if (form[i] != "range") continue;
        named.ranges_named.push_back({spellings[0] + ".LOW", parse_int16(form[i + 1])});
        if (i + 3 < form.size() && form[i + 2] == "to")
          named.ranges_named.push_back({spellings[0] + ".HIGH", parse_int16(form[i + 3])});
      }
      note_rules(form);
    } catch (const SourceError& error) {
      fail(line_number, error.message);
    }
  }
  if (!pending_rule.empty()) rules.emplace_back(pending_rule_line, pending_rule);

  for (const auto& s : sections) {
    try {
      expander.statement(s);
    } catch (const SourceError& error) {
      fail(s.line, error.message);
    }
  }
  if (by) expander.by_statement();
  // Raw rules may use the shared constructs by name.
  for (const auto& [line, rule] : rules) {
    if (rule.find("<number>") != std::string::npos) expander.number("number");
    if (rule.find("<numeric>") != std::string::npos) expander.number("numeric");
    if (rule.find("<name-or-quoted>") != std::string::npos) expander.token_form("name-or-quoted");
    if (rule.find("<variable>") != std::string::npos) expander.variable();
    if (rule.find("<variable-list>") != std::string::npos) expander.variable_list();
    if (rule.find("<value-list>") != std::string::npos) expander.value_list_items();
  }
  for (const auto& [line, rule] : rules) {
    try {
      auto defines = rule.find("::=");
      if (defines == std::string::npos) throw SourceError{"rule needs ::="};
      std::string lhs = rule.substr(0, defines);
      auto open = lhs.find('<'), close = lhs.find('>');
      if (open == std::string::npos || close == std::string::npos)
        throw SourceError{"rule needs <name> before ::="};
      std::string name = lhs.substr(open + 1, close - open - 1);
      std::string alternatives = rule.substr(defines + 3);
      std::size_t start = 0;
      for (;;) {
        std::size_t bar = alternatives.find('|', start);
        // A bar inside quotes is not a separator.
        while (bar != std::string::npos && std::count(alternatives.begin() + static_cast<long>(start),
                                                      alternatives.begin() + static_cast<long>(bar), '"') %
                                                   2 ==
                                               1)
          bar = alternatives.find('|', bar + 1);
        std::string one =
            alternatives.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        g.add_production(name, raw_symbols(one, expander, g, rule_names[name], keyword_spellings, line));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    } catch (const SourceError& error) {
      fail(line, error.message);
    }
  }
  if (!g.has_nonterminal("statement")) g.note_nonterminal("statement");
  for (std::size_t k = 0; k < statement_rules.size(); ++k)
    name_raw_codes(g.names.statements[k], statement_rules[k], rule_names);
  return g;
}

}  // namespace grammarc
