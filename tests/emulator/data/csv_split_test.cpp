// The CSV reader splits plain lines itself and gives the others to libcsv: whatever the
// text, it must find the records, values and problems that libcsv alone finds in it.
#include "data/data_library_internal.h"

#include <csv.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace emu::data_library_detail {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct Split {
  Records records;
  bool refused = false;
};

struct Collector {
  Records records;
  std::vector<std::string> values;
  CsvPass* pass = nullptr;  // told of each record's end, as the reader's own callbacks tell it
};

void collect_value(void* bytes, std::size_t size, void* context) {
  static_cast<Collector*>(context)->values.emplace_back(static_cast<const char*>(bytes), bytes ? size : 0);
}

void collect_record(int, void* context) {
  auto& c = *static_cast<Collector*>(context);
  c.records.push_back(std::move(c.values));
  c.values.clear();
  if (c.pass) c.pass->awaiting_record = true;
}

// libcsv alone, given the whole text at once, as the reader's strict mode sets it.
Split reference_split(const std::string& text) {
  csv_parser parser;
  EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI), 0);
  Collector collector;
  Split split;
  split.refused =
      csv_parse(&parser, text.data(), text.size(), collect_value, collect_record, &collector) != text.size();
  if (!split.refused) split.refused = csv_fini(&parser, collect_value, collect_record, &collector) != 0;
  csv_free(&parser);
  split.records = std::move(collector.records);
  return split;
}

Split reader_split(const std::string& text) {
  CsvPass pass;
  pass.label = "t.csv";
  Collector collector;
  collector.pass = &pass;
  Split split;
  try {
    run_csv_parser(text, {collect_value, collect_record, &collector}, &pass);
  } catch (const DataError&) {
    split.refused = true;
  }
  split.records = std::move(collector.records);
  return split;
}

void expect_same_split(const std::string& text) {
  const Split expected = reference_split(text);
  const Split split = reader_split(text);
  EXPECT_EQ(split.refused, expected.refused);
  // Up to a problem both hand over the same values (libcsv may hand over more of the
  // record it was in when it stopped).
  if (!expected.refused) {
    EXPECT_EQ(split.records, expected.records);
  }
}

TEST(CsvSplitTest, TrickyTextsSplitAsLibcsvSplitsThem) {
  const std::string long_value(5000, 'v');
  const std::string texts[] = {
      "a,b\n1,2\n",
      "a,b\n1,2",                           // no newline at the end
      "a,b\r\n1,2\r\n",                     // carriage return and newline
      "a,b\r1,2\r",                         // lone carriage returns
      "a,b\r\n1,2\r3,4\n5,6\r\r\n",         // both, and one after the other
      "a,b\n,\n,,\n\n",                     // empty values and a blank line
      "a,b\n  \n\t\n \r\n1,2\n",            // lines of blanks only
      " a , b \n\t1\t,\t2 \n",              // blanks around values
      "a,b\n\"x\",\"y\"\n",                 // quoted values
      "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n",  // a comma and doubled quotes inside quotes
      "a,b\n\"\",\"\"\"\"\n",               // empty quoted value, a lone doubled quote
      "a,b\n\"line\none\",2\nplain,3\n",    // a line break inside quotes, then a plain line
      "a,b\n\"x\n\ny\nz\",2\n3,4\n",        // plain lines inside quotes
      "a,b\n\"x\r\ny\",2\r\n3,4\r\n",       // carriage returns inside quotes
      "a,b\n  \"x\"  ,  \"y\"\t\n",         // blanks around quoted values
      "\xEF\xBB\xBF"
      "a,b\n1,2\n",            // a byte-order mark is a value's bytes here
      "a,b\n1,2,3\n4\n5,6\n",  // ragged rows
      "a,b\n1,2,\n,\n",        // a trailing comma
      "a\n" + long_value + "\n\"" + long_value + "\"\n" + long_value,  // very long values
      "a,b,c,d,e,f,g,h,i,j\n1,2,3,4,5,6,7,8,9,10\n,,,,,,,,,\n",        // lines longer than a word
      "abcdefg,\"h\"\n12345678,\"9\n\"\n",                             // a quote just past a word's bytes
      "a,b\n1,\"x",                                                    // a quote never closed
      "a,b\n1,\"x\n2,3\n",                                             // ... across lines
      "a,b\n1,x\"y\n",                                                 // a quote inside an unquoted value
      "a,b\n1,\"x\"y\n",                                               // text after a closing quote
      "a,b\n1,\"x\" \"\n",              // a quote after blanks after a closing quote
      "a,b\n1,2\n\"",                   // a lone quote at the very end
      "\n\n\na,b\n\n1,2\n\n",           // blank lines before the header
      "a,b\n\"1\",2\n3,4\n\"5\"\n",     // a quoted line between plain ones
      std::string("a,b\n1,\0,\n", 10),  // a zero byte is a value's byte
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 60)));
    expect_same_split(text);
  }
}

// Short texts of the bytes that matter, at random: any mix of quotes, line ends, blanks and
// commas, across the reader's eight-byte words.
TEST(CsvSplitTest, RandomTextsSplitAsLibcsvSplitsThem) {
  const char alphabet[] = {'a', '1', ',', ',', '"', '"', '\n', '\n', '\r', ' ', '\t', 'x'};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int i = 0; i < 30000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
    SCOPED_TRACE(::testing::PrintToString(text));
    expect_same_split(text);
    if (HasFailure()) break;
  }
}

// Where libcsv refuses a text, the reader names the line it refuses it at.
TEST(CsvSplitTest, ProblemsNameTheLineLibcsvStopsAt) {
  struct Case {
    std::string text;
    std::uint64_t line;
  };
  const Case cases[] = {
      {"a,b\n1,2\n3,x\"y\n", 3},
      {"a,b\n1,2\n\"3\n\n4\"x,5\n", 5},
      {"a,b\n1,2\r3,\"4\" 5\n", 2},
      {"a,b\n1,\"2\n3,4\n", 2},  // not terminated: the line where its record began
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    CsvPass pass;
    pass.label = "t.csv";
    Collector collector;
    collector.pass = &pass;
    try {
      run_csv_parser(c.text, {collect_value, collect_record, &collector}, &pass);
      ADD_FAILURE() << "no problem";
    } catch (const DataError& e) {
      EXPECT_EQ(e.line(), c.line);
    }
  }
}

// A number read from the file's bytes is the double the full reading of the standard
// library gives for the same text, to the bit.
std::optional<double> full_reading(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

void expect_full_reading(const std::string& text) {
  SCOPED_TRACE(text);
  const std::optional<double> expected = full_reading(text);
  double read = 0;
  ASSERT_EQ(read_number(text, read), expected.has_value());
  if (expected) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(*expected));
  }
}

TEST(CsvSplitTest, NumbersReadAsTheFullReadingReadsThem) {
  const char* texts[] = {
      "0",
      "-0",
      "0.0",
      "-0.0",
      "1",
      "+1",
      "-1",
      "1.",
      ".5",
      "-.5",
      "+.5",
      "007",
      "00012.50",
      "123.456",
      "0.1",
      "0.3",
      "2.675",
      "9007199254740992",
      "9007199254740993",
      "18446744073709551615",
      "1234567890123456789",
      "12345678901234567890",
      "0.1234567890123456789",
      "1.0000000000000000000001",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "1e3",
      "1E-3",
      "+1e+3",
      "1.5e308",
      "1e999",
      "1e-400",
      "4.9e-324",
      "inf",
      "-inf",
      "nan",
      "infinity",
      "0x10",
      "1,234",
      "1.2.3",
      "--1",
      "+-1",
      "-+1",
      "++1",
      ".",
      "-",
      "+",
      "-.",
      "1e",
      "e1",
      "1 ",
      " 1",
      "1-",
      "12a",
      "\xC2\xB9",
  };
  for (const char* text : texts) expect_full_reading(text);
  // Decimals of every length and scale the quick reading takes, and a little past them.
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 21);
    std::string text = random() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    if (random() % 5 != 0) text.insert(text.size() - random() % (static_cast<unsigned>(digits) + 1), ".");
    expect_full_reading(text);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace emu::data_library_detail
