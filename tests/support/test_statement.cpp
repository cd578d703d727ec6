/*
 * Builds statement records by hand: the list and text setters store their values in containers the
 * object owns and point the slot at them, so a record is good only while its TestStatement lives.
 * Lists of texts are also entered in a process-wide set of addresses, which the two list services
 * check before they cast a slot's pointer; the destructor takes them out again. A host needs
 * install_test_list_services before code under test reads such a list through it.
 */
#include "tests/support/test_statement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "host/service_types.h"
#include "host/stub.h"

namespace vutest {

namespace {

// The text lists of the statements made by hand, which the host's list services read.
std::set<const void*>& known_text_lists() {
  static std::set<const void*> lists;
  return lists;
}

const std::vector<std::string>* text_list_of(const OptionSlot* slot) {
  // A single text has the same kind as a list of texts, but its pointer leads to characters. Only
  // the registered address tells the two apart, and the cast below rests on it.
  if (slot == nullptr || slot->kind != SlotText || !known_text_lists().count(slot->pointer_word)) {
    ADD_FAILURE() << "a list service was asked for a slot that holds no text list";
    return nullptr;
  }
  return static_cast<const std::vector<std::string>*>(slot->pointer_word);
}

int32_t test_list_count(const OptionSlot* slot) {
  const auto* list = text_list_of(slot);
  return list == nullptr ? 0 : static_cast<int32_t>(list->size());
}

const char* test_list_item(const OptionSlot* slot, int32_t index, int64_t* out_length) {
  if (out_length != nullptr) *out_length = 0;
  const auto* list = text_list_of(slot);
  if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) return nullptr;
  const std::string& item = (*list)[static_cast<size_t>(index)];
  if (out_length != nullptr) *out_length = static_cast<int64_t>(item.size());
  return item.c_str();
}

}  // namespace

TestStatement::TestStatement(std::string_view keyword, size_t slot_count) : slots_(slot_count) {
  // A keyword longer than the field is cut, and no terminator is added: the bytes after a shorter
  // one stay as node_{} left them.
  std::memcpy(node_.keyword, keyword.data(), std::min(keyword.size(), sizeof node_.keyword));
  node_.options = slots_.data();
}

TestStatement::~TestStatement() {
  for (const std::vector<std::string>& list : text_lists_) known_text_lists().erase(&list);
}

TestStatement& TestStatement::number(int slot, double value) {
  // at() throws on a slot outside the record, so the unchecked index that follows is in range.
  slots_.at(static_cast<size_t>(slot)).kind = SlotNumber;
  slot_set_number(slots_[static_cast<size_t>(slot)], value);
  return *this;
}

TestStatement& TestStatement::name(int slot, std::string_view text) {
  this->text(slot, text);
  // text() has set the kind to SlotText, so this must come after it.
  slots_[static_cast<size_t>(slot)].kind = SlotName;
  return *this;
}

TestStatement& TestStatement::text(int slot, std::string_view text) {
  // A deque that grows at its end leaves its elements where they are, so pointers already in slots
  // stay good. In a vector, short strings could move together with their characters.
  texts_.emplace_back(text);
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotText;
  slot_set_count(target, static_cast<int32_t>(text.size()));
  target.pointer_word = texts_.back().data();
  return *this;
}

TestStatement& TestStatement::variable(int slot, int32_t number) {
  variables_.push_back(number);
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotVariables;
  slot_set_count(target, 1);
  target.pointer_word = &variables_.back();
  return *this;
}

TestStatement& TestStatement::variables(int slot, std::vector<int32_t> numbers) {
  variable_lists_.push_back(std::move(numbers));
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotVariables;
  slot_set_count(target, static_cast<int32_t>(variable_lists_.back().size()));
  target.pointer_word = variable_lists_.back().data();
  return *this;
}

TestStatement& TestStatement::numbers(int slot, std::vector<double> values) {
  number_lists_.push_back(std::move(values));
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotNumber;
  slot_set_count(target, static_cast<int32_t>(number_lists_.back().size()));
  target.pointer_word = number_lists_.back().data();
  return *this;
}

TestStatement& TestStatement::texts(int slot, std::vector<std::string> items) {
  text_lists_.push_back(std::move(items));
  OptionSlot& target = slots_.at(static_cast<size_t>(slot));
  target.kind = SlotText;
  slot_set_count(target, static_cast<int32_t>(text_lists_.back().size()));
  target.pointer_word = &text_lists_.back();
  known_text_lists().insert(target.pointer_word);
  return *this;
}

TestStatement& TestStatement::flag(int bit) {
  statement_set_flag(node_.flags.bytes, static_cast<unsigned>(bit));
  return *this;
}

// Calls chain in step order: a.then(b).then(c) links a to b and b to c. Only a pointer is kept, so
// `next` must live as long as the chain is read.
TestStatement& TestStatement::then(TestStatement& next) {
  node_.next = &next.node_;
  return next;
}

void install_test_list_services(emu::Host& host) {
  host.install<host::svc::host_list_count>(test_list_count);
  host.install<host::svc::host_list_item>(test_list_item);
}

}  // namespace vutest
