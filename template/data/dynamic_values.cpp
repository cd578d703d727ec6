/*
 * Keeps named values as pairs of argument records in pool memory and converts view range limits to
 * their axis scale. A value takes two neighbouring records, the name and then the value, and add
 * returns the index of the first, which rename and set_value expect.
 */
#include "template/data/dynamic_values.h"

#include <cmath>

#include "host/object_keys.h"
#include "host/pool.h"
#include "template/template_status.h"

namespace {
constexpr uint32_t kDynamicArrayFlags = 8192;
}  // namespace

DynamicValueArray::~DynamicValueArray() {
  if (records_ != nullptr) util_pool_free(pool_, records_, bytes(), kDynamicArrayFlags);
}

host::Status DynamicValueArray::allocate(HostObject* root, int64_t capacity) {
  capacity_ = capacity;
  if (capacity <= 0) return {};
  pool_ = root->pool;
  records_ = static_cast<ObjArg*>(util_pool_alloc_flags(pool_, bytes(), kDynamicArrayFlags));
  if (records_ != nullptr) return {};
  // With no capacity, add refuses every value and does not touch the null array.
  capacity_ = 0;
  return host::Status(kStatusOutOfMemory);
}

int64_t DynamicValueArray::add(HostAtom name, const host::Value& value) {
  // A capacity of 4 holds two values, at indexes 0 and 2; a third would need 6 records and gets
  // -1, which rename and set_value ignore.
  if (count_ + 2 > capacity_) return -1;
  const int64_t index = count_;
  records_[count_] = host::Value::atom(name).record();
  // The key is set after the assignment, which overwrites the whole record, key included.
  records_[count_++].key = host::key::property;
  records_[count_] = value.record();
  records_[count_++].key = host::key::value;
  return index;
}

void DynamicValueArray::rename(int64_t index, HostAtom name) {
  if (index < 0 || index + 1 >= count_) return;
  records_[index] = host::Value::atom(name).record();
  records_[index].key = host::key::property;
}

void DynamicValueArray::set_value(int64_t index, const host::Value& value) {
  if (index < 0 || index + 1 >= count_) return;
  records_[index + 1] = value.record();
  records_[index + 1].key = host::key::value;
}

std::optional<double> view_range_value(uint32_t log_code, double value) {
  double passed = 0;
  switch (log_code) {
    case 0: passed = value; break;
    // Codes 1, 2 and 10 take the logarithm to base e, 2 and 10: code 2 turns 8 into 3.
    case 1: passed = std::log(value); break;
    case 2: passed = std::log10(value) / 0.3010299956639812; break;
    case 10: passed = std::log10(value); break;
    default: passed = 0; break;
  }
  // The logarithm of 0 is infinite and that of a negative number is not a number; both give no
  // value.
  if (!std::isfinite(passed)) return std::nullopt;
  return passed;
}
