// A host with objects, data sets and graphics services, a run record over a small input
// data set, for the tests of writers that take statement records made by hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/core/host.h"
#include "host/object_handles.h"
#include "template/graph_state.h"
#include "tests/support/test_statement.h"

namespace vutest {

// Variables of the test data set, by number.
enum TestVar : int32_t {
  kRegion = 1,    // character
  kSales = 2,     // numeric, label "Sales in k$"
  kCost = 3,      // numeric, no label, no format
  kDay = 4,       // DATE9.
  kMonth = 5,     // MONYY7.
  kYear = 6,      // YEAR4.
  kWeight = 7,    // numeric
  kLongName = 8,  // numeric, 30 characters: A_response_name_of_thirty_chrs
  kShop = 9,      // character
  kNote = 10,     // numeric, a label of 300 characters
};
// A statement of `keyword` filled by `fill`, and the whole text it is written as.
using StatementFill = void (*)(TestStatement&);
struct WrittenCase {
  const char* what;
  const char* keyword;
  StatementFill fill;
  const char* written;
};

class WriterTest : public ::testing::Test {
 protected:
  WriterTest();
  ~WriterTest() override;

  // The writer under test: writes the statement into text_.
  virtual int32_t write_statement(const TestStatement& statement, bool primary) = 0;
  int32_t write(const TestStatement& statement, bool primary = false) {
    return write_statement(statement, primary);
  }
  // Copies the statement's flags into the run record, as the driver does before a writer.
  void copy_flags(const TestStatement& statement);
  // Text written so far; cleared by take().
  std::string take();
  // Writes each case (result 0 expected) and compares its text.
  void expect_written(std::span<const WrittenCase> cases);
  std::vector<std::string> message_ids() const;
  std::vector<std::string> message_args(size_t index) const;
  // Integer entries of a list of the run record.
  std::vector<int32_t> entries(host::List& list);
  // A usable DATTRMAP data set with these identifiers.
  void attribute_maps(std::initializer_list<std::string_view> ids);
  // The atom text stored under `key`, or "<none>" (no entry or no map).
  static std::string stored(host::Map& map, std::string_view key);

  emu::Host host_;
  DataSetHandle* input_ = nullptr;
  GraphState state_;
  std::string text_;
};

}  // namespace vutest
