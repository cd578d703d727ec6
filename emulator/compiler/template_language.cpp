/*
 * Answers questions about the option table: which rule governs an option in a context, which
 * options a context takes, how to word the values a rule accepts, and whether the tables agree
 * with each other. The blank-separated texts of the tables are walked by small visitor helpers,
 * which also expand "@" groups into statements. Single lookups go through an index built on first
 * use, while listing and checking scan the rows directly. The check uses both routes, so it also
 * exercises the lookup that callers rely on.
 */
#include "compiler/template_language.h"

#include <map>
#include <set>

namespace emu {
namespace {

// Folds ASCII letters only, as equals_ignoring_case does, so index keys and direct comparisons
// agree on what is the same name.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

template <typename Visit>
void for_each_word(std::string_view words, Visit&& visit) {
  while (!words.empty()) {
    const std::size_t blank = words.find(' ');
    // A blank at the front means an empty word, which is skipped, so visitors may call front() on
    // what they get. Without a further blank, substr takes the whole rest.
    if (blank != 0) visit(words.substr(0, blank));
    if (blank == std::string_view::npos) break;
    words.remove_prefix(blank + 1);
  }
}

// Every role a `required` text names, alternatives included.
template <typename Visit>
void for_each_role(std::string_view required, Visit&& visit) {
  // "X|Y LimitUpper" visits X, Y and LimitUpper. The visitor is not told that X and Y are
  // alternatives, so this suits checking that roles exist, not that a statement supplies enough of
  // them.
  for_each_word(required, [&](std::string_view roles) {
    while (!roles.empty()) {
      const std::size_t bar = roles.find('|');
      visit(roles.substr(0, bar));
      if (bar == std::string_view::npos) break;
      roles.remove_prefix(bar + 1);
    }
  });
}

// The name is compared with its "@" and with case, unlike statement and option names.
const OptionGroup* find_group(std::string_view name) {
  for (const OptionGroup& group : kOptionGroups)
    if (group.name == name) return &group;
  return nullptr;
}

// The contexts a rule's `where` names, groups expanded.
template <typename Visit>
void for_each_context(std::string_view where, Visit&& visit) {
  for_each_word(where, [&](std::string_view word) {
    // An undefined group contributes no context and raises no error here; language_table_problems
    // reports it. Groups expand one level only: a word inside a group is passed on as it stands.
    if (word.front() != '@') {
      visit(word);
    } else if (const OptionGroup* group = find_group(word)) {
      for_each_word(group->statements, visit);
    }
  });
}

// Rule by lower-case context and lower-case option name, built once from the table.
class RuleIndex {
 public:
  // The index keeps pointers to the table's rows, not copies. A row naming two contexts and three
  // options is filed six times, each entry pointing to the same rule.
  RuleIndex() {
    for (const OptionRule& rule : kOptionRules)
      for_each_context(rule.where, [&](std::string_view context) {
        auto& names = rules_[lower(context)];
        if (rule.names.empty()) {
          // A row without names describes values standing alone and is filed under the empty name.
          names.emplace("", &rule);
        } else {
          for_each_word(rule.names, [&](std::string_view name) { names.emplace(lower(name), &rule); });
        }
      });
  }

  // An exact name wins over the context's "*" row, which catches names that have no row of their
  // own. If a name was filed twice, which rule comes back is not fixed, so the table check reports
  // such duplicates.
  const OptionRule* find(std::string_view context, std::string_view name) const {
    const auto names = rules_.find(lower(context));
    if (names == rules_.end()) return nullptr;
    if (const auto rule = names->second.find(lower(name)); rule != names->second.end()) return rule->second;
    // A value standing alone must have its own row; "*" does not stand in for it.
    if (name.empty()) return nullptr;
    const auto any = names->second.find("*");
    return any == names->second.end() ? nullptr : any->second;
  }

 private:
  std::map<std::string, std::multimap<std::string, const OptionRule*>> rules_;
};

const RuleIndex& rule_index() {
  // Built on the first call, and the language guarantees that happens once even when threads race
  // to it.
  static const RuleIndex index;
  return index;
}

struct FormWords {
  Forms form;
  std::string_view words;
};

// The order here is the order of the phrases in messages. kWord and kWords are left to
// describe_forms, because their wording depends on the rule's own words.
constexpr FormWords kFormWords[] = {
    {kNumber, "a number"},
    {kSize, "a size (a number with or without its unit)"},
    {kColumn, "a column (a plain name, a name literal or an eval expression)"},
    {kText, "a quoted text"},
    {kHex, "a character code 'hhhh'x"},
    {kColor, "a colour"},
    {kStyle, "a style element"},
    {kMembers, "a list (name=value ...)"},
    {kColumns, "a list of columns"},
    {kTexts, "a list of quoted texts"},
    {kNumbers, "a list of numbers"},
    {kColors, "a list of colours"},
    {kRanges, "a list of ranges"},
    {kDynamic, "a declared dynamic variable"},
    {kFormat, "a format"},
    {kFunction, "an in-line function"},
    {kBare, "nothing"},
    {kCall, "a list of its own"},
};

}  // namespace

std::string option_context(const StatementKeyword& keyword, std::string_view layout_kind) {
  // The layout kind counts only for a layout: OVERLAY gives "layout.overlay".
  if (keyword.shape == StatementShape::Layout) return "layout." + lower(layout_kind);
  return std::string(keyword.name);
}

const OptionRule* find_option_rule(std::string_view context, std::string_view name) {
  return rule_index().find(context, name);
}

std::vector<std::string_view> context_options(std::string_view context) {
  std::vector<std::string_view> names;
  for (const OptionRule& rule : kOptionRules) {
    bool here = false;
    for_each_context(rule.where,
                     [&](std::string_view c) { here = here || equals_ignoring_case(c, context); });
    if (!here) continue;
    if (rule.names.empty()) names.emplace_back();
    for_each_word(rule.names, [&](std::string_view name) { names.push_back(name); });
  }
  return names;
}

std::string describe_forms(const OptionRule& rule) {
  std::vector<std::string> parts;
  for (const FormWords& f : kFormWords)
    if (rule.forms & f.form) parts.emplace_back(f.words);
  const auto word_list = [&](std::string_view lead) {
    std::string text(lead);
    for_each_word(rule.words, [&](std::string_view w) { text += " " + std::string(w); });
    return text;
  };
  if (rule.forms & kWord) parts.push_back(rule.words.empty() ? std::string("a word") : word_list("one of"));
  if (rule.forms & kWords)
    parts.push_back(rule.words.empty() ? std::string("a list of words") : word_list("a list of the words"));
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The last part is joined with "or", the earlier ones with commas: three parts read "a number,
    // a format or a quoted text" in pattern.
    if (i > 0) text += i + 1 == parts.size() ? " or " : ", ";
    text += parts[i];
  }
  return text;
}

std::vector<std::string> language_table_problems() {
  std::vector<std::string> problems;
  std::set<std::string> contexts;
  // Counts rows per context and option, both in lower case, after group expansion. An option given
  // through a group and again for the statement itself therefore counts as two.
  std::map<std::pair<std::string, std::string>, int> uses;
  for (const OptionRule& rule : kOptionRules) {
    for_each_word(rule.where, [&](std::string_view word) {
      if (word.front() == '@' && find_group(word) == nullptr)
        problems.push_back("group " + std::string(word) + " is not defined");
    });
    for_each_context(rule.where, [&](std::string_view context) {
      contexts.insert(lower(context));
      // Contexts opening with "(" are member lists and match no statement, so they are left out of
      // the statement check.
      const bool member_list = context.front() == '(';
      const bool layout = context.substr(0, 7) == "layout.";
      if (!member_list && !layout && find_statement_keyword(context) == nullptr)
        problems.push_back("context " + std::string(context) + " is no statement");
      if (layout && find_layout_kind(context.substr(7)) == nullptr)
        problems.push_back("context " + std::string(context) + " is no layout kind");
      if (rule.side == Side::Piece) {
        const StatementKeyword* keyword = find_statement_keyword(context);
        if (keyword == nullptr || keyword->items == 0)
          problems.push_back("option " + std::string(rule.names) + " of " + std::string(context) +
                             " stands before a piece, but the context takes no values standing alone");
      }
      if (rule.names.empty()) ++uses[{lower(context), ""}];
      for_each_word(rule.names, [&](std::string_view name) { ++uses[{lower(context), lower(name)}]; });
    });
    const bool needs_members = (rule.forms & (kMembers | kCall)) != 0;
    if (needs_members && rule.members.empty())
      problems.push_back("option " + std::string(rule.names) + " takes a list but names no member list");
  }
  for (const auto& [key, count] : uses)
    if (count > 1)
      problems.push_back("option " + key.second + " of " + key.first + " is given " + std::to_string(count) +
                         " times");
  // Needs a second pass: a member list may get its options from a row further down, so all
  // contexts must be collected first.
  for (const OptionRule& rule : kOptionRules)
    if (!rule.members.empty() && contexts.count(lower(rule.members)) == 0)
      problems.push_back("member list " + std::string(rule.members) + " has no options");
  for (const StatementKeyword& keyword : kStatementKeywords) {
    // The empty name does not fall back to "*", so a catch-all row does not satisfy this.
    if (keyword.items > 0 && find_option_rule(keyword.name, "") == nullptr)
      problems.push_back(std::string(keyword.name) +
                         " takes values standing alone but no row says their form");
    // Every alternative is checked, so "X|Y" needs a rule for both, and each must stand on a side
    // other than Option or Piece.
    for_each_role(keyword.required, [&](std::string_view role) {
      const OptionRule* rule = find_option_rule(keyword.name, role);
      if (rule == nullptr || rule->side == Side::Option || rule->side == Side::Piece)
        problems.push_back(std::string(keyword.name) + " requires " + std::string(role) +
                           ", which is not one of its roles");
    });
  }
  // One drawing statement that takes the role as a column is enough; others may take it in another
  // form or not at all.
  for (std::string_view role : kNumericRoles) {
    bool column = false;
    for (const StatementKeyword& keyword : kStatementKeywords)
      if (const OptionRule* rule = find_option_rule(keyword.name, role);
          rule != nullptr && keyword.draws != Draws::Nothing)
        column = column || (rule->forms & kColumn) != 0;
    if (!column) problems.push_back("numeric role " + std::string(role) + " is no column of a plot");
  }
  for (const LayoutKind& kind : kLayoutKinds)
    for_each_role(kind.required, [&](std::string_view role) {
      // Layout roles are looked up under "layout.KIND" and only have to exist; their side is not
      // checked.
      if (find_option_rule("layout." + std::string(kind.name), role) == nullptr)
        problems.push_back("layout " + std::string(kind.name) + " requires " + std::string(role) +
                           ", which is not one of its roles");
    });
  return problems;
}

}  // namespace emu
