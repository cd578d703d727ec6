// Expands the statement sections of a grammar source into productions and actions.
#include <algorithm>
#include <sstream>

#include "source_internal.h"

namespace grammarc::source_detail {

// Builds grammar productions from statement definitions and stores them in the shared builder g_.
// The work runs top down: a statement expands its options, positional values and required items,
// each of these expands its value forms, and the forms draw on small shared nonterminals for
// numbers, names, variables and lists. Helpers return a symbol or right-hand sides for the caller
// to place, and define the nonterminals they need on the way. Two pieces of state tie the calls
// together: defined_ holds the names already expanded, and shared_names_ maps an option's
// signature to the first path that used it. Actions sit between the tokens of a right-hand side,
// so their position there is part of the result.
BuildSymbol Expander::A(std::uint16_t op, std::vector<std::int16_t> args) {
  return {BuildSymbol::Action, "", act(op, std::move(args))};
}

// Defines a nonterminal once; later calls with the same name reuse it.
BuildSymbol Expander::define(const std::string& name, const std::vector<Rhs>& alternatives) {
  // Only the name is compared. Alternatives passed under a name already in defined_ are dropped,
  // even if they differ from the first ones. This is what lets helpers such as variable() be
  // called freely without producing duplicate productions.
  if (!defined_.count(name)) {
    defined_.insert(name);
    for (const auto& rhs : alternatives) g_.add_production(name, rhs);
  }
  return N(name);
}

// A word other than "integer" or "numeric" gets the widest set, which also takes date and time
// literals. "integer" needs no nonterminal, since a single terminal covers it.
BuildSymbol Expander::number(const std::string& which) {
  if (which == "integer") return C("INT");
  if (which == "numeric") return define("numeric", {{C("INT")}, {C("NBR")}});
  return define("number", {{C("INT")}, {C("NBR")}, {C("DATE")}, {C("TIME")}, {C("DATETIME")}});
}

BuildSymbol Expander::token_form(const std::string& which) {
  if (which == "quoted") return C("QS");
  if (which == "name") return C("NAMEX");
  if (which == "name-or-quoted") return define("name-or-quoted", {{C("NAMEX")}, {C("QS")}});
  if (which == "format-or-name") return define("format-or-name", {{C("FMT")}, {C("NAMEX")}});
  throw SourceError{"unknown token form \"" + which + "\" (quoted, name, name-or-quoted, format-or-name)"};
}

// A plain name, a range and a prefix all begin with NAMEX, so that token is factored out and
// variable-rest decides on the token after it. Action 10 comes after the tokens it classifies:
// "a-b" ends in 10 {2}, "a--b" in 10 {3}, "a:" in 10 {6}, and "a" alone takes the alternative
// without tokens, 10 {1}.
BuildSymbol Expander::variable() {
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
BuildSymbol Expander::single_variable() {
  define("single-variable-ref", {{C("NAMEX"), A(10, {1})}, {C("VLITERAL"), A(10, {1})}});
  return define("single-variable", {{A(9), N("single-variable-ref")}});
}

BuildSymbol Expander::variable_list() {
  // The empty alternative ends the list, while variable-list itself starts with a variable, so at
  // least one is required.
  define("variable-list-rest", {{variable(), N("variable-list-rest")}, {}});
  return define("variable-list", {{variable(), N("variable-list-rest")}});
}

// Action 19 marks the parts of an item just before they are read, and 19 {4} closes it. "1 TO 10
// BY 2" becomes 19 {1}, 1, TO, 19 {2}, 10, BY, 19 {3}, 2, 19 {4}. TO and BY are optional, but BY
// can only follow TO.
BuildSymbol Expander::value_list_items() {
  BuildSymbol num = number("number");
  define("value-step", {{A(19, {3}), num}, {Kw("ALT"), A(19, {5, 99})}, {A(19, {5, 20}), C("NAMEX")}});
  define("value-by", {{Kw("BY"), N("value-step")}, {}});
  define("value-to", {{Kw("TO"), A(19, {2}), num, N("value-by")}, {}});
  define("value-item", {{A(19, {1}), num, N("value-to"), A(19, {4})}});
  // The comma between items is optional, but one that is written must be followed by another item.
  define("value-items",
         {{P(","), N("value-item"), N("value-items")}, {N("value-item"), N("value-items")}, {}});
  return define("value-list", {{N("value-item"), N("value-items")}});
}

// Appends to the caller's rhs instead of returning a symbol, so the caller can add its own action
// after the name and its options. The three leading actions must stay ahead of the name, and the
// options part may be empty.
void Expander::data_set_name(Rhs& rhs) {
  define("data-set-ref", {{C("NAMEX")}, {C("COMPOUND")}, {C("QS")}});
  define("data-set-options", {{A(36, {1}), P("("), A(36, {2}), A(30, {18}), P(")"), A(30, {118})}, {}});
  rhs.push_back(A(30, {208}));
  rhs.push_back(A(30, {108}));
  rhs.push_back(A(15));
  rhs.push_back(N("data-set-ref"));
  rhs.push_back(N("data-set-options"));
}

// Alternatives of one value form for a slot.
std::vector<Rhs> Expander::form_alternatives(const std::vector<std::string>& words,
                                             const std::string& slot_word, const std::string& where) {
  // An empty list also arises from an "or" with nothing on one side of it, so that mistake is
  // reported here for positional values.
  if (words.empty()) throw SourceError{"missing value form for " + where};
  const std::string& form = words[0];
  // The slot is parsed only when a form asks for it. That is why "-" is accepted for forms that
  // can do without one, such as a callback or a nonterminal in angle brackets.
  auto slot = [&]() {
    if (slot_word == "-") throw SourceError{"form \"" + form + "\" needs a slot number for " + where};
    return parse_int16(slot_word);
  };
  // Reads an optional "range LOW [to HIGH]" starting at word `from`. "range 1 to 100" gives action
  // 20 {1, 100}, and "range 1" gives 20 {1}, so the argument count tells whether there is an upper
  // bound. Callers add the number after this, which puts the bounds ahead of the token they apply
  // to.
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
  // Words come in pairs of spelling group and code, with commas skipped. For slot 4 and op 33,
  // "YES/Y 1, NO 0" yields three alternatives: YES and Y with 33 {4, 1}, and NO with 33 {4, 0}.
  // The percent sign is the one value matched as punctuation instead of as a keyword.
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
        if (!is_keyword_value_spelling(spelling) && spelling != "%")
          throw SourceError{"bad keyword value \"" + spelling + "\" for " + where};
        alternatives.push_back({spelling == "%" ? P("%") : Kw(keyword_of(spelling)), A(op, {s, code})});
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
    // The second argument of action 6 is the kind stored: 1 for a number, 3 for a name, 5 for
    // text. It is independent of the tokens accepted, so "text name" reads a NAMEX but stores it
    // as kind 5.
    std::int16_t kind = form == "text" ? 5 : 3;
    std::string tokens = words.size() > 1 ? words[1] : (form == "text" ? "quoted" : "name");
    return {{A(6, {slot(), kind}), token_form(tokens)}};
  }
  if (form == "code") return codes(1, 33, slot());
  if (form == "size") {
    if (words.size() < 3 || words[1] != "unit") throw SourceError{"size needs \"unit SLOT\" for " + where};
    // A size fills two slots, the number in its own and the unit's code in this one. An optional
    // range therefore starts at word 3, after "size unit SLOT".
    std::int16_t unit_slot = parse_int16(words[2]);
    std::vector<Rhs> units;
    for (const auto& unit : kSizeUnits)
      units.push_back(
          {std::string(unit.spelling) == "%" ? P("%") : Kw(unit.spelling), A(33, {unit_slot, unit.code})});
    // The unit may be left out; no action then runs for the unit slot.
    units.push_back({});
    // The name needs only the unit slot, because the alternatives otherwise come from the fixed
    // kSizeUnits table.
    BuildSymbol unit_nt = define("unit " + std::to_string(unit_slot), units);
    Rhs rhs{A(6, {slot(), 1})};
    range_actions(3, rhs);
    rhs.push_back(number("numeric"));
    rhs.push_back(unit_nt);
    return {rhs};
  }
  if (form == "textlist") {
    std::string tokens = words.size() > 1 ? words[1] : "name-or-quoted";
    // Slot and token form are both part of the name, since both change the productions and
    // define() keeps only the first set for a name.
    std::string base = "text list " + slot_word + " " + tokens;
    define(base + " rest", {{A(7, {slot(), 5}), token_form(tokens), N(base + " rest")}, {}});
    return {{P("("), A(7, {slot(), 5}), token_form(tokens), N(base + " rest"), P(")")}};
  }
  if (form == "numberlist" || form == "codelist") {
    std::string base = form + " " + slot_word;
    std::vector<Rhs> items;
    // Each element carries its own action 7, placed before its token, so the action is repeated
    // for every number in the list.
    if (form == "numberlist") items.push_back({A(7, {slot(), 1}), number("numeric")});
    std::size_t from = 1;
    if (form == "numberlist" && words.size() > 1) {
      if (words[1] != "codes") throw SourceError{"expected \"codes\" after numberlist for " + where};
      from = 2;
    }
    // A codelist always needs keyword values, while a numberlist has them only after the word
    // "codes", and then numbers and keywords may be mixed in one list. Keywords here use action
    // 24, where a single code value uses 33.
    if (form == "codelist" || words.size() > from)
      for (auto& alternative : codes(from, 24, slot())) items.push_back(alternative);
    define(base + " item", items);
    define(base + " rest", {{N(base + " item"), N(base + " rest")}, {}});
    return {{P("("), N(base + " item"), N(base + " rest"), P(")")}};
  }
  if (form == "variable" || form == "variables") {
    // "numeric" and "bare" are found at any position after the form, so their order does not
    // matter. "numeric" changes the second argument of action 8 from 3 to 1.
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
    // Action 17 follows the name and its options. Its arguments are the slot and then the numbers
    // written after "dataset", in source order.
    rhs.push_back(A(17, args));
    return {rhs};
  }
  if (form == "callback") {
    if (words.size() < 2) throw SourceError{"callback needs its opcode for " + where};
    std::int16_t op = parse_int16(words[1]);
    // The opcode comes straight from the source, so this check keeps a callback from naming an
    // action outside 41 to 43.
    if (op < 41 || op > 43) throw SourceError{"callback opcode must be 41, 42 or 43 for " + where};
    std::vector<std::int16_t> args;
    if (slot_word != "-") args.push_back(slot());
    std::string tokens = words.size() > 2 ? words[2] : "quoted";
    return {{A(static_cast<std::uint16_t>(op), args), token_form(tokens)}};
  }
  // A nonterminal named in angle brackets gets no productions here; the builder is only told that
  // it is referred to. The length test rules out an empty "<>".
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
std::string Expander::signature(const OptionEntry& entry) {
  // Spellings A and B, the form "5 number" and flag bit 3 give "A|B|#5 number ;f3". A form begins
  // with its slot, so options that store into different slots do not share. Sub-options are added
  // recursively, in their order. Anything new in OptionEntry that affects the productions has to
  // be added here too, or differing options would be merged.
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

std::vector<Rhs> Expander::entry_alternatives(const std::string& path_seen, const OptionEntry& entry) {
  // try_emplace keeps the path of the first option with this signature, and later equal options
  // build their names from it, so define() finds those names present. Nested options insert into
  // shared_names_ while `path` is still in use, so the container must keep references valid across
  // insertions.
  auto [named, fresh] = shared_names_.try_emplace(signature(entry), path_seen);
  (void)fresh;
  const std::string& path = named->second;
  return entry_alternatives_named(path, entry);
}

// Productions of one option: KEYWORD [= value] for each spelling.
std::vector<Rhs> Expander::entry_alternatives_named(const std::string& path, const OptionEntry& entry) {
  std::vector<Rhs> values;
  std::optional<std::vector<std::string>> bundle;
  for (const auto& form : entry.forms) {
    std::vector<std::string> words(form.begin() + 1, form.end());
    // Forms joined by "or" are alternatives of one value.
    std::vector<std::string> one;
    // Ends one alternative of a form. With "5 number or code AUTO 0" it runs twice, and both
    // alternatives store into slot 5. A bundle is set aside with its slot put in front, giving
    // b[0] the slot, b[1] "bundle", b[2] the kind and b[3] the token form.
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
    // One sub-option is required between the parentheses; the rest follow without separators.
    Rhs parenthesised{P("("), N(path + " sub"), N(path + " subs"), P(")")};
    if (bundle) {
      define(path + " after element", {parenthesised, {}});
    }
    // For a bundle with sub-options the bare parenthesised list remains a value of its own, so the
    // option accepts an element, an element followed by a list, or a list alone.
    values.push_back(parenthesised);
  }
  if (bundle) {
    const auto& b = *bundle;
    // bundle [text|name] [TOKENS]: the element's kind, then which tokens name it
    std::int16_t kind = (b.size() > 2 && b[2] == "text") ? 5 : 3;
    // For slot 7, "bundle text quoted" gives action 6 {7, 5} and then a quoted string. Without a
    // token form the element is a NAMEX.
    Rhs element{A(6, {parse_int16(b[0]), kind}), b.size() > 3 ? token_form(b[3]) : C("NAMEX")};
    if (!entry.children.empty()) element.push_back(N(path + " after element"));
    values.insert(values.begin(), element);
  }
  std::vector<Rhs> out;
  BuildSymbol value_nt = values.empty() ? BuildSymbol{} : define(path + " value", values);
  for (const auto& spelling : entry.spellings) {
    BuildSymbol keyword = Kw(spelling);
    // An option with flag bits may stand alone, so its "= value" part is optional, and the flag
    // actions directly after the keyword run either way. Without flag bits the equals sign and
    // value are mandatory.
    if (!entry.flag_bits.empty()) {
      Rhs rhs{keyword};
      for (int bit : entry.flag_bits) rhs.push_back(A(5, {static_cast<std::int16_t>(bit)}));
      if (!values.empty()) {
        // This runs once for each spelling, but the name is the same, so only the first pass adds
        // productions.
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

void Expander::statement(const StatementSection& s) {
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
    // The loop goes one step past the last word so that the final alternative is expanded by the
    // same branch as those ended by "or".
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
  // Required items come after the positional values and before the optional ones.
  if (!s.required_order.empty()) body.push_back(required(name, s, required_places(s)));
  if (s.procedure || s.direct) {
    if (!options_nt.empty()) body.push_back(N(options_nt));
  } else {
    // Other statements take their options after a slash. The slash may be missing, and it is also
    // accepted with nothing after it.
    std::vector<Rhs> tail{{P("/")}, {}};
    if (!options_nt.empty()) tail[0].push_back(N(options_nt));
    body.push_back(define(name + " slash", tail));
  }
  // Every spelling of the statement gets its own production around the same body, while the
  // nonterminals inside are named after the first keyword. Action 3 passes the slot count before
  // the keyword, and action 4 always comes last.
  for (const auto& keyword : s.keywords) {
    Rhs rhs;
    if (s.procedure) rhs.push_back(A(1));
    rhs.push_back(A(3, {static_cast<std::int16_t>(s.slots)}));
    rhs.push_back(Kw(keyword));
    rhs.insert(rhs.end(), body.begin(), body.end());
    if (s.default_dataset) rhs.push_back(A(18, *s.default_dataset));
    rhs.push_back(A(4));
    // Added directly, not through define(), because "statement" collects alternatives from many
    // calls and define() would keep only the first.
    g_.add_production("statement", rhs);
  }
}

// Required options in any order: one nonterminal per set of items still to come. The
// options of a one-of group share one bit: any one of them fills that place.
BuildSymbol Expander::required(const std::string& name, const StatementSection& s, unsigned remaining) {
  // The bit set is part of the name. With places 0, 1 and 2 open the set is 7; reading the item
  // for place 1 leads on to the nonterminal for 5.
  std::string nt = name + " required " + std::to_string(remaining);
  // Different orders reach the same set, for example 4 from both 5 and 6. Returning early here
  // avoids expanding it again, which define() could not prevent because its alternatives are built
  // before it is called.
  if (defined_.count(nt)) return N(nt);
  std::vector<Rhs> alternatives;
  for (std::size_t i = 0; i < s.required_order.size(); ++i) {
    unsigned place = 1u << required_place(s, i);
    if (!(remaining & place)) continue;
    unsigned rest = remaining & ~place;
    const auto& key = s.required_order[i];
    for (auto& alternative : entry_alternatives(name + " " + key, s.required.at(key))) {
      // Each step clears a bit, so the recursion ends, and the last item is followed by nothing.
      // Clearing a shared bit also removes the other members of its one-of group.
      if (rest) alternative.push_back(required(name, s, rest));
      alternatives.push_back(alternative);
    }
  }
  return define(nt, alternatives);
}

// The place of required option i: its own index, or the first index of its one-of group.
std::size_t Expander::required_place(const StatementSection& s, std::size_t i) {
  // With required options a, b, c, d and the group {b, c}, the places are 0, 1, 1 and 3.
  for (const auto& group : s.one_of)
    if (std::find(group.begin(), group.end(), s.required_order[i]) != group.end())
      return static_cast<std::size_t>(
          std::find(s.required_order.begin(), s.required_order.end(), group.front()) -
          s.required_order.begin());
  return i;
}

// Places may have gaps: 0, 1, 1 and 3 give 1 + 2 + 8 = 11. A place has to be smaller than the
// number of bits in unsigned.
unsigned Expander::required_places(const StatementSection& s) {
  unsigned places = 0;
  for (std::size_t i = 0; i < s.required_order.size(); ++i) places |= 1u << required_place(s, i);
  return places;
}

void Expander::by_statement() {
  // Action 29 {1} opens an item before DESCENDING can add 29 {2}, so the marker belongs to that
  // one variable. "BY DESCENDING a b" gives 29 {1}, 29 {2}, a, then 29 {1}, b.
  define("by item", {{A(29, {1}), N("by descending"), variable()}, {Kw("NOTSORTED"), A(29, {3})}});
  define("by descending", {{Kw("DESCENDING"), A(29, {2})}, {}});
  define("by list", {{N("by item"), N("by list")}, {}});
  // Unlike the productions built by statement(), this one starts with action 2 and has no actions
  // 3 and 4. 29 {0} and the flag come after the whole list.
  g_.add_production("statement", {A(2), Kw("BY"), A(8, {0, 3}), N("by list"), A(29, {0}), A(5, {kByFlag})});
}

}  // namespace grammarc::source_detail
