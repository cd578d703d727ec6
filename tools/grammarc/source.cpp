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

// Reads a grammar source in the order of its phases: its lines into statement sections, names
// and raw rules; then the sections expanded into productions; then the raw rules, over the
// shared constructs they use; last, the names of the codes the raw rules store.
class SourceReader {
 public:
  SourceReader(std::string_view text, const std::string& file_name)
      : text_(text), file_name_(file_name), expander_(g_) {
    // Nonterminals 0 to 3 are fixed: start, S, T and the statement alternatives.
    g_.add_production("grammar", {N("S"), T("E:$$$")});
    g_.add_production("S", {N("T")});
    g_.add_production("T", {expander_.A(30, {24}), N("statement"), C("ENDJB")});
  }

  GrammarBuilder run() {
    read_lines();
    expand_statements();
    define_shared_constructs();
    add_raw_productions();
    if (!g_.has_nonterminal("statement")) g_.note_nonterminal("statement");
    for (std::size_t k = 0; k < statement_rules_.size(); ++k)
      name_raw_codes(g_.names.statements[k], statement_rules_[k], rule_names_);
    return std::move(g_);
  }

 private:
  using Words = std::vector<std::string>;

  [[noreturn]] void fail(int line, const std::string& message) const {
    throw GrammarError(file_name_ + ":" + std::to_string(line) + ": " + message);
  }

  // Every line, a rule's continuation lines ("| ...") joined to the rule.
  void read_lines() {
    std::istringstream input{std::string(text_)};
    for (std::string line; std::getline(input, line);) {
      ++line_number_;
      if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      const Words words = words_of(line);
      if (words.empty()) continue;
      try {
        if (words[0] == "|" && !pending_rule_.empty()) {
          pending_rule_ += " " + line.substr(line.find('|'));
          continue;
        }
        if (!pending_rule_.empty()) {
          rules_.emplace_back(pending_rule_line_, pending_rule_);
          pending_rule_.clear();
        }
        read_line(words, line);
      } catch (const SourceError& error) {
        fail(line_number_, error.message);
      }
    }
    if (!pending_rule_.empty()) rules_.emplace_back(pending_rule_line_, pending_rule_);
  }

  // One line, by its first word; a line that begins with none of them is an option's.
  void read_line(const Words& words, const std::string& line) {
    struct HeadWord {
      std::string_view head;
      bool in_section;  // only inside a procedure or statement
      void (SourceReader::*read)(const Words&, const std::string&);
    };
    static constexpr HeadWord kHeadWords[] = {{"grammar", false, &SourceReader::grammar_line},
                                              {"family", false, &SourceReader::family_line},
                                              {"mark", false, &SourceReader::mark_line},
                                              {"prefer-first", false, &SourceReader::prefer_first_line},
                                              {"by", false, &SourceReader::by_line},
                                              {"rule", false, &SourceReader::rule_line},
                                              {"procedure", false, &SourceReader::section_line},
                                              {"statement", false, &SourceReader::section_line},
                                              {"slot", true, &SourceReader::slot_line},
                                              {"bit", true, &SourceReader::bit_line},
                                              {"required", true, &SourceReader::required_line},
                                              {"one-of", true, &SourceReader::one_of_line},
                                              {"options", true, &SourceReader::options_line},
                                              {"default", true, &SourceReader::default_line},
                                              {"positional", true, &SourceReader::positional_line},
                                              {"flag", true, &SourceReader::flag_line}};
    const std::string& head = words[0];
    const auto* found = std::find_if(std::begin(kHeadWords), std::end(kHeadWords),
                                     [&](const HeadWord& entry) { return entry.head == head; });
    const bool in_section = found == std::end(kHeadWords) || found->in_section;
    if (in_section && sections_.empty())
      throw SourceError{"\"" + head + "\" outside a procedure or statement"};
    if (found == std::end(kHeadWords))
      option_line(words, line);
    else
      (this->*found->read)(words, line);
  }

  void grammar_line(const Words& words, const std::string&) {
    if (words.size() > 1) g_.names.grammar = words[1];
  }

  // family NAME slots N: statements with N slots share one numbering
  void family_line(const Words& words, const std::string&) {
    if (words.size() != 4 || words[2] != "slots") throw SourceError{"expected: family NAME slots N"};
    g_.names.families.push_back({words[1], parse_int16(words[3])});
  }

  // mark BIT NAME: a flag bit the procedure itself sets in a statement's copy
  void mark_line(const Words& words, const std::string&) {
    if (words.size() != 3) throw SourceError{"expected: mark BIT NAME"};
    g_.names.marks.push_back({words[2], parse_int16(words[1])});
  }

  void prefer_first_line(const Words&, const std::string&) { g_.prefer_first = true; }

  void by_line(const Words&, const std::string&) {
    by_ = true;
    g_.names.by_flags.push_back({"BY", kByFlag});
  }

  // rule <name> ::= ...: kept whole, with its continuation lines, until every section is read
  void rule_line(const Words&, const std::string& line) {
    pending_rule_ = line.substr(line.find("rule") + 4);
    pending_rule_line_ = line_number_;
  }

  // procedure|statement KEYWORD[/KEYWORD...] slots N [direct]: opens a section
  void section_line(const Words& words, const std::string&) {
    const std::string& head = words[0];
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
    s.line = line_number_;
    g_.names.statements.push_back({s.keywords, s.procedure, s.slots, {}, {}, {}, {}, {}});
    statement_rules_.emplace_back();
    sections_.push_back(std::move(s));
    in_required_ = false;
  }

  // slot N NAME: names a slot that only raw rules or the callback fill
  void slot_line(const Words& words, const std::string&) {
    if (words.size() != 3) throw SourceError{"expected: slot N NAME"};
    named().slots_named.push_back({words[2], parse_int16(words[1])});
  }

  // bit N NAME: names a flag bit that only raw rules set
  void bit_line(const Words& words, const std::string&) {
    if (words.size() != 3) throw SourceError{"expected: bit N NAME"};
    const int bit = parse_int16(words[1]);
    if (bit < 0 || bit > 255) throw SourceError{"flag bit out of 0..255"};
    named().flags_named.push_back({words[2], bit});
  }

  void required_line(const Words&, const std::string&) { in_required_ = true; }
  void options_line(const Words&, const std::string&) { in_required_ = false; }

  // one-of A B ...: required options already listed, of which exactly one is given
  void one_of_line(const Words& words, const std::string&) {
    if (!in_required_ || words.size() < 3)
      throw SourceError{"expected: one-of OPTION OPTION ... in a required part"};
    std::vector<std::string> group(words.begin() + 1, words.end());
    for (const auto& option : group)
      if (!section().required.count(option))
        throw SourceError{"one-of names \"" + option + "\", which is no required option"};
    section().one_of.push_back(group);
  }

  void default_line(const Words& words, const std::string&) {
    if (words.size() < 3 || words[1] != "dataset") throw SourceError{"expected: default dataset SLOT params"};
    std::vector<std::int16_t> args;
    for (std::size_t i = 2; i < words.size(); ++i)
      if (words[i] != ",") args.push_back(parse_int16(words[i]));
    section().default_dataset = args;
  }

  void positional_line(const Words& words, const std::string&) {
    if (words.size() < 3) throw SourceError{"expected: positional SLOT FORM"};
    section().positional.emplace_back(words.begin() + 1, words.end());
    note_rules(section().positional.back());
  }

  // flag BIT OPTION [or SECOND$]
  void flag_line(const Words& words, const std::string&) {
    if (words.size() < 3) throw SourceError{"expected: flag BIT OPTION"};
    int bit = parse_int16(words[1]);
    if (bit < 0 || bit > 255) throw SourceError{"flag bit out of 0..255"};
    std::size_t at = 2;
    auto spellings = split_spellings(words, at);
    if (at != words.size()) throw SourceError{"unexpected \"" + words[at] + "\" after flag option"};
    entry(spellings).flag_bits.push_back(bit);
    within_required_limit();
    named().flags_named.push_back({spellings[0], bit});
  }

  // SLOT OPTION [or SECOND$] FORM ...
  void option_line(const Words& words, const std::string&) {
    if (words.size() < 3) throw SourceError{"expected: SLOT OPTION FORM"};
    std::size_t at = 1;
    auto spellings = split_spellings(words, at);
    std::vector<std::string> form{words[0]};
    form.insert(form.end(), words.begin() + static_cast<long>(at), words.end());
    if (form.size() < 2) throw SourceError{"missing value form for " + spellings[0]};
    entry(spellings).forms.push_back(form);
    within_required_limit();
    if (words[0] != "-") named().slots_named.push_back({spellings[0], parse_int16(words[0])});
    if (form[1] == "code" || form[1] == "codelist") name_keyword_values(words[0], spellings[0], form);
    for (std::size_t i = 1; i + 1 < form.size(); ++i)
      if (form[i] == "size" && form[i + 1] == "unit" && i + 2 < form.size())
        named().slots_named.push_back({spellings[0] + ".UNIT", parse_int16(form[i + 2])});
    // range LO [to HI]: the bounds by name, "OPTION.LOW" and "OPTION.HIGH"
    for (std::size_t i = 1; i + 1 < form.size(); ++i) {
      if (form[i] != "range") continue;
      named().ranges_named.push_back({spellings[0] + ".LOW", parse_int16(form[i + 1])});
      if (i + 3 < form.size() && form[i + 2] == "to")
        named().ranges_named.push_back({spellings[0] + ".HIGH", parse_int16(form[i + 3])});
    }
    note_rules(form);
  }

  // The keyword values of a code form, "VALUE CODE, ...", each named after its option.
  void name_keyword_values(const std::string& slot_word, const std::string& option, const Words& form) {
    for (std::size_t i = 2; i + 1 < form.size(); ++i) {
      if (form[i] == ",") continue;
      if (form[i] == "or") break;  // another form follows the keyword values
      std::stringstream split(form[i]);
      for (std::string spelling; std::getline(split, spelling, '/');)
        if (is_keyword_value_spelling(spelling)) keyword_spellings_.note(spelling, line_number_);
      const std::string value = form[i].substr(0, form[i].find('/'));
      if (value != "%") {
        named().codes_named.push_back({option + "." + value, parse_int16(form[i + 1])});
        if (slot_word != "-")
          named().keyword_values.push_back({option, parse_int16(slot_word), value, parse_int16(form[i + 1])});
      }
      ++i;
    }
  }

  StatementSection& section() { return sections_.back(); }
  StatementNames& named() { return g_.names.statements.back(); }

  // The option entry for these spellings, in the required part or among the options.
  OptionEntry& entry(const std::vector<std::string>& spellings) {
    return in_required_ ? entry_for(section().required, section().required_order, spellings)
                        : entry_for(section().options, section().option_order, spellings);
  }

  // Required options come in any order: each set of them still to come is a rule of its
  // own, 2^N rules for N options, so a required part is kept small.
  void within_required_limit() {
    if (in_required_ && section().required_order.size() > kMostRequiredOptions)
      throw SourceError{"a required part holds at most " + std::to_string(kMostRequiredOptions) +
                        " options, which may come in any order"};
  }

  // The raw rules a line's form names (<name>), for the statement being read.
  void note_rules(const std::vector<std::string>& form) {
    for (const auto& word : form)
      if (word.size() > 2 && word.front() == '<' && word.back() == '>')
        statement_rules_.back().push_back(word.substr(1, word.size() - 2));
  }

  void expand_statements() {
    for (const auto& s : sections_) {
      try {
        expander_.statement(s);
      } catch (const SourceError& error) {
        fail(s.line, error.message);
      }
    }
    if (by_) expander_.by_statement();
  }

  // Raw rules may use the shared constructs by name.
  void define_shared_constructs() {
    for (const auto& [line, rule] : rules_) {
      if (rule.find("<number>") != std::string::npos) expander_.number("number");
      if (rule.find("<numeric>") != std::string::npos) expander_.number("numeric");
      if (rule.find("<name-or-quoted>") != std::string::npos) expander_.token_form("name-or-quoted");
      if (rule.find("<variable>") != std::string::npos) expander_.variable();
      if (rule.find("<variable-list>") != std::string::npos) expander_.variable_list();
      if (rule.find("<value-list>") != std::string::npos) expander_.value_list_items();
    }
  }

  // rule <name> ::= symbols | symbols ...: a production for each alternative
  void add_raw_productions() {
    for (const auto& [line, rule] : rules_) {
      try {
        auto defines = rule.find("::=");
        if (defines == std::string::npos) throw SourceError{"rule needs ::="};
        std::string lhs = rule.substr(0, defines);
        auto open = lhs.find('<'), close = lhs.find('>');
        if (open == std::string::npos || close == std::string::npos)
          throw SourceError{"rule needs <name> before ::="};
        std::string name = lhs.substr(open + 1, close - open - 1);
        for (const std::string& one : alternatives_of(rule.substr(defines + 3)))
          g_.add_production(name,
                            raw_symbols(one, expander_, g_, rule_names_[name], keyword_spellings_, line));
      } catch (const SourceError& error) {
        fail(line, error.message);
      }
    }
  }

  // The alternatives of a raw rule, split at each bar outside quotes.
  static std::vector<std::string> alternatives_of(const std::string& alternatives) {
    std::vector<std::string> each;
    std::size_t start = 0;
    for (;;) {
      std::size_t bar = alternatives.find('|', start);
      // A bar inside quotes is not a separator.
      while (bar != std::string::npos && std::count(alternatives.begin() + static_cast<long>(start),
                                                    alternatives.begin() + static_cast<long>(bar), '"') %
                                                 2 ==
                                             1)
        bar = alternatives.find('|', bar + 1);
      each.push_back(alternatives.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) return each;
      start = bar + 1;
    }
  }

  std::string_view text_;
  const std::string& file_name_;
  GrammarBuilder g_;
  Expander expander_;
  int line_number_ = 0;
  std::vector<StatementSection> sections_;
  bool by_ = false;
  bool in_required_ = false;
  std::string pending_rule_;
  int pending_rule_line_ = 0;
  std::vector<std::pair<int, std::string>> rules_;  // line, text after "rule"
  KeywordSpellings keyword_spellings_;
  // Per statement, the raw rules its lines name; per raw rule, what it stores and reaches.
  std::vector<std::vector<std::string>> statement_rules_;
  std::map<std::string, RawRuleNames> rule_names_;
};

}  // namespace

GrammarBuilder parse_grammar_source(std::string_view text, const std::string& file_name) {
  return SourceReader(text, file_name).run();
}

}  // namespace grammarc
