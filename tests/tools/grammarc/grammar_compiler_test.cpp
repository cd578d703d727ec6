#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "grammarc.h"

namespace {

using grammarc::CompiledGrammar;

CompiledGrammar compile_text(const std::string& text) {
  return grammarc::compile(grammarc::parse_grammar_source(text, "test.grammar"));
}

std::uint16_t code_of(const CompiledGrammar& g, const std::string& name) {
  auto it = std::find(g.terminal_names.begin(), g.terminal_names.end(), name);
  EXPECT_NE(it, g.terminal_names.end()) << name;
  return static_cast<std::uint16_t>(it - g.terminal_names.begin() + 1);
}

int nonterminal(const CompiledGrammar& g, const std::string& name) {
  auto it = std::find(g.nonterminal_names.begin(), g.nonterminal_names.end(), name);
  EXPECT_NE(it, g.nonterminal_names.end()) << name;
  return static_cast<int>(it - g.nonterminal_names.begin());
}

// The production the tables predict for (A, t), or -1.
int predict(const CompiledGrammar& g, int a, std::uint16_t t) {
  long i = g.prediction_base[a] + static_cast<long>(t);
  if (i < 0 || i >= static_cast<long>(g.prediction_table.size())) return -1;
  std::uint16_t e = g.prediction_table[i];
  long p = -1;
  if (e >= 1 && e <= g.production_lhs.size()) p = e - 1;
  if (e >= 0x8000 && 65535 - e < static_cast<long>(g.production_lhs.size())) p = 65535 - e;
  if (p < 0 || g.production_lhs[p] != a) return -1;
  return static_cast<int>(p);
}

// Right-hand side of production p in source order.
std::vector<std::uint16_t> rhs(const CompiledGrammar& g, int p) {
  std::size_t at = g.production_index[p];
  std::vector<std::uint16_t> out(g.production_pool.begin() + at + 1,
                                 g.production_pool.begin() + at + 1 + g.production_pool[at]);
  std::reverse(out.begin(), out.end());
  return out;
}

const char* kSmall = R"(
rule <statement> ::= "A" <list> | "B" <opt> "C"
rule <list> ::= <item> <list> | empty
rule <item> ::= NAMEX | INT
rule <opt> ::= "D" QS | empty
)";

TEST(GrammarCompiler, TerminalOrderFollowsTheFormat) {
  auto g = compile_text(R"(
rule <statement> ::= "ZED" | "_ALL_" | "DES$" | "DESCRIPTION" | "VBARBASIC" | "VBAR" | "%" INT
)");
  ASSERT_EQ(g.terminal_names.size(), 27u + 6u + 1u);
  EXPECT_EQ(g.terminal_names[0], "ENDJB");
  EXPECT_EQ(g.terminal_names[2], "QS");
  EXPECT_EQ(g.terminal_names[18], "RESERVED5");
  EXPECT_EQ(g.terminal_names[19], "%");
  EXPECT_EQ(g.terminal_names[26], "=");
  // Byte order: "$" before letters, a keyword before its extensions, underscore after letters.
  std::vector<std::string> keywords(g.terminal_names.begin() + 27, g.terminal_names.end() - 1);
  EXPECT_EQ(keywords, (std::vector<std::string>{"DES$", "DESCRIPTION", "VBAR", "VBARBASIC", "ZED", "_ALL_"}));
  EXPECT_EQ(g.terminal_names.back(), "$$$");
  EXPECT_EQ(g.terminal_count, g.terminal_names.size());
  // Name table: length byte then the name; codes equal to position.
  EXPECT_EQ(g.terminal_name_table[g.terminal_name_index[27]], 4);
  EXPECT_EQ(std::string(g.terminal_name_table.begin() + g.terminal_name_index[27] + 1,
                        g.terminal_name_table.begin() + g.terminal_name_index[27] + 5),
            "DES$");
  for (std::size_t v = 1; v <= g.terminal_codes.size(); ++v) EXPECT_EQ(g.terminal_codes[v - 1], v);
}

TEST(GrammarCompiler, DictionaryHoldsEveryKeywordAndMarkAndNoTokenClass) {
  auto g = compile_text(R"(
rule <statement> ::= "SCATTER" NAMEX "/" | "DES$" QS
)");
  std::istringstream dictionary(grammarc::emit_dictionary(g));
  std::vector<std::string> entries;
  for (std::string line; std::getline(dictionary, line);)
    if (!line.empty() && line[0] != '#') entries.push_back(line);
  for (const char* expected : {R"("SCATTER")", R"("DES$")", R"("/")", R"("=")", R"("(")", R"("'text'")",
                               R"("\"text\"")", R"("'01jan2000'd")"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), expected), entries.end()) << expected;
  for (const char* absent : {R"("NAMEX")", R"("QS")", R"("$$$")"})
    EXPECT_EQ(std::find(entries.begin(), entries.end(), absent), entries.end()) << absent;
  // Each entry is one quoted text.
  for (const std::string& entry : entries) {
    EXPECT_GE(entry.size(), 3u);
    EXPECT_EQ(entry.front(), '"');
    EXPECT_EQ(entry.back(), '"');
  }
}

TEST(GrammarCompiler, FirstFollowAndNullable) {
  auto g = compile_text(kSmall);
  int list = nonterminal(g, "list"), item = nonterminal(g, "item"), opt = nonterminal(g, "opt");
  EXPECT_TRUE(g.nullable[list]);
  EXPECT_TRUE(g.nullable[opt]);
  EXPECT_FALSE(g.nullable[item]);
  EXPECT_EQ(g.first[item], (std::set<std::uint16_t>{code_of(g, "NAMEX"), code_of(g, "INT")}));
  EXPECT_EQ(g.follow[list], (std::set<std::uint16_t>{code_of(g, "ENDJB")}));
  EXPECT_EQ(g.follow[opt], (std::set<std::uint16_t>{code_of(g, "C")}));
  EXPECT_EQ(g.follow[0], (std::set<std::uint16_t>{g.terminal_count}));
}

TEST(GrammarCompiler, PredictionUsesFirstThenFollowOfEmptyAlternatives) {
  auto g = compile_text(kSmall);
  int list = nonterminal(g, "list"), opt = nonterminal(g, "opt");
  int name_item = predict(g, list, code_of(g, "NAMEX"));
  ASSERT_GE(name_item, 0);
  EXPECT_EQ(g.prediction_table[g.prediction_base[list] + code_of(g, "NAMEX")], name_item + 1);
  // The empty alternative is reached through FOLLOW, coded 65535 - p.
  int empty = predict(g, list, code_of(g, "ENDJB"));
  ASSERT_GE(empty, 0);
  EXPECT_TRUE(rhs(g, empty).empty());
  EXPECT_EQ(g.prediction_table[g.prediction_base[list] + code_of(g, "ENDJB")], 65535 - empty);
  EXPECT_GE(predict(g, opt, code_of(g, "C")), 0);
  EXPECT_EQ(predict(g, opt, code_of(g, "ENDJB")), -1);
  EXPECT_EQ(predict(g, list, code_of(g, "QS")), -1);
}

TEST(GrammarCompiler, TwoNullableAlternativesGiveFollowToTheEmptyOne) {
  auto g = compile_text(R"(
rule <statement> ::= "A" <x> "C"
rule <x> ::= <y> | {SetFlag 3}
rule <y> ::= "D" | empty
)");
  int x = nonterminal(g, "x");
  int p = predict(g, x, code_of(g, "C"));
  ASSERT_GE(p, 0);
  auto symbols = rhs(g, p);
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_GE(symbols[0], 0x8000);  // the alternative made of an action only
  EXPECT_EQ(g.action_opcodes[65536 - symbols[0] - 1], 5);
}

struct ConflictCase {
  const char* name;
  const char* grammar;
  const char* expected_nonterminal;
  const char* expected_terminal;
};

class Conflicts : public testing::TestWithParam<ConflictCase> {};

TEST_P(Conflicts, MessageNamesNonterminalAndTerminals) {
  try {
    compile_text(GetParam().grammar);
    FAIL() << "grammar accepted";
  } catch (const grammarc::GrammarError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find("not LL(1)"), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("<") + GetParam().expected_nonterminal + ">"), std::string::npos)
        << message;
    EXPECT_NE(message.find(std::string("\"") + GetParam().expected_terminal + "\""), std::string::npos)
        << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    GrammarCompiler, Conflicts,
    testing::Values(
        ConflictCase{"FirstFirst", R"(rule <statement> ::= "A" NAMEX | "A" INT)", "statement", "A"},
        ConflictCase{"FirstFollow", "rule <statement> ::= \"A\" <o> \"D\"\nrule <o> ::= \"D\" | empty", "o",
                     "D"},
        ConflictCase{"OptionTwiceInStatement", R"(
statement PLOT slots 4
  options
  1  SIZE  number
  2  SIZE  numeric
)",
                     "PLOT SIZE value", "INT"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GrammarCompiler, PreferFirstResolvesFirstFollowForFirst) {
  auto g = compile_text("prefer-first\nrule <statement> ::= \"A\" <o> \"D\"\nrule <o> ::= \"D\" | empty");
  int o = nonterminal(g, "o");
  int p = predict(g, o, code_of(g, "D"));
  ASSERT_GE(p, 0);
  EXPECT_FALSE(rhs(g, p).empty());
}

TEST(GrammarCompiler, PackingKeepsEveryLiveEntryReachableOnce) {
  std::ifstream file(TESTPLOT_GRAMMAR);
  std::stringstream text;
  text << file.rdbuf();
  auto g = compile_text(text.str());
  // Every (A, t) pair that finds an entry must own a distinct position, and every
  // non-zero position must be found by some pair: no entry overwrote another.
  std::vector<int> owners(g.prediction_table.size(), 0);
  for (std::size_t a = 0; a < g.prediction_base.size(); ++a)
    for (std::uint16_t t = 1; t <= g.terminal_count; ++t)
      if (predict(g, static_cast<int>(a), t) >= 0) ++owners[g.prediction_base[a] + t];
  for (std::size_t i = 0; i < owners.size(); ++i) {
    EXPECT_EQ(owners[i], g.prediction_table[i] != 0 ? 1 : 0) << "position " << i;
  }
  // Each row matches FIRST/FOLLOW: a terminal is predicted exactly when it can start A or follow a nullable
  // A.
  for (std::size_t a = 0; a < g.prediction_base.size(); ++a)
    for (std::uint16_t t = 1; t <= g.terminal_count; ++t) {
      bool expected = g.first[a].count(t) || (g.nullable[a] && g.follow[a].count(t));
      EXPECT_EQ(predict(g, static_cast<int>(a), t) >= 0, expected) << g.nonterminal_names[a] << " " << t;
    }
  EXPECT_NE(g.prediction_table.back(), 0);  // the count is one past the last used position
}

TEST(GrammarCompiler, CostsAndRepairStrings) {
  auto g = compile_text(kSmall);
  const std::uint16_t n = g.terminal_count;
  EXPECT_EQ(g.deletion_costs[code_of(g, "QS") - 1], 50);
  EXPECT_EQ(g.deletion_costs[code_of(g, "(") - 1], 10);
  EXPECT_EQ(g.deletion_costs[code_of(g, "A") - 1], 10);
  EXPECT_EQ(g.deletion_costs[n - 1], 127);
  EXPECT_EQ(g.insertion_costs[code_of(g, "NAMEX") - 1], 1);
  EXPECT_EQ(g.insertion_costs[code_of(g, "NBR") - 1], 4);
  EXPECT_EQ(g.insertion_costs[code_of(g, "DATE") - 1], 50);
  EXPECT_EQ(g.insertion_costs[code_of(g, "ENDJB") - 1], 10);
  EXPECT_EQ(g.insertion_costs[n - 1], 127);
  auto nt_cost = [&](const char* name) { return g.insertion_costs[n + nonterminal(g, name)]; };
  EXPECT_EQ(g.insertion_costs[n], 127);  // nonterminal 0
  EXPECT_EQ(nt_cost("item"), 1);         // NAMEX is cheaper than INT
  EXPECT_EQ(nt_cost("list"), 0);
  EXPECT_EQ(nt_cost("statement"), 10);  // "A" with an empty list
  EXPECT_EQ(nt_cost("T"), 20);          // statement and ";"
  auto repair = [&](const char* name) {
    std::size_t at = g.repair_string_index[nonterminal(g, name)];
    return std::vector<std::uint16_t>(g.repair_string_pool.begin() + at + 1,
                                      g.repair_string_pool.begin() + at + 1 + g.repair_string_pool[at]);
  };
  EXPECT_EQ(repair("item"), (std::vector<std::uint16_t>{code_of(g, "NAMEX")}));
  EXPECT_EQ(repair("T"), (std::vector<std::uint16_t>{code_of(g, "A"), code_of(g, "ENDJB")}));
  EXPECT_EQ(g.repair_string_index[nonterminal(g, "list")], 0);
  EXPECT_EQ(g.repair_string_index[0], 0);  // cost 127: the empty string
  EXPECT_EQ(g.repair_string_pool[0], 0);
}

TEST(GrammarCompiler, CommonActionsAndSharedArgumentLists) {
  auto g = compile_text(kSmall);
  ASSERT_GE(g.action_opcodes.size(), 46u);
  EXPECT_EQ(g.action_opcodes[0], 21);
  EXPECT_EQ(g.action_arg_index[0], 0xFFFF);
  EXPECT_EQ(g.action_opcodes[11], 8);  // action 12: SetVariables (0, 3)
  std::size_t at = g.action_arg_index[11];
  EXPECT_EQ(g.action_arg_pool[at], 2);
  EXPECT_EQ(g.action_arg_pool[at + 1], 0);
  EXPECT_EQ(g.action_arg_pool[at + 2], 3);
  EXPECT_EQ(g.action_arg_index[5], g.action_arg_index[35]);  // 36 (1) and 25 (1) share "(1)"
  EXPECT_EQ(g.action_opcodes[44], 13);
  EXPECT_EQ(g.action_opcodes[45], 30);  // the first action of the source: ScannerMode 24
  EXPECT_EQ(g.action_arg_pool[g.action_arg_index[45] + 1], 24);
}

TEST(GrammarCompiler, StatementNotationExpandsToTheDocumentedProductions) {
  auto g = compile_text(R"(
procedure PROCX slots 5
  default dataset 1  1, 1, 2, 2, 2, 0
  1  DATA  dataset 1, 1, 2, 2, 2, 0
  2  DESCRIPTION or DES$  text
  flag 6  NOBORDER
statement SCATTER slots 314
  required
  2  X  variable
  3  Y  variable
  options
  4  SIZE  number range 0 to 10
by
)");
  // Productions are ordered by their left-hand side; the first is nonterminal 0 -> S "$$$".
  EXPECT_EQ(g.production_lhs[0], 0);
  EXPECT_EQ(rhs(g, 0).back(), g.terminal_count);
  for (std::size_t p = 1; p < g.production_lhs.size(); ++p)
    EXPECT_LE(g.production_lhs[p - 1], g.production_lhs[p]);
  int statement = nonterminal(g, "statement");
  EXPECT_EQ(statement, 3);
  auto action = [&](std::uint16_t code) {
    std::vector<std::uint16_t> out{g.action_opcodes[65536 - code - 1]};
    std::uint16_t at = g.action_arg_index[65536 - code - 1];
    if (at != 0xFFFF)
      out.insert(out.end(), g.action_arg_pool.begin() + at + 1,
                 g.action_arg_pool.begin() + at + 1 + g.action_arg_pool[at]);
    return out;
  };
  int proc = predict(g, statement, code_of(g, "PROCX"));
  ASSERT_GE(proc, 0);
  auto symbols = rhs(g, proc);
  ASSERT_GE(symbols.size(), 5u);
  EXPECT_EQ(action(symbols[0]), (std::vector<std::uint16_t>{1}));
  EXPECT_EQ(action(symbols[1]), (std::vector<std::uint16_t>{3, 5}));
  EXPECT_EQ(symbols[2], code_of(g, "PROCX"));
  EXPECT_EQ(action(symbols[symbols.size() - 2]), (std::vector<std::uint16_t>{18, 1, 1, 1, 2, 2, 2, 0}));
  EXPECT_EQ(action(symbols.back()), (std::vector<std::uint16_t>{4}));
  int by = predict(g, statement, code_of(g, "BY"));
  ASSERT_GE(by, 0);
  auto by_symbols = rhs(g, by);
  ASSERT_EQ(by_symbols.size(), 6u);
  EXPECT_EQ(action(by_symbols[0]), (std::vector<std::uint16_t>{2}));
  EXPECT_EQ(65536 - by_symbols[2], 12);  // the common SetVariables (0, 3)
  EXPECT_EQ(65536 - by_symbols[4], 13);  // ByItem (0)
  EXPECT_EQ(action(by_symbols[5]), (std::vector<std::uint16_t>{5, 7}));
  // The second spelling is a keyword of its own, the one form shared.
  EXPECT_GT(code_of(g, "DES$"), 27);
}

TEST(GrammarCompiler, RawRulesReachTheSharedConstructs) {
  auto g = compile_text(R"G(
statement AXIS slots 60 direct
  options
  47  RANGES  <ranges>
rule <ranges> ::= "(" <range> <ranges-rest> ")"
rule <ranges-rest> ::= <range> <ranges-rest> | empty
rule <range> ::= {SetEnum 58 0} {SetEnum 59 0} <low> "-" <high> {ModuleCallback43}
rule <low> ::= "MIN" {SetEnum 58 2} | {SetValue 45 1} <numeric>
rule <high> ::= "MAX" {SetEnum 59 2} | {SetValue 46 1} <numeric>
)G");
  int range = nonterminal(g, "range");
  EXPECT_GE(predict(g, range, code_of(g, "MIN")), 0);
  EXPECT_GE(predict(g, range, code_of(g, "NBR")), 0);
  EXPECT_EQ(predict(g, range, code_of(g, "MAX")), -1);
}

TEST(GrammarCompiler, SlotsAndBitsThatRawRulesFillAreNamed) {
  const grammarc::GrammarBuilder source = grammarc::parse_grammar_source(R"G(
statement AXIS slots 60 direct
  options
  -  DISPLAY  <display>
  slot 47 RANGES
  bit 11 DISPLAY.NONE
  flag 17  GRID
rule <display> ::= "NONE" {SetFlag 11}
)G",
                                                                         "test.grammar");
  const std::string header = grammarc::emit_option_names(source.names, "t");
  EXPECT_NE(header.find("inline constexpr int ranges = 47;"), std::string::npos) << header;
  EXPECT_NE(header.find("inline constexpr int display_none = 11;"), std::string::npos) << header;
  EXPECT_NE(header.find("inline constexpr int grid = 17;"), std::string::npos) << header;
  EXPECT_THROW(grammarc::parse_grammar_source("statement AXIS slots 3\n  bit 300 WIDE\n", "test.grammar"),
               grammarc::GrammarError);
}

// Keyword values get their codes named, "option_value", those of a list of keywords as well;
// the first spelling of a value with a second one names it, and a form after "or" is no
// keyword value.
TEST(GrammarCompiler, KeywordValueCodesAreNamed) {
  const grammarc::GrammarBuilder source = grammarc::parse_grammar_source(R"G(
statement AXIS slots 20 direct
  options
  12 LOCATION  code INSIDE 1, OUTSIDE/OUT 2
  13 LINEATTRS.PATTERN  code SOLID 1, DASH 20 or integer
  14 SIDES  codelist XMIN 1, YMAX 4
)G",
                                                                         "test.grammar");
  const std::string header = grammarc::emit_option_names(source.names, "t");
  for (const char* line :
       {"namespace code {", "inline constexpr int location_inside = 1;",
        "inline constexpr int location_outside = 2;", "inline constexpr int lineattrs_pattern_dash = 20;",
        "inline constexpr int sides_xmin = 1;", "inline constexpr int sides_ymax = 4;"})
    EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
  EXPECT_EQ(header.find("location_out ="), std::string::npos) << header;
  // The same names as members of the statement's `names` struct, the form shared code takes;
  // a scope without names is there, empty.
  for (const char* line :
       {"struct names {\n  static constexpr int slot_count = 21;\n  struct slot {\n"
        "    static constexpr int location = 12;\n",
        "  struct flag {\n  };\n", "  struct code {\n    static constexpr int location_inside = 1;\n"})
    EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
  EXPECT_EQ(header.find("integer"), std::string::npos) << header;
}

// The header of option names for a grammar source.
std::string option_names(const std::string& text) {
  return grammarc::emit_option_names(grammarc::parse_grammar_source(text, "test.grammar").names, "t");
}

// The text of one namespace scope of the header (from "namespace NAME {" to its end), empty
// when it is not there; `from` picks a statement's part of the header.
std::string scope_of(const std::string& header, const std::string& name, const std::string& from = "") {
  const std::size_t start = header.find(from);
  if (start == std::string::npos) return "";
  const std::size_t open = header.find("namespace " + name + " {\n", start);
  if (open == std::string::npos) return "";
  const std::size_t close = header.find("}  // namespace " + name + "\n", open);
  return header.substr(open, close - open);
}

// A raw rule names the values it stores into a slot the statement names: "SLOT.KEYWORD", for
// the keyword before the action, through rules it reaches from rules it names.
const char* kTipGrammar = R"G(
statement VBOX slots 30
  required
  2  X  variable
  options
  -  TIP  <tip>
  slot 20 TIP.STATISTICS
  slot 21 TIPLABEL.KINDS
  22 TIPLABEL  <labels>
statement HEATMAP slots 30
  required
  2  X  variable
  options
  -  TIP  <roles>
  slot 20 TIP.ROLES
rule <tip> ::= "NONE" {SetFlag 70} | "(" <tip-item> <tip-items> ")"
rule <tip-items> ::= <tip-item> <tip-items> | empty
rule <tip-item> ::= "CATEGORY" {AppendEnum 20 1} | "N" {AppendEnum 20 2} | "MEAN" {AppendEnum 20 8} | "SPARE" {AppendEnum 25 4}
rule <labels> ::= "(" <label> ")"
rule <label> ::= {AppendValue 22 5} QS {AppendEnum 21 1 QUOTED} | {AppendValue 22 5} NAMEX {AppendEnum 21 2}
rule <roles> ::= "(" <role> ")"
rule <role> ::= "X" {AppendEnum 20 1} | "COLORRESPONSE" {AppendEnum 20 3}
)G";

TEST(GrammarCompiler, RawRuleValuesAreNamedInTheStatementsThatReachThem) {
  const std::string header = option_names(kTipGrammar);
  const std::string box = scope_of(header, "code", "namespace vbox {");
  const std::string heat = scope_of(header, "code", "namespace heatmap {");
  struct Case {
    const std::string* scope;
    const char* line;
    bool present;
  };
  const Case cases[] = {
      // Reached through <tip> and <tip-items>: the codes of TIP.STATISTICS.
      {&box, "inline constexpr int tip_statistics_category = 1;", true},
      {&box, "inline constexpr int tip_statistics_n = 2;", true},
      {&box, "inline constexpr int tip_statistics_mean = 8;", true},
      // A token class names nothing; the action names its value itself.
      {&box, "inline constexpr int tiplabel_kinds_quoted = 1;", true},
      {&box, "tiplabel_kinds_namex", false},
      // Slot 25 has no name in the statement.
      {&box, "spare", false},
      // HEATMAP reaches only <roles>: slot 20 is TIP.ROLES there, and no box statistic.
      {&heat, "inline constexpr int tip_roles_x = 1;", true},
      {&heat, "inline constexpr int tip_roles_colorresponse = 3;", true},
      {&heat, "category", false},
      {&box, "colorresponse", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.scope->find(c.line) != std::string::npos, c.present) << c.line << "\n" << *c.scope;
  // The kind 2 of a label given as a name has no name at all.
  EXPECT_EQ(box.find("tiplabel_kinds", box.find("tiplabel_kinds_quoted") + 1), std::string::npos) << box;
  // The same names in the statement's `names` struct, for code shared by the procedures.
  EXPECT_NE(header.find("  struct code {\n    static constexpr int tip_statistics_category = 1;\n"),
            std::string::npos)
      << header;
}

// "-" names nothing by itself; {SetEnum SLOT VALUE NAME} gives the value a name where no
// keyword does. Only the two enum actions take a name.
TEST(GrammarCompiler, AValueAfterPunctuationIsNamedByItsAction) {
  const std::string header = option_names(R"G(
statement AXIS slots 60 direct
  options
  -  RANGES  <ranges>
  slot 58 RANGE.LOW.FORM
  slot 59 RANGE.HIGH.FORM
rule <ranges> ::= "(" <range> ")"
rule <range> ::= {SetEnum 58 0} {SetEnum 59 0} <low> "-" <high> {ModuleCallback43}
rule <low> ::= {SetValue 45 1} <numeric> | "-" {SetEnum 58 1 NEGATIVE} {SetValue 45 1} <numeric> | "MIN" {SetEnum 58 2}
rule <high> ::= {SetValue 46 1} <numeric> | "-" {SetEnum 59 1} {SetValue 46 1} <numeric> | "MAX" {SetEnum 59 2}
)G");
  const std::string code = scope_of(header, "code");
  for (const char* line :
       {"inline constexpr int range_low_form_negative = 1;", "inline constexpr int range_low_form_min = 2;",
        "inline constexpr int range_high_form_max = 2;"})
    EXPECT_NE(code.find(line), std::string::npos) << line << "\n" << header;
  // The high side's "-" has no name, and the 0 that opens each range follows no keyword.
  EXPECT_EQ(code.find("= 1;", code.find("range_high")), std::string::npos) << header;
  EXPECT_EQ(code.find("= 0;"), std::string::npos) << header;
  try {
    grammarc::parse_grammar_source("rule <statement> ::= \"A\" {SetValue 4 1 TOTAL} NAMEX\n", "test.grammar");
    FAIL();
  } catch (const grammarc::GrammarError& error) {
    EXPECT_EQ(std::string(error.what()),
              "test.grammar:1: only SetEnum and AppendEnum name their value (\"TOTAL\")");
  }
}

// A name that two values of one slot take is written once per value, "_<number>" after it,
// whether both come from raw rules or one from a keyword-value form.
TEST(GrammarCompiler, ARawRuleNameWithTwoNumbersKeepsBoth) {
  const std::string header = option_names(R"G(
statement SERIES slots 20
  required
  2  X  variable
  options
  5  MODE  code FAST 2, SLOW 4
  -  SPEED  <speed>
  slot 5 MODE
rule <speed> ::= "FAST" {SetEnum 5 3} | "SLOW" {SetEnum 5 4}
)G");
  const std::string code = scope_of(header, "code");
  for (const char* line : {"inline constexpr int mode_fast_2 = 2;", "inline constexpr int mode_fast_3 = 3;",
                           "inline constexpr int mode_slow = 4;"})
    EXPECT_NE(code.find(line), std::string::npos) << line << "\n" << header;
  EXPECT_EQ(code.find("mode_fast ="), std::string::npos) << header;
}

// range LO [to HI] names its bounds "option_low" and "option_high", in the statement's
// scope `range`, in its `names` struct and, where all agree, in the family's.
TEST(GrammarCompiler, RangeBoundsAreNamed) {
  const std::string header = option_names(R"G(
family plot slots 30
statement HISTOGRAM slots 30
  positional 2 variable
  options
  12 NBINS  integer range 2 to 10000
  13 SCALE  number range 0
  14 BARWIDTH  size unit 15 range 0 to 1
statement DENSITY slots 30
  positional 2 variable
  options
  12 NBINS  integer range 1 to 50
  13 SCALE  number range 0
)G");
  const std::string histogram = scope_of(header, "range", "namespace histogram {");
  for (const char* line : {"inline constexpr int nbins_low = 2;", "inline constexpr int nbins_high = 10000;",
                           "inline constexpr int scale_low = 0;", "inline constexpr int barwidth_low = 0;",
                           "inline constexpr int barwidth_high = 1;"})
    EXPECT_NE(histogram.find(line), std::string::npos) << line << "\n" << header;
  EXPECT_EQ(histogram.find("scale_high"), std::string::npos) << header;
  // The family keeps what means one number in both: SCALE's low bound, not NBINS='s.
  const std::string family = scope_of(header, "range", "namespace plot {");
  EXPECT_NE(family.find("inline constexpr int scale_low = 0;"), std::string::npos) << header;
  EXPECT_EQ(family.find("nbins"), std::string::npos) << header;
  EXPECT_NE(header.find("  struct range {\n    static constexpr int nbins_low = 2;\n"), std::string::npos)
      << header;
}

// Names are for the header only: the tables of a source are the same with and without them.
TEST(GrammarCompiler, NamingValuesLeavesTheTablesAsTheyAre) {
  std::string unnamed = kTipGrammar;
  const std::string quoted = " QUOTED}";
  unnamed.replace(unnamed.find(quoted), quoted.size(), "}");
  ASSERT_NE(unnamed, kTipGrammar);
  EXPECT_EQ(grammarc::emit_cpp(compile_text(kTipGrammar), "t"),
            grammarc::emit_cpp(compile_text(unnamed), "t"));
  EXPECT_NE(option_names(kTipGrammar), option_names(unnamed));
}

// Each option with keyword values gets its list in the scope `keyword` of `names`: its slot,
// its count and a call per value, code and keyword as the source writes it (capitals inside
// mark its words); the first spelling of a value stands for it, an option with two slots has
// a list per slot, and a raw rule's values join the list of the slot they store into (a value
// named by its action is no keyword). A family lists every value of its members, but none of
// an option whose members store one code after two keywords.
const char* kKeywordGrammar = R"G(
family plot slots 30
statement SCATTER slots 30
  positional 2 variable
  options
  12 POSITION  code TOP 1, TopLeft 2, BOTTOM/BOT 3
  14 OFFSETS  code ALL 1, NONE 2
  15 OFFSETS  codelist XMin 1, YMAX 4
  -  TIP  <tip>
  slot 20 TIP.STATISTICS
statement SERIES slots 30
  positional 2 variable
  options
  12 POSITION  code TOP 1, BOTTOM 3, CENTER 5
  16 SHAPE  code OPEN 1
statement BAND slots 30
  positional 2 variable
  options
  12 POSITION  code LEFT 1
  16 SHAPE  code OPEN 1, FILLED 3
statement NOTE slots 5 direct
  options
  1 SIZE  number
rule <tip> ::= "(" <tip-item> ")"
rule <tip-item> ::= "MEAN" {AppendEnum 20 8} | "NoClip" {AppendEnum 20 9} | "-" {AppendEnum 20 1 NEGATIVE}
)G";

// The struct of one option's keyword list as the header writes it.
std::string keyword_struct(const std::string& name, const std::string& slot_and_count,
                           const std::string& visits) {
  return "    struct " + name + " {\n      static constexpr int " + slot_and_count +
         ";\n      static constexpr void each(auto visit) {" + visits + " }\n    };\n";
}

TEST(GrammarCompiler, KeywordListsNameEachOptionsValues) {
  const std::string header = option_names(kKeywordGrammar);
  const auto part = [&](const std::string& from, const std::string& to) {
    const std::size_t start = header.find(from);
    return header.substr(start, header.find(to, start) - start);
  };
  const std::string scatter = part("namespace scatter {", "}  // namespace scatter");
  const std::string family = part("namespace plot {", "}  // namespace plot");
  struct Case {
    const std::string* scope;
    std::string text;
    bool present;
  };
  const Case cases[] = {
      {&scatter,
       keyword_struct("position", "slot = 12, count = 3",
                      R"( visit(1, "TOP"); visit(2, "TopLeft"); visit(3, "BOTTOM");)"),
       true},
      {&scatter,
       keyword_struct("offsets_14", "slot = 14, count = 2", R"( visit(1, "ALL"); visit(2, "NONE");)"), true},
      {&scatter,
       keyword_struct("offsets_15", "slot = 15, count = 2", R"( visit(1, "XMin"); visit(4, "YMAX");)"), true},
      {&scatter,
       keyword_struct("tip_statistics", "slot = 20, count = 2", R"( visit(8, "MEAN"); visit(9, "NoClip");)"),
       true},
      {&scatter, "\"BOT\"", false},
      {&scatter, "NEGATIVE", false},
      // The code names stay lower case, whatever the keyword's capitals.
      {&scatter, "static constexpr int position_topleft = 2;", true},
      {&scatter, "static constexpr int tip_statistics_noclip = 9;", true},
      // BAND stores code 1 after LEFT where SCATTER and SERIES store it after TOP.
      {&family, "struct position", false},
      {&family, keyword_struct("shape", "slot = 16, count = 2", R"( visit(1, "OPEN"); visit(3, "FILLED");)"),
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.scope->find(c.text) != std::string::npos, c.present) << c.text << "\n" << *c.scope;
  // A statement without keyword values has its scope, empty.
  EXPECT_NE(header.find("  struct keyword {\n  };\n"), std::string::npos) << header;
}

// A keyword written with capitals inside is the keyword in capitals to the parser: the tables
// are those of the source written in capitals throughout, and the dictionary lists it so.
TEST(GrammarCompiler, AKeywordsCapitalsLeaveTheTablesAsTheyAre) {
  std::string capitals = kKeywordGrammar;
  for (const char* marked : {"TopLeft", "XMin", "NoClip"}) {
    const std::string word = marked;
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    capitals.replace(capitals.find(word), word.size(), upper);
  }
  const CompiledGrammar marked = compile_text(kKeywordGrammar), plain = compile_text(capitals);
  EXPECT_EQ(grammarc::emit_cpp(marked, "t"), grammarc::emit_cpp(plain, "t"));
  EXPECT_EQ(grammarc::emit_dictionary(marked), grammarc::emit_dictionary(plain));
  EXPECT_GT(code_of(marked, "TOPLEFT"), 0);
  EXPECT_EQ(std::count(marked.terminal_names.begin(), marked.terminal_names.end(), "TopLeft"), 0);
}

// One keyword is written one way throughout a source, so that it has one set of words; a
// value begins with a capital.
TEST(GrammarCompiler, AKeywordValueIsWrittenOneWay) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"statement A slots 9 direct\n  options\n  1 POS  code TopLeft 1\n  2 PLACE  code TOPLEFT 1\n",
       "test.grammar:4: keyword value \"TOPLEFT\" is written \"TopLeft\" on line 3"},
      {"statement A slots 9 direct\n  options\n  1 POS  code TopLeft 1\n"
       "rule <statement> ::= \"B\" \"TOPLEFT\" {SetEnum 1 1}\n",
       "test.grammar:4: keyword value \"TOPLEFT\" is written \"TopLeft\" on line 3"},
      {"statement A slots 9 direct\n  options\n  1 POS  code topLeft 1\n",
       "test.grammar:1: bad keyword value \"topLeft\" for A POS"},
  };
  for (const auto& c : cases) {
    try {
      compile_text(c.source);
      ADD_FAILURE() << c.source;
    } catch (const grammarc::GrammarError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

TEST(GrammarCompiler, SourceErrorsNameTheLine) {
  try {
    compile_text("statement PLOT slots 3\n  options\n  1 SIZE gizmo\n");
    FAIL();
  } catch (const grammarc::GrammarError& error) {
    EXPECT_NE(std::string(error.what()).find("test.grammar:1"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("gizmo"), std::string::npos) << error.what();
  }
  EXPECT_THROW(compile_text("  1 SIZE number\n"), grammarc::GrammarError);
  EXPECT_THROW(compile_text("rule <statement> ::= <missing>\n"), grammarc::GrammarError);
}

// Required options come in any order, one rule per set of them still to come: a required part
// of ten compiles; an eleventh is refused on its own line rather than growing the grammar to
// millions of rules (a source that lost its "options" line put nineteen there).
TEST(GrammarCompiler, ARequiredPartHoldsAtMostTenOptions) {
  const auto plot = [](int options) {
    std::string text = "statement PLOT slots 30\n  required\n";
    for (int i = 1; i <= options; ++i)
      text += "  " + std::to_string(i) + " OPT" + std::to_string(i) + " variable\n";
    return text;
  };
  EXPECT_NO_THROW(compile_text(plot(10)));
  try {
    compile_text(plot(11));
    FAIL();
  } catch (const grammarc::GrammarError& error) {
    EXPECT_EQ(std::string(error.what()),
              "test.grammar:13: a required part holds at most 10 options, which may come in any order");
  }
}

}  // namespace
