// The dynamic values a render or publish call passes: (name, value) pairs of argument
// records in one block of the root's pool, sized once for the run and refilled per BY group
// or page. And the value a view-range bound is passed as on a log axis.
#pragma once

#include <cstdint>
#include <optional>

#include "host/abi.h"
#include "host/object_handles.h"
#include "host/status.h"

class DynamicValueArray {
 public:
  DynamicValueArray() = default;
  ~DynamicValueArray();
  DynamicValueArray(const DynamicValueArray&) = delete;
  DynamicValueArray& operator=(const DynamicValueArray&) = delete;

  // Room for `capacity` records (two per pair); kStatusOutOfMemory when the pool has none.
  host::Status allocate(HostObject* root, int64_t capacity);
  void clear() { count_ = 0; }
  // Appends a pair when there is room; returns the index of its name record, or -1.
  int64_t add(HostAtom name, const host::Value& value);
  // Changes the name or the value of the pair whose name record is at `index`.
  void rename(int64_t index, HostAtom name);
  void set_value(int64_t index, const host::Value& value);
  const ObjArg* data() const { return records_; }
  int64_t count() const { return count_; }

 private:
  int64_t bytes() const { return capacity_ * static_cast<int64_t>(sizeof(ObjArg)); }
  MemPool* pool_ = nullptr;
  ObjArg* records_ = nullptr;
  int64_t capacity_ = 0;
  int64_t count_ = 0;
};

// The value passed for a view-range bound under log code `log_code` (0 as is, 1 natural,
// 2 base 2, 10 base 10, others 0); none when the result is not finite.
std::optional<double> view_range_value(uint32_t log_code, double value);
