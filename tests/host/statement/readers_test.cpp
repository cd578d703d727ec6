// The module's readers over records that the host parser built from the test grammar.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/services.h"
#include "tests/emulator/parser/testplot_slots.h"
#include "tests/host/statement/fixture.h"

namespace {

using namespace testplot;
using namespace vutest;

// Flags of tests/emulator/parser/testplot.grammar.
constexpr unsigned kNoBorderFlag = 6, kByGivenFlag = 7, kCycleAttrsFlag = 56, kNoClipFlag = 3, kLabelFlag = 9;

// Variables of CLASS by number.
constexpr std::int32_t kSex = 2, kAge = 3, kHeight = 4, kWeight = 5;

using ReadersTest = ParseSession;

// One program uses nearly every kind of option value, and each is then read back through the
// reader meant for its form. The parse must succeed first, because everything after it
// dereferences the records.
TEST_F(ReadersTest, EveryFormReadsBackAsWritten) {
  ASSERT_EQ(parse(R"(proc testplot data=class des='Heights' uniform=all pctndec=2 pad=4 noborder;
    by sex;
    plot x=age y=height / markersize=5 position=n name=p1 legendlabel='It''s'
         colors=(red 'light blue') patterns=(solid 3 dash) sides=(right left) group=sex
         tips=(age--weight) ticks=(1 to 5 by 2) lineattrs=thin noclip;
    plot x=height y=weight / colors=(green);
    run;)"),
            host::StepParse::Parsed)
      << log_text();
  const ParseControlBlock* pcb = control();
  const StatementNode* proc = host::procedure_statement(pcb);
  ASSERT_NE(proc, nullptr);
  EXPECT_TRUE(host::keyword_starts_with(*proc, "TESTPLOT"));
  EXPECT_NE(host::slot_read_data_set(host::statement_slot(*proc, kData)), nullptr);
  EXPECT_EQ(host::slot_read_code(host::statement_slot(*proc, kUniform)), 7);
  EXPECT_EQ(host::slot_read_text(host::statement_slot(*proc, kDescription)), "Heights");
  EXPECT_EQ(host::slot_read_number(host::statement_slot(*proc, kPctndec)), 2.0);
  EXPECT_EQ(host::slot_read_number(host::statement_slot(*proc, kPad)), 4.0);
  // A size without its unit leaves the unit slot absent.
  EXPECT_FALSE(host::slot_given(host::statement_slot(*proc, kPadUnit)));
  // The result is an optional, so an absent code can be told apart from a code of 0.
  EXPECT_FALSE(host::slot_read_code(host::statement_slot(*proc, kPadUnit)).has_value());
  EXPECT_TRUE(host::statement_flag_set(*proc, kNoBorderFlag));
  // The BY statement shows up as a flag on the procedure's own record.
  EXPECT_TRUE(host::statement_flag_set(*proc, kByGivenFlag));
  EXPECT_FALSE(host::statement_flag_set(*proc, kCycleAttrsFlag));

  std::vector<const StatementNode*> body;
  for (const StatementNode& node : host::body_statements(pcb)) body.push_back(&node);
  // The program has three statements after PROC, but BY is not part of the body walk, so only the
  // two PLOT records are counted. The pointers stay usable after the loop because the walk yields
  // references to the records themselves.
  ASSERT_EQ(body.size(), 2u);
  const StatementNode& plot = *body[0];
  EXPECT_TRUE(host::keyword_starts_with(plot, "PLOT"));
  EXPECT_EQ(host::slot_read_variable(host::statement_slot(plot, kX)), kAge);
  EXPECT_EQ(host::slot_read_variable(host::statement_slot(plot, kY)), kHeight);
  EXPECT_EQ(host::slot_read_number(host::statement_slot(plot, kMarkerSize)), 5.0);
  EXPECT_EQ(host::slot_read_code(host::statement_slot(plot, kPosition)), 1);  // N is a spelling of TOP
  EXPECT_EQ(host::slot_read_text(host::statement_slot(plot, kName)), "p1");
  // A doubled quote inside a quoted string stands for one quote character.
  EXPECT_EQ(host::slot_read_text(host::statement_slot(plot, kLegendLabel)), "It's");

  const OptionSlot& colors = host::statement_slot(plot, kColors);
  ASSERT_EQ(host::slot_text_list_count(colors), 2);
  EXPECT_EQ(host::slot_text_list_item(colors, 0), "red");
  EXPECT_EQ(host::slot_text_list_item(colors, 1), "light blue");
  // Items are numbered from 0, so with two items both 2 and -1 are out of range, and each reads as
  // absent.
  EXPECT_FALSE(host::slot_text_list_item(colors, 2).has_value());
  EXPECT_FALSE(host::slot_text_list_item(colors, -1).has_value());

  auto patterns = host::slot_read_numbers(host::statement_slot(plot, kPatterns));
  // Pattern names are stored as their codes next to plain numbers, in the order written: solid is
  // 1, 3 stays 3 and dash is 20.
  EXPECT_EQ(std::vector<double>(patterns.begin(), patterns.end()), (std::vector<double>{1, 3, 20}));
  auto sides = host::slot_read_numbers(host::statement_slot(plot, kSides));
  // The list keeps the written order, right (2) before left (1), and is not sorted by code.
  EXPECT_EQ(std::vector<double>(sides.begin(), sides.end()), (std::vector<double>{2, 1}));
  auto ticks = host::slot_read_numbers(host::statement_slot(plot, kTicks));
  // The range 1 to 5 by 2 is already expanded when it is read, and its end value is included.
  EXPECT_EQ(std::vector<double>(ticks.begin(), ticks.end()), (std::vector<double>{1, 3, 5}));
  // A value list is not a single number.
  EXPECT_FALSE(host::slot_read_number(host::statement_slot(plot, kTicks)).has_value());
  EXPECT_EQ(host::slot_read_variable(host::statement_slot(plot, kGroup)), kSex);
  auto tips = host::slot_read_variables(host::statement_slot(plot, kTips));
  // The double dash selects by position in the data set, from Age (3) through Weight (5), so
  // Height is included without being named.
  EXPECT_EQ(std::vector<std::int32_t>(tips.begin(), tips.end()),
            (std::vector<std::int32_t>{kAge, kHeight, kWeight}));
  EXPECT_EQ(host::slot_read_text(host::statement_slot(plot, kLineAttrs)), "thin");
  EXPECT_TRUE(host::statement_flag_set(plot, kNoClipFlag));
  EXPECT_FALSE(host::statement_flag_set(plot, kLabelFlag));

  // Absent options read as absent in every form.
  const OptionSlot& absent = host::statement_slot(plot, kTransparency);
  EXPECT_FALSE(host::slot_read_number(absent).has_value());
  EXPECT_FALSE(host::slot_read_text(absent).has_value());
  EXPECT_TRUE(host::slot_read_numbers(absent).empty());
  EXPECT_TRUE(host::slot_read_variables(absent).empty());
  // For lists, absent means a count of 0, so a caller can loop over the items without checking
  // first.
  EXPECT_EQ(host::slot_text_list_count(absent), 0);
  EXPECT_EQ(host::slot_read_collection(absent), nullptr);
  EXPECT_FALSE(host::slot_given(host::statement_slot(plot, kLabelText)));

  // A one-item text list goes through the list service like a longer one.
  const OptionSlot& one = host::statement_slot(*body[1], kColors);
  ASSERT_EQ(host::slot_text_list_count(one), 1);
  EXPECT_EQ(host::slot_text_list_item(one, 0), "green");

  // The BY list reached the input handle: CLASS has two Sex groups.
  DataSetHandle* input = host::slot_read_data_set(host::statement_slot(*proc, kData));
  // The limit of 10 ends the loop if the service never returns 0. A wrong count then fails the
  // check below instead of hanging the test.
  int groups = 0;
  while (host_view_next_group(input) != 0 && groups < 10) ++groups;
  EXPECT_EQ(groups, 2);

  // Records, lists and the parse's data set are the host's: nothing is left to the module.
  expect_clean(session_.end_step());
}

TEST_F(ReadersTest, BodyWithoutStatementsWalksNothing) {
  ASSERT_EQ(parse("testplot data=class;"), host::StepParse::Parsed) << log_text();
  // The procedure record exists even though the body is empty, so an empty body is distinct from a
  // parse that produced nothing.
  ASSERT_NE(host::procedure_statement(control()), nullptr);
  EXPECT_TRUE(host::body_statements(control()).empty());
  // Walks the range as well as asking empty(), because begin and end must also agree when there
  // are no records.
  int walked = 0;
  for (const StatementNode& node : host::body_statements(control())) {
    (void)node;
    ++walked;
  }
  EXPECT_EQ(walked, 0);
  expect_clean(session_.end_step());
}

// The two options are repeated in alternation, so the second value of each must replace its own
// first value and leave the other option alone. Position ends as bottom, code 2, and marker size
// as 9.
TEST_F(ReadersTest, OptionGivenTwiceKeepsTheLastValue) {
  ASSERT_EQ(parse("testplot data=class; plot x=age y=height / position=top markersize=3 position=bottom "
                  "markersize=9;"),
            host::StepParse::Parsed)
      << log_text();
  // Taking the first record is valid only because the parse succeeded with one PLOT statement; the
  // range must not be empty here.
  const StatementNode& plot = *host::body_statements(control()).begin();
  EXPECT_EQ(host::slot_read_code(host::statement_slot(plot, kPosition)), 2);
  EXPECT_EQ(host::slot_read_number(host::statement_slot(plot, kMarkerSize)), 9.0);
}

// The option-value callback runs while its statement is the control block's current one.
std::string g_callback_keyword;
// Stores a fixed text in the slot in place of the value from the program, so that the test can
// tell who filled the slot. Without a current statement it returns 0 and writes nothing, which
// leaves g_callback_keyword empty and fails the test.
int record_callback(void*, TokenRecord* token, std::int16_t* action, void*) {
  ParseControlBlock* pcb = host::step_parse_control();
  if (pcb == nullptr || pcb->current_statement == nullptr) return 0;
  // The length is bounded because a keyword that fills its array has no terminating zero.
  g_callback_keyword.assign(pcb->current_statement->keyword, strnlen(pcb->current_statement->keyword, 24));
  // The third element of the action gives the index of the slot that the option fills.
  OptionSlot& slot = pcb->current_statement->options[action[2]];
  slot.kind = SlotName;
  (void)token;
  // The slot keeps only this pointer, so the text must outlive the callback; a string literal
  // does, a local buffer would not.
  slot.pointer_word = const_cast<char*>("kept");
  // For a text, the count is its length without the terminating zero, here the 4 characters of
  // "kept".
  slot_set_count(slot, 4);
  return 0;
}

TEST_F(ReadersTest, OptionValueCallbackSeesItsStatement) {
  // The string is a global, so it is emptied first to keep an earlier value from satisfying the
  // check.
  g_callback_keyword.clear();
  ASSERT_EQ(parse("testplot data=class; plot x=age y=height / char='03B1'x;", &record_callback),
            host::StepParse::Parsed)
      << log_text();
  EXPECT_EQ(g_callback_keyword, "PLOT");
  const StatementNode& plot = *host::body_statements(control()).begin();
  // The program wrote '03B1'x, so reading "kept" proves that the value came from the callback.
  EXPECT_EQ(host::slot_read_text(host::statement_slot(plot, kChar)), "kept");
}

// Keyword tables: the longer keyword must come first, and matching is by prefix.
constexpr std::array<host::KeywordEntry, 5> kKeywords = {
    {{"XAXISTABLE", 1}, {"XAXIS", 2}, {"VBARPARM", 3}, {"VBAR", 4}, {"REG", 5}}};
// Checked while compiling, so a table in the wrong order stops the build. With XAXIS ahead of
// XAXISTABLE, a table statement would match XAXIS and give 2 instead of 1.
static_assert(host::keywords_longer_first(kKeywords));
constexpr std::array<host::KeywordEntry, 2> kShortFirst = {{{"XAXIS", 2}, {"XAXISTABLE", 1}}};
static_assert(!host::keywords_longer_first(kShortFirst));

// The node starts zeroed, so a short keyword is followed by zeros. A keyword as long as the array
// fills it without a terminator, and a longer one is cut.
StatementNode node_named(const char* keyword) {
  StatementNode node{};
  std::memcpy(node.keyword, keyword, std::min(std::strlen(keyword), sizeof node.keyword));
  return node;
}

TEST(KeywordTest, PrefixMatchesFindTheLongerKeywordFirst) {
  struct Case {
    const char* keyword;
    std::optional<int> value;
  };
  // The table entry must be a prefix of the statement's keyword, not the reverse. VBARBASIC does
  // not begin with VBARPARM but does begin with VBAR, so it gives 4, while XAXI is shorter than
  // both axis entries and gives nothing.
  const Case cases[] = {
      {"XAXISTABLE", 1}, {"XAXIS", 2},      {"VBARPARM", 3},        {"VBARBASIC", 4},         {"VBAR", 4},
      {"REG", 5},        {"REGRESSION", 5}, {"XAXI", std::nullopt}, {"SCATTER", std::nullopt}};
  for (const Case& c : cases) {
    StatementNode node = node_named(c.keyword);
    EXPECT_EQ(host::match_keyword(node, kKeywords), c.value) << c.keyword;
  }
  StatementNode node = node_named("VBAR");
  // An empty string is formally a prefix of everything, but the reader must refuse it.
  EXPECT_FALSE(host::keyword_starts_with(node, ""));
  EXPECT_FALSE(host::keyword_starts_with(node, "VBARPARM"));
}

// Flag n is in byte n / 8 under the mask 0x80 >> (n % 8). Flag 63 is therefore the lowest bit of
// byte 7, value 0x01, and flag 56 is the highest bit of that byte, which is clear here.
TEST(FlagTest, BitsAreMostSignificantFirst) {
  std::uint8_t flags[32] = {};
  flags[0] = 0x80;
  flags[7] = 0x01;
  EXPECT_TRUE(host::flag_set(flags, 0));
  EXPECT_FALSE(host::flag_set(flags, 1));
  EXPECT_TRUE(host::flag_set(flags, 63));
  EXPECT_FALSE(host::flag_set(flags, 56));
  // The 32 bytes hold flags 0 to 255, so 256 must give false without reading past the array.
  EXPECT_FALSE(host::flag_set(flags, 256));
  EXPECT_FALSE(host::flag_set(nullptr, 0));
}

}  // namespace
