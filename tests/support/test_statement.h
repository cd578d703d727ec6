// Statement records made by hand, as the parser would build them, for writer tests.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/core/host.h"
#include "host/abi_parse.h"

namespace vutest {

// One statement record: keyword, flags and slots 0 to slot_count - 1.
class TestStatement {
 public:
  explicit TestStatement(std::string_view keyword, size_t slot_count = 315);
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
  // Makes `next` the statement after this one, as the parser links a step's statements;
  // returns `next`.
  TestStatement& then(TestStatement& next);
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

// Installs the host's list services over the text lists of TestStatement records.
void install_test_list_services(emu::Host& host);

}  // namespace vutest
