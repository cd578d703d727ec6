// The generated header of option names: the numbers of a grammar's option slots, flag bits,
// keyword-value codes and range bounds under the names the grammar source gives them, so that
// no module file retypes them.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "grammarc.h"

namespace grammarc {
namespace {

// C++ keywords that an option spelling could collide with once lower-cased.
const std::set<std::string> kCppWords = {
    "alignas",  "alignof",   "and",      "asm",      "auto",      "bool",     "break",    "case",
    "catch",    "char",      "class",    "const",    "constexpr", "continue", "default",  "delete",
    "do",       "double",    "else",     "enum",     "explicit",  "export",   "extern",   "false",
    "float",    "for",       "friend",   "goto",     "if",        "inline",   "int",      "long",
    "mutable",  "namespace", "new",      "noexcept", "not",       "nullptr",  "operator", "or",
    "private",  "protected", "public",   "register", "return",    "short",    "signed",   "sizeof",
    "static",   "struct",    "switch",   "template", "this",      "throw",    "true",     "try",
    "typedef",  "typeid",    "typename", "union",    "unsigned",  "using",    "virtual",  "void",
    "volatile", "while",     "xor",      "slot",     "flag",      "mark"};

// "LINEATTRS.COLOR" -> "lineattrs_color"; a C++ word gets a trailing underscore.
std::string identifier(const std::string& spelling) {
  std::string name;
  for (char c : spelling) {
    const auto u = static_cast<unsigned char>(c);
    name += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '_';
  }
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "n" + name;
  if (kCppWords.count(name)) name += '_';
  return name;
}

// Names in first-seen order with their numbers; a name given two numbers in one scope keeps
// both, each under "<name>_<number>", so that code has to say which one it means.
std::vector<std::pair<std::string, int>> resolve(const std::vector<NamedNumber>& named) {
  std::map<std::string, std::set<int>> numbers;
  std::vector<std::string> order;
  for (const auto& n : named) {
    auto id = identifier(n.name);
    if (!numbers.count(id)) order.push_back(id);
    numbers[id].insert(n.number);
  }
  std::vector<std::pair<std::string, int>> out;
  for (const auto& id : order) {
    const auto& set = numbers[id];
    if (set.size() == 1)
      out.emplace_back(id, *set.begin());
    else
      for (int number : set) {
        std::string base = id;
        if (base.back() == '_') base.pop_back();  // "char_" of CHAR becomes "char_2", "char_3"
        out.emplace_back(base + "_" + std::to_string(number), number);
      }
  }
  return out;
}

void constants(std::ostringstream& out, const char* scope, const std::vector<NamedNumber>& named,
               const std::string& indent) {
  auto list = resolve(named);
  if (list.empty()) return;
  out << indent << "namespace " << scope << " {\n";
  for (const auto& [name, number] : list)
    out << indent << "inline constexpr int " << name << " = " << number << ";\n";
  out << indent << "}  // namespace " << scope << "\n";
}

// One option's keyword values: each code once, with the first keyword that stores it.
struct KeywordList {
  std::string option;
  int slot = 0;
  std::vector<std::pair<int, std::string>> values;  // code, keyword as the source writes it
};

// The values grouped by option and slot, in first-seen order.
std::vector<KeywordList> keyword_lists(const std::vector<KeywordValue>& values) {
  std::vector<KeywordList> lists;
  for (const KeywordValue& value : values) {
    auto list = std::find_if(lists.begin(), lists.end(), [&](const KeywordList& l) {
      return l.option == value.option && l.slot == value.slot;
    });
    if (list == lists.end()) list = lists.insert(lists.end(), {value.option, value.slot, {}});
    if (std::none_of(list->values.begin(), list->values.end(),
                     [&](const auto& v) { return v.first == value.code; }))
      list->values.emplace_back(value.code, value.keyword);
  }
  return lists;
}

// The keyword values of each option as a struct in the scope `keyword` of `names`, named
// after the option (and, as its slots are, "_<slot>" after it where the option has two
// slots): its `slot`, the `count` of its values, and `each`, which calls `visit(code,
// "Keyword")` for each value in the source's order (a call per value, so that a compile-time
// check that stops at one names it). Shared code makes an option's word table from it and
// checks a table typed by hand against it.
void keyword_structs(std::ostringstream& out, const std::vector<KeywordValue>& values) {
  out << "  struct keyword {\n";
  const std::vector<KeywordList> lists = keyword_lists(values);
  std::set<std::string> used;
  for (const KeywordList& list : lists) {
    std::string name = identifier(list.option);
    if (std::count_if(lists.begin(), lists.end(),
                      [&](const KeywordList& l) { return l.option == list.option; }) > 1) {
      if (name.back() == '_') name.pop_back();
      name += "_" + std::to_string(list.slot);
    }
    if (name == "keyword") name += '_';  // a member class cannot share its class's name
    if (!used.insert(name).second) continue;
    out << "    struct " << name << " {\n"
        << "      static constexpr int slot = " << list.slot << ", count = " << list.values.size() << ";\n"
        << "      static constexpr void each(auto visit) {";
    for (const auto& [code, keyword] : list.values) out << " visit(" << code << ", \"" << keyword << "\");";
    out << " }\n    };\n";
  }
  out << "  };\n";
}

// The same names once more as static members of a struct `names` in the statement's
// namespace: a namespace cannot be a template argument, so code that both procedures share
// takes a statement's names as a type and is written once over either grammar's names. A
// scope without names is an empty struct, so that shared code can ask for a name it may lack.
void member_constants(std::ostringstream& out, int slot_count, const std::vector<NamedNumber>& slots,
                      const std::vector<NamedNumber>& flags, const std::vector<NamedNumber>& codes,
                      const std::vector<NamedNumber>& ranges, const std::vector<KeywordValue>& keywords) {
  out << "struct names {\n  static constexpr int slot_count = " << slot_count << ";\n";
  const std::pair<const char*, const std::vector<NamedNumber>*> scopes[] = {
      {"slot", &slots}, {"flag", &flags}, {"code", &codes}, {"range", &ranges}};
  for (const auto& [scope, named] : scopes) {
    out << "  struct " << scope << " {\n";
    for (const auto& [name, number] : resolve(*named))
      out << "    static constexpr int " << name << " = " << number << ";\n";
    out << "  };\n";
  }
  keyword_structs(out, keywords);
  out << "};\n";
}

// The names that mean the same number in every statement of a family.
std::vector<NamedNumber> common(const std::vector<const StatementNames*>& members,
                                std::vector<NamedNumber> StatementNames::*field) {
  std::map<std::string, std::set<int>> numbers;
  std::vector<std::string> order;
  for (const auto* member : members)
    for (const auto& n : member->*field) {
      if (!numbers.count(n.name)) order.push_back(n.name);
      numbers[n.name].insert(n.number);
    }
  std::vector<NamedNumber> out;
  for (const auto& name : order)
    if (numbers[name].size() == 1) out.push_back({name, *numbers[name].begin()});
  return out;
}

// The keyword values of a family's options: every value any member gives, so that a table
// made over the family's names covers each member; an option whose members store one code
// after two different keywords has none.
std::vector<KeywordValue> common_keywords(const std::vector<const StatementNames*>& members) {
  std::vector<KeywordValue> all;
  std::map<std::tuple<std::string, int, int>, std::set<std::string>> keywords_of_code;
  for (const auto* member : members)
    for (const KeywordValue& value : member->keyword_values) {
      if (std::find(all.begin(), all.end(), value) == all.end()) all.push_back(value);
      keywords_of_code[{value.option, value.slot, value.code}].insert(value.keyword);
    }
  std::set<std::pair<std::string, int>> torn;
  for (const auto& [code, keywords] : keywords_of_code)
    if (keywords.size() > 1) torn.insert({std::get<0>(code), std::get<1>(code)});
  std::vector<KeywordValue> out;
  for (const KeywordValue& value : all)
    if (!torn.count({value.option, value.slot})) out.push_back(value);
  return out;
}

}  // namespace

std::string emit_option_names(const SourceNames& names, const std::string& prefix) {
  std::ostringstream out;
  out << "// Generated by grammarc from the " << names.grammar << " grammar source. Do not edit.\n"
      << "// Option slots (namespace slot), flag bits (namespace flag) and keyword-value codes\n"
      << "// (namespace code: option and value) of each statement, named\n"
      << "// after the option's spelling in lower case, \".\" between an option and its sub-option.\n"
      << "// The bounds of an option's range: namespace range, option then low or high.\n"
      << "#pragma once\n\nnamespace " << prefix << "_options {\n\n";
  std::set<std::string> used;
  for (const auto& statement : names.statements) {
    const std::string space = statement.procedure ? "proc" : identifier(statement.keywords.front());
    if (!used.insert(space).second) continue;
    out << "namespace " << space << " {\n";
    out << "// Its option block holds slots 0 to " << statement.slots << ".\n"
        << "inline constexpr int slot_count = " << statement.slots + 1 << ";\n";
    constants(out, "slot", statement.slots_named, "");
    auto flags = statement.flags_named;
    if (statement.procedure) flags.insert(flags.end(), names.by_flags.begin(), names.by_flags.end());
    constants(out, "flag", flags, "");
    constants(out, "code", statement.codes_named, "");
    constants(out, "range", statement.ranges_named, "");
    member_constants(out, statement.slots + 1, statement.slots_named, flags, statement.codes_named,
                     statement.ranges_named, statement.keyword_values);
    out << "}  // namespace " << space << "\n";
    for (std::size_t i = 1; i < statement.keywords.size(); ++i)
      if (used.insert(identifier(statement.keywords[i])).second)
        out << "namespace " << identifier(statement.keywords[i]) << " = " << space << ";\n";
    out << "\n";
  }
  for (const auto& family : names.families) {
    std::vector<const StatementNames*> members;
    for (const auto& statement : names.statements)
      if (!statement.procedure && statement.slots == family.slots) members.push_back(&statement);
    out << "// Every statement with " << family.slots << " slots: the names that mean one number in all.\n"
        << "namespace " << identifier(family.name) << " {\n"
        << "inline constexpr int slot_count = " << family.slots + 1 << ";\n";
    const auto slots = common(members, &StatementNames::slots_named);
    const auto flags = common(members, &StatementNames::flags_named);
    const auto codes = common(members, &StatementNames::codes_named);
    const auto ranges = common(members, &StatementNames::ranges_named);
    constants(out, "slot", slots, "");
    constants(out, "flag", flags, "");
    constants(out, "code", codes, "");
    constants(out, "range", ranges, "");
    member_constants(out, family.slots + 1, slots, flags, codes, ranges, common_keywords(members));
    out << "}  // namespace " << identifier(family.name) << "\n\n";
  }
  if (!names.marks.empty()) {
    out << "// Flag bits the procedure sets in a statement's copy for its writers.\n";
    constants(out, "mark", names.marks, "");
    out << "\n";
  }
  out << "}  // namespace " << prefix << "_options\n";
  return out.str();
}

}  // namespace grammarc
