/*
 * Checks how CSV text, with an optional JSON sidecar, becomes a data set: column types and
 * lengths, fixed-length row bytes, missing values, attributes and the notes on columns turned to
 * text. Most tests hand text to a parse call and read the result back by row, counted from 0, and
 * variable, counted from 1; the error tests expect a DataError and compare its file, line and
 * words. A generated large file is parsed under several thread counts and held against the same
 * expectations each time. The last tests go through real files in a temporary folder, which a
 * fixture makes and removes.
 */
#include "data/data_library.h"
#include "data/data_error.h"
#include "data/stored_number.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/thread_count.h"

namespace emu {
namespace {

// Returns the eight stored bytes of a cell as they lie in the row, in the machine's own byte
// order, so it suits numeric variables of length 8 alone. memcpy is used because the offset need
// not be aligned: a number after a five-byte text starts at offset 5.
std::uint64_t cell_bits(const DataSet& data, std::uint64_t row, std::size_t variable) {
  std::uint64_t bits;
  std::memcpy(&bits, data.row_image(row).data() + data.variable(variable).offset, sizeof bits);
  return bits;
}

// The names given here, t.csv and t.json, are the ones the error tests expect back. A null sidecar
// means there is none.
DataSet parse(const std::string& csv, const std::string* sidecar = nullptr) {
  return parse_data_set("t", csv, "t.csv", sidecar, "t.json");
}

// One malformed input and the place its error must name. The line is exact, while the problem
// needs to be just a part of the message.
struct BadFileCase {
  const char* what;
  const char* csv;
  const char* sidecar;  // null = none
  const char* file;
  std::uint64_t line;
  const char* problem;  // part of the problem text
};

TEST(DataLibraryTest, BadFilesNameFileLineAndProblem) {
  const BadFileCase cases[] = {
      {"short row", "a,b\n1,2\n3\n", nullptr, "t.csv", 3, "row has 1 values where the header has 2"},
      {"long row", "a,b\n1,2,3\n", nullptr, "t.csv", 2, "more than the 2 values"},
      {"short row after a quoted line break", "a,b\n\"x\ny\",2\n3\n", nullptr, "t.csv", 4,
       "row has 1 values"},
      {"unterminated quote", "a,b\n1,\"abc\n2,3\n", nullptr, "t.csv", 2, "not terminated"},
      {"quote inside a value", "a,b\n1,ab\"c\n", nullptr, "t.csv", 2, "malformed quoted value"},
      {"non-UTF-8 byte", "a,b\n1,2\n3,\xFF\n", nullptr, "t.csv", 3, "0xFF"},
      {"overlong UTF-8", "a,b\n1,\xC0\xAF\n", nullptr, "t.csv", 2, "0xC0"},
      {"non-UTF-8 byte after many lines", "a,b\n1,2\n1,2\n1,2\n1,2\n1,2\n1,2\n\n1,2\n1,22\n1,2\n3,\xFF\n",
       nullptr, "t.csv", 12, "0xFF"},
      {"duplicate name", "a,A\n1,2\n", nullptr, "t.csv", 1, "A appears twice"},
      {"empty name", "a,,c\n1,2,3\n", nullptr, "t.csv", 1, "variable 2 has an empty name"},
      {"no header", "", nullptr, "t.csv", 1, "no header"},
      {"text in a declared numeric column", "a,b\n1,2\n2,x\n", R"({"variables": {"b": {"type": "numeric"}}})",
       "t.csv", 3, "b is declared numeric but holds the text \"x\""},
      {"unknown sidecar key", "a\n1\n", "{\n  \"variables\": {},\n  \"colour\": 1\n}", "t.json", 3,
       "unknown key \"colour\""},
      {"unknown variable key", "a\n1\n", "{\"variables\": {\n\"a\": {\"lenght\": 4}}}", "t.json", 2,
       "unknown key \"lenght\""},
      {"unknown attribute", "a\n1\n", "{\"attributes\": {\"sorted\": 1}}", "t.json", 1,
       "unknown attribute \"sorted\""},
      {"sidecar variable not in data", "a\n1\n", "{\"variables\": {\"zz\": {}}}", "t.json", 1,
       "zz is not in"},
      {"bad JSON", "a\n1\n", "{\n\"variables\":\n", "t.json", 3, "invalid JSON"},
      {"bad format", "a\n1\n", R"({"variables": {"a": {"format": "8.2x"}}})", "t.json", 1,
       "\"8.2x\" is not a format"},
      // A width outside its format's range is named, 0 as 400.
      {"format width 400", "a\n1\n", "{\"variables\": {\"a\":\n{\"format\": \"400.2\"}}}", "t.json", 2,
       "variable a: \"400.2\" is not a format: its width 400 is outside 1 to 32"},
      {"format width 0", "a\n1\n", R"({"variables": {"a": {"format": "BEST0."}}})", "t.json", 1,
       "variable a: \"BEST0.\" is not a format: its width 0 is outside 1 to 32"},
      {"date format too narrow", "a\n1\n", R"({"variables": {"a": {"format": "date4."}}})", "t.json", 1,
       "variable a: \"date4.\" is not a format: its width 4 is outside 5 to 11"},
      // A key given twice in one object is named, at its second place.
      {"sidecar key twice", "a\n1\n", "{\n  \"variables\": {},\n  \"variables\": {}\n}", "t.json", 3,
       "the key \"variables\" is given more than once"},
      {"variable twice", "a\n1\n", "{\"variables\": {\n\"a\": {},\n\"a\": {\"label\": \"x\"}}}", "t.json", 3,
       "the key \"a\" is given more than once in \"variables\""},
      {"variable key twice, its text a value before", "a\n1\n",
       "{\"variables\": {\"a\": {\"label\": \"label\",\n\"label\": \"y\"}}}", "t.json", 2,
       "the key \"label\" is given more than once in \"a\""},
      {"attribute twice", "a\n1\n", "{\"attributes\": {\"unusable\": 0,\n\n\"unusable\": 1}}", "t.json", 3,
       "the key \"unusable\" is given more than once in \"attributes\""},
      {"key twice in a value of a list", "a\n1\n",
       "{\"attributes\": {\"sorted_by\": [{\"b\": 1, \"b\": 2}]}}", "t.json", 1,
       "the key \"b\" is given more than once in \"sorted_by\""},
      {"bad numeric length", "a\n1\n", R"({"variables": {"a": {"length": 2}}})", "t.json", 1,
       "length from 3 to 8"},
      {"text longer than declared", "a\nabc\nabcdef\n", R"({"variables": {"a": {"length": 4}}})", "t.csv", 3,
       "longer than its declared length 4"},
      {"sorted_by names no variable", "a\n1\n", R"({"attributes": {"sorted_by": ["-b"]}})", "t.json", 1,
       "names b"},
      {"sorted_by item that is not a name", "a\n1\n", R"({"attributes": {"sorted_by": ["a", ["a"]]}})",
       "t.json", 1, "\"sorted_by\" must list variable names"},
      {"sorted_by name before an item that is not a name", "a\n1\n",
       R"({"attributes": {"sorted_by": ["zz", 1]}})", "t.json", 1, "names zz"},
      {"row error before a text in a declared numeric column", "a,b\n1,x\n2\n",
       R"({"variables": {"b": {"type": "numeric"}}})", "t.csv", 3, "row has 1 values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A std::string is needed because parse takes the address of one. When the case has no sidecar
    // the string is empty but is not passed, so parse gets null and not an empty sidecar.
    const std::string sidecar = c.sidecar ? c.sidecar : "";
    try {
      parse(c.csv, c.sidecar ? &sidecar : nullptr);
      // Reached when parse returns without throwing. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), c.file);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
      // The message must carry the place as file:line. As a substring, t.csv:3 would also match
      // t.csv:30, which is why the line is compared by itself above.
      EXPECT_NE(std::string(e.what()).find(std::string(c.file) + ":" + std::to_string(c.line)),
                std::string::npos);
    }
  }
}

// The values of one column and the type and length the reader must infer from them.
struct InferenceCase {
  // Nothing between two bars, or beside a lone one, is an empty value: "1||." is three rows
  // holding 1, nothing and a period.
  const char* values;  // one value per row, rows separated by '|'
  VarType type;
  std::size_t length;
};

// A column is numeric, with length 8, when its values are numbers, empty or a period, even if none
// is a number. Otherwise it is character and as long as its longest value in bytes, without the
// enclosing quotes: the two accented letters take two bytes each, so 2 + 1 + 2 gives 5.
TEST(DataLibraryTest, InfersTypeAndLength) {
  const InferenceCase cases[] = {
      {"1|2.5|-3", VarType::Numeric, 8},
      {"1||.", VarType::Numeric, 8},
      {"|", VarType::Numeric, 8},
      {"+4|1e3", VarType::Numeric, 8},
      {"1|abc", VarType::Character, 3},
      {"inf|1", VarType::Character, 3},
      {"nan", VarType::Character, 3},
      {"\"a,b\"|c", VarType::Character, 3},
      {"\xC3\xA9t\xC3\xA9", VarType::Character, 5},
      {".|x", VarType::Character, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    // The first column holds the row number so that an empty value still leaves text on its line;
    // a line with nothing on it would be skipped as blank and the row lost.
    std::string csv = "k,v\n";
    std::string values = c.values;
    std::size_t start = 0;
    for (int row = 1;; ++row) {
      const auto bar = values.find('|', start);
      // For the last value bar is npos, which makes the count huge, and substr then stops at the
      // end of the text. The row must be added before the test for npos, or that value would be
      // left out.
      csv += std::to_string(row) + "," + values.substr(start, bar - start) + "\n";
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    const auto data = parse(csv);
    EXPECT_EQ(data.variable(2).type, c.type);
    EXPECT_EQ(data.variable(2).length, c.length);
  }
}

// A variable of numbers made character by values that do not read as numbers is noted with
// the first of them, however few its numbers are; one with no value that reads as a number,
// or that the sidecar declares character, is not.
TEST(DataLibraryTest, NotesTheValueThatMadeAColumnOfNumbersCharacter) {
  // A CSV text and the full list of notes it must give, in the order of the variables.
  struct Case {
    const char* what;
    std::string csv;
    const char* sidecar;  // null = none
    std::vector<TextColumnNote> notes;
  };
  const Case cases[] = {
      // clang-format off
      {"infinity", "k,v\n1,1\n2,2\n3,inf\n4,4\n", nullptr, {{"v", "inf", 3, 4, 3, 4}}},
      {"not a number", "k,v\n1,nan\n2,2\n3,3\n", nullptr, {{"v", "nan", 1, 2, 2, 3}}},
      {"beyond the range of numbers", "k,v\n1,1\n2,1e999\n3,3\n", nullptr, {{"v", "1e999", 2, 3, 2, 3}}},
      {"hexadecimal", "k,v\n1,0x10\n2,2\n3,3\n", nullptr, {{"v", "0x10", 1, 2, 2, 3}}},
      {"a thousands separator", "k,v\n1,\"1,234\"\n2,2\n3,3\n", nullptr, {{"v", "1,234", 1, 2, 2, 3}}},
      {"the first of several", "k,v\n1,1\n2,x\n3,3\n4,y\n5,5\n6,6\n", nullptr, {{"v", "x", 2, 3, 4, 6}}},
      {"missing values are not counted", "k,v\n1,.\n2,\n3,1\n4,2\n5,x\n", nullptr, {{"v", "x", 5, 6, 2, 3}}},
      {"rows and lines apart", "k,v\n\n1,\"a\nb\"\n2,x\n\n3,y\n4z,w\n", nullptr, {{"k", "4z", 4, 8, 3, 4}}},
      {"two variables", "a,b\n1,x\n2,2\ny,3\n4,4\n", nullptr, {{"a", "y", 3, 4, 3, 4}, {"b", "x", 1, 2, 3, 4}}},
      {"as many texts as numbers", "k,v\n1,x\n2,2\n", nullptr, {{"v", "x", 1, 2, 1, 2}}},
      {"odd values and numbers half and half", "k,v\n1,inf\n2,1\n3,nan\n4,2\n5,1e999\n6,3\n7,0x10\n8,4\n", nullptr, {{"v", "inf", 1, 2, 4, 8}}},
      {"mostly texts", "k,v\n1,a\n2,b\n3,1\n", nullptr, {{"v", "a", 1, 2, 1, 3}}},
      {"missing values with one text", "k,v\n1,.\n2,\n3,1\n4,x\n", nullptr, {{"v", "x", 4, 5, 1, 2}}},
      {"texts only", "k,v\n1,a\n2,b\n", nullptr, {}},
      {"texts and missing values", "k,v\n1,a\n2,.\n3,\n", nullptr, {}},
      {"declared character", "k,v\n1,1\n2,2\n3,inf\n", R"({"variables": {"V": {"type": "character"}}})", {}},
      {"numbers only", "k,v\n1,1\n2,-2.5e3\n", nullptr, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string sidecar = c.sidecar ? c.sidecar : "";
    // A new list for each case, so that the count below covers this text alone.
    std::vector<TextColumnNote> notes;
    parse_data_set("t", c.csv, "t.csv", c.sidecar ? &sidecar : nullptr, "t.json", &notes);
    // Must be fatal: with lists of different sizes the loop below would index past the end of one.
    // It leaves the whole test, so the cases after it do not run.
    ASSERT_EQ(notes.size(), c.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].variable, c.notes[i].variable);
      EXPECT_EQ(notes[i].value, c.notes[i].value);
      EXPECT_EQ(notes[i].row, c.notes[i].row);
      EXPECT_EQ(notes[i].line, c.notes[i].line);
      EXPECT_EQ(notes[i].numbers, c.notes[i].numbers);
      EXPECT_EQ(notes[i].values, c.notes[i].values);
    }
  }
}

// The lengths are 5 for Betty, 8 for the number and 2 for ab, so the offsets are 0, 5 and 13 and a
// row takes 15 bytes.
TEST(DataLibraryTest, RowsAreFixedLengthRecords) {
  const auto data = parse("Name,x,Code\nAl,1.5,ab\n\"Betty\",,c\n");
  ASSERT_EQ(data.variable_count(), 3u);
  EXPECT_EQ(data.variable(1).offset, 0u);
  EXPECT_EQ(data.variable(2).offset, 5u);
  EXPECT_EQ(data.variable(3).offset, 13u);
  EXPECT_EQ(data.row_length(), 15u);
  // Attribute 8 repeats the row length and attribute 95 the number of variables.
  EXPECT_EQ(data.attribute(8), 15);
  EXPECT_EQ(data.attribute(95), 3);
  ASSERT_EQ(data.row_count(), 2u);
  const auto row = data.row_image(0);
  // Shorter texts are filled with blanks up to the variable's length, so Al takes five bytes here.
  // The row is not zero-terminated, hence the explicit size.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.data()), 15).substr(0, 5), "Al   ");
  EXPECT_EQ(data.text(1, 1), "Betty");
  EXPECT_EQ(data.text(1, 3), "c ");
  EXPECT_EQ(data.number(0, 2), 1.5);
  // Names are found whatever their case. Since variables count from 1, 0 is free to mean not
  // found.
  EXPECT_EQ(data.find_variable("CODE"), 3u);
  EXPECT_EQ(data.find_variable("nope"), 0u);
}

// The mark must not become part of the first name, or a would not match. The blank line gives no
// row, blanks around an unquoted number are dropped, and a blank inside quotes is kept in the
// stored text but not in the formatted one.
TEST(DataLibraryTest, WindowsLineEndsAndByteOrderMark) {
  const auto data = parse(
      "\xEF\xBB\xBF"
      "a,b\r\n1,x\r\n\r\n 2 ,\" y\"\r\n");
  ASSERT_EQ(data.variable_count(), 2u);
  EXPECT_EQ(data.variable(1).name, "a");
  EXPECT_TRUE(data.variable(1).is_numeric());
  ASSERT_EQ(data.row_count(), 2u);
  EXPECT_EQ(data.number(1, 1), 2);
  EXPECT_EQ(data.text(1, 2), " y");
  EXPECT_EQ(data.formatted(1, 2), "y");
  try {
    parse("a,b\r\n1,2\r\n3\r\n");
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.line(), 3u);
  }
}

// The missing value is a NaN, which is unequal even to itself, so the cells are compared by their
// bits. In the character column an empty value is a text of blanks instead.
TEST(DataLibraryTest, EmptyAndPeriodAreTheMissingBitPattern) {
  const auto data = parse("a,b,c\n,.,x\n1,2,\n");
  EXPECT_EQ(cell_bits(data, 0, 1), 0xFFFFD10000000000ULL);
  EXPECT_EQ(cell_bits(data, 0, 2), 0xFFFFD10000000000ULL);
  EXPECT_EQ(data.text(1, 3), " ");
  EXPECT_TRUE(is_missing(data.number(0, 1)));
  EXPECT_FALSE(is_missing(data.number(1, 1)));
}

TEST(DataLibraryTest, DeeplyNestedSidecarValuesAreRefusedNamingTheKey) {
  // Deep enough that a reader which recursed once per bracket with no limit could use up its
  // stack. The test needs an ordinary DataError instead.
  const std::size_t depth = 100000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  struct Case {
    std::string sidecar;
    std::uint64_t line;
    const char* problem;
  };
  // The line is that of the key whose value nests too deeply: one newline before "sorted_by" gives
  // 2, two before "label" give 3. When the whole sidecar is the nested value there is no key to
  // name and the line is 0.
  const Case cases[] = {
      {"{\"attributes\": {\n\"sorted_by\": " + nested + "}}", 2, "\"sorted_by\" nests deeper than"},
      {"{\"variables\": {\"a\": {\n\n\"label\": " + nested + "}}}", 3, "\"label\" nests deeper than"},
      {nested, 0, "the sidecar nests deeper than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    try {
      parse("a\n1\n", &c.sidecar);
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "t.json");
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
    }
  }
  // Shallow nesting is the sidecar's own business: its shape is checked as before.
  const std::string shallow = R"({"attributes": {"sorted_by": [[["a"]]]}})";
  EXPECT_THROW(parse("a\n1\n", &shallow), DataError);
}

// The first six values all read as numbers or missing, and the text comes after them. The column
// must then hold their spelling, not a number written out again: 1.50 keeps its zero, +3 its sign,
// and the period is a text and no longer missing. The quoted 7 loses just its quotes. The longest,
// 1.50, sets the length to 4.
TEST(DataLibraryTest, ColumnThatTurnsToTextLateKeepsEveryValueAsWritten) {
  std::string csv = "k,v\n";
  const char* early[] = {"1.50", "+3", ".", "", "1e2", "\"7\""};
  for (const char* value : early) csv += "1," + std::string(value) + "\n";
  csv += "\n2,\"a\nb\"\n3,x\n";
  const auto data = parse(csv);
  ASSERT_EQ(data.variable(2).type, VarType::Character);
  EXPECT_EQ(data.variable(2).length, 4u);
  ASSERT_EQ(data.row_count(), 8u);
  const char* expected[] = {"1.50", "+3  ", ".   ", "    ", "1e2 ", "7   ", "a\nb ", "x   "};
  for (std::uint64_t row = 0; row < 8; ++row) EXPECT_EQ(data.text(row, 2), expected[row]) << row;
  EXPECT_EQ(data.number(0, 1), 1);
}

TEST(DataLibraryTest, ManyDistinctTextsStayApart) {
  std::string csv = "t\n";
  const int rows = 200000;
  // Even rows repeat the seven texts v0 to v6, while odd rows have a text of their own, which
  // makes about 100,000 distinct ones. Repeated and unique texts are thus mixed from the first row
  // to the last.
  for (int i = 0; i < rows; ++i) csv += "v" + std::to_string(i % 2 ? i : i % 7) + "\n";
  const auto data = parse(csv);
  ASSERT_EQ(data.row_count(), static_cast<std::uint64_t>(rows));
  for (int i : {0, 1, 2, 3, 70000, 70001, 199998, 199999})
    EXPECT_EQ(data.text_value(static_cast<std::uint64_t>(i), 1), "v" + std::to_string(i % 2 ? i : i % 7));
  // The arguments are the variable and then two rows. Row 199990 is even and divisible by 7, so it
  // repeats the text of row 0.
  EXPECT_EQ(data.compare(1, 0, 199990), 0);  // both "v0", the second after the dictionary stopped
  EXPECT_LT(data.compare(1, 1, 3), 0);
}

// A file large enough to be read in pieces on several threads: quoted line breaks and
// doubled quotes all over it, blank lines, carriage returns, a text column whose values
// repeat and one that turns to text near the end. Rows are numbered from 0; `line_of`
// gives the line where each row starts.
struct LargeFile {
  static constexpr int kRows = 150000;
  std::string text = "a,b,c\n";
  std::vector<std::uint64_t> line_of;
  std::uint64_t line = 2;

  // Quarters such as 1.75 for row 7. A double holds them exactly, so the values read can be
  // compared for equality.
  static std::string number_a(int i) { return std::to_string(i / 4) + "." + std::to_string(i % 4 * 25); }
  // The value as the reader must return it, without the outer quotes and with single inner ones.
  // Multiples of 97 give a text unique to the row, the others one of fifty.
  static std::string text_b(int i) {
    return i % 97 == 0 ? "multi\nline \"q\" " + std::to_string(i) : "t" + std::to_string(i % 50);
  }
  // Numbers in all rows but the fifth from the end, so the column looks numeric until almost the
  // whole file is read.
  static std::string text_c(int i) { return i == kRows - 5 ? "late" : std::to_string(i); }

  // Counts the newlines inside quoted values too, as the reader's line numbers do. A carriage
  // return before a newline adds nothing.
  void add(const std::string& lines) {
    text += lines;
    line += static_cast<std::uint64_t>(std::count(lines.begin(), lines.end(), '\n'));
  }
  LargeFile() {
    for (int i = 0; i < kRows; ++i) {
      std::string b = text_b(i);
      if (i % 97 == 0) {
        std::string quoted = "\"";
        // Inside a quoted value a quote is written twice, so "q" goes into the file as ""q"".
        for (char ch : b) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        b = quoted + "\"";
      }
      line_of.push_back(line);
      add(number_a(i) + "," + b + "," + text_c(i) + (i % 7 == 0 ? "\r\n" : "\n"));
      // A blank line after each thousand rows adds a line but no row, so a line cannot be worked
      // out from the row number alone.
      if (i % 1000 == 999) add("\n");
    }
  }
};

// Compares every cell with what the generators of LargeFile give for its row. The checks in the
// loop are fatal to keep one fault from printing thousands of failures, but they leave this
// function alone and the caller goes on.
void expect_large_file_rows(const DataSet& data) {
  ASSERT_EQ(data.row_count(), static_cast<std::uint64_t>(LargeFile::kRows));
  ASSERT_EQ(data.variable(1).type, VarType::Numeric);
  ASSERT_EQ(data.variable(2).type, VarType::Character);
  ASSERT_EQ(data.variable(3).type, VarType::Character);
  // Row 100007 is 97 times 1031, the first multiple of 97 with six digits: 15 bytes before the
  // number and 6 for it make 21.
  EXPECT_EQ(data.variable(2).length, LargeFile::text_b(100007).size());  // the first of the longest
  EXPECT_EQ(data.variable(3).length, 6u);
  for (int i = 0; i < LargeFile::kRows; ++i) {
    const auto row = static_cast<std::uint64_t>(i);
    ASSERT_EQ(data.number(row, 1), std::stod(LargeFile::number_a(i))) << i;
    ASSERT_EQ(data.text_value(row, 2), LargeFile::text_b(i)) << i;
    ASSERT_EQ(data.text_value(row, 3), LargeFile::text_c(i)) << i;
  }
  EXPECT_EQ(data.compare(2, 1, 51), 0);  // "t1" both, far apart
}

TEST(DataLibraryTest, LargeFileReadInPiecesHoldsEveryRowInOrder) {
  const LargeFile file;
  // Guards the test itself: 5 << 19 is 2,621,440 bytes, and a smaller file might no longer be
  // split into pieces.
  ASSERT_GT(file.text.size(), std::size_t{5} << 19);
  expect_large_file_rows(parse(file.text));
}

// However many threads read it (one thread reads it in a single pass), a large file gives
// the same rows.
TEST(DataLibraryTest, LargeFileGivesTheSameRowsWhateverTheThreads) {
  const LargeFile file;
  for (const char* threads : {"1", "2", "3", "8"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    // Named so that it lives to the end of the loop's turn; an unnamed object would be gone before
    // parse runs.
    const vutest::ScopedThreadCount count(threads);
    expect_large_file_rows(parse(file.text));
  }
}

// A lone carriage return ends a row as a newline does, though a piece has places only for
// the rows its newlines end.
TEST(DataLibraryTest, LoneCarriageReturnsEndRowsOfALargeFile) {
  constexpr int kRows = 300000;
  std::string csv = "k,v\n";
  // Two rows in three end in a carriage return, so newlines end just 100,000 of the 300,000 rows,
  // and a piece meets about three times the rows its newlines announce.
  for (int i = 0; i < kRows; ++i)
    csv += std::to_string(i) + ",v" + std::to_string(i % 9) + (i % 3 ? "\r" : "\n");
  const vutest::ScopedThreadCount count("4");
  const auto data = parse(csv);
  ASSERT_EQ(data.row_count(), static_cast<std::uint64_t>(kRows));
  // The first rows, two about the middle and the last: a row lost or doubled earlier would shift
  // the later ones.
  for (int i : {0, 1, 2, 3, 149999, 150000, kRows - 1}) {
    EXPECT_EQ(data.number(static_cast<std::uint64_t>(i), 1), i);
    EXPECT_EQ(data.text_value(static_cast<std::uint64_t>(i), 2), "v" + std::to_string(i % 9));
  }
}

// The pieces of a large file count the rows and values before them: the note is the one a
// single pass gives.
TEST(DataLibraryTest, LargeFileNotesTheRowThatMadeAColumnCharacter) {
  const LargeFile file;
  for (const char* threads : {"1", "3", "8"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    const vutest::ScopedThreadCount count(threads);
    std::vector<TextColumnNote> notes;
    parse_data_set("t", file.text, "t.csv", nullptr, {}, &notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].variable, "c");
    EXPECT_EQ(notes[0].value, "late");
    // The text is at index kRows - 5 counted from 0, and a note counts rows from 1. line_of is
    // indexed from 0, so the next check uses kRows - 5.
    EXPECT_EQ(notes[0].row, static_cast<std::uint64_t>(LargeFile::kRows - 4));
    EXPECT_EQ(notes[0].line, file.line_of[LargeFile::kRows - 5]);
    EXPECT_EQ(notes[0].numbers, static_cast<std::uint64_t>(LargeFile::kRows - 1));
    EXPECT_EQ(notes[0].values, static_cast<std::uint64_t>(LargeFile::kRows));
  }
}

// Whatever is wrong with a large file, wherever it is, the message is the one a single
// pass gives: the same file, the same line and the same words.
TEST(DataLibraryTest, LargeFileProblemsNameTheirLineExactly) {
  const LargeFile file;
  const auto line_text = [&](int row) { return std::to_string(file.line_of[static_cast<std::size_t>(row)]); };
  // Near the end, so that the line reported depends on counting all the lines before it.
  const int late = LargeFile::kRows - 100;
  // The added row takes over the line where row `at` began, so an error in it is expected at
  // line_of[at]. The rows from `at` on move down by the newlines in row_text.
  auto with_row = [&](int at, const std::string& row_text) {
    // The text of the file with one row put before row `at`.
    const std::size_t offset = [&] {
      std::size_t found = 0;
      for (std::uint64_t line = 1; line < file.line_of[static_cast<std::size_t>(at)]; ++line)
        found = file.text.find('\n', found) + 1;
      return found;
    }();
    return file.text.substr(0, offset) + row_text + file.text.substr(offset);
  };
  struct Case {
    const char* what;
    std::string csv;
    std::string sidecar;  // empty = none
    std::string expected;
  };
  // The run-on case adds one row before row 1000, which moves row 1067 down by a line, hence the +
  // 1. In the last case the declared length is 20: row 99910 has a text of exactly 20 bytes and
  // fits, and row 100007 is the first with 21.
  const std::vector<Case> cases = {
      {"short row", with_row(late, "1,2\n"), "",
       "t.csv:" + line_text(late) + ": row has 2 values where the header has 3"},
      {"long row", with_row(late, "1,2,3,4\n"), "",
       "t.csv:" + line_text(late) + ": row has more than the 3 values of the header"},
      {"quote inside a value", with_row(late, "1,ab\"c,3\n"), "",
       "t.csv:" + line_text(late) + ": malformed quoted value (a quote must open the value and close it)"},
      {"unterminated quote", file.text + "1,\"abc\n", "",
       "t.csv:" + std::to_string(file.line) + ": quoted value is not terminated"},
      // The value runs on to the next quote, which opens the quoted value of row 1067.
      {"quote opened in one row runs on", with_row(1000, "1,\"ab,3\n"), "",
       "t.csv:" + std::to_string(file.line_of[1067] + 1) +
           ": malformed quoted value (a quote must open the value and close it)"},
      {"non-UTF-8 byte", with_row(late, "1,\xFF,3\n"), "",
       "t.csv:" + line_text(late) + ": byte 0xFF is not valid UTF-8"},
      {"text in a declared numeric column", file.text, R"({"variables": {"c": {"type": "numeric"}}})",
       "t.csv:" + line_text(LargeFile::kRows - 5) +
           ": variable c is declared numeric but holds the text \"late\""},
      {"text longer than declared", file.text, R"({"variables": {"b": {"length": 20}}})",
       "t.csv:" + line_text(100007) + ": a value of b is longer than its declared length 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parse(c.csv, c.sidecar.empty() ? nullptr : &c.sidecar);
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      // The whole message is compared, not a part of it, so a problem found in a piece must be
      // worded just as in a single pass.
      EXPECT_EQ(std::string(e.what()), c.expected);
    }
  }
}

// The bit patterns are the stored missing value, infinity and another NaN. What they share is an
// exponent of all ones, which no finite number has, however large.
TEST(StoredNumberTest, MissingIsAnyAllOnesExponent) {
  EXPECT_TRUE(is_missing(std::bit_cast<double>(0xFFFFD10000000000ULL)));
  EXPECT_TRUE(is_missing(std::bit_cast<double>(0x7FF0000000000000ULL)));
  EXPECT_TRUE(is_missing(std::bit_cast<double>(0x7FF8000000000001ULL)));
  EXPECT_FALSE(is_missing(1.0));
  EXPECT_FALSE(is_missing(-1e308));
}

// The bytes given become the high end of the double and the rest are zero: 40 0C 00 widens to
// 0x400C000000000000, which is 3.5. Three bytes are enough to keep the whole missing pattern. A
// length of 0 or 9 does not fit a double's eight bytes and gives missing.
TEST(StoredNumberTest, WidensHighOrderBytes) {
  const std::byte three_and_a_half[] = {std::byte{0x40}, std::byte{0x0C}, std::byte{0x00}};
  EXPECT_EQ(widen_stored_number(three_and_a_half, 3), 3.5);
  const std::byte tenth[] = {std::byte{0x3F}, std::byte{0xB9}, std::byte{0x99}, std::byte{0x99}};
  EXPECT_EQ(std::bit_cast<std::uint64_t>(widen_stored_number(tenth, 4)), 0x3FB9999900000000ULL);
  const std::byte missing[] = {std::byte{0xFF}, std::byte{0xFF}, std::byte{0xD1}};
  EXPECT_EQ(std::bit_cast<std::uint64_t>(widen_stored_number(missing, 3)), 0xFFFFD10000000000ULL);
  EXPECT_TRUE(is_missing(widen_stored_number(tenth, 0)));
  EXPECT_TRUE(is_missing(widen_stored_number(tenth, 9)));
}

// 0.1 is 0x3FB999999999999A in full. Its first four bytes are stored highest first, cut and not
// rounded, since rounding would end them in 9A. The value read back is a little under 0.1 but
// still prints as 0.10 with two decimals.
TEST(DataLibraryTest, SidecarShortNumbersAreStoredBigEndianHighBytes) {
  const std::string sidecar = R"({"variables": {"x": {"length": 4, "label": "Ex", "format": "8.2"}}})";
  const auto data = parse("x,y\n0.1,a\n,b\n", &sidecar);
  const auto& x = data.variable(1);
  EXPECT_EQ(x.length, 4u);
  EXPECT_EQ(x.label, "Ex");
  EXPECT_EQ(data.row_length(), 5u);
  const auto row = data.row_image(0);
  const std::byte* cell = row.data();
  EXPECT_EQ(std::to_integer<int>(cell[0]), 0x3F);
  EXPECT_EQ(std::to_integer<int>(cell[1]), 0xB9);
  EXPECT_EQ(std::to_integer<int>(cell[2]), 0x99);
  EXPECT_EQ(std::to_integer<int>(cell[3]), 0x99);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(data.number(0, 1)), 0x3FB9999900000000ULL);
  EXPECT_TRUE(is_missing(data.number(1, 1)));
  EXPECT_EQ(data.formatted(0, 1), "0.10");
}

// Sidecar names match the header whatever their case. Declaring zip character keeps the leading
// zero of 01234, and a declared length of 6 stands although the longest name has two letters. The
// attributes given win over what the data would say: the count is 7 for a file of two rows.
TEST(DataLibraryTest, SidecarTypeLengthAndAttributes) {
  const std::string sidecar = R"({
      "variables": {"ZIP": {"type": "character"}, "name": {"length": 6}},
      "attributes": {"observation_count": 7, "alternate_observation_count": 9, "observation_count_known": 0,
                     "use_alternate_count": 1, "observation_limit": 5, "check_variables": 1,
                     "unusable": 1, "sorted_by": ["Name", "-zip"]}
    })";
  const auto data = parse("zip,name\n01234,Al\n99,Bo\n", &sidecar);
  EXPECT_EQ(data.variable(1).type, VarType::Character);
  EXPECT_EQ(data.variable(1).length, 5u);
  EXPECT_EQ(data.text(0, 1), "01234");
  EXPECT_EQ(data.variable(2).length, 6u);
  EXPECT_EQ(data.attribute(3), 7);
  EXPECT_EQ(data.attribute(24), 9);
  EXPECT_EQ(data.attribute(28), 0);
  EXPECT_EQ(data.attribute(35), 1);
  EXPECT_EQ(data.attribute(41), 5);
  EXPECT_EQ(data.attribute(45), 1);
  EXPECT_EQ(data.attribute(159), 1);
  // Fatal, because the description is dereferenced next.
  ASSERT_TRUE(data.sort_description());
  // Names become variable numbers, and a minus before a name becomes the sign: Name is variable 2
  // and -zip is -1.
  EXPECT_EQ(*data.sort_description(), (std::vector<std::int32_t>{2, -1}));
}

TEST(DataLibraryTest, AttributeDefaultsFollowTheData) {
  const auto data = parse("a\n1\n2\n");
  // Without a sidecar, attributes 3 and 24 both follow the number of rows read.
  EXPECT_EQ(data.attribute(3), 2);
  EXPECT_EQ(data.attribute(24), 2);
  EXPECT_EQ(data.attribute(28), 1);
  EXPECT_EQ(data.attribute(35), 0);
  EXPECT_EQ(data.attribute(41), -1);
  EXPECT_EQ(data.attribute(45), 0);
  EXPECT_EQ(data.attribute(159), 0);
  EXPECT_FALSE(data.sort_description());
  EXPECT_FALSE(data.attribute(56));
  EXPECT_FALSE(data.attribute(1234));
}

// Gives each test a folder of its own. The process id and the test's name are in its path, so
// tests run at the same time do not write into each other's files. TearDown removes it with all it
// holds, also after a failed assertion.
class LibraryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("emu_data_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void write(const std::string& name, const std::string& content) {
    // Binary mode keeps the line ends as given. The stream is a temporary, closed at the end of
    // the statement, so the content is written out before the test loads it.
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  std::filesystem::path folder_;
};

// The data file, the sidecar and the requested name all differ in case and must still meet. The
// part before the period in work.CLASS plays no role in the file's name.
TEST_F(LibraryFolderTest, FindsDataSetAndSidecarIgnoringCase) {
  write("Class.CSV", "Name,Height\nAl,1.5\n");
  write("CLASS.json", R"({"variables": {"height": {"label": "Height in m"}}})");
  for (const char* name : {"class", "work.CLASS", "Class"}) {
    SCOPED_TRACE(name);
    const auto data = load_data_set(folder_, name);
    EXPECT_EQ(data.row_count(), 1u);
    EXPECT_EQ(data.variable(2).label, "Height in m");
  }
}

// Read from its file, the text is freed before the pieces are joined: the pieces that hold
// only numbers in column c, which turns to text in the last one, read their texts first.
TEST_F(LibraryFolderTest, LargeFileReadFromDiskHoldsEveryRowInOrder) {
  const LargeFile file;
  write("large.csv", file.text);
  expect_large_file_rows(load_data_set(folder_, "large"));
}

TEST_F(LibraryFolderTest, ErrorsNameTheFile) {
  write("bad.csv", "a,b\n1\n");
  try {
    load_data_set(folder_, "bad");
    ADD_FAILURE() << "no error";
  } catch (const DataError& e) {
    // Loaded from a folder, an error carries the full path of the file and not the bare data set
    // name.
    EXPECT_EQ(e.file(), (folder_ / "bad.csv").string());
    EXPECT_EQ(e.line(), 2u);
  }
  // A data set with no file is reported with the same exception as a malformed one. The lookup
  // alone does not throw for a name that ends at its period; it just finds nothing.
  EXPECT_THROW(load_data_set(folder_, "absent"), DataError);
  EXPECT_FALSE(find_data_set_file(folder_, "lib."));
}

}  // namespace
}  // namespace emu
