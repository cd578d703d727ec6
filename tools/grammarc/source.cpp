// Reads the grammar source notation and expands statements into productions.
#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>

#include "grammarc.h"

namespace grammarc {
namespace {

using Rhs = std::vector<BuildSymbol>;

BuildSymbol T(const std::string& key) { return {BuildSymbol::Terminal, key, 0}; }
BuildSymbol Kw(const std::string& spelling) { return T("K:" + spelling); }
BuildSymbol P(const std::string& mark) { return T("P:" + mark); }
BuildSymbol C(const std::string& token_class) { return T("C:" + token_class); }
BuildSymbol N(const std::string& name) { return {BuildSymbol::Nonterminal, name, 0}; }

constexpr std::array<const char*, 19> kTokenClasses = {
    "ENDJB",     "NAMEX",     "QS",        "INT",       "NBR",      "COMPOUND", "FMT",
    "DATE",      "TIME",      "DATETIME",  "MISSING",   "VLITERAL", "CATNAME",  "ORVDS",
    "RESERVED1", "RESERVED2", "RESERVED3", "RESERVED4", "RESERVED5"};
constexpr std::string_view kPunctuationMarks = "%(),-/:=";
// The flag bit the BY statement sets on the procedure statement.
constexpr std::int16_t kByFlag = 7;

struct NamedOp {
  const char* name;
  std::uint16_t code;
};
constexpr std::array<NamedOp, 23> kOpNames = {
    {{"BeginProc", 1},         {"BeginBy", 2},           {"OpenStatement", 3},     {"CloseStatement", 4},
     {"SetFlag", 5},           {"SetValue", 6},          {"AppendValue", 7},       {"SetVariables", 8},
     {"BeginVariable", 9},     {"VariableForm", 10},     {"BeginDataSetName", 15}, {"SetDataSet", 17},
     {"DefaultDataSet", 18},   {"ValueListItem", 19},    {"CheckRange", 20},       {"AppendEnum", 24},
     {"ByItem", 29},           {"ScannerMode", 30},      {"SetEnum", 33},          {"DataSetOptions", 36},
     {"ModuleCallback41", 41}, {"ModuleCallback42", 42}, {"ModuleCallback43", 43}}};

struct Unit {
  const char* spelling;
  std::int16_t code;
};
constexpr std::array<Unit, 7> kSizeUnits = {
    {{"PX", 1}, {"IN", 2}, {"CM", 3}, {"MM", 4}, {"%", 5}, {"PCT", 5}, {"PT", 6}}};

struct SourceError {
  std::string message;
};

bool is_keyword_spelling(const std::string& word) {
  if (word.empty()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    bool ok = (c >= 'A' && c <= 'Z') || c == '_' || (i > 0 && c >= '0' && c <= '9') ||
              (c == '$' && i + 1 == word.size() && i > 0);
    if (!ok) return false;
  }
  return true;
}

std::int16_t parse_int16(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < -32768 || value > 65535)
    throw SourceError{"expected a number, found \"" + text + "\""};
  return static_cast<std::int16_t>(value);
}

// One option of a statement, or a sub-option inside its parentheses.
struct OptionEntry {
  std::vector<std::string> spellings;           // main spelling first
  std::vector<std::vector<std::string>> forms;  // each: slot word then form words
  std::vector<int> flag_bits;
  std::vector<std::string> child_order;
  std::map<std::string, OptionEntry> children;
};

struct StatementSection {
  std::vector<std::string> keywords;
  int slots = 0;
  bool procedure = false;
  bool direct = false;                                       // options follow the keyword, no "/"
  std::optional<std::vector<std::int16_t>> default_dataset;  // slot, then parameters
  std::vector<std::vector<std::string>> positional;          // slot word, then form words
  std::vector<std::string> required_order, option_order;
  std::map<std::string, OptionEntry> required, options;
  std::vector<std::vector<std::string>> one_of;  // required options of which exactly one is given
  int line = 0;
};

class Expander {
 public:
  explicit Expander(GrammarBuilder& grammar) : g_(grammar) {}

  int act(std::uint16_t op, std::vector<std::int16_t> args) { return g_.action(op, std::move(args)); }
  BuildSymbol A(std::uint16_t op, std::vector<std::int16_t> args = {}) {
    return {BuildSymbol::Action, "", act(op, std::move(args))};
  }

  // Defines a nonterminal once; later calls with the same name reuse it.
  BuildSymbol define(const std::string& name, const std::vector<Rhs>& alternatives) {
    if (!defined_.count(name)) {
      defined_.insert(name);
      for (const auto& rhs : alternatives) g_.add_production(name, rhs);
    }
    return N(name);
  }

  BuildSymbol number(const std::string& which) {
    if (which == "integer") return C("INT");
    if (which == "numeric") return define("numeric", {{C("INT")}, {C("NBR")}});
    return define("number", {{C("INT")}, {C("NBR")}, {C("DATE")}, {C("TIME")}, {C("DATETIME")}});
  }
  BuildSymbol token_form(const std::string& which) {
    if (which == "quoted") return C("QS");
    if (which == "name") return C("NAMEX");
    if (which == "name-or-quoted") return define("name-or-quoted", {{C("NAMEX")}, {C("QS")}});
    if (which == "format-or-name") return define("format-or-name", {{C("FMT")}, {C("NAMEX")}});
    throw SourceError{"unknown token form \"" + which + "\" (quoted, name, name-or-quoted, format-or-name)"};
  }

  BuildSymbol variable() {
    define("variable-range", {{C("NAMEX"), A(10, {2})},
                              {P("-"), C("NAMEX"), A(10, {3})},
                              {Kw("NUMERIC"), P("-"), C("NAMEX"), A(10, {4})},
                              {Kw("CHARACTER"), P("-"), C("NAMEX"), A(10, {5})},
                              {Kw("CHAR"), P("-"), C("NAMEX"), A(10, {5})}});
    define("variable-rest", {{P("-"), N("variable-range")}, {P(":"), A(10, {6})}, {A(10, {1})}});
    define("variable-ref", {{C("NAMEX"), N("variable-rest")},
                            {C("VLITERAL"), A(10, {1})},
                            {Kw("_NUMERIC_"), A(10, {7})},
                            {Kw("_CHARACTER_"), A(10, {8})},
                            {Kw("_CHAR_"), A(10, {8})},
                            {Kw("_ALL_"), A(10, {9})}});
    return define("variable", {{A(9), N("variable-ref")}});
  }
  // A role of one variable: a name or a name literal, never a range, a prefix or a list name.
  BuildSymbol single_variable() {
    define("single-variable-ref", {{C("NAMEX"), A(10, {1})}, {C("VLITERAL"), A(10, {1})}});
    return define("single-variable", {{A(9), N("single-variable-ref")}});
  }
  BuildSymbol variable_list() {
    define("variable-list-rest", {{variable(), N("variable-list-rest")}, {}});
    return define("variable-list", {{variable(), N("variable-list-rest")}});
  }
  BuildSymbol value_list_items() {
    BuildSymbol num = number("number");
    define("value-step", {{A(19, {3}), num}, {Kw("ALT"), A(19, {5, 99})}, {A(19, {5, 20}), C("NAMEX")}});
    define("value-by", {{Kw("BY"), N("value-step")}, {}});
    define("value-to", {{Kw("TO"), A(19, {2}), num, N("value-by")}, {}});
    define("value-item", {{A(19, {1}), num, N("value-to"), A(19, {4})}});
    define("value-items",
           {{P(","), N("value-item"), N("value-items")}, {N("value-item"), N("value-items")}, {}});
    return define("value-list", {{N("value-item"), N("value-items")}});
  }
  void data_set_name(Rhs& rhs) {
    define("data-set-ref", {{C("NAMEX")}, {C("COMPOUND")}, {C("QS")}});
    define("data-set-options", {{A(36, {1}), P("("), A(36, {2}), A(30, {18}), P(")"), A(30, {118})}, {}});
    rhs.push_back(A(30, {208}));
    rhs.push_back(A(30, {108}));
    rhs.push_back(A(15));
    rhs.push_back(N("data-set-ref"));
    rhs.push_back(N("data-set-options"));
  }

  // Alternatives of one value form for a slot.
  std::vector<Rhs> form_alternatives(const std::vector<std::string>& words, const std::string& slot_word,
                                     const std::string& where) {
    if (words.empty()) throw SourceError{"missing value form for " + where};
    const std::string& form = words[0];
    auto slot = [&]() {
      if (slot_word == "-") throw SourceError{"form \"" + form + "\" needs a slot number for " + where};
      return parse_int16(slot_word);
    };
    auto range_actions = [&](std::size_t from, Rhs& rhs) {
      if (from >= words.size()) return;
      if (words[from] != "range" || from + 1 >= words.size())
        throw SourceError{"unexpected \"" + words[from] + "\" for " + where};
      std::vector<std::int16_t> bounds{parse_int16(words[from + 1])};
      if (from + 3 < words.size() + 0 && words[from + 2] == "to")
        bounds.push_back(parse_int16(words[from + 3]));
      else if (from + 2 < words.size())
        throw SourceError{"expected \"to\" after the range start for " + where};
      rhs.push_back(A(20, bounds));
    };
    auto codes = [&](std::size_t from, std::uint16_t op, std::int16_t s) {
      std::vector<Rhs> alternatives;
      std::vector<std::string> spellings;
      for (std::size_t i = from; i < words.size(); ++i) {
        if (words[i] == ",") continue;
        if (i + 1 >= words.size())
          throw SourceError{"keyword value \"" + words[i] + "\" has no code for " + where};
        std::string group = words[i];
        std::int16_t code = parse_int16(words[++i]);
        std::stringstream split(group);
        for (std::string spelling; std::getline(split, spelling, '/');) {
          if (!is_keyword_spelling(spelling) && spelling != "%")
            throw SourceError{"bad keyword value \"" + spelling + "\" for " + where};
          alternatives.push_back({spelling == "%" ? P("%") : Kw(spelling), A(op, {s, code})});
        }
      }
      if (alternatives.empty()) throw SourceError{"no keyword values for " + where};
      return alternatives;
    };
    if (form == "number" || form == "numeric" || form == "integer") {
      Rhs rhs{A(6, {slot(), 1})};
      range_actions(1, rhs);
      rhs.push_back(number(form));
      return {rhs};
    }
    if (form == "text" || form == "name") {
      std::int16_t kind = form == "text" ? 5 : 3;
      std::string tokens = words.size() > 1 ? words[1] : (form == "text" ? "quoted" : "name");
      return {{A(6, {slot(), kind}), token_form(tokens)}};
    }
    if (form == "code") return codes(1, 33, slot());
    if (form == "size") {
      if (words.size() < 3 || words[1] != "unit") throw SourceError{"size needs \"unit SLOT\" for " + where};
      std::int16_t unit_slot = parse_int16(words[2]);
      std::vector<Rhs> units;
      for (const auto& unit : kSizeUnits)
        units.push_back(
            {std::string(unit.spelling) == "%" ? P("%") : Kw(unit.spelling), A(33, {unit_slot, unit.code})});
      units.push_back({});
      BuildSymbol unit_nt = define("unit " + std::to_string(unit_slot), units);
      Rhs rhs{A(6, {slot(), 1})};
      range_actions(3, rhs);
      rhs.push_back(number("numeric"));
      rhs.push_back(unit_nt);
      return {rhs};
    }
    if (form == "textlist") {
      std::string tokens = words.size() > 1 ? words[1] : "name-or-quoted";
      std::string base = "text list " + slot_word + " " + tokens;
      define(base + " rest", {{A(7, {slot(), 5}), token_form(tokens), N(base + " rest")}, {}});
      return {{P("("), A(7, {slot(), 5}), token_form(tokens), N(base + " rest"), P(")")}};
    }
    if (form == "numberlist" || form == "codelist") {
      std::string base = form + " " + slot_word;
      std::vector<Rhs> items;
      if (form == "numberlist") items.push_back({A(7, {slot(), 1}), number("numeric")});
      std::size_t from = 1;
      if (form == "numberlist" && words.size() > 1) {
        if (words[1] != "codes") throw SourceError{"expected \"codes\" after numberlist for " + where};
        from = 2;
      }
      if (form == "codelist" || words.size() > from)
        for (auto& alternative : codes(from, 24, slot())) items.push_back(alternative);
      define(base + " item", items);
      define(base + " rest", {{N(base + " item"), N(base + " rest")}, {}});
      return {{P("("), N(base + " item"), N(base + " rest"), P(")")}};
    }
    if (form == "variable" || form == "variables") {
      bool numeric = std::find(words.begin(), words.end(), "numeric") != words.end();
      bool bare = std::find(words.begin(), words.end(), "bare") != words.end();
      Rhs rhs{A(8, {slot(), static_cast<std::int16_t>(numeric ? 1 : 3)})};
      if (form == "variable") {
        rhs.push_back(single_variable());
      } else if (bare) {
        rhs.push_back(variable_list());
      } else {
        rhs.push_back(P("("));
        rhs.push_back(variable_list());
        rhs.push_back(P(")"));
      }
      return {rhs};
    }
    if (form == "values") {
      bool bare = words.size() > 1 && words[1] == "bare";
      Rhs rhs{A(8, {slot(), 4})};
      if (!bare) rhs.push_back(P("("));
      rhs.push_back(value_list_items());
      if (!bare) rhs.push_back(P(")"));
      return {rhs};
    }
    if (form == "dataset") {
      std::vector<std::int16_t> args{slot()};
      for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i] != ",") args.push_back(parse_int16(words[i]));
      Rhs rhs;
      data_set_name(rhs);
      rhs.push_back(A(17, args));
      return {rhs};
    }
    if (form == "callback") {
      if (words.size() < 2) throw SourceError{"callback needs its opcode for " + where};
      std::int16_t op = parse_int16(words[1]);
      if (op < 41 || op > 43) throw SourceError{"callback opcode must be 41, 42 or 43 for " + where};
      std::vector<std::int16_t> args;
      if (slot_word != "-") args.push_back(slot());
      std::string tokens = words.size() > 2 ? words[2] : "quoted";
      return {{A(static_cast<std::uint16_t>(op), args), token_form(tokens)}};
    }
    if (form.size() > 2 && form.front() == '<' && form.back() == '>') {
      BuildSymbol raw = N(form.substr(1, form.size() - 2));
      g_.note_nonterminal(raw.name);
      return {{raw}};
    }
    if (form == "bundle") return {};  // handled by the entry, which knows its children
    throw SourceError{"unknown value form \"" + form + "\" for " + where};
  }

  // Identical option definitions share their nonterminals across statements, which keeps
  // the prediction rows few (each optional part has a row as wide as its FOLLOW set).
  static std::string signature(const OptionEntry& entry) {
    std::string key;
    for (const auto& spelling : entry.spellings) key += spelling + "|";
    key += "#";
    for (const auto& form : entry.forms) {
      for (const auto& word : form) key += word + " ";
      key += ";";
    }
    for (int bit : entry.flag_bits) key += "f" + std::to_string(bit);
    for (const auto& child : entry.child_order) key += "{" + signature(entry.children.at(child)) + "}";
    return key;
  }

  std::vector<Rhs> entry_alternatives(const std::string& path_seen, const OptionEntry& entry) {
    auto [named, fresh] = shared_names_.try_emplace(signature(entry), path_seen);
    (void)fresh;
    const std::string& path = named->second;
    return entry_alternatives_named(path, entry);
  }

  // Productions of one option: KEYWORD [= value] for each spelling.
  std::vector<Rhs> entry_alternatives_named(const std::string& path, const OptionEntry& entry) {
    std::vector<Rhs> values;
    std::optional<std::vector<std::string>> bundle;
    for (const auto& form : entry.forms) {
      std::vector<std::string> words(form.begin() + 1, form.end());
      // Forms joined by "or" are alternatives of one value.
      std::vector<std::string> one;
      auto flush = [&]() {
        if (one.empty()) throw SourceError{"empty value form for " + path};
        if (one[0] == "bundle") {
          bundle = std::vector<std::string>{form[0]};
          bundle->insert(bundle->end(), one.begin(), one.end());
        } else {
          for (auto& alternative : form_alternatives(one, form[0], path)) values.push_back(alternative);
        }
        one.clear();
      };
      for (const auto& word : words) {
        if (word == "or")
          flush();
        else
          one.push_back(word);
      }
      flush();
    }
    if (!entry.children.empty()) {
      std::vector<Rhs> subs;
      for (const auto& child : entry.child_order)
        for (auto& alternative : entry_alternatives(path + "." + child, entry.children.at(child)))
          subs.push_back(alternative);
      define(path + " sub", subs);
      define(path + " subs", {{N(path + " sub"), N(path + " subs")}, {}});
      Rhs parenthesised{P("("), N(path + " sub"), N(path + " subs"), P(")")};
      if (bundle) {
        define(path + " after element", {parenthesised, {}});
      }
      values.push_back(parenthesised);
    }
    if (bundle) {
      const auto& b = *bundle;
      // bundle [text|name] [TOKENS]: the element's kind, then which tokens name it
      std::int16_t kind = (b.size() > 2 && b[2] == "text") ? 5 : 3;
      Rhs element{A(6, {parse_int16(b[0]), kind}), b.size() > 3 ? token_form(b[3]) : C("NAMEX")};
      if (!entry.children.empty()) element.push_back(N(path + " after element"));
      values.insert(values.begin(), element);
    }
    std::vector<Rhs> out;
    BuildSymbol value_nt = values.empty() ? BuildSymbol{} : define(path + " value", values);
    for (const auto& spelling : entry.spellings) {
      BuildSymbol keyword = Kw(spelling);
      if (!entry.flag_bits.empty()) {
        Rhs rhs{keyword};
        for (int bit : entry.flag_bits) rhs.push_back(A(5, {static_cast<std::int16_t>(bit)}));
        if (!values.empty()) {
          define(path + " flag value", {{P("="), value_nt}, {}});
          rhs.push_back(N(path + " flag value"));
        }
        out.push_back(rhs);
      } else {
        out.push_back({keyword, P("="), value_nt});
      }
    }
    return out;
  }

  void statement(const StatementSection& s) {
    const std::string& name = s.keywords.front();
    std::string options_nt;
    if (!s.option_order.empty()) {
      std::vector<Rhs> alternatives;
      for (const auto& key : s.option_order)
        for (auto& alternative : entry_alternatives(name + " " + key, s.options.at(key)))
          alternatives.push_back(alternative);
      define(name + " option", alternatives);
      options_nt = name + " options";
      define(options_nt, {{N(name + " option"), N(options_nt)}, {}});
    }
    Rhs body;
    for (const auto& item : s.positional) {
      std::vector<std::string> words(item.begin() + 1, item.end());
      std::vector<Rhs> values;
      std::vector<std::string> one;
      for (std::size_t i = 0; i <= words.size(); ++i) {
        if (i == words.size() || words[i] == "or") {
          for (auto& alternative : form_alternatives(one, item[0], name + " positional"))
            values.push_back(alternative);
          one.clear();
        } else {
          one.push_back(words[i]);
        }
      }
      body.push_back(define(name + " positional " + item[0], values));
    }
    if (!s.required_order.empty()) body.push_back(required(name, s, required_places(s)));
    if (s.procedure || s.direct) {
      if (!options_nt.empty()) body.push_back(N(options_nt));
    } else {
      std::vector<Rhs> tail{{P("/")}, {}};
      if (!options_nt.empty()) tail[0].push_back(N(options_nt));
      body.push_back(define(name + " slash", tail));
    }
    for (const auto& keyword : s.keywords) {
      Rhs rhs;
      if (s.procedure) rhs.push_back(A(1));
      rhs.push_back(A(3, {static_cast<std::int16_t>(s.slots)}));
      rhs.push_back(Kw(keyword));
      rhs.insert(rhs.end(), body.begin(), body.end());
      if (s.default_dataset) rhs.push_back(A(18, *s.default_dataset));
      rhs.push_back(A(4));
      g_.add_production("statement", rhs);
    }
  }

  // Required options in any order: one nonterminal per set of items still to come. The
  // options of a one-of group share one bit: any one of them fills that place.
  BuildSymbol required(const std::string& name, const StatementSection& s, unsigned remaining) {
    std::string nt = name + " required " + std::to_string(remaining);
    if (defined_.count(nt)) return N(nt);
    std::vector<Rhs> alternatives;
    for (std::size_t i = 0; i < s.required_order.size(); ++i) {
      unsigned place = 1u << required_place(s, i);
      if (!(remaining & place)) continue;
      unsigned rest = remaining & ~place;
      const auto& key = s.required_order[i];
      for (auto& alternative : entry_alternatives(name + " " + key, s.required.at(key))) {
        if (rest) alternative.push_back(required(name, s, rest));
        alternatives.push_back(alternative);
      }
    }
    return define(nt, alternatives);
  }

  // The place of required option i: its own index, or the first index of its one-of group.
  static std::size_t required_place(const StatementSection& s, std::size_t i) {
    for (const auto& group : s.one_of)
      if (std::find(group.begin(), group.end(), s.required_order[i]) != group.end())
        return static_cast<std::size_t>(
            std::find(s.required_order.begin(), s.required_order.end(), group.front()) -
            s.required_order.begin());
    return i;
  }
  static unsigned required_places(const StatementSection& s) {
    unsigned places = 0;
    for (std::size_t i = 0; i < s.required_order.size(); ++i) places |= 1u << required_place(s, i);
    return places;
  }

  void by_statement() {
    define("by item", {{A(29, {1}), N("by descending"), variable()}, {Kw("NOTSORTED"), A(29, {3})}});
    define("by descending", {{Kw("DESCENDING"), A(29, {2})}, {}});
    define("by list", {{N("by item"), N("by list")}, {}});
    g_.add_production("statement", {A(2), Kw("BY"), A(8, {0, 3}), N("by list"), A(29, {0}), A(5, {kByFlag})});
  }

 private:
  GrammarBuilder& g_;
  std::set<std::string> defined_;
  std::map<std::string, std::string> shared_names_;
};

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

// Raw productions: rule <name> ::= symbols | symbols ...
Rhs raw_symbols(const std::string& text, Expander& expander, GrammarBuilder& g) {
  Rhs rhs;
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
      i = end + 1;
    } else if (c == '"') {
      std::size_t end = text.find('"', i + 1);
      if (end == std::string::npos) throw SourceError{"unclosed quote"};
      std::string spelling = text.substr(i + 1, end - i - 1);
      if (spelling == "$$$")
        rhs.push_back(T("E:$$$"));
      else if (spelling.size() == 1 && kPunctuationMarks.find(spelling[0]) != std::string_view::npos)
        rhs.push_back(P(spelling));
      else if (is_keyword_spelling(spelling))
        rhs.push_back(Kw(spelling));
      else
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
      std::vector<std::int16_t> args;
      for (std::size_t k = 1; k < words.size(); ++k) args.push_back(parse_int16(words[k]));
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
    }
  }
  return rhs;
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
        g.names.statements.push_back({s.keywords, s.procedure, s.slots, {}, {}, {}});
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
      if (words[0] != "-") named.slots_named.push_back({spellings[0], parse_int16(words[0])});
      if (form[1] == "code")
        for (std::size_t i = 2; i + 1 < form.size(); ++i) {
          if (form[i] == ",") continue;
          if (form[i] == "or") break;  // another form follows the keyword values
          const std::string value = form[i].substr(0, form[i].find('/'));
          if (value != "%")
            named.codes_named.push_back({spellings[0] + "." + value, parse_int16(form[i + 1])});
          ++i;
        }
      for (std::size_t i = 1; i + 1 < form.size(); ++i)
        if (form[i] == "size" && form[i + 1] == "unit" && i + 2 < form.size())
          named.slots_named.push_back({spellings[0] + ".UNIT", parse_int16(form[i + 2])});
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
        g.add_production(name, raw_symbols(one, expander, g));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    } catch (const SourceError& error) {
      fail(line, error.message);
    }
  }
  if (!g.has_nonterminal("statement")) g.note_nonterminal("statement");
  return g;
}

}  // namespace grammarc
