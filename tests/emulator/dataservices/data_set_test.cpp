#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/stored_number.h"
#include "host/dataset.h"
#include "host/messages.h"
#include "tests/emulator/dataservices/fixture.h"

namespace vutest {
namespace {

namespace fs = std::filesystem;

// A library folder of its own per test.
class LibraryTest : public DataServicesTest {
 protected:
  LibraryTest() {
    dir_ = fs::temp_directory_path() / ("vu_dataservices_" + std::to_string(std::random_device{}()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  ~LibraryTest() override { fs::remove_all(dir_); }
  void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  fs::path dir_;
};

const char* const kClassCsv = "Name,Sex,Height,Born\nAlice,F,1.55,0\nBob,M,1.8,366\nCarla,F,,-1\n";
const char* const kClassSidecar = R"({
  "variables": {
    "Height": {"label": "Height in m", "format": "8.2"},
    "Born": {"format": "DATE9.", "length": 5}
  },
  "attributes": {
    "observation_count": 7,
    "alternate_observation_count": 3,
    "observation_count_known": 0,
    "use_alternate_count": 1,
    "observation_limit": 2,
    "check_variables": 1,
    "unusable": 1,
    "sorted_by": ["Sex", "-Height"]
  }
})";

TEST_F(LibraryTest, AttributesByCode) {
  write("class.csv", kClassCsv);
  write("class.json", kClassSidecar);
  std::string error;
  DataSetHandle* data = emu::open_data_set_in(host_, dir_, "work.CLASS", &error);
  ASSERT_NE(data, nullptr) << error;

  struct Wide {
    host::DataSetAttr code;
    int64_t value;
  };
  for (Wide w :
       {Wide{host::DataSetAttr::ObservationCount, 7}, Wide{host::DataSetAttr::AlternateObservationCount, 3},
        Wide{host::DataSetAttr::ObservationLimit, 2}}) {
    int64_t value = -99;
    ASSERT_TRUE(host::dataset_attribute(data, w.code, &value).ok());
    EXPECT_EQ(value, w.value) << static_cast<int>(w.code);
  }
  struct Narrow {
    host::DataSetAttr code;
    int32_t value;
  };
  // Row: Name 5 bytes, Sex 1, Height 8, Born 5.
  for (Narrow n :
       {Narrow{host::DataSetAttr::RowLength, 19}, Narrow{host::DataSetAttr::ObservationCountKnown, 0},
        Narrow{host::DataSetAttr::UseAlternateCount, 1}, Narrow{host::DataSetAttr::CheckVariables, 1},
        Narrow{host::DataSetAttr::VariableCount, 4}, Narrow{host::DataSetAttr::Unusable, 1}}) {
    int32_t value = -99;
    ASSERT_TRUE(host::dataset_attribute(data, n.code, &value).ok());
    EXPECT_EQ(value, n.value) << static_cast<int>(n.code);
  }
  std::vector<int32_t> keys;
  ASSERT_TRUE(host::dataset_sort_keys(data, &keys).ok());
  EXPECT_EQ(keys, (std::vector<int32_t>{2, -3}));

  int32_t count = 0;
  ASSERT_TRUE(host::dataset_var_count(data, &count).ok());
  EXPECT_EQ(count, 4);
  emu::close_data_set(host_, data);
  expect_clean_end();
}

TEST_F(LibraryTest, VariableDescriptions) {
  write("class.csv", kClassCsv);
  write("class.json", kClassSidecar);
  std::string error;
  DataSetHandle* data = emu::open_data_set_in(host_, dir_, "class", &error);
  ASSERT_NE(data, nullptr) << error;
  const VarInfo* info = nullptr;
  ASSERT_TRUE(host::get_variable(data, 3, &info).ok());
  EXPECT_EQ(host::variable_name(*info), "Height");
  EXPECT_EQ(host::variable_label(*info), "Height in m");
  EXPECT_EQ(host::variable_format_name(*info), "");
  EXPECT_EQ(info->format_width, 8);
  EXPECT_EQ(info->format_decimals, 2);
  EXPECT_EQ(info->type, kVarNumeric);
  EXPECT_EQ(info->length, 8);
  ASSERT_TRUE(host::get_variable(data, 4, &info).ok());
  EXPECT_EQ(host::variable_format_name(*info), "DATE");
  EXPECT_EQ(info->format_width, 9);
  EXPECT_EQ(info->length, 5);
  ASSERT_TRUE(host::get_variable(data, 1, &info).ok());
  EXPECT_EQ(info->type, kVarCharacter);
  EXPECT_EQ(info->length, 5);
  EXPECT_EQ(host::variable_label(*info), "");

  EXPECT_EQ(host::get_variable(data, 5, &info).code(), kStatusNotFound);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(host::get_variable(data, 0, &info).code(), kStatusNotFound);

  int32_t number = -1;
  ASSERT_TRUE(host::find_variable(data, "HEIGHT", &number).ok());
  EXPECT_EQ(number, 3);
  ASSERT_TRUE(host::find_variable(data, "Weight", &number).ok());
  EXPECT_EQ(number, 0);
  ASSERT_TRUE(host::find_variable_in(data, "sex", &number).ok());
  EXPECT_EQ(number, 2);
  emu::close_data_set(host_, data);
  expect_clean_end();
}

struct BadFileCase {
  const char* label;
  const char* csv;
  const char* sidecar;  // null: none
  const char* expected_error;
};

const BadFileCase kBadFiles[] = {
    {"short row", "a,b\n1,2\n3\n", nullptr, "bad.csv:3:"},
    {"unterminated quote", "a,b\n1,\"2\n", nullptr, "bad.csv:2:"},
    {"unknown sidecar key", "a\n1\n", "{\n  \"colour\": 1\n}\n", "bad.json:2:"},
};

class BadFileTest : public LibraryTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, ErrorNamesFileAndLine) {
  const BadFileCase& c = GetParam();
  write("bad.csv", c.csv);
  if (c.sidecar) write("bad.json", c.sidecar);
  std::string error;
  EXPECT_EQ(emu::open_data_set_in(host_, dir_, "bad", &error), nullptr);
  EXPECT_NE(error.find(c.expected_error), std::string::npos) << error;
  EXPECT_EQ(emu::live_data_set_handles(host_), 0);
  expect_clean_end();
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
  std::string name = info.param.label;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST_F(LibraryTest, MissingFileIsNamed) {
  std::string error;
  EXPECT_EQ(emu::open_data_set_in(host_, dir_, "nowhere", &error), nullptr);
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
  expect_clean_end();
}

// The error says which data set, in which library folder, and why; never a path made of
// the folder and the data set's name.
TEST_F(LibraryTest, AnOpenErrorNamesTheDataSetTheLibraryAndTheReason) {
  write("bad.csv", "a,b\n1,\xFF\n");
  write("sidecar.csv", "a\n1\n");
  write("sidecar.json", "{\n  \"colour\": 1\n}\n");
  write("twice.csv", "a\n1\n");
  write("twice.json", "{\n  \"variables\": {\"a\": {\"label\": \"A\",\n    \"label\": \"B\"}}\n}\n");
  struct Case {
    const char* name;
    std::string reason;
  };
  const Case cases[] = {
      {"lib.nosuch", "the folder has no file nosuch.csv"},
      {"nosuch", "the folder has no file nosuch.csv"},
      {"work.bad", "bad.csv:2: byte 0xFF is not valid UTF-8"},
      {"sidecar", "sidecar.json:2: unknown key \"colour\""},
      {"twice", "twice.json:3: the key \"label\" is given more than once in \"a\""},
  };
  const std::string folder = fs::absolute(dir_).lexically_normal().string();
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(emu::open_data_set_in(host_, dir_, c.name, &error), nullptr);
    EXPECT_EQ(error.rfind(std::string("data set ") + c.name + " in the library folder " + folder +
                              " cannot be opened: " + c.reason,
                          0),
              0u)
        << error;
  }
  expect_clean_end();
}

// A name picks one entry of the folder, the one its file name matches when case is ignored:
// where several match (the files Twins.csv and twins.csv, or a file and a folder) every spelling
// of the name is an error naming each of them, a folder marked as one; a lone entry that is a
// folder is told as one. A sidecar follows the same rule. One file of the name is read, however
// the name is spelt.
TEST_F(LibraryTest, ANameMatchingSeveralEntriesOrAFolderIsAnError) {
  write("Twins.csv", "a\n1\n2\n");
  write("twins.csv", "a\n1\n2\n3\n");
  fs::create_directories(dir_ / "bad_folder.csv");
  write("mixed.csv", "a\n1\n");
  fs::create_directories(dir_ / "MIXED.csv");
  write("paired.csv", "a\n1\n");
  write("paired.json", "{}\n");
  write("Paired.json", "{}\n");
  write("boxed.csv", "a\n1\n");
  fs::create_directories(dir_ / "boxed.json");
  write("Single.csv", "a\n1\n2\n3\n4\n");
  struct Case {
    const char* name;
    std::string reason;  // empty: the data set opens
  };
  const Case cases[] = {
      {"twins", "the folder has 2 entries named twins.csv when case is ignored: Twins.csv, twins.csv"},
      {"Twins", "the folder has 2 entries named Twins.csv when case is ignored: Twins.csv, twins.csv"},
      {"work.TWINS", "the folder has 2 entries named TWINS.csv when case is ignored: Twins.csv, twins.csv"},
      {"bad_folder", "the entry bad_folder.csv is a folder, not a file"},
      {"BAD_FOLDER", "the entry bad_folder.csv is a folder, not a file"},
      {"mixed",
       "the folder has 2 entries named mixed.csv when case is ignored: MIXED.csv (a folder), mixed.csv"},
      {"paired",
       "paired.csv: the folder has 2 entries named paired.json when case is ignored: Paired.json, paired.json"},
      {"boxed", "boxed.csv: the entry boxed.json is a folder, not a file"},
      {"single", ""},
      {"SINGLE", ""},
  };
  const std::string folder = fs::absolute(dir_).lexically_normal().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    DataSetHandle* handle = emu::open_data_set_in(host_, dir_, c.name, &error);
    if (c.reason.empty()) {
      ASSERT_NE(handle, nullptr) << error;
      EXPECT_EQ(emu::data_set_of(handle)->row_count(), 4u);
      emu::close_data_set(host_, handle);
      continue;
    }
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(error, std::string("data set ") + c.name + " in the library folder " + folder +
                         " cannot be opened: " + c.reason);
  }
  expect_clean_end();
}

// A variable of numbers that other values made character is named with the value that made it
// so, quoted and cut when long (at a character's start), once, when a statement refuses it
// where it needs numbers: the variable the refusal names, else the one described last.
// Opening the data set, describing its variables or refusing another variable says nothing.
TEST_F(LibraryTest, ARefusalNotesTheValueThatMadeAVariableCharacter) {
  const std::string long_value = "n/a: " + std::string(33, 'x') + "\xC3\xA9\xC3\xA9" + std::string(20, 'y');
  struct Case {
    const char* name;
    std::string csv;
    int32_t described;  // the variable described last, after the other
    const char*
        refused;  // the annotation column refused; null: RESPONSE= refuses the variable described last
    std::vector<std::string> messages;
  };
  const auto role_refusal = [](const std::string& name) {
    return "ERROR: RESPONSE= needs a numeric variable; " + name + " is character.";
  };
  const Case cases[] = {
      {"inf",
       "x,y\n1,1\n2,2\n3,inf\n",
       2,
       nullptr,
       {"NOTE: Variable y of data set inf is character: its value \"inf\" in data row 3 (line 4 of the file) does not read as a number, though 2 of its 3 non-missing values do.",
        role_refusal("y")}},
      {"long",
       "x,y\n1,a\n2,b\n,c\n" + long_value + ",d\n",
       1,
       nullptr,
       {"NOTE: Variable x of data set work.long is character: its value \"n/a: " + std::string(33, 'x') +
            "\xC3\xA9\xC3\xA9...\" in data row 4 (line 5 of the file) does not read as a number, though 2 of its 3 non-missing values do.",
        role_refusal("x")}},
      // One number among names: refused where numbers are needed, the column is noted all the same.
      {"names",
       "n,y\nAl,1\n007,2\nBo,3\n",
       1,
       nullptr,
       {"NOTE: Variable n of data set names is character: its value \"Al\" in data row 1 (line 2 of the file) does not read as a number, though 1 of its 3 non-missing values do.",
        role_refusal("n")}},
      // No value reads as a number: nothing to tell.
      {"text", "x,y\n1,a\n2,b\n", 2, nullptr, {role_refusal("y")}},
      // The refusal of y, a column of texts, says nothing of x described before it.
      {"other", "x,y\n1,a\ninf,b\n", 2, nullptr, {role_refusal("y")}},
      // A refusal that names its column, whatever its case, notes that one: a whole row's columns
      // were described before it.
      {"named",
       "x,y\n1,1\n2,inf\n",
       1,
       "Y",
       {"NOTE: Variable y of data set named is character: its value \"inf\" in data row 2 (line 3 of the file) does not read as a number, though 1 of its 2 non-missing values do.",
        "WARNING: The annotation column Y is character, but it needs numbers; the column is not used."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(std::string(c.name) + ".csv", c.csv);
    const std::size_t before = host_.messages().size();
    std::string error;
    DataSetHandle* data =
        emu::open_data_set_in(host_, dir_, c.name == std::string("long") ? "work.long" : c.name, &error);
    ASSERT_NE(data, nullptr) << error;
    auto told = [&] {
      const std::vector<std::string> texts = message_texts();
      return std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end());
    };
    const VarInfo* info = nullptr;
    ASSERT_TRUE(host::get_variable(data, 3 - c.described, &info).ok());
    ASSERT_TRUE(host::get_variable(data, c.described, &info).ok());
    EXPECT_EQ(told(), std::vector<std::string>{}) << "opening and describing say nothing";
    // Refused twice: told once.
    for (int twice = 0; twice < 2; ++twice) {
      if (c.refused == nullptr)
        (void)host::message<msg::chart::role_needs_number>(std::string_view(" RESPONSE"),
                                                           std::string_view("RESPONSE="),
                                                           std::string_view(info->name, info->name_length));
      else
        (void)host::message<msg::chart::annotation_column_character>(std::string_view(c.refused));
    }
    std::vector<std::string> expected = c.messages;
    expected.push_back(expected.back());
    EXPECT_EQ(told(), expected);
    emu::close_data_set(host_, data);
  }
  expect_clean_end();
}

TEST_F(LibraryTest, DefaultLibraryIsTheWorkingFolderWithoutARunner) {
  write("here.csv", "a\n1\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  std::string error;
  DataSetHandle* data = emu::open_data_set(host_, "here", &error);
  fs::current_path(before);
  ASSERT_NE(data, nullptr) << error;
  emu::close_data_set(host_, data);
  expect_clean_end();
}

TEST_F(DataServicesTest, HandleLeftOpenIsReportedAndFreed) {
  DataSetHandle* data = open("lonely", "a\n1\n");
  ASSERT_NE(data, nullptr);
  const emu::StepReport report = host_.end_step();
  EXPECT_EQ(report.problems, (std::vector<std::string>{"data set lonely left open at step end"}));
}

// What a step leaves behind names where the host read when it was made: the BY group of the
// step's BY statement and the panel cell of a view grouped further, one line per place.
TEST_F(DataServicesTest, WhatIsLeftAtStepEndNamesItsBYGroupAndPanelCell) {
  DataSetHandle* data = open("rows", "g,p,x\nA,u,1\nA,v,2\nB,u,3\n");
  ASSERT_NE(data, nullptr);
  std::string error;
  ASSERT_TRUE(emu::set_by_list(data, {{"g", false}}, false, &error)) << error;
  host_.pool_a().allocate(8, 0);  // before any group: no place
  ASSERT_TRUE(host::view_next_group(data));
  host_.pool_a().allocate(8, 0);
  host_.pool_a().allocate(8, 0);
  ASSERT_NE(open("inner", "a\n1\n"), nullptr);
  const int32_t keys[] = {1, 2};
  ASSERT_TRUE(host::view_set_by_vars(data, keys).ok());
  ASSERT_TRUE(host::view_next_group(data));
  ASSERT_TRUE(host::view_next_group(data));
  host_.pool_b().allocate(8, 0);
  ASSERT_TRUE(host::view_finish(data).ok());
  // Once the view is finished the host reads nowhere again.
  host_.pool_b().allocate(8, 0);
  const emu::StepReport report = host_.end_step();
  std::vector<std::string> problems = report.problems;
  std::sort(problems.begin(), problems.end());
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "data set inner left open at step end (BY group g=A)",
                          "pool A: 1 block(s) left at step end",
                          "pool A: 2 block(s) left at step end (BY group g=A)",
                          "pool B: 1 block(s) left at step end",
                          "pool B: 1 block(s) left at step end (BY group g=A; panel cell p=v)",
                      }));
}

TEST_F(DataServicesTest, FinishedHandleIsNotReported) {
  DataSetHandle* data = open("done", "a\n1\n");
  ASSERT_TRUE(host::view_finish(data).ok());
  EXPECT_EQ(emu::live_data_set_handles(host_), 0);
  expect_clean_end();
}

// A result table the renderer produced ends its read-back pass with host_view_finish_table,
// as any handle ends its pass with host_view_finish; the first on another handle is a misuse.
TEST_F(DataServicesTest, OnlyAResultTableTakesTheFinishOfAResultTable) {
  DataSetHandle* table = emu::open_result_table(host_, emu::parse_data_set("cells", "a\n1\n", "cells.csv"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(emu::live_data_set_handles(host_), 1);
  ASSERT_TRUE(host::view_finish_table(table).ok());
  EXPECT_EQ(emu::live_data_set_handles(host_), 0);
  // Read again, it is live again until its next finish.
  ASSERT_TRUE(host::view_begin_read(table).ok());
  EXPECT_EQ(emu::live_data_set_handles(host_), 1);
  ASSERT_TRUE(host::view_finish(table).ok());
  emu::close_data_set(host_, table);
  DataSetHandle* data = open("plain", "a\n1\n");
  EXPECT_TRUE(host::view_finish_table(data).failed());
  ASSERT_TRUE(host::view_finish(data).ok());
  const emu::StepReport report = host_.end_step();
  EXPECT_EQ(report.problems, std::vector<std::string>{"data services: host_view_finish_table ends a pass "
                                                      "over an opened result table, and plain is none"});
}

TEST_F(DataServicesTest, UnknownHandleIsAProblemNotACrash) {
  DataSetHandle bogus{};
  int32_t count = 0;
  EXPECT_LT(host_dataset_var_count(&bogus, &count), 0);
  const emu::StepReport report = host_.end_step();
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("unknown data-set handle"), std::string::npos);
}

// A handle or binding named again and again is found again at once; once closed or released
// it is unknown, however often it was named before.
TEST_F(DataServicesTest, ClosedHandleAndReleasedBindingAreUnknownAfterRepeatedCalls) {
  DataSetHandle* data = open("again", "a\n1\n2\n");
  int32_t count = 0;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(host_dataset_var_count(data, &count), 0);
  EXPECT_EQ(count, 1);
  ::ObsBinding* binding = nullptr;
  ASSERT_TRUE(host::view_begin_read(data).ok());
  ASSERT_TRUE(host::create_binding(data, 1, &binding).ok());
  double value = 0;
  ASSERT_TRUE(host::bind_variable(binding, 1, &value, sizeof value).ok());
  ASSERT_TRUE(host::commit_binding(binding).ok());
  ASSERT_TRUE(host::release_binding(binding).ok());
  EXPECT_FALSE(host::load_row(binding).ok());
  emu::close_data_set(host_, data);
  EXPECT_LT(host_dataset_var_count(data, &count), 0);
  const emu::StepReport report = host_.end_step();
  EXPECT_EQ(report.problems,
            (std::vector<std::string>{"data services: a call names an unknown binding",
                                      "data services: a call names an unknown data-set handle"}));
}

struct FormatCase {
  const char* label;
  const char* format;
  int32_t width;
  int32_t decimals;
  double value;
  const char* expected;
};

const FormatCase kNumberFormats[] = {
    {"fixed from the call", "F", 8, 2, 3.14159, "    3.14"},
    {"fixed with its defaults", "8.1", 0, 0, 2.26, "     2.3"},
    {"date default width", "DATE", 0, 0, 366, "01JAN1961"},
    {"missing value", "BEST", 6, 0, emu::missing_value(), "     ."},
};

class FormatTest : public DataServicesTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTest, FormatsNumbers) {
  const FormatCase& c = GetParam();
  host::LoadedFormat format;
  ASSERT_TRUE(host::load_format(c.format, &format).ok());
  std::string text;
  ASSERT_TRUE(host::format_number(c.value, c.width, c.decimals, format, &text).ok());
  EXPECT_EQ(text, c.expected);
  expect_clean_end();
}

INSTANTIATE_TEST_SUITE_P(Numbers, FormatTest, ::testing::ValuesIn(kNumberFormats), [](const auto& info) {
  std::string name = info.param.label;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST_F(DataServicesTest, FormatDefaultsAndCharacterValues) {
  host::LoadedFormat date;
  ASSERT_TRUE(host::load_format("DATE", &date).ok());
  EXPECT_EQ(date.record->default_width, 9);
  EXPECT_EQ(date.record->default_decimals, 0);

  host::LoadedFormat text_format;
  ASSERT_TRUE(host::load_format("$", &text_format).ok());
  std::string text;
  ASSERT_TRUE(host::format_char("abcdefg", 5, text_format, &text).ok());
  EXPECT_EQ(text, "abcde");
  ASSERT_TRUE(host::format_char("ab", 4, text_format, &text).ok());
  EXPECT_EQ(text, "ab  ");
  // A width beyond the callers' 256-character buffer is cut to it.
  ASSERT_TRUE(host::format_char(std::string(300, 'x'), 300, text_format, &text).ok());
  EXPECT_EQ(text, std::string(256, 'x'));

  host::LoadedFormat none;
  EXPECT_LT(host::load_format("", &none).code(), 0);
  expect_clean_end();
}

// A format whose width lies outside its range is not loaded, 0 as 400, and the host says why,
// naming the width; one within its range is.
TEST_F(DataServicesTest, AFormatWidthOutsideItsRangeIsNotLoaded) {
  struct Case {
    const char* format;
    const char* note;  // empty: loaded
  };
  const Case cases[] = {
      // clang-format off
      {"BEST400.", "NOTE: host: the format BEST400. cannot be read: its width 400 is outside 1 to 32."},
      {"BEST0.", "NOTE: host: the format BEST0. cannot be read: its width 0 is outside 1 to 32."},
      {"400.2", "NOTE: host: the format 400.2 cannot be read: its width 400 is outside 1 to 32."},
      {"DATE12.", "NOTE: host: the format DATE12. cannot be read: its width 12 is outside 5 to 11."},
      {"8.2x", "NOTE: host: the format 8.2x cannot be read."},
      {"BEST32.", ""},
      {"DATE11.", ""},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const size_t first = host_.log_lines().size();
    host::LoadedFormat format;
    EXPECT_EQ(host::load_format(c.format, &format).ok(), std::string(c.note).empty());
    const std::vector<std::string> logged(host_.log_lines().begin() + static_cast<std::ptrdiff_t>(first),
                                          host_.log_lines().end());
    EXPECT_EQ(logged,
              std::string(c.note).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
  expect_clean_end();
}

TEST_F(DataServicesTest, AFailedFormatLoadIsReportedWithTheFormat) {
  host_.set_fail_call(1);
  host::LoadedFormat format;
  const host::Status status = host::load_format("DOLLAR8.2", &format);
  EXPECT_LT(status.code(), 0);
  host::report_failed_call(status);
  ASSERT_FALSE(host_.messages().empty());
  EXPECT_EQ(host_.messages().back().text,
            "ERROR: The host call load format DOLLAR8.2 failed (status 0xFFFFFFFF).");
  host_.set_fail_call(0);
  expect_clean_end();
}

}  // namespace
}  // namespace vutest
