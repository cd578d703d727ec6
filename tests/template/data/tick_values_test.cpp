/*
 * Checks the text tpl_build_tick_list makes from the class values in the run state, and what the
 * value list holds afterwards. A test fills the character or the numeric list, sets the category
 * order, the missing-value switch and sometimes a format, then builds and compares the whole
 * string. Text comes out quoted and numbers bare, each followed by a blank. Ordering also rewrites
 * the stored list, so tests that build more than once fill it again before each build.
 */
#include "template/data/tick_values.h"
#include "host/dataset.h"
#include "template/template_status.h"
#include "tests/template/data/fixture.h"

#include <functional>

namespace vutest {
namespace {

class TickListTest : public RunRecordTest {
 protected:
  // The text starts as "untouched", so a call that writes nothing can be told from one that writes
  // an empty string. Only the status code is compared.
  std::string build(host::Status expected = host::Status()) {
    std::string out = "untouched";
    EXPECT_EQ(tpl_build_tick_list(nullptr, state_, out).code(), expected.code());
    return out;
  }
  // Creates the list anew, so a second call in one test replaces the values instead of adding to
  // them. A failed ASSERT leaves only this helper; the test that called it goes on.
  void numbers_list(const std::vector<double>& values) {
    ASSERT_TRUE(host::List::create(state_.class_values_num).ok());
    for (double v : values) ASSERT_TRUE(state_.class_values_num.add(host::Value::real(v)).ok());
  }
  // Width and decimals are stored beside the format, not as part of its name: DATE9. is given as
  // "DATE", 9, 0.
  void load_class_format(const char* name, int32_t width, int32_t decimals) {
    ASSERT_TRUE(host::load_format(name, &state_.class_format).ok());
    state_.class_format_width = width;
    state_.class_format_decimals = decimals;
  }
};

// `expected` is the complete text, including the blank after the last value.
struct TextCase {
  const char* label;
  std::vector<std::string> values;
  int32_t order;
  int32_t include_missing;
  const char* expected;
  std::vector<std::string> ordered;  // the list afterwards
};

const double kMissing = module_missing_value();

TEST_F(TickListTest, CharacterValues) {
  // In data order the list stays as it was, even where a blank value is left out of the text. In
  // unformatted order the list itself changes: {"x", "   "} becomes {"", "x"}, which is why the
  // blank is then written as "" and not as three spaces.
  const TextCase cases[] = {
      // clang-format off
      {"data order", {"C", "A", "B"}, kOrderData, 0, "\"C\" \"A\" \"B\" ", {"C", "A", "B"}},
      {"unformatted order", {"C", "A", "B"}, kOrderUnformatted, 0, "\"A\" \"B\" \"C\" ", {"A", "B", "C"}},
      {"shorter text first, duplicates dropped", {"ab", "a", "ab"}, kOrderUnformatted, 0, "\"a\" \"ab\" ", {"a", "ab"}},
      {"a quote is escaped", {"a\"b"}, kOrderData, 0, "\"a(*ESC*){unicode '0022'x}b\" ", {"a\"b"}},
      {"percent and ampersand", {"5% & up"}, kOrderData, 0, "\"5(*ESC*){unicode '0025'x} (*ESC*){unicode '0026'x} up\" ", {"5% & up"}},
      {"blank left out without missing values", {"x", "   "}, kOrderData, 0, "\"x\" ", {"x", "   "}},
      {"blank kept as stored with missing values", {"x", "   "}, kOrderData, 1, "\"x\" \"   \" ", {"x", "   "}},
      {"blank after ordering is empty", {"x", "   "}, kOrderUnformatted, 1, "\"\" \"x\" ", {"", "x"}},
      // clang-format on
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases share one state_, so each sets the list, the order and the missing-value switch,
    // and nothing carries over from the case before.
    state_.class_values_text = text_list(c.values);
    state_.category_order = c.order;
    state_.include_missing = c.include_missing;
    EXPECT_EQ(build(), c.expected);
    EXPECT_EQ(texts(state_.class_values_text), c.ordered);
  }
}

TEST_F(TickListTest, LongValuesAreWrittenWhole) {
  // The percent sign stands after 400 characters and a second value follows, so text cut short, a
  // lost escape or a lost neighbour would all show.
  const std::string long_value(400, 'v');
  state_.class_values_text = text_list({long_value + "%", "w"});
  state_.category_order = kOrderData;
  EXPECT_EQ(build(), "\"" + long_value + "(*ESC*){unicode '0025'x}\" \"w\" ");
}

TEST_F(TickListTest, CharacterValuesInFormattedOrder) {
  // At width 1 "zb" and "za" both read "z". The one that comes first in the list, "zb", stays, and
  // it is written raw rather than as "z".
  load_class_format("$1.", 1, 0);
  state_.class_values_text = text_list({"zb", "ya", "za"});
  state_.category_order = kOrderFormatted;
  // Ordered by the formatted texts "y" and "z"; "za" formats like "zb" and is dropped.
  EXPECT_EQ(build(), "\"ya\" \"zb\" ");
}

TEST_F(TickListTest, NumbersInNumericOrder) {
  // Sorted as text these would come out 10, 100, 9, so the expected 9, 10, 100 shows a comparison
  // by value.
  numbers_list({10, 9, 100});
  state_.category_order = kOrderUnformatted;
  EXPECT_EQ(build(), "9 10 100 ");
  EXPECT_EQ(numbers(state_.class_values_num), (std::vector<double>{9, 10, 100}));
}

TEST_F(TickListTest, NumbersInFormattedOrderKeepRawValues) {
  // DATE9. shows 0, 1 and 31 as 01JAN1960, 02JAN1960 and 01FEB1960.
  load_class_format("DATE", 9, 0);
  // As text "01FEB1960" sorts before "01JAN1960" because F precedes J, so 31 comes first although
  // it is the largest number.
  numbers_list({1, 0, 31});
  state_.category_order = kOrderFormatted;
  EXPECT_EQ(build(), "31 0 1 ");
  EXPECT_EQ(numbers(state_.class_values_num), (std::vector<double>{31, 0, 1}));
}

TEST_F(TickListTest, NumbersUseTheExactForm) {
  // The sum of 0.1 and 0.2 is not the double nearest 0.3, so it needs 17 digits to be read back
  // unchanged, while 0.5 stays short.
  numbers_list({0.1 + 0.2, 0.5, 1e21});
  state_.category_order = kOrderData;
  EXPECT_EQ(build(), "0.30000000000000004 0.5 1e+21 ");
}

TEST_F(TickListTest, MissingNumbers) {
  struct Case {
    const char* label;
    int32_t order;
    int32_t include_missing;
    const char* expected;
  } cases[] = {
      {"left out", kOrderData, 0, "1 2 "},
      {"written as a dot", kOrderData, 1, "1 . 2 "},
      {"first in numeric order", kOrderUnformatted, 1, ". 1 2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The missing value stands in the middle, so finding it first in the last case can only come
    // from the ordering.
    numbers_list({1, kMissing, 2});
    state_.category_order = c.order;
    state_.include_missing = c.include_missing;
    EXPECT_EQ(build(), c.expected);
  }
}

// Every failable call of an ordered tick list fails in turn: the list is then either the
// whole one or a failure (out of memory when the walk of the ordered values cannot start),
// never a shorter or empty list that would be drawn as the axis's ticks.
TEST_F(TickListTest, AFailedCallNeverGivesAShorterList) {
  struct Case {
    const char* label;
    std::function<void()> fill;
    const char* expected;
  };
  const Case cases[] = {
      {"numbers",
       [&] {
         numbers_list({10, 9, 100});
       },
       "9 10 100 "},
      {"texts",
       [&] {
         ASSERT_TRUE(host::List::create(state_.class_values_text).ok());
         for (const char* v : {"b", "a", "c"})
           ASSERT_TRUE(state_.class_values_text.add(host::Value::text(v)).ok());
       },
       "\"a\" \"b\" \"c\" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bool out_of_memory_seen = false;
    walk_failures(
        [&] {
          c.fill();
          state_.category_order = kOrderUnformatted;
        },
        [&] {
          // Starts empty, so a success that wrote nothing would fail the comparison below.
          std::string out;
          const host::Status built = tpl_build_tick_list(nullptr, state_, out);
          if (built.ok()) {
            EXPECT_EQ(out, c.expected);
          }
          if (built.code() == kStatusOutOfMemory) out_of_memory_seen = true;
        });
    // Without this the test could pass with no failure ever reported as out of memory, and so
    // prove nothing about that path.
    EXPECT_TRUE(out_of_memory_seen);
  }
}

TEST_F(TickListTest, NoListOrEmptyList) {
  // No list has been created yet, and the call must still succeed and leave the text alone.
  EXPECT_EQ(build(), "untouched");
  numbers_list({});
  EXPECT_EQ(build(), "untouched");
  numbers_list({kMissing});
  EXPECT_EQ(build(), "untouched");  // only a missing value, not listed: no text
}

}  // namespace
}  // namespace vutest
