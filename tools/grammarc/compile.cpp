#include <algorithm>
#include <array>
#include <map>
#include <sstream>

#include "grammarc.h"

namespace grammarc {
namespace {

constexpr std::array<const char*, 19> kTokenClassNames = {
    "ENDJB",     "NAMEX",     "QS",        "INT",       "NBR",      "COMPOUND", "FMT",
    "DATE",      "TIME",      "DATETIME",  "MISSING",   "VLITERAL", "CATNAME",  "ORVDS",
    "RESERVED1", "RESERVED2", "RESERVED3", "RESERVED4", "RESERVED5"};
constexpr std::array<const char*, 8> kPunctuation = {"%", "(", ")", ",", "-", "/", ":", "="};

}  // namespace

bool is_token_class_terminal(std::string_view name) {
  return name == "$$$" ||
         std::find(kTokenClassNames.begin(), kTokenClassNames.end(), name) != kTokenClassNames.end();
}

namespace {

struct CommonAction {
  std::uint16_t opcode;
  std::vector<std::int16_t> arguments;
};
// Actions 1 to 45: the host's common constructs, identical in every grammar.
const std::vector<CommonAction> kCommonActions = {
    {21, {}},    {30, {208}},     {30, {108}}, {15, {}},      {30, {18}},    {36, {1}},       {36, {2}},
    {30, {118}}, {11, {}},        {10, {10}},  {2, {}},       {8, {0, 3}},   {29, {0}},       {29, {3}},
    {29, {1}},   {29, {2}},       {10, {7}},   {10, {8}},     {10, {9}},     {10, {4}},       {10, {5}},
    {10, {3}},   {10, {2}},       {10, {6}},   {10, {1}},     {9, {}},       {34, {}},        {19, {1}},
    {19, {2}},   {19, {3}},       {19, {4}},   {19, {5, 99}}, {19, {5, 20}}, {27, {}},        {25, {2}},
    {25, {1}},   {16, {1, 1, 1}}, {26, {}},    {26, {1}},     {34, {1}},     {34, {0, 0, 1}}, {34, {1, 0, 1}},
    {13, {1}},   {13, {2}},       {13, {3}}};

// Token classes that carry a value cost more to delete and differ in what an insertion costs.
struct TerminalCost {
  const char* name;
  std::uint8_t deletion;
  std::uint8_t insertion;
};
constexpr std::array<TerminalCost, 11> kValueTerminalCosts = {{{"NAMEX", 50, 1},
                                                               {"QS", 50, 2},
                                                               {"INT", 50, 2},
                                                               {"NBR", 50, 4},
                                                               {"COMPOUND", 50, 5},
                                                               {"FMT", 50, 3},
                                                               {"DATE", 50, 50},
                                                               {"TIME", 50, 50},
                                                               {"DATETIME", 50, 50},
                                                               {"MISSING", 50, 50},
                                                               {"$$$", 127, 127}}};
constexpr std::uint8_t kOrdinaryCost = 10;
constexpr int kCeiling = 127;

std::string display_terminal(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

GrammarBuilder::GrammarBuilder() {
  for (const auto& common : kCommonActions) action(common.opcode, common.arguments);
}

int GrammarBuilder::action(std::uint16_t opcode, std::vector<std::int16_t> arguments) {
  // The first action with a given (opcode, arguments) pair is the one every use shares.
  auto [it, fresh] = action_numbers_.try_emplace({opcode, arguments}, static_cast<int>(actions.size()) + 1);
  if (fresh) actions.push_back({opcode, std::move(arguments)});
  return it->second;
}

bool GrammarBuilder::has_nonterminal(const std::string& name) const {
  return known_nonterminals_.count(name) > 0;
}

void GrammarBuilder::note_nonterminal(const std::string& name) {
  if (known_nonterminals_.insert(name).second) nonterminal_order.push_back(name);
}

void GrammarBuilder::add_production(const std::string& lhs, std::vector<BuildSymbol> rhs) {
  note_nonterminal(lhs);
  for (const auto& symbol : rhs) {
    if (symbol.kind == BuildSymbol::Nonterminal) note_nonterminal(symbol.name);
    if (symbol.kind == BuildSymbol::Terminal && symbol.name.starts_with("K:"))
      keywords.insert(symbol.name.substr(2));
  }
  productions.emplace_back(lhs, std::move(rhs));
}

void GrammarBuilder::add_keyword(const std::string& spelling) { keywords.insert(spelling); }

CompiledGrammar compile(const GrammarBuilder& grammar) {
  CompiledGrammar out;

  // Terminals: token classes, punctuation, keywords in byte order, "$$$".
  std::map<std::string, std::uint16_t> terminal_code;
  auto add_terminal = [&](const std::string& key, const std::string& name) {
    out.terminal_names.push_back(name);
    terminal_code[key] = static_cast<std::uint16_t>(out.terminal_names.size());
  };
  for (const char* name : kTokenClassNames) add_terminal(std::string("C:") + name, name);
  for (const char* mark : kPunctuation) add_terminal(std::string("P:") + mark, mark);
  for (const auto& keyword : grammar.keywords) add_terminal("K:" + keyword, keyword);
  add_terminal("E:$$$", "$$$");
  const std::uint16_t n = static_cast<std::uint16_t>(out.terminal_names.size());
  out.terminal_count = n;

  // Nonterminals in the builder's order; productions grouped by left-hand side.
  std::map<std::string, int> nonterminal_index;
  for (const auto& name : grammar.nonterminal_order) {
    nonterminal_index[name] = static_cast<int>(out.nonterminal_names.size());
    out.nonterminal_names.push_back(name);
  }
  const int nonterminal_count = static_cast<int>(out.nonterminal_names.size());
  std::vector<std::vector<int>> productions_of(nonterminal_count);
  for (std::size_t i = 0; i < grammar.productions.size(); ++i)
    productions_of[nonterminal_index.at(grammar.productions[i].first)].push_back(static_cast<int>(i));
  for (int a = 0; a < nonterminal_count; ++a)
    if (productions_of[a].empty())
      throw GrammarError("nonterminal <" + out.nonterminal_names[a] + "> has no production");

  struct Production {
    int lhs;
    std::vector<std::uint16_t> rhs;  // symbol codes
  };
  std::vector<Production> productions;
  auto code_of = [&](const BuildSymbol& symbol) -> std::uint16_t {
    switch (symbol.kind) {
      case BuildSymbol::Terminal: {
        auto it = terminal_code.find(symbol.name);
        if (it == terminal_code.end()) throw GrammarError("unknown terminal " + symbol.name);
        return it->second;
      }
      case BuildSymbol::Nonterminal:
        return static_cast<std::uint16_t>(n + 1 + nonterminal_index.at(symbol.name));
      case BuildSymbol::Action: return static_cast<std::uint16_t>(65536 - symbol.action);
    }
    return 0;
  };
  for (int a = 0; a < nonterminal_count; ++a)
    for (int source : productions_of[a]) {
      Production production{a, {}};
      for (const auto& symbol : grammar.productions[source].second) production.rhs.push_back(code_of(symbol));
      productions.push_back(std::move(production));
    }
  if (productions.size() > 0x7FFE) throw GrammarError("too many productions");
  if (n + 1 + nonterminal_count >= 0x8000) throw GrammarError("too many symbols");
  if (grammar.actions.size() >= 0x8000) throw GrammarError("too many actions");

  auto is_terminal = [&](std::uint16_t code) { return code >= 1 && code <= n; };
  auto is_nonterminal = [&](std::uint16_t code) { return code > n && code < 0x8000; };
  auto nt = [&](std::uint16_t code) { return code - n - 1; };

  // Production records: count, then the right-hand side from its end to its start.
  for (const auto& production : productions) {
    out.production_index.push_back(static_cast<std::uint16_t>(out.production_pool.size()));
    out.production_lhs.push_back(static_cast<std::uint16_t>(production.lhs));
    out.production_pool.push_back(static_cast<std::uint16_t>(production.rhs.size()));
    for (auto it = production.rhs.rbegin(); it != production.rhs.rend(); ++it)
      out.production_pool.push_back(*it);
  }
  if (out.production_pool.size() > 0xFFFF) throw GrammarError("production pool too large");

  // Actions and their shared argument lists.
  std::map<std::vector<std::int16_t>, std::uint16_t> argument_list_at;
  for (const auto& action : grammar.actions) {
    out.action_opcodes.push_back(action.opcode);
    if (action.arguments.empty()) {
      out.action_arg_index.push_back(0xFFFF);
      continue;
    }
    auto [it, fresh] = argument_list_at.try_emplace(action.arguments,
                                                    static_cast<std::uint16_t>(out.action_arg_pool.size()));
    if (fresh) {
      out.action_arg_pool.push_back(static_cast<std::uint16_t>(action.arguments.size()));
      for (auto argument : action.arguments)
        out.action_arg_pool.push_back(static_cast<std::uint16_t>(argument));
    }
    out.action_arg_index.push_back(it->second);
  }

  // Nullable, FIRST, FOLLOW (actions ignored; "$$$" follows the start).
  out.nullable.assign(nonterminal_count, false);
  out.first.assign(nonterminal_count, {});
  out.follow.assign(nonterminal_count, {});
  auto first_of_sequence = [&](auto begin, auto end, std::set<std::uint16_t>& into) {
    for (auto it = begin; it != end; ++it) {
      if (*it >= 0x8000) continue;
      if (is_terminal(*it)) {
        into.insert(*it);
        return false;
      }
      const auto& f = out.first[nt(*it)];
      into.insert(f.begin(), f.end());
      if (!out.nullable[nt(*it)]) return false;
    }
    return true;  // the sequence can derive the empty string
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& production : productions) {
      std::set<std::uint16_t> first;
      bool empty = first_of_sequence(production.rhs.begin(), production.rhs.end(), first);
      auto& target = out.first[production.lhs];
      std::size_t before = target.size();
      target.insert(first.begin(), first.end());
      if (target.size() != before) changed = true;
      if (empty && !out.nullable[production.lhs]) out.nullable[production.lhs] = changed = true;
    }
  }
  out.follow[0].insert(n);
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& production : productions) {
      for (std::size_t i = 0; i < production.rhs.size(); ++i) {
        std::uint16_t symbol = production.rhs[i];
        if (!is_nonterminal(symbol)) continue;
        std::set<std::uint16_t> rest;
        bool empty = first_of_sequence(production.rhs.begin() + i + 1, production.rhs.end(), rest);
        if (empty) rest.insert(out.follow[production.lhs].begin(), out.follow[production.lhs].end());
        auto& target = out.follow[nt(symbol)];
        std::size_t before = target.size();
        target.insert(rest.begin(), rest.end());
        if (target.size() != before) changed = true;
      }
    }
  }

  // Prediction rows: FIRST entries p + 1, FOLLOW entries 65535 - p for nullable alternatives.
  std::vector<std::map<std::uint16_t, std::uint16_t>> rows(nonterminal_count);
  std::vector<std::map<std::uint16_t, int>> row_production(nonterminal_count);
  auto conflict = [&](int a, const std::set<std::uint16_t>& terminals, const std::string& kind) {
    std::ostringstream message;
    message << "grammar is not LL(1): nonterminal <" << out.nonterminal_names[a] << "> has a " << kind
            << " conflict on";
    for (auto t : terminals) message << ' ' << display_terminal(out.terminal_names[t - 1]);
    throw GrammarError(message.str());
  };
  for (int a = 0; a < nonterminal_count; ++a) {
    std::vector<int> nullable_alternatives;
    std::set<std::uint16_t> clashes;
    for (std::size_t p = 0; p < productions.size(); ++p) {
      if (productions[p].lhs != a) continue;
      std::set<std::uint16_t> first;
      bool empty = first_of_sequence(productions[p].rhs.begin(), productions[p].rhs.end(), first);
      for (auto t : first) {
        auto [it, fresh] = rows[a].try_emplace(t, static_cast<std::uint16_t>(p + 1));
        if (!fresh) clashes.insert(t);
        row_production[a][t] = static_cast<int>(p);
      }
      if (empty) nullable_alternatives.push_back(static_cast<int>(p));
    }
    if (!clashes.empty()) conflict(a, clashes, "FIRST/FIRST");
    if (nullable_alternatives.empty()) continue;
    // Two nullable alternatives: the FOLLOW entries go to the one that is empty itself.
    int chosen = nullable_alternatives.front();
    if (nullable_alternatives.size() > 1) {
      chosen = -1;
      for (int p : nullable_alternatives) {
        bool only_actions = std::all_of(productions[p].rhs.begin(), productions[p].rhs.end(),
                                        [](std::uint16_t c) { return c >= 0x8000; });
        if (only_actions) chosen = p;
      }
      if (chosen < 0) conflict(a, out.follow[a], "two nullable alternatives");
    }
    for (auto t : out.follow[a]) {
      auto it = rows[a].find(t);
      if (it == rows[a].end()) {
        rows[a][t] = static_cast<std::uint16_t>(65535 - chosen);
        row_production[a][t] = chosen;
      } else if (row_production[a][t] != chosen && !grammar.prefer_first) {
        clashes.insert(t);
      }
    }
    if (!clashes.empty()) conflict(a, clashes, "FIRST/FOLLOW");
  }

  // Pack the rows first-fit; a live entry is never overwritten.
  // Wide rows first: the narrow ones then fill their gaps.
  std::vector<std::uint16_t> packed;
  std::vector<bool> used;
  out.prediction_base.assign(nonterminal_count, 0);
  std::vector<int> order(nonterminal_count);
  for (int a = 0; a < nonterminal_count; ++a) order[a] = a;
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return rows[x].size() > rows[y].size(); });
  for (int a : order) {
    if (rows[a].empty()) continue;
    const int low = rows[a].begin()->first;
    int base = -low;
    for (;; ++base) {
      bool fits = std::all_of(rows[a].begin(), rows[a].end(), [&](const auto& entry) {
        std::size_t position = static_cast<std::size_t>(base + entry.first);
        return position >= used.size() || !used[position];
      });
      if (fits) break;
    }
    if (base > 32767)
      throw GrammarError("prediction table too large: the row of <" + out.nonterminal_names[a] + "> (" +
                         std::to_string(rows[a].size()) + " entries) needs base " + std::to_string(base));
    out.prediction_base[a] = static_cast<std::int16_t>(base);
    for (const auto& [t, entry] : rows[a]) {
      std::size_t position = static_cast<std::size_t>(base + t);
      if (position >= packed.size()) {
        packed.resize(position + 1, 0);
        used.resize(position + 1, false);
      }
      packed[position] = entry;
      used[position] = true;
    }
  }
  if (packed.size() > 0xFFFF) throw GrammarError("prediction table too large");
  out.prediction_table = std::move(packed);

  // Terminal names and codes.
  for (std::uint16_t t = 1; t <= n; ++t) {
    const auto& name = out.terminal_names[t - 1];
    if (name.size() > 255) throw GrammarError("keyword too long: " + name);
    out.terminal_name_index.push_back(static_cast<std::uint16_t>(out.terminal_name_table.size()));
    out.terminal_name_table.push_back(static_cast<std::uint8_t>(name.size()));
    out.terminal_name_table.insert(out.terminal_name_table.end(), name.begin(), name.end());
    out.terminal_codes.push_back(t);
  }
  if (out.terminal_name_table.size() > 0xFFFF) throw GrammarError("terminal names too long");

  // Error-repair costs.
  std::vector<int> cost(n + 1 + nonterminal_count, kCeiling);
  for (std::uint16_t t = 1; t <= n; ++t) {
    std::uint8_t deletion = kOrdinaryCost, insertion = kOrdinaryCost;
    for (const auto& special : kValueTerminalCosts)
      if (out.terminal_names[t - 1] == special.name && (t <= 19 || t == n)) {
        deletion = special.deletion;
        insertion = special.insertion;
      }
    out.deletion_costs.push_back(deletion);
    cost[t] = insertion;
  }
  auto production_cost = [&](const Production& production) {
    int sum = 0;
    for (auto code : production.rhs)
      if (code < 0x8000) sum = std::min(kCeiling, sum + cost[code]);
    return sum;
  };
  for (int a = 0; a < nonterminal_count; ++a)
    if (out.nullable[a]) cost[n + 1 + a] = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& production : productions) {
      int c = production_cost(production);
      if (c < cost[n + 1 + production.lhs]) {
        cost[n + 1 + production.lhs] = c;
        changed = true;
      }
    }
  }
  if (nonterminal_count > 0) cost[n + 1] = kCeiling;
  for (std::size_t s = 1; s < cost.size(); ++s)
    out.insertion_costs.push_back(static_cast<std::uint8_t>(cost[s]));

  // Cheapest repair strings: the first cheapest production whose nonterminals are already done.
  out.repair_strings.assign(nonterminal_count, {});
  std::vector<bool> done(nonterminal_count, false);
  for (int a = 0; a < nonterminal_count; ++a) {
    int c = cost[n + 1 + a];
    if (c == 0 || c == kCeiling || a == 0) done[a] = true;
  }
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t p = 0; p < productions.size(); ++p) {
      const auto& production = productions[p];
      if (done[production.lhs] || production_cost(production) != cost[n + 1 + production.lhs]) continue;
      bool ready = std::all_of(production.rhs.begin(), production.rhs.end(),
                               [&](std::uint16_t code) { return !is_nonterminal(code) || done[nt(code)]; });
      if (!ready) continue;
      std::vector<std::uint16_t> text;
      for (auto code : production.rhs) {
        if (is_terminal(code)) text.push_back(code);
        if (is_nonterminal(code)) {
          const auto& inner = out.repair_strings[nt(code)];
          text.insert(text.end(), inner.begin(), inner.end());
        }
      }
      out.repair_strings[production.lhs] = std::move(text);
      done[production.lhs] = true;
      progress = true;
    }
  }
  std::map<std::vector<std::uint16_t>, std::uint16_t> string_at;
  out.repair_string_pool.push_back(0);
  string_at[{}] = 0;
  for (int a = 0; a < nonterminal_count; ++a) {
    const auto& text = out.repair_strings[a];
    auto [it, fresh] = string_at.try_emplace(text, static_cast<std::uint16_t>(out.repair_string_pool.size()));
    if (fresh) {
      out.repair_string_pool.push_back(static_cast<std::uint16_t>(text.size()));
      out.repair_string_pool.insert(out.repair_string_pool.end(), text.begin(), text.end());
    }
    out.repair_string_index.push_back(it->second);
  }
  if (out.repair_string_pool.size() > 0xFFFF) throw GrammarError("repair strings too long");
  return out;
}

}  // namespace grammarc
