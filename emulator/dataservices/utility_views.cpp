/*
 * Creates utility views, fills them by sorting, and lets them be opened once filled.
 * create_utility_view registers a handle over a data set without variables; sort puts a sorted
 * copy of the input into the output handle and marks it filled; open_view refuses a handle whose
 * filled flag is not set. The usual order is thus create, sort, open, with the handle record
 * carrying the state between the calls.
 */
#include "emulator/dataservices/data_services_internal.h"

#include <span>
#include <stdexcept>

#include "data/sort.h"

namespace emu {
namespace data_services_detail {

// ---------------------------------------------------------------- utility views and sorting

int32_t create_utility_view(DataSetHandle** out_view, void* view_request, int32_t, int32_t) {
  if (out_view) *out_view = nullptr;
  if (out_view == nullptr || view_request == nullptr) return kFailure;
  if (H().should_fail("create utility view", "create view", "data set")) return kFailure;
  ViewRequest request;
  try {
    // The caller's pointer must cover ViewRequestLayout::size bytes, since the fixed-size span
    // carries no length check of its own. A block that does not decode arrives as invalid_argument
    // and becomes a reported failure.
    request = decode_view_request(std::span<const std::byte, ViewRequestLayout::size>(
        static_cast<const std::byte*>(view_request), ViewRequestLayout::size));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: view request: ") + e.what());
    return kFailure;
  }
  auto empty = std::make_shared<const DataSet>(request.name, std::vector<Variable>{});
  *out_view = add_handle(H(), request.name, std::move(empty), false);
  return 0;
}

int32_t sort(void* sort_request, DataSetHandle* input, void*, int32_t) {
  if (sort_request == nullptr) return kFailure;
  if (H().should_fail("sort", "sort rows", "data set")) return kFailure;
  SortRequest request;
  try {
    request = decode_sort_request(std::span<const std::byte, SortRequestLayout::size>(
        static_cast<const std::byte*>(sort_request), SortRequestLayout::size));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: sort request: ") + e.what());
    return kFailure;
  }
  // An input named inside the request wins over the input argument, which is used when the request
  // has none.
  HandleRecord* source = find_handle(request.input ? request.input : input);
  HandleRecord* target = find_handle(request.output);
  if (source == nullptr || target == nullptr) return kFailure;
  // The sorted copy is built completely before the target is touched, so a bad key list leaves the
  // target as it was. It also means that input and output may be the same handle.
  std::shared_ptr<const DataSet> sorted;
  try {
    const std::vector<int32_t> keys = keys_from_request_list(request.key_list);
    sorted = std::make_shared<const DataSet>(sort_data_set(*source->data, keys, target->name));
  } catch (const std::invalid_argument& e) {
    H().problem(std::string("data services: sort: ") + e.what());
    return kFailure;
  }
  // The old view and its bindings go before the data they point into.
  forget_bindings(*target);
  target->view.reset();
  // The flags describe the old contents, so they are reset together with the data, and the view is
  // rebuilt last because it has to refer to the new data.
  target->data = std::move(sorted);
  target->filled = true;
  target->by_failed = false;
  rebuild_view(*target);
  return 0;
}

int32_t open_view(DataSetHandle* handle, int32_t) {
  HandleRecord* record = find_handle(handle);
  if (record == nullptr) return kFailure;
  if (H().should_fail("open view", "open view", "data set")) return kFailure;
  if (!record->filled) {
    H().log("NOTE: host: view " + record->name + " is opened before a sort filled it.");
    return kFailure;
  }
  mark_live(H(), *record);
  return 0;
}

}  // namespace data_services_detail

}  // namespace emu
