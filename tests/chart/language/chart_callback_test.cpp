// The option-value callback over real parses: symbol character codes, inset pairs and
// axis ranges, with the emulated host's objects, pools and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chart/chart_option_callback.h"
#include "emulator/objects/classes.h"
#include "emulator/objects/objects.h"
#include "host/object_handles.h"
#include "host/stub.h"
#include "tests/chart/language/chart_parse.h"
#include "tests/support/grammar_cases.h"
#include "tests/support/host_session.h"
#include "tests/support/message_id.h"

using vutest::id;

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

class ChartCallback : public testing::Test {
 protected:
  ChartCallback() {
    emu::install_object_services(session.host());
    chart.control.option_value_callback = chart_store_option_value;
    host::g_context->step->parse_control_slot = &chart.control;
  }
  ~ChartCallback() override { host::g_context->step->parse_control_slot = nullptr; }

  std::vector<std::string> messages() { return vutest::message_ids(session.host()); }

  // Takes over the collection a slot holds, so that it is released with the test.
  template <typename Collection>
  static void take(const OptionSlot& slot, Collection& out) {
    ASSERT_EQ(slot.kind, SlotCollection);
    ASSERT_FALSE(
        out.adopt(static_cast<HostObject*>(slot_value_pointer(slot)), host::ReleaseStyle::plain).failed());
  }

  vutest::HostSession session;
  ChartParse chart;
};

TEST_F(ChartCallback, CharacterCodeIsStoredAsWrittenAndReleasedFromItsSlot) {
  ASSERT_TRUE(chart.parse("vuchart; symbolchar name=a char='03b1'x;")) << chart.diagnostics();
  OptionSlot& code = chart.statement()->options[2];
  ASSERT_EQ(code.kind, SlotName);
  EXPECT_EQ(ChartParse::text(code), "'03B1'X");  // the whole token, case converted
  EXPECT_EQ(chart.statement()->options[3].kind, SlotAbsent);
  EXPECT_TRUE(messages().empty());

  chart_release_character_code(code);
  EXPECT_EQ(code.pointer_word, nullptr);
  EXPECT_EQ(slot_count(code), 0);
  chart_release_character_code(code);  // a second release finds nothing to free
  vutest::expect_clean(session.end_step());
}

class ChartCallbackRejects : public ChartCallback, public testing::WithParamInterface<RefusedSymbolCode> {};

TEST_P(ChartCallbackRejects, CodeIsRefusedWithItsMessage) {
  const std::string message = GetParam().fault == SymbolCodeFault::form ? id(msg::chart::symbol_code_form)
                                                                        : id(msg::chart::symbol_code_digits);
  EXPECT_FALSE(chart.parse(std::string("vuchart; symbolchar name=a char=") + GetParam().value + ";"));
  EXPECT_EQ(chart.control.error_state, kChartCallbackErrorState);
  EXPECT_EQ(messages(), std::vector<std::string>{message});
  vutest::expect_clean(session.end_step());  // the work buffer is freed on every path
}

INSTANTIATE_TEST_SUITE_P(All, ChartCallbackRejects, testing::ValuesIn(kRefusedSymbolCodes));

TEST_F(ChartCallback, LaterCallbacksOfAFailedParseDoNothing) {
  EXPECT_FALSE(chart.parse("vuchart; symbolchar name=a char='03G1'x; inset ('a'='1'); xaxis ranges=(1-2);"));
  ASSERT_NE(chart.statement(1), nullptr);
  EXPECT_EQ(chart.statement(1)->options[4].kind, SlotAbsent);
  ASSERT_NE(chart.statement(2), nullptr);
  EXPECT_EQ(chart.statement(2)->options[47].kind, SlotAbsent);
  EXPECT_EQ(messages(), std::vector<std::string>{id(msg::chart::symbol_code_form)});
}

TEST_F(ChartCallback, InsetPairsMakeOneListOfLabelsAndValuesInOrder) {
  ASSERT_TRUE(chart.parse("vuchart; inset ('N'='19' 'Mean'='62.3' 'Std Dev'='5.1') / position=ne;"))
      << chart.diagnostics();
  host::List list;
  take(chart.statement()->options[4], list);
  std::int32_t count = 0;
  ASSERT_FALSE(list.count(count).failed());
  ASSERT_EQ(count, 6);
  std::vector<std::string> items;
  for (std::int32_t i = 1; i <= count; ++i) {
    host::Value value;
    bool found = false;
    ASSERT_FALSE(list.get(i, value, found).failed());
    ASSERT_TRUE(found);
    ASSERT_EQ(value.kind(), kArgAtom);
    items.emplace_back(host::atom_text(value.as_atom()));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"N", "19", "Mean", "62.3", "Std Dev", "5.1"}));
  EXPECT_EQ(slot_number(chart.statement()->options[2]), 2);  // options after the pairs still parse
}

struct RangeCase {
  const char* ranges;
  std::vector<std::pair<double, double>> pairs;
};

// The emulated associative array keys by text only, while a range is added as two doubles;
// the array's add is replaced by one that records each pair as the callback passes it.
class ChartRanges : public ChartCallback, public testing::WithParamInterface<RangeCase> {
 protected:
  ChartRanges() {
    emu::ObjectSystem& objects = emu::object_system();
    emu::ClassInfo* array = objects.find_class("collection", "associativearray");
    if (!array) {
      ADD_FAILURE() << "no associative array class";
      return;
    }
    objects.extend(*array).method(host::method::add, std::function<int32_t(emu::EmuObject&, emu::Call&)>(
                                                         [this](emu::EmuObject&, emu::Call& call) {
                                                           const ObjArg* low = call.positional(0);
                                                           const ObjArg* high = call.positional(1);
                                                           if (!low || !high || call.count != 2)
                                                             return emu::kStatusBadArgument;
                                                           added.emplace_back(*low, *high);
                                                           return 0;
                                                         }));
  }
  static double real(const ObjArg& record) {
    double value;
    std::memcpy(&value, &record.value, sizeof value);
    return value;
  }
  std::vector<std::pair<ObjArg, ObjArg>> added;
};

TEST_P(ChartRanges, EachRangeAddsItsLowAndHighBoundAsDoubles) {
  ASSERT_TRUE(chart.parse(std::string("vuchart; yaxis ranges=") + GetParam().ranges + ";"))
      << chart.diagnostics();
  host::Map map;
  take(chart.statement()->options[47], map);
  ASSERT_EQ(added.size(), GetParam().pairs.size());
  for (std::size_t i = 0; i < added.size(); ++i) {
    EXPECT_EQ(added[i].first.kind, kArgDouble);
    EXPECT_EQ(added[i].second.kind, kArgDouble);
    EXPECT_EQ(real(added[i].first), GetParam().pairs[i].first) << "range " << i;
    EXPECT_EQ(real(added[i].second), GetParam().pairs[i].second) << "range " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(All, ChartRanges,
                         testing::Values(RangeCase{"(min-10 20-max)", {{-kLargest, 10}, {20, kLargest}}},
                                         RangeCase{"(-5 - -1)", {{-5, -1}}},
                                         RangeCase{"(- 5 - - 1.5)",
                                                   {{-5, -1.5}}},  // minus signs as tokens of their own
                                         RangeCase{"(0-1 2-3 4-max)", {{0, 1}, {2, 3}, {4, kLargest}}}));

// The token's length field and its text may disagree; the stored copy never reaches past either.
class ChartCallbackDirect : public ChartCallback {
 protected:
  ChartCallbackDirect() {
    node.options = slots;
    chart.control.current_statement = &node;
  }
  OptionSlot& store(std::uint16_t length_field, const char* text) {
    TokenRecord token{};
    token.terminal = TokQS;
    token.length = length_field;
    token.text = text;
    std::int16_t action[] = {OpModuleCallback42, 1, 2};
    EXPECT_EQ(chart_store_option_value(nullptr, &token, action, nullptr), 0);
    return slots[2];
  }
  OptionSlot slots[13]{};
  StatementNode node{};
};

TEST_F(ChartCallbackDirect, StoredCopyIsBoundedByTheShorterOfLengthAndText) {
  OptionSlot& longer = store(200, "'03B1'x");
  EXPECT_EQ(ChartParse::text(longer), "'03B1'X");
  chart_release_character_code(longer);
  OptionSlot& shorter = store(4, "'03B1'x");
  EXPECT_EQ(ChartParse::text(shorter), "'03B");
  chart_release_character_code(shorter);
  EXPECT_EQ(chart.control.error_state, 0);
  vutest::expect_clean(session.end_step());
}

TEST_F(ChartCallbackDirect, NoControlBlockOrOtherOpcodeDoesNothing) {
  std::int16_t other[] = {40, 0};
  TokenRecord token{};
  EXPECT_EQ(chart_store_option_value(nullptr, &token, other, nullptr), 0);
  host::g_context->step->parse_control_slot = nullptr;
  EXPECT_EQ(store(7, "'03B1'x").kind, SlotAbsent);
  EXPECT_TRUE(messages().empty());
}

}  // namespace

namespace {

// A pair or range that cannot be stored fails the parse: the statement would otherwise be
// drawn with a shorter inset or fewer ranges and no word said. The failed call is reported
// where it failed, since the host parser gives the callback no way to pass it up.
TEST_F(ChartCallback, ACollectionThatCannotBeMadeOrExtendedFailsTheParse) {
  const char* programs[] = {"vuchart; inset ('a'='1' 'b'='2');", "vuchart; xaxis ranges=(1-2 3-4);"};
  for (const char* program : programs) {
    for (int call = 1;; ++call) {
      SCOPED_TRACE(std::string(program) + " call " + std::to_string(call));
      chart.control.error_state = 0;
      const size_t said_before = messages().size();
      const int64_t before = session.host().failable_calls();
      session.host().set_fail_call(before + call);
      const bool parsed = chart.parse(program);
      const bool reached = session.host().failable_calls() >= before + call;
      session.host().set_fail_call(0);
      EXPECT_TRUE(chart_release_option_collections(chart.statement()).ok());
      if (!reached) {
        EXPECT_TRUE(parsed) << chart.diagnostics();
        break;
      }
      EXPECT_FALSE(parsed);
      const std::vector<std::string> said = messages();
      EXPECT_EQ(said.size(), said_before + 1);
      if (said.size() > said_before) {
        // The report of the failed host call (39-131 names the call the host made fail, 39-130
        // gives the status alone), or lack of memory.
        EXPECT_TRUE(said.back() == id(emu::own_message::call_on_object_failed) ||
                    said.back() == id(emu::own_message::call_failed_status) ||
                    said.back() == id(emu::own_message::out_of_memory))
            << said.back();
      }
    }
  }
  vutest::expect_clean(session.end_step());
}

}  // namespace
