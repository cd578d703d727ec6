/*
 * Feeds small procedure steps to the statement parser of the testplot grammar and checks what
 * comes out: the list of statement nodes with their option slots and flag bytes, or the
 * diagnostics the host collected. Most tests share a fixture that joins one host, which knows a
 * single data set, to one parser and one control block; a parse fills the control block, and the
 * tests read the nodes through it. Error texts run as a parameterised suite that checks kind,
 * line, column and wording. The last tests work on the grammar tables themselves, with damaged
 * copies, sizes derived from the layout, and the template's fixed values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "statement_parser.h"
#include "testplot_grammar.h"
#include "testplot_slots.h"

namespace {

using vu::parser::BasicParserHost;
using vu::parser::Diagnostic;
using vu::parser::StatementParser;

using namespace testplot;

// Host, parser and control block of one test, with helpers that turn a slot's raw pointer and
// count into values that can be compared. The casts in these helpers are unchecked, so a slot must
// be read with the helper that matches what its option stores.
class ParserTest : public testing::Test {
 protected:
  ParserTest() : parser(*vu_grammar_descriptor_testplot(), vu_grammar_sizes_testplot(), host) {
    // Variables are numbered from 1 in this order, and the tests rely on the numbers: Name 1, Sex
    // 2, Age 3, Height 4, Weight 5, x1 to x3 6 to 8, Label 9. The bool is true for a numeric
    // variable. Inserting a variable anywhere but at the end shifts the expected numbers.
    host.add_data_set({"WORK.CLASS",
                       {{"Name", false},
                        {"Sex", false},
                        {"Age", true},
                        {"Height", true},
                        {"Weight", true},
                        {"x1", true},
                        {"x2", true},
                        {"x3", true},
                        {"Label", true}}});
    // A step without DATA= gets this data set, so most texts below can leave the option out.
    host.default_name = "CLASS";
  }

  // Starts from a zeroed control block, which also wipes any callback or trace byte. Tests that
  // need those fill in the block themselves and call parser.parse directly. The host's diagnostics
  // are not cleared here.
  bool parse(const std::string& text) {
    control = ParseControlBlock{};
    return parser.parse(text, control);
  }
  // The first statement after the procedure statement.
  StatementNode* plot() { return control.procedure_statement ? control.procedure_statement->next : nullptr; }
  static std::string keyword(const StatementNode* node) {
    // The search for the end stops at the size of the field, so a keyword that fills it without a
    // closing zero is still read within bounds.
    return std::string(node->keyword, strnlen(node->keyword, sizeof node->keyword));
  }
  // The length comes from the slot's count; no closing zero is looked for.
  static std::string text(const OptionSlot& slot) {
    return std::string(static_cast<const char*>(slot.pointer_word),
                       static_cast<std::size_t>(slot_count(slot)));
  }
  // For slots whose pointer leads to an array of doubles, such as value lists; a single number is
  // read with slot_number instead.
  static std::vector<double> numbers(const OptionSlot& slot) {
    auto* data = static_cast<const double*>(slot.pointer_word);
    return std::vector<double>(data, data + slot_count(slot));
  }
  // Gives the variable numbers, counted from 1 in data set order, not the names.
  static std::vector<std::int32_t> variables(const OptionSlot& slot) {
    auto* data = static_cast<const std::int32_t*>(slot.pointer_word);
    return std::vector<std::int32_t>(data, data + slot_count(slot));
  }
  // Streamed into the assertions so that a text refused by surprise shows the parser's reasons in
  // the test output.
  std::string messages() const {
    std::string out;
    for (const auto& d : host.diagnostics) out += d.text() + "\n";
    return out;
  }

  // Must stay declared before the parser: members are built in declaration order, and the parser
  // is constructed with this host.
  BasicParserHost host;
  StatementParser parser;
  ParseControlBlock control{};
};

// One step that uses each way a value can be stored: text, number, name, data set, variable list,
// string list, number list and flag.
TEST_F(ParserTest, FullStepBuildsEveryRecordForm) {
  ASSERT_TRUE(parse(R"(proc testplot data=class des='My plot' uniform=scale pctndec=3 pad=(left=5px) noborder;
    by descending sex notsorted;
    plot x=age y=height / markersize=5 transparency=0.25 position=north name=p1 legendlabel='It''s'
         colors=(red 'light blue') patterns=(solid 3 dash) sides=(right left) group=sex
         tips=(age--weight) ticks=(1 to 5 by 2, 10) lineattrs=thin(color=red thickness=2px)
         noclip label='abc';
    run;)"))
      << messages();
  StatementNode* proc = control.procedure_statement;
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(keyword(proc), "TESTPLOT");
  const OptionSlot* p = proc->options;
  EXPECT_EQ(p[kData].kind, SlotDataSet);
  EXPECT_EQ(host.data_set_of(p[kData])->name, "WORK.CLASS");
  // The parser hands out the very pointer held in the slot, not a second handle to the same data
  // set.
  EXPECT_EQ(parser.input_data_set(), slot_value_pointer(p[kData]));
  EXPECT_EQ(p[kUniform].kind, SlotNumber);
  // A keyword value is stored as a number; SCALE is 2 here.
  EXPECT_EQ(slot_number(p[kUniform]), 2.0);
  EXPECT_EQ(p[kDescription].kind, SlotText);
  EXPECT_EQ(text(p[kDescription]), "My plot");
  EXPECT_EQ(slot_number(p[kPctndec]), 3.0);
  // PAD=(LEFT=5px) fills the slots of LEFT and of its unit, while the slots of PAD itself stay
  // absent, so a reader must look at the side as well.
  EXPECT_EQ(p[kPad].kind, SlotAbsent);
  EXPECT_EQ(p[kPadUnit].kind, SlotAbsent);
  EXPECT_EQ(slot_number(p[kPadLeft]), 5.0);
  EXPECT_EQ(slot_number(p[kPadLeftUnit]), 1.0);  // PX
  // Flags count from the high bit of a byte: flag 6 is 0x80 >> 6 = 0x02, and flag 7 is 0x01. That
  // is why the byte checked next is 0x03.
  EXPECT_TRUE(statement_flag(proc->flags.bytes, 6));
  EXPECT_EQ(proc->flags.bytes[0], 0x02 | 0x01);  // NOBORDER, and bit 7 from the BY statement
  EXPECT_FALSE(statement_flag(proc->flags.bytes, 56));
  ASSERT_EQ(parser.by_variables().size(), 1u);
  // SEX is the second variable of the data set. DESCENDING belongs to the one variable, NOTSORTED
  // to the whole BY statement.
  EXPECT_EQ(parser.by_variables()[0].number, 2);
  EXPECT_TRUE(parser.by_variables()[0].descending);
  EXPECT_TRUE(parser.by_notsorted());

  StatementNode* node = plot();
  ASSERT_NE(node, nullptr);
  // The BY statement adds no node: its result sits in the parser and in the flag of the procedure
  // statement, so PLOT follows directly and ends the list.
  EXPECT_EQ(node->next, nullptr);
  EXPECT_EQ(keyword(node), "PLOT");
  const OptionSlot* s = node->options;
  EXPECT_EQ(variables(s[kX]), std::vector<std::int32_t>{3});
  // A variable list has a kind of its own, so a reader can tell variable number 3 from the plain
  // number 3.
  EXPECT_NE(s[kX].kind, SlotAbsent);
  EXPECT_NE(s[kX].kind, SlotNumber);
  EXPECT_EQ(variables(s[kY]), std::vector<std::int32_t>{4});
  EXPECT_EQ(slot_number(s[kMarkerSize]), 5.0);
  EXPECT_EQ(slot_number(s[kTransparency]), 0.25);
  EXPECT_EQ(slot_number(s[kPosition]), 1.0);  // NORTH is the "$" twin of TOP
  EXPECT_EQ(s[kName].kind, SlotText);
  EXPECT_EQ(text(s[kName]), "p1");
  // The doubled quote inside the string comes out as one.
  EXPECT_EQ(text(s[kLegendLabel]), "It's");
  ASSERT_EQ(BasicParserHost::list_count(s[kColors]), 2);
  EXPECT_EQ(BasicParserHost::list_item(s[kColors], 0), "red");
  // A quoted item keeps its blank and counts as one item of the list.
  EXPECT_EQ(BasicParserHost::list_item(s[kColors], 1), "light blue");
  // Names and plain numbers may be mixed: SOLID becomes 1, the 3 is kept as written, and DASH
  // becomes 20.
  EXPECT_EQ(numbers(s[kPatterns]), (std::vector<double>{1, 3, 20}));
  // The list keeps the order written, RIGHT (2) before LEFT (1); it is not sorted.
  EXPECT_EQ(numbers(s[kSides]), (std::vector<double>{2, 1}));
  EXPECT_EQ(variables(s[kGroup]), std::vector<std::int32_t>{2});
  // The double dash takes variables by position in the data set: Age 3 to Weight 5 brings in
  // Height 4 between them.
  EXPECT_EQ(variables(s[kTips]), (std::vector<std::int32_t>{3, 4, 5}));
  EXPECT_EQ(s[kTicks].kind, SlotNumber);
  // The range is expanded during the parse: 1 to 5 by 2 gives 1, 3, 5, and the 10 after the comma
  // is added as it stands.
  EXPECT_EQ(numbers(s[kTicks]), (std::vector<double>{1, 3, 5, 10}));
  // The style name before the parentheses goes into the option's own slot, and the settings inside
  // go into slots of their own.
  EXPECT_EQ(s[kLineAttrs].kind, SlotName);
  EXPECT_EQ(text(s[kLineAttrs]), "thin");
  EXPECT_EQ(text(s[kLineColor]), "red");
  EXPECT_EQ(slot_number(s[kLineThickness]), 2.0);
  EXPECT_EQ(slot_number(s[kLineThicknessUnit]), 1.0);
  EXPECT_TRUE(statement_flag(node->flags.bytes, 3));
  EXPECT_TRUE(statement_flag(node->flags.bytes, 9));
  EXPECT_EQ(text(s[kLabelText]), "abc");
  EXPECT_EQ(s[kChar].kind, SlotAbsent);
}

// The word PROC may be left out, as in most texts below. With nothing but the keyword, the input
// slot alone is filled, from the host's default.
TEST_F(ParserTest, OnlyTheKeywordParsesThroughEmptyOptionLists) {
  ASSERT_TRUE(parse("testplot;")) << messages();
  ASSERT_NE(control.procedure_statement, nullptr);
  EXPECT_EQ(control.procedure_statement->next, nullptr);
  // The default data set fills the input slot.
  EXPECT_EQ(control.procedure_statement->options[kData].kind, SlotDataSet);
  for (int slot = 2; slot <= 8; ++slot)
    EXPECT_EQ(control.procedure_statement->options[slot].kind, SlotAbsent);
  // All 32 flag bytes must be zero; counting the zeros checks them in one go.
  EXPECT_EQ(
      std::count(control.procedure_statement->flags.bytes, control.procedure_statement->flags.bytes + 32, 0),
      32);
}

// Empty statements before, between and after the real ones leave no node, so PLOT is still the
// direct successor and the last of the list.
TEST_F(ParserTest, NullStatementsAreSkipped) {
  ASSERT_TRUE(parse(";; testplot; ; plot x=age y=height; ;")) << messages();
  ASSERT_NE(plot(), nullptr);
  EXPECT_EQ(plot()->next, nullptr);
}

// The later value replaces the earlier one also where the slot holds a list: GROUP ends as {3},
// not {2, 3}.
TEST_F(ParserTest, OptionGivenTwiceKeepsTheLast) {
  ASSERT_TRUE(
      parse("testplot; plot x=age y=height / markersize=3 position=top markersize=7 position=bottom "
            "group=sex group=age name=a name=b;"))
      << messages();
  const OptionSlot* s = plot()->options;
  EXPECT_EQ(slot_number(s[kMarkerSize]), 7.0);
  EXPECT_EQ(slot_number(s[kPosition]), 2.0);
  EXPECT_EQ(variables(s[kGroup]), std::vector<std::int32_t>{3});
  EXPECT_EQ(text(s[kName]), "b");
}

TEST_F(ParserTest, RequiredPartInEitherOrderAndVariableForms) {
  ASSERT_TRUE(
      parse("testplot; plot y=weight x=x1 / tips=(x1-x3) ; plot x=age y=height / tips=(x:);"
            " plot x=label y=age / tips=(_numeric_) group=label;"))
      << messages();
  StatementNode* first = plot();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(variables(first->options[kX]), std::vector<std::int32_t>{6});
  EXPECT_EQ(variables(first->options[kY]), std::vector<std::int32_t>{5});
  // Three ways to name several variables: X1-X3 runs over the number at the end of the name, X: in
  // the second statement takes the names that begin with X, and _NUMERIC_ in the third takes the
  // numeric ones in data set order, leaving out Name and Sex.
  EXPECT_EQ(variables(first->options[kTips]), (std::vector<std::int32_t>{6, 7, 8}));
  StatementNode* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(variables(second->options[kTips]), (std::vector<std::int32_t>{6, 7, 8}));
  StatementNode* third = second->next;
  ASSERT_NE(third, nullptr);
  // LABEL is a keyword of the grammar, yet names a variable where no keyword fits.
  EXPECT_EQ(variables(third->options[kX]), std::vector<std::int32_t>{9});
  EXPECT_EQ(variables(third->options[kGroup]), std::vector<std::int32_t>{9});
  EXPECT_EQ(variables(third->options[kTips]), (std::vector<std::int32_t>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ParserTest, DataSetOptionsAndDateConstants) {
  ASSERT_TRUE(
      parse("testplot data=work.class(where=(age>12 and name ne ')'));"
            " plot x=age y=height / ticks=('01JAN1960'd '02jan60'd '31DEC1959'd) transparency='00:00:01't;"))
      << messages();
  ASSERT_EQ(host.opened_options.size(), 1u);
  // The host receives the options as text without the outer parentheses. The quoted ')' must not
  // end them early, or the condition would be cut short.
  EXPECT_EQ(host.opened_options[0], "where=(age>12 and name ne ')')");
  // Day 0 is 1 January 1960, the day before is -1, and the two-digit year 60 is read as 1960.
  EXPECT_EQ(numbers(plot()->options[kTicks]), (std::vector<double>{0, 1, -1}));
  // A time constant is an ordinary number of seconds, accepted wherever a number fits and within
  // range.
  EXPECT_EQ(slot_number(plot()->options[kTransparency]), 1.0);
}

// Dates count days from 1 January 1960, times and datetimes seconds. The values follow the
// calendar: years and months of unequal lengths, a day the month lacks held at its last day
// (and the next value back on the day the list started from), a time of day kept across days
// and months, the parts of a month starting on the 1st, 11th and 21st (TENDAY) or the 1st and
// 16th (SEMIMONTH). The expected day numbers were counted with a calendar library.
TEST_F(ParserTest, ValueListsStepByCalendarAndClockIntervals) {
  struct Case {
    const char* values;
    std::vector<double> expected;
  };
  // Traced for TENDAY from 30 January (15005), the tenth day of its part: the tenth day of the
  // next part is 10 February (15016), then 20 February (15026), then 28 February (15034) because
  // there is no 30th, then 10 March (15044), which is the end and still included. An end between
  // two steps is not added: 09:00 to 11:30 by hour stops at 11:00 (39600). In the last case the 9
  // after BY DAY is a value of its own, not a multiple of the interval.
  const Case cases[] = {
      {"'01JAN2001'd to '01JAN2004'd by year", {14976, 15341, 15706, 16071}},
      {"'31JAN2001'd to '01JUN2001'd by MONTH", {15006, 15034, 15065, 15095, 15126}},
      {"'15NOV2000'd to '01JUN2001'd by quarter", {14929, 15021, 15110}},
      {"'29FEB2000'd to '01MAR2002'd by year", {14669, 15034, 15399}},
      {"'01JAN2001'd to '20JAN2001'd by week", {14976, 14983, 14990}},
      {"'30JAN2001'd to '10MAR2001'd by tenday", {15005, 15016, 15026, 15034, 15044}},
      {"'20JAN2001'd to '20MAR2001'd by semimonth", {14995, 15011, 15026, 15039, 15054}},
      {"'31JAN2001'd to '31JAN2001'd by semiyear", {15006}},
      {"'09:00't to '11:30't by hour", {32400, 36000, 39600}},
      {"'10:59:58't to '11:00:01't by second", {39598, 39599, 39600, 39601}},
      {"'10:00't to '10:03't by minute", {36000, 36060, 36120, 36180}},
      {"'31JAN2001:06:00'dt to '31MAR2001:06:00'dt by month", {1296540000, 1298959200, 1301637600}},
      {"'01JAN2001:23:00'dt to '03JAN2001:00:00'dt by day", {1294009200, 1294095600}},
      {"'01JAN2001:23:00'dt to '02JAN2001:01:00'dt by hour", {1294009200, 1294012800, 1294016400}},
      {"1 to 3, '01JAN2001'd to '03JAN2001'd by day 9", {1, 2, 3, 14976, 14977, 14978, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    ASSERT_TRUE(parse(std::string("testplot; plot x=age y=age / ticks=(") + c.values + ");")) << messages();
    EXPECT_EQ(numbers(plot()->options[kTicks]), c.expected);
  }
}

// One faulty text and the single diagnostic it must give.
struct ErrorCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* text;
  Diagnostic::Kind kind;
  // Both count from 1 and point at the start of the faulty token. In "testplot pctndec=-1;" the
  // minus sign is column 18; a text that just ends, such as "testplot", is reported one past its
  // last character, at column 9.
  int line, column;
  // A piece the message must contain, so the wording around it is free to change.
  const char* message_part;
  const char* expected_part;  // one of the expected items, or ""
};

// Takes the parameter through the interface class, because ParserTest already brings in
// testing::Test and a second copy of that base would be ambiguous.
class ParserErrors : public ParserTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ParserErrors, ReportsWhereAndWhat) {
  const auto& c = GetParam();
  EXPECT_FALSE(parse(c.text));
  EXPECT_NE(control.error_state, 0);
  // Exactly one: a fault must not set off further messages about the rest of its statement.
  ASSERT_EQ(host.diagnostics.size(), 1u) << messages();
  const Diagnostic& d = host.diagnostics[0];
  EXPECT_EQ(d.kind, c.kind);
  EXPECT_EQ(d.line, c.line) << d.text();
  EXPECT_EQ(d.column, c.column) << d.text();
  EXPECT_NE(d.message.find(c.message_part), std::string::npos) << d.text();
  if (*c.expected_part) {
    EXPECT_NE(std::find(d.expected.begin(), d.expected.end(), c.expected_part), d.expected.end()) << d.text();
  }
}

// Where many keywords fit, a word none of them is lists only the close ones (a few edits away,
// or begun by the word), at most four, or else the four closest; where few fit, all of them.
TEST_F(ParserTest, AnUnknownWordListsTheClosestNames) {
  struct Case {
    const char* text;
    std::string lead;
    std::vector<std::string> expected;  // empty: only their count is checked
    std::size_t count;
  };
  const Case cases[] = {
      // clang-format off
      {"testplot;\nplot x=age y=age / tick=(1 2);", "the closest option names are", {"\"TICKS\""}, 1},
      {"testplot;\nplot x=age y=age / legendlabl='a';", "the closest option names are", {"\"LEGENDLABEL\""}, 1},
      {"testplot;\nplot x=age y=age / bogus=1;", "the closest option names are", {}, 4},
      // LINEATTRS= takes two options: both are listed, as before.
      {"testplot;\nplot x=age y=age / lineattrs=(colr=red);", "expected", {"\"COLOR\"", "\"THICKNESS\""}, 2},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The fixture's parse resets just the control block, so the messages of the previous case are
    // dropped here before the count is checked.
    host.diagnostics.clear();
    EXPECT_FALSE(parse(c.text));
    ASSERT_EQ(host.diagnostics.size(), 1u) << messages();
    const Diagnostic& d = host.diagnostics[0];
    EXPECT_EQ(d.expected_lead, c.lead) << d.text();
    EXPECT_EQ(d.expected.size(), c.count) << d.text();
    // BOGUS is near no option, so which four are closest depends on the grammar's names; the
    // number alone is checked.
    if (!c.expected.empty()) {
      EXPECT_EQ(d.expected, c.expected) << d.text();
    }
    EXPECT_NE(d.text().find("; " + c.lead + " \""), std::string::npos) << d.text();
  }
}

// For the value lists the column tells which part is blamed: 37 is the first value, 53 the end
// value and 69 the interval word when both values are dates like '01JAN2001'd. An unclosed string
// is reported where it opens, not where the text runs out. IntervalTooMany asks for every second
// of 40 years, 14610 days or more than 1.2 thousand million values, and must be refused rather
// than built.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParserErrors,
    testing::Values(
        // An unknown option is named with its statement and the few closest names, not the
        // whole list; a word close to none still gets the closest few.
        ErrorCase{"UnknownOption", "testplot;\nplot x=age y=age / markersise=1;", Diagnostic::Kind::Syntax, 2,
                  20, "syntax error at \"markersise\": the PLOT statement has no option MARKERSISE",
                  "\"MARKERSIZE\""},
        ErrorCase{"OptionCloseToNone", "testplot;\nplot x=age y=age / bogus=1;", Diagnostic::Kind::Syntax, 2,
                  20, "syntax error at \"bogus\": the PLOT statement has no option BOGUS", ""},
        ErrorCase{"ValueAboveRange", "testplot; plot x=age y=age / markersize=101;",
                  Diagnostic::Kind::Semantic, 1, 41, "out of range: it must be from 1 to 100", ""},
        ErrorCase{"ValueBelowRange", "testplot pctndec=-1;", Diagnostic::Kind::Semantic, 1, 18,
                  "out of range", ""},
        ErrorCase{"IntegerOnly", "testplot pctndec=2.5;", Diagnostic::Kind::Syntax, 1, 18,
                  "syntax error at \"2.5\"", "an integer"},
        ErrorCase{"MissingRequiredPart", "testplot; plot;", Diagnostic::Kind::Syntax, 1, 15,
                  "syntax error at \";\"", "\"X\""},
        ErrorCase{"MissingSecondRequired", "testplot; plot x=age / noclip;", Diagnostic::Kind::Syntax, 1, 22,
                  "syntax error", "\"Y\""},
        ErrorCase{"UnterminatedString", "testplot des='abc;\nplot x=age y=age;", Diagnostic::Kind::Syntax, 1,
                  14, "is not closed", ""},
        ErrorCase{"NoSemicolonAtEnd", "testplot", Diagnostic::Kind::Syntax, 1, 9, "end of the text", ";"},
        ErrorCase{"UnknownVariable", "testplot; plot x=age y=nosuch;", Diagnostic::Kind::Semantic, 1, 24,
                  "variable nosuch not found", ""},
        ErrorCase{"CharacterWhereNumeric", "testplot; plot x=age y=name;", Diagnostic::Kind::Semantic, 1, 24,
                  "not numeric", ""},
        ErrorCase{"UnknownDataSet", "testplot data=nowhere;", Diagnostic::Kind::Semantic, 1, 15,
                  "data set nowhere cannot be opened", ""},
        ErrorCase{"BadDate", "testplot; plot x=age y=age / ticks=('30FEB2020'd);", Diagnostic::Kind::Syntax,
                  1, 37, "invalid date constant", ""},
        ErrorCase{"BadCharacter", "testplot; plot x=age y=age / markersize=#;", Diagnostic::Kind::Syntax, 1,
                  41, "unexpected character", ""},
        ErrorCase{"ValueListWrongStep", "testplot; plot x=age y=age / ticks=(5 to 1 by 1);",
                  Diagnostic::Kind::Semantic, 1, 37, "does not lead", ""},
        // A BY statement must name a variable, or the step would run as a BY run of nothing.
        ErrorCase{"ByWithoutVariable", "testplot;\n by ;", Diagnostic::Kind::Syntax, 2, 5,
                  "syntax error at \";\": a BY statement names at least one variable", ""},
        ErrorCase{"ByNotsortedAlone", "testplot; by notsorted;", Diagnostic::Kind::Syntax, 1, 23,
                  "a BY statement names at least one variable", ""},
        // Values stepped by an interval: each fault points at what is wrong.
        ErrorCase{
            "IntervalUnknown",
            "testplot; plot x=age y=age / ticks=('01JAN2001'd to '01JAN2002'd by fortnight);",
            Diagnostic::Kind::Semantic, 1, 69,
            "BY FORTNIGHT is not an interval; the intervals are SECOND, MINUTE, HOUR, DAY, TENDAY, WEEK, SEMIMONTH, MONTH, QUARTER, SEMIYEAR and YEAR",
            ""},
        ErrorCase{"IntervalFromAPlainNumber", "testplot; plot x=age y=age / ticks=(14976 to 15000 by day);",
                  Diagnostic::Kind::Semantic, 1, 37,
                  "BY DAY steps from a date, time or datetime constant, and 14976 is none", ""},
        ErrorCase{"IntervalToAnotherKind",
                  "testplot; plot x=age y=age / ticks=('01JAN2001'd to '10:00't by hour);",
                  Diagnostic::Kind::Semantic, 1, 53,
                  "BY HOUR steps from a date constant to another, and '10:00't is not a date constant", ""},
        ErrorCase{"HoursOfADate",
                  "testplot; plot x=age y=age / ticks=('01JAN2001'd to '02JAN2001'd by hour);",
                  Diagnostic::Kind::Semantic, 1, 69,
                  "BY HOUR steps times and datetimes; a date has no time of day", ""},
        ErrorCase{"DaysOfATime", "testplot; plot x=age y=age / ticks=('01:00't to '02:00't by Day);",
                  Diagnostic::Kind::Semantic, 1, 61, "BY DAY steps dates and datetimes; a time has no date",
                  ""},
        ErrorCase{"IntervalBackwards",
                  "testplot; plot x=age y=age / ticks=('01JAN2002'd to '01JAN2001'd by month);",
                  Diagnostic::Kind::Semantic, 1, 53,
                  "BY MONTH steps forward, and the list ends before it starts", ""},
        ErrorCase{
            "IntervalTooMany",
            "testplot; plot x=age y=age / ticks=('01JAN1960:00:00'dt to '01JAN2000:00:00'dt by second);",
            Diagnostic::Kind::Semantic, 1, 37, "the value list has too many values", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A library whose data sets cannot be opened: the host says why.
class ClosedLibraryHost : public BasicParserHost {
 public:
  // A null result means the data set was not opened, and the text left in why becomes the
  // diagnostic.
  void* open_data_set(std::string_view name, std::string_view, std::span<const std::int16_t>,
                      std::string* why) override {
    *why = "data set " + std::string(name) + " in the library folder /lib cannot be opened: no such file";
    return nullptr;
  }
  // Counts the requests, so the test can show that a failed DATA= does not fall back to the
  // default input.
  void* default_data_set(std::span<const std::int16_t>) override {
    ++default_asked;
    return nullptr;
  }
  int default_asked = 0;
};

// The open error is the one message: the input is not looked for elsewhere and the
// variables that the input would have held are not reported missing.
TEST(ParserDataSets, AnInputThatCannotBeOpenedGivesOneMessage) {
  ClosedLibraryHost host;
  StatementParser parser(*vu_grammar_descriptor_testplot(), vu_grammar_sizes_testplot(), host);
  ParseControlBlock control{};
  // The second statement names variables that cannot be looked up without an input; none of them
  // may add a message of its own.
  EXPECT_FALSE(parser.parse("testplot data=lib.nosuch;\nplot x=age y=height / tips=(name);", control));
  EXPECT_NE(control.error_state, 0);
  ASSERT_EQ(host.diagnostics.size(), 1u);
  EXPECT_EQ(
      host.diagnostics[0].text(),
      "line 1, column 15: data set lib.nosuch in the library folder /lib cannot be opened: no such file");
  EXPECT_EQ(host.default_asked, 0);
  EXPECT_EQ(parser.input_data_set(), nullptr);
}

TEST_F(ParserTest, OneRunReportsEveryErrorAndKeepsTheGoodStatements) {
  EXPECT_FALSE(
      parse("testplot;\nplot x=age / ;\nplot x=age y=height / markersize=2;\nplot x=age y=age / nope;\n"));
  ASSERT_EQ(host.diagnostics.size(), 2u) << messages();
  EXPECT_EQ(host.diagnostics[0].line, 2);
  EXPECT_EQ(host.diagnostics[1].line, 4);
  ASSERT_NE(plot(), nullptr);
  EXPECT_EQ(slot_number(plot()->options[kMarkerSize]), 2.0);
  EXPECT_EQ(plot()->next, nullptr);  // the failed statements left no node
}

// What each call of the callback saw, one entry per call in each vector. Tokens and records are
// copied so that they can be checked after the parse; the statements are kept as bare pointers, to
// be compared with the finished list.
struct CallbackLog {
  std::vector<std::string> tokens;
  std::vector<std::vector<std::int16_t>> records;
  std::vector<StatementNode*> statements;
};
// The callback makes no use of its two void pointers and finds the test's log and control block
// through these globals. Both must be set before a parse that uses record_callback.
CallbackLog* g_callback_log = nullptr;
ParseControlBlock* g_control = nullptr;

int record_callback(void*, TokenRecord* token, std::int16_t* action, void*) {
  g_callback_log->tokens.emplace_back(token->text, token->length);
  // An action record is a code, the number of its operands, then the operands: {42, 1, kChar} has
  // one operand, so 2 + 1 = 3 values are copied.
  g_callback_log->records.emplace_back(action, action + 2 + action[1]);
  g_callback_log->statements.push_back(g_control->current_statement);
  EXPECT_EQ(token->terminal, TokQS);
  // The first operand is the slot to fill. Writing to it here shows that a callback can change the
  // statement while it is still being built; the test finds the mark in the finished node.
  g_control->current_statement->options[action[2]].kind = SlotName;
  // Zero lets the parse go on.
  return 0;
}

TEST_F(ParserTest, OptionValueCallbackSeesTheTokenAndTheStatementBeingBuilt) {
  CallbackLog log;
  g_callback_log = &log;
  g_control = &control;
  // Set up by hand, since the fixture's parse would clear the callback again.
  control = ParseControlBlock{};
  control.option_value_callback = record_callback;
  ASSERT_TRUE(parser.parse("testplot; plot x=age y=age / char='03B1'x;", control)) << messages();
  ASSERT_EQ(log.tokens.size(), 1u);
  // The callback gets the constant as written, with its quotes and the x suffix, not decoded.
  EXPECT_EQ(log.tokens[0], "'03B1'x");
  EXPECT_EQ(log.records[0], (std::vector<std::int16_t>{42, 1, kChar}));
  // The statement seen during the call is the same node that later stands in the list, not a
  // temporary copy.
  EXPECT_EQ(log.statements[0], plot());
  EXPECT_EQ(plot()->options[kChar].kind, SlotName);
  g_callback_log = nullptr;
}

TEST_F(ParserTest, TracesFollowTheTraceBytes) {
  control = ParseControlBlock{};
  control.syntax_trace = 1;
  ASSERT_TRUE(parser.parse("testplot;", control));
  bool syntax = false, semantic = false;
  // Any kind other than Syntax is counted as semantic, so with just the syntax byte set a stray
  // line of another kind makes the test fail.
  for (const auto& [kind, line] : host.traces)
    (kind == vu::parser::TraceKind::Syntax ? syntax : semantic) = true;
  EXPECT_TRUE(syntax);
  EXPECT_FALSE(semantic);
}

// Damaged tables give an error, never a read outside a table.
TEST(ParserTables, DamagedTablesAreReportedNotRead) {
  const GrammarTables& real = vu_grammar_tables_testplot();
  const GrammarTableSizes& sizes = vu_grammar_sizes_testplot();
  // The tables are damaged in copies, as the real ones are shared with the other tests. The
  // vectors are declared outside the blocks below because the descriptor points into them while a
  // parser runs.
  std::vector<std::int16_t> bases(real.prediction_base, real.prediction_base + sizes.prediction_base);
  std::vector<std::uint16_t> productions(real.production_pool, real.production_pool + sizes.production_pool);
  for (auto& b : bases) b = 32000;  // every row beyond the table
  GrammarDescriptor descriptor = *vu_grammar_descriptor_testplot();
  descriptor.tables.prediction_base = bases.data();
  BasicParserHost host;
  {
    StatementParser parser(descriptor, sizes, host);
    ParseControlBlock control{};
    EXPECT_FALSE(parser.parse("testplot;", control));
    EXPECT_NE(control.error_state, 0);
    ASSERT_FALSE(host.diagnostics.empty());
    // With no prediction row in reach no token fits, so the damage shows as a syntax error; the
    // damaged production pool below is reported as an internal one.
    EXPECT_EQ(host.diagnostics[0].kind, Diagnostic::Kind::Syntax);
  }
  for (auto& count : productions) count = 0xFFF0;  // records claim to run past the pool
  // A fresh copy brings back the sound prediction bases, so that this part tests the production
  // pool alone.
  descriptor = *vu_grammar_descriptor_testplot();
  descriptor.tables.production_pool = productions.data();
  host.diagnostics.clear();
  {
    StatementParser parser(descriptor, sizes, host);
    ParseControlBlock control{};
    EXPECT_FALSE(parser.parse("testplot;", control));
    ASSERT_FALSE(host.diagnostics.empty());
    EXPECT_EQ(host.diagnostics[0].kind, Diagnostic::Kind::Internal);
  }
  descriptor = *vu_grammar_descriptor_testplot();
  // The format of this grammar is 1. With another number the parser counts the grammar as unusable
  // and the parse fails, though the tables themselves are intact.
  descriptor.format = 2;
  host.diagnostics.clear();
  StatementParser parser(descriptor, sizes, host);
  ParseControlBlock control{};
  EXPECT_FALSE(parser.parse("testplot;", control));
  EXPECT_FALSE(parser.grammar_usable());
}

// Works out each table's size from where the tables lie. Since tables start on 32-byte boundaries,
// the gap before the next one can count as part of a table, which is why two sizes are checked as
// lower bounds.
TEST(ParserTables, SizesFollowFromTheDescriptorAlone) {
  auto derived = vu::parser::table_sizes_from_layout(*vu_grammar_descriptor_testplot());
  ASSERT_TRUE(derived.has_value());
  const GrammarTableSizes& exact = vu_grammar_sizes_testplot();
  EXPECT_EQ(derived->production_index, exact.production_index);
  EXPECT_EQ(derived->production_lhs, exact.production_lhs);
  EXPECT_EQ(derived->prediction_table, exact.prediction_table);
  EXPECT_EQ(derived->prediction_base, exact.prediction_base);
  EXPECT_EQ(derived->action_opcodes, exact.action_opcodes);
  EXPECT_EQ(derived->terminal_codes, exact.terminal_codes);
  EXPECT_EQ(derived->insertion_costs, exact.insertion_costs);
  EXPECT_EQ(derived->repair_string_index, exact.repair_string_index);
  EXPECT_EQ(derived->repair_string_pool, exact.repair_string_pool);
  EXPECT_GE(derived->production_pool, exact.production_pool);  // padding may follow
  EXPECT_GE(derived->terminal_name_table, exact.terminal_name_table);
  BasicParserHost host;
  host.add_data_set({"WORK.CLASS", {{"Age", true}}});
  // This constructor is given no sizes, so the parse below shows that the descriptor alone is
  // enough to run on.
  StatementParser parser(*vu_grammar_descriptor_testplot(), host);
  ParseControlBlock control{};
  EXPECT_TRUE(parser.parse("testplot data=class; plot x=age y=age / markersize=4;", control));
  // Tables that are not one block are refused, not guessed at.
  GrammarDescriptor scattered = *vu_grammar_descriptor_testplot();
  // With two pointers exchanged the tables no longer lie in the expected order, and no size can be
  // read from the distances between them.
  std::swap(scattered.tables.production_pool, scattered.tables.repair_string_pool);
  EXPECT_FALSE(vu::parser::table_sizes_from_layout(scattered).has_value());
}

// The template carries the counts and constants of the grammar, while its table pointer and
// handles are still empty; the tables are reached through their own function.
TEST(ParserTables, DescriptorTemplateHoldsTheFixedValues) {
  const GrammarDescriptor& t = vu_grammar_template_testplot();
  EXPECT_EQ(t.format, 1);
  // Nonterminals are numbered on from the terminals, so this number must move whenever a terminal
  // is added.
  EXPECT_EQ(t.first_nonterminal, t.terminal_count + 1);
  EXPECT_EQ(t.cost_ceiling, 127);
  EXPECT_EQ(t.header_value, 63);
  EXPECT_EQ(t.token_class_count, 19);
  EXPECT_EQ(t.tables.production_pool, nullptr);
  EXPECT_EQ(t.registration_handle_1, 0u);
  EXPECT_EQ(t.parser_instance, 0u);
  EXPECT_EQ(t.prediction_entries, vu_grammar_sizes_testplot().prediction_table);
  EXPECT_EQ(t.repair_pool_entries, vu_grammar_sizes_testplot().repair_string_pool);
  // Every table starts on a 32-byte boundary.
  const GrammarTables& tables = vu_grammar_tables_testplot();
  const void* pointers[] = {tables.production_pool, tables.prediction_table, tables.terminal_name_table,
                            tables.repair_string_pool};
  for (const void* p : pointers) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 32, 0u);
}

}  // namespace
