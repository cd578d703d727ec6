// A host with objects and data sets, a run record over a small input data set, and
// statement records made by hand, for the plot writer's tests.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart/plot_write_context.h"
#include "emulator/core/host.h"
#include "host/abi_parse.h"
#include "template/graph_state.h"
#include "template/text/template_out.h"

namespace vutest {

// One statement record as the parser would build it: keyword, flags and slots 0 to 314.
class TestStatement {
 public:
  explicit TestStatement(std::string_view keyword);
  ~TestStatement();
  TestStatement(const TestStatement&) = delete;
  TestStatement& operator=(const TestStatement&) = delete;

  TestStatement& number(int slot, double value);
  TestStatement& name(int slot, std::string_view text);  // kind 3
  TestStatement& text(int slot, std::string_view text);  // kind 5
  TestStatement& variable(int slot, int32_t number);
  TestStatement& variables(int slot, std::vector<int32_t> numbers);
  // A list of numbers or keyword codes (kind 1).
  TestStatement& numbers(int slot, std::vector<double> values);
  // A list of texts (kind 5), read through the host's list services.
  TestStatement& texts(int slot, std::vector<std::string> items);
  TestStatement& flag(int bit);
  const StatementNode& node() const { return node_; }
  const std::vector<OptionSlot>& slots() const { return slots_; }

 private:
  StatementNode node_{};
  std::vector<OptionSlot> slots_;
  std::deque<std::string> texts_;
  std::deque<int32_t> variables_;
  std::deque<std::vector<int32_t>> variable_lists_;
  std::deque<std::vector<double>> number_lists_;
  std::deque<std::vector<std::string>> text_lists_;
};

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

// Roles most cases need: X=Sales Y=Cost, and the category X=Region with the response Y=Sales.
void xy_roles(TestStatement& statement);
void category_roles(TestStatement& statement);

// A statement of `keyword` filled by `fill`, and the whole text it is written as.
using StatementFill = void (*)(TestStatement&);
struct WrittenCase {
  const char* what;
  const char* keyword;
  StatementFill fill;
  const char* written;
};

class PlotWriterTest : public ::testing::Test {
 protected:
  PlotWriterTest();
  ~PlotWriterTest() override;

  // Copies the statement's flags into the run record, as the driver does, and writes it.
  int32_t write(const TestStatement& statement, bool primary = false);
  // Text written so far; cleared by take().
  std::string take();
  // Writes each case (result 0 expected) and compares its text.
  void expect_written(std::span<const WrittenCase> cases);
  std::vector<std::string> message_ids() const;
  std::vector<std::string> message_args(size_t index) const;
  // Integer entries of a list of the run record.
  std::vector<int32_t> entries(host::List& list);

  emu::Host host_;
  DataSetHandle* input_ = nullptr;
  GraphState state_;
  std::string text_;
};

// One option group run alone over a statement, with the kind of its keyword, as the writer
// runs it after the roles; the statement's flags are copied into the run record first. For
// what a group records in the statement's context or needs from earlier groups.
class GroupRun {
 public:
  GroupRun(const TestStatement& statement, GraphState& state);
  PlotWriteContext& context() { return context_; }
  int32_t run(OptionGroupWriter group) { return group(context_); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  TemplateOut out_;
  PlotWriteContext context_;
};

// A minimal template around plot statements, for the template compiler.
std::string wrap_in_template(std::string_view plot_text);

}  // namespace vutest
