#include <cstdio>

#include "host/dataset.h"
#include "host/read_pass.h"
#include "tests/emulator/dataservices/fixture.h"

namespace vutest {
namespace {

std::string number_text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Each group as its BY line and the values of variable `column` (trailing blanks cut).
std::vector<std::pair<std::string, std::vector<std::string>>> read_groups(DataSetHandle* data,
                                                                          int32_t column) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  while (host::view_next_group(data)) {
    groups.push_back({host::by_line_text(data), {}});
    host::ReadPass pass(data);
    while (pass.next()) groups.back().second.push_back(number_text(pass.number(column)));
  }
  return groups;
}

using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct ByCase {
  const char* label;
  const char* csv;
  std::vector<emu::ByVariableName> by;
  bool notsorted;
  Groups expected;
};

const ByCase kByCases[] = {
    // clang-format off
    {"ascending", "g,id\nA,1\nA,2\nB,3\n", {{"g", false}}, false, {{"g=A", {"1", "2"}}, {"g=B", {"3"}}}},
    {"descending", "g,id\nB,1\nA,2\nA,3\n", {{"G", true}}, false, {{"g=B", {"1"}}, {"g=A", {"2", "3"}}}},
    {"descending number then ascending text", "n,s,id\n2,a,1\n2,b,2\n1,a,3\n", {{"n", true}, {"s", false}}, false, {{"n=2, s=a", {"1"}}, {"n=2, s=b", {"2"}}, {"n=1, s=a", {"3"}}}},
    {"notsorted keeps runs", "g,id\nA,1\nB,2\nA,3\nA,4\n", {{"g", false}}, true, {{"g=A", {"1"}}, {"g=B", {"2"}}, {"g=A", {"3", "4"}}}},
    {"missing number lowest", "n,id\n.,1\n3,2\n", {{"n", false}}, false, {{"n=.", {"1"}}, {"n=3", {"2"}}}},
    // clang-format on
};

class ByGroupTest : public DataServicesTest, public ::testing::WithParamInterface<ByCase> {};

TEST_P(ByGroupTest, GroupsFollowTheByList) {
  const ByCase& c = GetParam();
  DataSetHandle* data = open("class", c.csv);
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, c.by, c.notsorted, &error)) << error;
  int32_t id = 0;
  ASSERT_TRUE(host::find_variable(data, "id", &id).ok());
  EXPECT_EQ(read_groups(data, id), c.expected);
  EXPECT_TRUE(host_.messages().empty());
  emu::close_data_set(host_, data);
  expect_clean_end();
}

INSTANTIATE_TEST_SUITE_P(Lists, ByGroupTest, ::testing::ValuesIn(kByCases), [](const auto& info) {
  std::string name = info.param.label;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST_F(DataServicesTest, UnsortedInputEndsTheStepNamingTheVariable) {
  DataSetHandle* data = open("class", "sex,age\nF,12\nM,11\nF,13\n");
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"sex", false}}, false, &error));
  EXPECT_TRUE(host::view_next_group(data));
  EXPECT_TRUE(host::view_next_group(data));
  EXPECT_FALSE(host::view_next_group(data));
  EXPECT_FALSE(host::view_next_group(data));
  ASSERT_EQ(host_.messages().size(), 1u);
  EXPECT_EQ(
      host_.messages()[0].text,
      "ERROR: Data set class is not sorted by the BY variables: variable sex is out of order at observation 3.");
  emu::close_data_set(host_, data);
  const emu::StepReport report = host_.end_step();
  EXPECT_EQ(report.return_code, 112);
  EXPECT_TRUE(report.problems.empty());
}

TEST_F(DataServicesTest, UnknownByVariableIsNamed) {
  DataSetHandle* data = open("class", "sex,age\nF,12\n");
  std::string error;
  EXPECT_FALSE(emu::set_by_list(data, {{"height", false}}, false, &error));
  EXPECT_EQ(error, "BY variable height is not in data set class");
  emu::close_data_set(host_, data);
  expect_clean_end();
}

TEST_F(DataServicesTest, StatementByListIsTheVariableListOfCode85) {
  DataSetHandle* data = open("class", "sex,age,name\nF,12,a\n");
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"name", false}, {"age", true}}, false, &error)) << error;
  int32_t count = 0;
  int32_t* variables = nullptr;
  int32_t* flags = nullptr;
  ASSERT_EQ(host_get_variable_list(data, &count, &variables, &flags, 0, 0, 0, 85), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(variables[0], 3);
  EXPECT_EQ(variables[1], -2);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  EXPECT_LT(host_get_variable_list(data, &count, &variables, &flags, 0, 0, 0, 84), 0)
      << "only the BY list is known";
  emu::close_data_set(host_, data);
  expect_clean_end();
}

// The typed call over the same list: the numbers signed as the statement gives them, nothing
// kept from before, and a handle the host does not know fails.
TEST_F(DataServicesTest, StatementByVariablesAreTheSignedList) {
  DataSetHandle* data = open("class", "sex,age,name\nF,12,a\n");
  std::vector<int32_t> variables{99};
  ASSERT_TRUE(host::statement_by_variables(data, &variables).ok());
  EXPECT_TRUE(variables.empty()) << "no BY statement";
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"name", false}, {"age", true}}, false, &error)) << error;
  ASSERT_TRUE(host::statement_by_variables(data, &variables).ok());
  // name is variable 3, age variable 2 and descending.
  EXPECT_EQ(variables, (std::vector<int32_t>{3, -2}));
  emu::close_data_set(host_, data);
  DataSetHandle bogus{};
  EXPECT_TRUE(host::statement_by_variables(&bogus, &variables).host_failure());
  EXPECT_TRUE(variables.empty());
  // The host notes the misuse, and nothing else.
  EXPECT_EQ(host_.end_step().problems,
            std::vector<std::string>{"data services: a call names an unknown data-set handle"});
}

TEST_F(DataServicesTest, ModuleSetsUpGroupsAndRewinds) {
  DataSetHandle* data = open("class", "g,id\nB,1\nB,2\nA,3\n");
  bool enabled = false;
  ASSERT_TRUE(host::view_enable_by(data, &enabled).ok());
  ASSERT_TRUE(enabled);
  const int32_t keys[] = {-1};
  ASSERT_TRUE(host::view_set_by_vars(data, keys).ok());
  ASSERT_TRUE(host::view_next_group(data));
  auto rest_of = [](host::ReadPass& pass) {
    std::vector<double> out;
    while (pass.next()) out.push_back(pass.number(2));
    return out;
  };
  {
    host::ReadPass pass(data);
    ASSERT_TRUE(pass.next());
    EXPECT_EQ(pass.number(2), 1);
    // 66: back to the first row of the current group, within the same pass.
    ASSERT_TRUE(host::view_rewind(data, host::RewindMode::GroupStart).ok());
    EXPECT_EQ(rest_of(pass), (std::vector<double>{1, 2}));
  }
  ASSERT_TRUE(host::view_next_group(data));
  {
    host::ReadPass pass(data);
    EXPECT_EQ(rest_of(pass), (std::vector<double>{3}));
  }
  EXPECT_FALSE(host::view_next_group(data));
  {
    host::ReadPass pass(data);  // after the last group nothing is left to read
    EXPECT_EQ(pass.next(), nullptr);
  }
  // 70: every row, BY processing starting over.
  ASSERT_TRUE(host::view_rewind(data, host::RewindMode::FirstObservation).ok());
  {
    host::ReadPass pass(data);
    EXPECT_EQ(rest_of(pass), (std::vector<double>{1, 2, 3}));
  }
  ASSERT_TRUE(host::view_next_group(data));
  EXPECT_EQ(host::by_line_text(data), "g=B");
  EXPECT_LT(host_view_rewind(data, 67), 0);  // not a rewind mode: reported
  emu::close_data_set(host_, data);
  const emu::StepReport report = host_.end_step();
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("rewind mode 67"), std::string::npos);
}

// The host's buffer holds 256 characters, but a title longer than that keeps every BY word and
// all its text: each word goes through the buffer on its own.
TEST_F(DataServicesTest, BySubstitutionKeepsALongTitleWhole) {
  DataSetHandle* data = open("class", "sex,age\nF,12\n");
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"sex", false}, {"age", false}}, false, &error));
  ASSERT_TRUE(host::view_next_group(data));
  std::string title = "Group #byval1 of #BYVAR2 (#BYLINE)";
  EXPECT_TRUE(host::by_substitute(data, title));
  EXPECT_EQ(title, "Group F of age (sex=F, age=12)");
  std::string plain = "No references";
  EXPECT_FALSE(host::by_substitute(data, plain));
  EXPECT_EQ(plain, "No references");
  struct Case {
    std::string title, substituted;
  };
  const std::string x(245, 'x'), y(256, 'y'), z(300, 'z');
  const Case cases[] = {
      // A result longer than the buffer.
      {x + " #BYLINE", x + " sex=F, age=12"},
      // A BY word beyond the buffer, and one across its end.
      {y + "#BYLINE", y + "sex=F, age=12"},
      {x.substr(0, 250) + "#BYVAL1 and #BYVAR2.", x.substr(0, 250) + "F and age."},
      // Many words in a long text, words next to each other, one in parentheses.
      {z + " #BYVAL1#BYVAL2 (#BYLINE) " + z, z + " F12 (sex=F, age=12) " + z},
      // A word that is no BY word stays as written, wherever it stands.
      {z + " #BYVALUE #BYVAL1", z + " #BYVALUE F"},
  };
  for (const Case& c : cases) {
    std::string title = c.title;
    EXPECT_TRUE(host::by_substitute(data, title));
    EXPECT_EQ(title, c.substituted);
  }
  emu::close_data_set(host_, data);
  expect_clean_end();
}

// A BY value or BY line that is itself longer than the host's 256-byte buffer is cut to it (at a
// character boundary), and the host says so the first time each text is cut: which text, how
// long it would be and how much is shown. A result that fits is whole and says nothing.
TEST_F(DataServicesTest, ByTextLongerThanTheBufferIsCutAndTold) {
  const std::string w(300, 'w'), e200 = [] {
    std::string text;
    for (int k = 0; k < 200; ++k) text += "\xC3\xA9";  // "é", two bytes
    return text;
  }();
  DataSetHandle* data = open("class", "v,u,n\n" + w + "," + e200 + ",7\n" + std::string(256, 'x') + ",b,8\n");
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"v", false}, {"u", false}}, false, &error)) << error;
  struct Case {
    std::string title;
    std::string substituted;
    std::string message;  // empty: none
  };
  auto told = [](const std::string& text, int whole, int shown) {
    return "WARNING: The title text " + text + " is " + std::to_string(whole) +
           " characters long with its BY values, more than the host's substitution buffer holds; it is cut to its first " +
           std::to_string(shown) + " characters.";
  };
  ASSERT_TRUE(host::view_next_group(data));
  const Case first_group[] = {
      {"V: #BYVAL1 :E", "V: " + w.substr(0, 256) + " :E", told("#BYVAL1", 300, 256)},
      // The same text again is cut again but not told again.
      {"#BYVAL1", w.substr(0, 256), ""},
      // 200 characters of two bytes: 128 of them fill the buffer.
      {"#BYVAL2", e200.substr(0, 256), told("#BYVAL2", 200, 128)},
      {"#BYLINE", ("v=" + w).substr(0, 256), told("#BYLINE", 2 + 300 + 2 + 2 + 200, 256)},
      {"#BYVAR1", "v", ""},
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.title);
    const size_t before = host_.messages().size();
    std::string title = c.title;
    EXPECT_TRUE(host::by_substitute(data, title));
    EXPECT_EQ(title, c.substituted);
    std::vector<std::string> texts;
    for (size_t k = before; k < host_.messages().size(); ++k) texts.push_back(host_.messages()[k].text);
    EXPECT_EQ(texts, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  };
  for (const Case& c : first_group) check(c);
  // A value of exactly 256 bytes fits.
  ASSERT_TRUE(host::view_next_group(data));
  check({"#BYVAL1", std::string(256, 'x'), ""});
  check({"#BYVAL1.", std::string(256, 'x'), told("#BYVAL1.", 257, 256)});
  emu::close_data_set(host_, data);
  expect_clean_end();
}

TEST_F(DataServicesTest, AMissingByValueShowsAsTheMissingText) {
  DataSetHandle* data = open("class", "n,s,id\n.,a,1\n2,,2\n");
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"n", false}, {"s", false}}, true, &error)) << error;
  std::vector<std::string> lines, titles;
  auto read = [&] {
    lines.clear();
    titles.clear();
    ASSERT_TRUE(host::view_rewind(data, host::RewindMode::FirstObservation).ok());
    while (host::view_next_group(data)) {
      lines.push_back(host::by_line_text(data));
      std::string title = "#BYVAL1/#BYVAL2";
      EXPECT_TRUE(host::by_substitute(data, title));
      titles.push_back(title);
    }
  };
  read();
  EXPECT_EQ(lines, (std::vector<std::string>{"n=., s=a", "n=2, s="}));
  EXPECT_EQ(titles, (std::vector<std::string>{"./a", "2/"}));
  // Only numbers have a missing text; a blank text stays blank.
  emu::set_missing_text_source(host_, [] { return std::string("?"); });
  read();
  EXPECT_EQ(lines, (std::vector<std::string>{"n=?, s=a", "n=2, s="}));
  EXPECT_EQ(titles, (std::vector<std::string>{"?/a", "2/"}));
  emu::close_data_set(host_, data);
  expect_clean_end();
}

}  // namespace
}  // namespace vutest
