/*
 * Collects a grammar and compiles it into flat tables for an LL(1) parser: production records,
 * action lists, a packed prediction table, and costs and strings for error repair. The builder
 * numbers actions and records names and productions as they are first seen; compile() then hands
 * it to a table compiler that runs once through its phases, each reading what earlier ones left in
 * a shared result. Symbols share one 16-bit code space: terminals from 1 to n, nonterminals from n
 * + 1, and actions counted down from 65535. An LL(1) conflict, an unknown terminal or a table that
 * outgrows its index type ends the run with a GrammarError.
 */
#include <algorithm>
#include <array>
#include <map>
#include <sstream>

#include "grammarc.h"

namespace grammarc {
namespace {

// The position fixes the terminal code: "ENDJB" is 1 and "RESERVED5" is 19. repair_costs() tests
// for codes up to 19, so a change in length must be made there too.
constexpr std::array<const char*, 19> kTokenClassNames = {
    "ENDJB",     "NAMEX",     "QS",        "INT",       "NBR",      "COMPOUND", "FMT",
    "DATE",      "TIME",      "DATETIME",  "MISSING",   "VLITERAL", "CATNAME",  "ORVDS",
    "RESERVED1", "RESERVED2", "RESERVED3", "RESERVED4", "RESERVED5"};
// These follow the token classes, so "%" is terminal 20 and "=" is 27, and the first keyword gets
// 28.
constexpr std::array<const char*, 8> kPunctuation = {"%", "(", ")", ",", "-", "/", ":", "="};

}  // namespace

// "$$$" is tested apart because number_terminals() adds it last, after the keywords, and not with
// the classes.
bool is_token_class_terminal(std::string_view name) {
  return name == "$$$" ||
         std::find(kTokenClassNames.begin(), kTokenClassNames.end(), name) != kTokenClassNames.end();
}

namespace {

// An entry's place in the table below decides its action number, so entries must stay in order and
// distinct: a repeated pair would be merged and shift every later number down by one.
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
  // Compared with the terminal's bare name, without the "C:" or "E:" prefix of its key.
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
// Both the deletion and the insertion cost of a terminal that is not in the table above.
constexpr std::uint8_t kOrdinaryCost = 10;
// Sums stop here, so each cost fits in a byte. A nonterminal at the ceiling gets no repair string.
constexpr int kCeiling = 127;

std::string display_terminal(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

// Registering these first gives them numbers 1 to 45 before a grammar can add its own. A later
// action(11, {}) finds the ninth entry and returns 9.
GrammarBuilder::GrammarBuilder() {
  for (const auto& common : kCommonActions) action(common.opcode, common.arguments);
}

// Numbers start at 1 because code_of() stores an action as 65536 minus its number, and 0 would not
// fit in 16 bits.
int GrammarBuilder::action(std::uint16_t opcode, std::vector<std::int16_t> arguments) {
  // The first action with a given (opcode, arguments) pair is the one every use shares.
  auto [it, fresh] = action_numbers_.try_emplace({opcode, arguments}, static_cast<int>(actions.size()) + 1);
  // The map key holds its own copy of the arguments, so the vector can be moved from here.
  if (fresh) actions.push_back({opcode, std::move(arguments)});
  return it->second;
}

// True as soon as a right-hand side mentions the name, so it does not prove that a production
// exists; number_nonterminals() checks that.
bool GrammarBuilder::has_nonterminal(const std::string& name) const {
  return known_nonterminals_.count(name) > 0;
}

// The order of first mention becomes the nonterminal index, and index 0 is treated as the start
// symbol by the table compiler.
void GrammarBuilder::note_nonterminal(const std::string& name) {
  if (known_nonterminals_.insert(name).second) nonterminal_order.push_back(name);
}

// The left-hand side is noted before the symbols on the right, so on a builder that knows no
// nonterminal yet, the first production added defines the start symbol.
void GrammarBuilder::add_production(const std::string& lhs, std::vector<BuildSymbol> rhs) {
  note_nonterminal(lhs);
  for (const auto& symbol : rhs) {
    if (symbol.kind == BuildSymbol::Nonterminal) note_nonterminal(symbol.name);
    // A keyword terminal is named "K:" plus its spelling. Collecting it here means code_of() will
    // find it without a separate add_keyword() call.
    if (symbol.kind == BuildSymbol::Terminal && symbol.name.starts_with("K:"))
      keywords.insert(symbol.name.substr(2));
  }
  // Moved only now, since the loop above still reads the symbols.
  productions.emplace_back(lhs, std::move(rhs));
}

// Gives a keyword a terminal code even when no production mentions it.
void GrammarBuilder::add_keyword(const std::string& spelling) { keywords.insert(spelling); }

namespace {

// The right-hand side of a production as symbol codes.
struct Production {
  // The nonterminal's index, counted from 0, not its symbol code.
  int lhs;
  std::vector<std::uint16_t> rhs;  // symbol codes
};

// Builds the tables of a grammar in the order its phases run: number the symbols, write the
// productions and actions, derive what each nonterminal starts with and is followed by,
// predict and pack, then name the terminals and work out the repair costs and strings.
class TableCompiler {
 public:
  // Keeps a reference, so the builder must outlive this object.
  explicit TableCompiler(const GrammarBuilder& grammar) : grammar_(grammar) {}

  // Call once per object: the result is moved out at the end. The order is binding, since codes
  // need the final terminal count, FOLLOW needs FIRST and nullable, and repair strings need the
  // finished costs.
  CompiledGrammar run() {
    number_terminals();
    number_nonterminals();
    code_productions();
    write_production_records();
    write_actions();
    derive_nullable_and_first();
    derive_follow();
    pack_prediction_rows(prediction_rows());
    write_terminal_names();
    const std::vector<int> cost = repair_costs();
    write_repair_strings(cost);
    return std::move(out_);
  }

 private:
  // Code 0 belongs to no symbol.
  bool is_terminal(std::uint16_t code) const { return code >= 1 && code <= n_; }
  bool is_nonterminal(std::uint16_t code) const { return code > n_ && code < 0x8000; }
  // Turns a nonterminal's code into its index: with 30 terminals, code 31 is index 0.
  int nt(std::uint16_t code) const { return code - n_ - 1; }

  // Terminals: token classes, punctuation, keywords in byte order, "$$$".
  void number_terminals() {
    // The prefixed key keeps kinds apart, so a keyword spelled "DATE" gets a code of its own
    // beside the token class. The code is the size after the push, hence the name of terminal t is
    // at terminal_names[t - 1].
    auto add_terminal = [&](const std::string& key, const std::string& name) {
      out_.terminal_names.push_back(name);
      terminal_code_[key] = static_cast<std::uint16_t>(out_.terminal_names.size());
    };
    for (const char* name : kTokenClassNames) add_terminal(std::string("C:") + name, name);
    for (const char* mark : kPunctuation) add_terminal(std::string("P:") + mark, mark);
    for (const auto& keyword : grammar_.keywords) add_terminal("K:" + keyword, keyword);
    // Must be added last: derive_follow() and repair_costs() take n_ to be the code of "$$$".
    add_terminal("E:$$$", "$$$");
    n_ = static_cast<std::uint16_t>(out_.terminal_names.size());
    out_.terminal_count = n_;
  }

  // Nonterminals in the builder's order; productions grouped by left-hand side.
  void number_nonterminals() {
    for (const auto& name : grammar_.nonterminal_order) {
      nonterminal_index_[name] = static_cast<int>(out_.nonterminal_names.size());
      out_.nonterminal_names.push_back(name);
    }
    nonterminal_count_ = static_cast<int>(out_.nonterminal_names.size());
    productions_of_.assign(nonterminal_count_, {});
    // Within a group the builder's order is kept, which later settles ties between equally cheap
    // repair productions.
    for (std::size_t i = 0; i < grammar_.productions.size(); ++i)
      productions_of_[nonterminal_index_.at(grammar_.productions[i].first)].push_back(static_cast<int>(i));
    // Catches names that were only mentioned on a right-hand side.
    for (int a = 0; a < nonterminal_count_; ++a)
      if (productions_of_[a].empty())
        throw GrammarError("nonterminal <" + out_.nonterminal_names[a] + "> has no production");
  }

  std::uint16_t code_of(const BuildSymbol& symbol) const {
    switch (symbol.kind) {
      case BuildSymbol::Terminal: {
        auto it = terminal_code_.find(symbol.name);
        // Reached by a name outside the fixed class and punctuation lists, for example; keywords
        // in productions were registered by add_production().
        if (it == terminal_code_.end()) throw GrammarError("unknown terminal " + symbol.name);
        return it->second;
      }
      case BuildSymbol::Nonterminal:
        return static_cast<std::uint16_t>(n_ + 1 + nonterminal_index_.at(symbol.name));
      // Action 1 becomes 65535 and action 45 becomes 65491. With fewer than 0x8000 actions the
      // code stays above 0x8000, which is how later phases recognise an action.
      case BuildSymbol::Action: return static_cast<std::uint16_t>(65536 - symbol.action);
    }
    return 0;
  }

  // Each production's symbols as codes, in the order of their left-hand sides.
  void code_productions() {
    for (int a = 0; a < nonterminal_count_; ++a)
      for (int source : productions_of_[a]) {
        Production production{a, {}};
        for (const auto& symbol : grammar_.productions[source].second)
          production.rhs.push_back(code_of(symbol));
        // The position in this vector is the production number used by the records, the prediction
        // entries and the repair search.
        productions_.push_back(std::move(production));
      }
    // Keeps the two kinds of prediction entry apart: p + 1 reaches at most 32766, and 65535 - p
    // never falls below 32770.
    if (productions_.size() > 0x7FFE) throw GrammarError("too many productions");
    // Nonterminal codes must stay below 0x8000, where the action codes begin.
    if (n_ + 1 + nonterminal_count_ >= 0x8000) throw GrammarError("too many symbols");
    if (grammar_.actions.size() >= 0x8000) throw GrammarError("too many actions");
  }

  // Production records: count, then the right-hand side from its end to its start.
  void write_production_records() {
    for (const auto& production : productions_) {
      // The offset is taken before the record is appended, so it points at the count.
      out_.production_index.push_back(static_cast<std::uint16_t>(out_.production_pool.size()));
      out_.production_lhs.push_back(static_cast<std::uint16_t>(production.lhs));
      out_.production_pool.push_back(static_cast<std::uint16_t>(production.rhs.size()));
      // For symbols a B c the pool receives 3, c, B, a; pushing the record onto a stack in this
      // order leaves a on top. Actions are counted and stored like other symbols.
      for (auto it = production.rhs.rbegin(); it != production.rhs.rend(); ++it)
        out_.production_pool.push_back(*it);
    }
    // Testing after the loop is enough: offsets that wrapped in the casts above are discarded with
    // the throw.
    if (out_.production_pool.size() > 0xFFFF) throw GrammarError("production pool too large");
  }

  // Actions and their shared argument lists.
  void write_actions() {
    // Maps an argument list to its offset, so that {36, {1}} and {25, {1}} share one stored list.
    std::map<std::vector<std::int16_t>, std::uint16_t> argument_list_at;
    for (const auto& action : grammar_.actions) {
      out_.action_opcodes.push_back(action.opcode);
      if (action.arguments.empty()) {
        // Marks an action without arguments, which has no entry in the pool.
        out_.action_arg_index.push_back(0xFFFF);
        continue;
      }
      auto [it, fresh] = argument_list_at.try_emplace(
          action.arguments, static_cast<std::uint16_t>(out_.action_arg_pool.size()));
      if (fresh) {
        out_.action_arg_pool.push_back(static_cast<std::uint16_t>(action.arguments.size()));
        // A negative argument keeps its bit pattern, so -1 is stored as 65535 and must be read
        // back as a signed 16-bit value.
        for (auto argument : action.arguments)
          out_.action_arg_pool.push_back(static_cast<std::uint16_t>(argument));
      }
      out_.action_arg_index.push_back(it->second);
    }
  }

  // Adds to `into` the terminals a sequence of symbols can start with (actions ignored);
  // true when the sequence can derive the empty string.
  template <typename It>
  bool first_of_sequence(It begin, It end, std::set<std::uint16_t>& into) const {
    for (auto it = begin; it != end; ++it) {
      if (*it >= 0x8000) continue;
      if (is_terminal(*it)) {
        into.insert(*it);
        return false;
      }
      // During the fixed-point loop these sets may still be incomplete; a later pass adds what is
      // missing.
      const auto& f = out_.first[nt(*it)];
      into.insert(f.begin(), f.end());
      if (!out_.nullable[nt(*it)]) return false;
    }
    // Also reached for an empty sequence or one made up of actions alone.
    return true;
  }

  // Nullable and FIRST, to a fixed point.
  void derive_nullable_and_first() {
    out_.nullable.assign(nonterminal_count_, false);
    out_.first.assign(nonterminal_count_, {});
    out_.follow.assign(nonterminal_count_, {});
    // The sets only grow and the terminals are finite, so the loop ends, and the result does not
    // depend on the order of productions.
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& production : productions_) {
        std::set<std::uint16_t> first;
        bool empty = first_of_sequence(production.rhs.begin(), production.rhs.end(), first);
        auto& target = out_.first[production.lhs];
        std::size_t before = target.size();
        target.insert(first.begin(), first.end());
        if (target.size() != before) changed = true;
        // A change here needs another pass even if no FIRST set grew, because productions that use
        // this nonterminal can now see past it.
        if (empty && !out_.nullable[production.lhs]) out_.nullable[production.lhs] = changed = true;
      }
    }
  }

  // FOLLOW, to a fixed point; "$$$" follows the start.
  void derive_follow() {
    out_.follow[0].insert(n_);
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& production : productions_) {
        for (std::size_t i = 0; i < production.rhs.size(); ++i) {
          std::uint16_t symbol = production.rhs[i];
          if (!is_nonterminal(symbol)) continue;
          // For A -> x B C, FOLLOW(B) receives FIRST(C), and also FOLLOW(A) when C can be empty.
          // If B is last, the rest is empty and FOLLOW(A) is added directly.
          std::set<std::uint16_t> rest;
          bool empty = first_of_sequence(production.rhs.begin() + i + 1, production.rhs.end(), rest);
          if (empty) rest.insert(out_.follow[production.lhs].begin(), out_.follow[production.lhs].end());
          auto& target = out_.follow[nt(symbol)];
          std::size_t before = target.size();
          target.insert(rest.begin(), rest.end());
          if (target.size() != before) changed = true;
        }
      }
    }
  }

  [[noreturn]] void conflict(int a, const std::set<std::uint16_t>& terminals, const std::string& kind) const {
    std::ostringstream message;
    message << "grammar is not LL(1): nonterminal <" << out_.nonterminal_names[a] << "> has a " << kind
            << " conflict on";
    for (auto t : terminals) message << ' ' << display_terminal(out_.terminal_names[t - 1]);
    throw GrammarError(message.str());
  }

  using PredictionRow = std::map<std::uint16_t, std::uint16_t>;  // terminal: entry

  // Prediction rows: FIRST entries p + 1, FOLLOW entries 65535 - p for nullable alternatives.
  std::vector<PredictionRow> prediction_rows() const {
    std::vector<PredictionRow> rows(nonterminal_count_);
    // Remembers which production filled each entry, so the FOLLOW step can tell a real clash from
    // the same production reached both ways.
    std::vector<std::map<std::uint16_t, int>> row_production(nonterminal_count_);
    for (int a = 0; a < nonterminal_count_; ++a) {
      std::vector<int> nullable_alternatives;
      std::set<std::uint16_t> clashes;
      for (std::size_t p = 0; p < productions_.size(); ++p) {
        if (productions_[p].lhs != a) continue;
        std::set<std::uint16_t> first;
        bool empty = first_of_sequence(productions_[p].rhs.begin(), productions_[p].rhs.end(), first);
        for (auto t : first) {
          // Adding 1 keeps 0 free for unused positions: production 4 is entered as 5 for FIRST and
          // as 65531 for FOLLOW.
          auto [it, fresh] = rows[a].try_emplace(t, static_cast<std::uint16_t>(p + 1));
          // Clashes are gathered over all alternatives, so one message names every terminal
          // involved.
          if (!fresh) clashes.insert(t);
          row_production[a][t] = static_cast<int>(p);
        }
        if (empty) nullable_alternatives.push_back(static_cast<int>(p));
      }
      if (!clashes.empty()) conflict(a, clashes, "FIRST/FIRST");
      if (nullable_alternatives.empty()) continue;
      const int chosen = follow_alternative(a, nullable_alternatives);
      for (auto t : out_.follow[a]) {
        // A FIRST entry is never replaced. If it came from another production, that is a conflict
        // unless prefer_first is set, in which case the FIRST entry silently wins, as when an
        // optional tail binds to the innermost construct.
        auto it = rows[a].find(t);
        if (it == rows[a].end()) {
          rows[a][t] = static_cast<std::uint16_t>(65535 - chosen);
          row_production[a][t] = chosen;
        } else if (row_production[a][t] != chosen && !grammar_.prefer_first) {
          clashes.insert(t);
        }
      }
      if (!clashes.empty()) conflict(a, clashes, "FIRST/FOLLOW");
    }
    return rows;
  }

  // Two nullable alternatives: the FOLLOW entries go to the one that is empty itself.
  int follow_alternative(int a, const std::vector<int>& nullable_alternatives) const {
    int chosen = nullable_alternatives.front();
    if (nullable_alternatives.size() > 1) {
      chosen = -1;
      for (int p : nullable_alternatives) {
        // Actions derive nothing, so an alternative of actions alone counts as empty itself,
        // unlike one that is nullable through its nonterminals.
        bool only_actions = std::all_of(productions_[p].rhs.begin(), productions_[p].rhs.end(),
                                        [](std::uint16_t c) { return c >= 0x8000; });
        if (only_actions) chosen = p;
      }
      if (chosen < 0) conflict(a, out_.follow[a], "two nullable alternatives");
    }
    return chosen;
  }

  // Pack the rows first-fit; a live entry is never overwritten.
  // Wide rows first: the narrow ones then fill their gaps.
  void pack_prediction_rows(const std::vector<PredictionRow>& rows) {
    std::vector<std::uint16_t> packed;
    std::vector<bool> used;
    out_.prediction_base.assign(nonterminal_count_, 0);
    std::vector<int> order(nonterminal_count_);
    for (int a = 0; a < nonterminal_count_; ++a) order[a] = a;
    // The stable sort keeps rows of equal width in index order, so the same grammar packs the same
    // way each time.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return rows[x].size() > rows[y].size(); });
    for (int a : order) {
      if (rows[a].empty()) continue;
      const int low = rows[a].begin()->first;
      // Starts with the lowest terminal at position 0, so the base may be negative but no position
      // is. After a row {3, 5} takes positions 0 and 2, a row {4} fails at base -4 and fits at
      // base -3, position 1.
      int base = -low;
      for (;; ++base) {
        bool fits = std::all_of(rows[a].begin(), rows[a].end(), [&](const auto& entry) {
          std::size_t position = static_cast<std::size_t>(base + entry.first);
          // Positions past the end count as free, so the search always finds a base.
          return position >= used.size() || !used[position];
        });
        if (fits) break;
      }
      // The base is stored as a signed 16-bit number. Only the upper limit needs a test, since
      // terminal codes below 0x8000 keep -low in range.
      if (base > 32767)
        throw GrammarError("prediction table too large: the row of <" + out_.nonterminal_names[a] + "> (" +
                           std::to_string(rows[a].size()) + " entries) needs base " + std::to_string(base));
      out_.prediction_base[a] = static_cast<std::int16_t>(base);
      // Terminal t of nonterminal a is then found at prediction_base[a] + t.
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
    out_.prediction_table = std::move(packed);
  }

  // Terminal names and codes.
  void write_terminal_names() {
    for (std::uint16_t t = 1; t <= n_; ++t) {
      const auto& name = out_.terminal_names[t - 1];
      // The length is stored in a single byte ahead of the characters, which have no terminator.
      if (name.size() > 255) throw GrammarError("keyword too long: " + name);
      out_.terminal_name_index.push_back(static_cast<std::uint16_t>(out_.terminal_name_table.size()));
      out_.terminal_name_table.push_back(static_cast<std::uint8_t>(name.size()));
      out_.terminal_name_table.insert(out_.terminal_name_table.end(), name.begin(), name.end());
      out_.terminal_codes.push_back(t);
    }
    if (out_.terminal_name_table.size() > 0xFFFF) throw GrammarError("terminal names too long");
  }

  // Actions cost nothing. Each step is capped, so 50 + 50 + 50 gives 127.
  static int production_cost(const Production& production, const std::vector<int>& cost) {
    int sum = 0;
    for (auto code : production.rhs)
      if (code < 0x8000) sum = std::min(kCeiling, sum + cost[code]);
    return sum;
  }

  // Error-repair costs: each terminal's deletion and insertion cost, and each nonterminal's
  // insertion cost, the cheapest of its productions, to a fixed point.
  std::vector<int> repair_costs() {
    // Indexed by symbol code, with element 0 unused. Starting at the ceiling lets the loop below
    // only lower a nonterminal's cost.
    std::vector<int> cost(n_ + 1 + nonterminal_count_, kCeiling);
    for (std::uint16_t t = 1; t <= n_; ++t) {
      std::uint8_t deletion = kOrdinaryCost, insertion = kOrdinaryCost;
      // The range test on the code keeps a keyword that happens to be spelled like a token class,
      // such as "DATE", at the ordinary cost.
      for (const auto& special : kValueTerminalCosts)
        if (out_.terminal_names[t - 1] == special.name && (t <= 19 || t == n_)) {
          deletion = special.deletion;
          insertion = special.insertion;
        }
      out_.deletion_costs.push_back(deletion);
      cost[t] = insertion;
    }
    for (int a = 0; a < nonterminal_count_; ++a)
      if (out_.nullable[a]) cost[n_ + 1 + a] = 0;
    // Costs only fall and cannot go below 0, so this ends. With B -> "(" INT ")" the cost of B
    // becomes 10 + 2 + 10 = 22, and A -> B "," then gives 32.
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& production : productions_) {
        int c = production_cost(production, cost);
        if (c < cost[n_ + 1 + production.lhs]) {
          cost[n_ + 1 + production.lhs] = c;
          changed = true;
        }
      }
    }
    // The start symbol is priced out of insertion, and write_repair_strings() leaves its string
    // empty.
    if (nonterminal_count_ > 0) cost[n_ + 1] = kCeiling;
    // Skips the unused element 0, so the cost of symbol code s is at insertion_costs[s - 1].
    for (std::size_t s = 1; s < cost.size(); ++s)
      out_.insertion_costs.push_back(static_cast<std::uint8_t>(cost[s]));
    return cost;
  }

  // Cheapest repair strings: the first cheapest production whose nonterminals are already
  // done; then the strings pooled, each written once.
  void write_repair_strings(const std::vector<int>& cost) {
    out_.repair_strings.assign(nonterminal_count_, {});
    std::vector<bool> done(nonterminal_count_, false);
    for (int a = 0; a < nonterminal_count_; ++a) {
      int c = cost[n_ + 1 + a];
      // These keep an empty string: nullable ones need nothing inserted, and those at the ceiling
      // and the start symbol have no repair.
      if (c == 0 || c == kCeiling || a == 0) done[a] = true;
    }
    for (bool progress = true; progress;) {
      progress = false;
      for (std::size_t p = 0; p < productions_.size(); ++p) {
        const auto& production = productions_[p];
        if (done[production.lhs] || production_cost(production, cost) != cost[n_ + 1 + production.lhs])
          continue;
        // Waiting for the inner strings also rules out self-reference: A -> A costs the same as A
        // but can never become ready.
        bool ready = std::all_of(production.rhs.begin(), production.rhs.end(),
                                 [&](std::uint16_t code) { return !is_nonterminal(code) || done[nt(code)]; });
        if (!ready) continue;
        // Holds terminal codes only: actions are dropped and nonterminals are replaced by their
        // own strings.
        std::vector<std::uint16_t> text;
        for (auto code : production.rhs) {
          if (is_terminal(code)) text.push_back(code);
          if (is_nonterminal(code)) {
            const auto& inner = out_.repair_strings[nt(code)];
            text.insert(text.end(), inner.begin(), inner.end());
          }
        }
        out_.repair_strings[production.lhs] = std::move(text);
        done[production.lhs] = true;
        progress = true;
      }
    }
    std::map<std::vector<std::uint16_t>, std::uint16_t> string_at;
    // Offset 0 holds a count of 0, the empty string shared by every nonterminal without a repair.
    // The first other string starts at offset 1: {21, 3} is stored as 2, 21, 3, and the next
    // begins at 4.
    out_.repair_string_pool.push_back(0);
    string_at[{}] = 0;
    for (int a = 0; a < nonterminal_count_; ++a) {
      const auto& text = out_.repair_strings[a];
      auto [it, fresh] =
          string_at.try_emplace(text, static_cast<std::uint16_t>(out_.repair_string_pool.size()));
      if (fresh) {
        out_.repair_string_pool.push_back(static_cast<std::uint16_t>(text.size()));
        out_.repair_string_pool.insert(out_.repair_string_pool.end(), text.begin(), text.end());
      }
      out_.repair_string_index.push_back(it->second);
    }
    if (out_.repair_string_pool.size() > 0xFFFF) throw GrammarError("repair strings too long");
  }

  const GrammarBuilder& grammar_;
  CompiledGrammar out_;
  // Keyed by the prefixed name, such as "C:INT" or "K:" and a spelling.
  std::map<std::string, std::uint16_t> terminal_code_;
  std::map<std::string, int> nonterminal_index_;
  std::uint16_t n_ = 0;  // terminal count; terminal codes run from 1 to n_
  int nonterminal_count_ = 0;
  // The numbers index the builder's productions, not productions_, whose order differs once the
  // groups are laid out.
  std::vector<std::vector<int>> productions_of_;  // per nonterminal, its builder productions
  std::vector<Production> productions_;
};

}  // namespace

// The compiler object lives only for this call, so the builder has to stay valid no longer than
// that.
CompiledGrammar compile(const GrammarBuilder& grammar) { return TableCompiler(grammar).run(); }

}  // namespace grammarc
