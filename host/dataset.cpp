/*
 * Turns the host's data set calls into functions that return a Status and fill C++ strings and
 * vectors, copying lists and texts out of host memory. To read rows, a binding is created, its
 * variables bound and the binding committed; RowFetch then advances the row and
 * load_row_unless_copied brings it into the bound cells. For sorting, create_utility_view makes
 * the target and sort_into fills it through a request block written at fixed offsets. Most host
 * codes pass through from_host, which keeps only negative ones as failures; sorting and opening a
 * view hand on the code unchanged.
 */
#include "dataset.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "services.h"

namespace host {

namespace {

// Host services end in 0 or a positive value on success; only negative ones fail.
Status from_host(int32_t code) { return code < 0 ? Status(code) : Status(); }

// Copies the bytes, so the offset need not suit the alignment of T. The type chosen at the call
// decides how many bytes are written, and offset plus size must stay inside the block.
template <typename T>
void put(std::span<std::byte> block, size_t offset, T value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

}  // namespace

Status dataset_var_count(DataSetHandle* data, int32_t* out_count) {
  *out_count = 0;
  return from_host(host_dataset_var_count(data, out_count));
}

// The host writes through the pointer with the width of the attribute, so the overload must fit
// the code: ObservationCount needs the 64-bit one.
Status dataset_attribute(DataSetHandle* data, DataSetAttr code, int32_t* out_value) {
  *out_value = 0;
  return from_host(host_dataset_attribute(data, static_cast<int32_t>(code), out_value));
}

Status dataset_attribute(DataSetHandle* data, DataSetAttr code, int64_t* out_value) {
  *out_value = 0;
  return from_host(host_dataset_attribute(data, static_cast<int32_t>(code), out_value));
}

// Copies the keys out of host memory. A failed call returns early through VU_TRY with `out_keys`
// already empty.
Status dataset_sort_keys(DataSetHandle* data, std::vector<int32_t>* out_keys) {
  out_keys->clear();
  DataSetSortDescription description{};
  VU_TRY(from_host(
      host_dataset_attribute(data, static_cast<int32_t>(DataSetAttr::SortDescription), &description)));
  // The flag, the pointer and the count must all hold; otherwise the order counts as unknown and
  // the status is still ok.
  if ((description.flags & kSortKeysValid) && description.keys && description.key_count > 0)
    out_keys->assign(description.keys, description.keys + description.key_count);
  return {};
}

Status get_variable(DataSetHandle* data, int32_t number, const VarInfo** out_info) {
  VarInfo* info = nullptr;
  const int32_t code = host_get_variable(data, number, &info);
  *out_info = code < 0 ? nullptr : info;
  if (code < 0) return Status(code);
  // A success code with a null pointer becomes kStatusNotFound, so an ok status guarantees a
  // non-null description.
  return info ? Status() : Status(kStatusNotFound);
}

namespace {
// Makes a missing variable an ordinary answer, number 0 with an ok status. Other negative codes
// remain failures, and they also reset the number in case the host has written to it.
Status found_number(int32_t code, int32_t* out_number) {
  if (code == kStatusNotFound) {
    *out_number = 0;
    return {};
  }
  if (code < 0) *out_number = 0;
  return from_host(code);
}
}  // namespace

Status find_variable(DataSetHandle* data, std::string_view name, int32_t* out_number) {
  *out_number = 0;
  return found_number(host_find_variable(data, name.data(), static_cast<int32_t>(name.size()), out_number, 0),
                      out_number);
}

Status find_variable_in(DataSetHandle* view, std::string_view name, int32_t* out_number) {
  *out_number = 0;
  return found_number(
      host_find_variable_in(view, name.data(), static_cast<int32_t>(name.size()), out_number, 0), out_number);
}

double stored_number(const void* cell, int32_t length) {
  double value = 0;
  // A full-width cell is copied as bytes because its address in the row may not be aligned for a
  // double.
  if (length == 8) {
    std::memcpy(&value, cell, sizeof value);
    return value;
  }
  // A cell that cannot be widened becomes a missing value. The bit pattern is a NaN, so it has to
  // be copied in as bits, and comparing the result with == finds no match, not even with itself.
  if (host_widen_stored_number(cell, length, &value) < 0) {
    const uint64_t missing = 0xFFFFD10000000000ULL;
    std::memcpy(&value, &missing, sizeof value);
  }
  return value;
}

Status view_begin_read(DataSetHandle* data) { return from_host(host_view_begin_read(data)); }

Status create_binding(DataSetHandle* data, int32_t variable_count, ObsBinding** out_binding) {
  *out_binding = nullptr;
  const int32_t code = host_create_obs_binding(data, variable_count, out_binding);
  // Drops whatever the host left in the pointer, so that a failed call cannot hand out a binding
  // to release.
  if (code < 0) *out_binding = nullptr;
  return from_host(code);
}

Status bind_variable(ObsBinding* binding, int32_t number, void* buffer, int32_t length) {
  return from_host(host_bind_variable(binding, number, 0, buffer, length, 8, 0, 0));
}

Status commit_binding(ObsBinding* binding) { return from_host(host_commit_obs_binding(binding)); }

Status declare_read_variables(DataSetHandle* input, std::span<const int32_t> variables) {
  return from_host(host_declare_read_variables(input, kHostCode70, variables.data(),
                                               static_cast<int32_t>(variables.size())));
}

Status load_row(ObsBinding* binding) { return from_host(host_binding_load_row(binding, 0)); }
Status load_row_unless_copied(ObsBinding* binding) {
  if (binding->flags & kBindingFastCopy) return {};
  return load_row(binding);
}
Status release_binding(ObsBinding* binding) { return from_host(host_binding_release(binding)); }
Status cursor_next(RowCursor* cursor) { return from_host(host_cursor_next(cursor)); }
Status cursor_status(RowCursor* cursor, int32_t status) {
  return from_host(host_cursor_status(cursor, status, 1));
}
Status end_dataset_pass(DataSetHandle* data) { return from_host(host_end_dataset_pass(data)); }
Status view_finish(DataSetHandle* view) { return from_host(host_view_finish(view, 1)); }
Status view_finish_table(DataSetHandle* view) { return from_host(host_view_finish_table(view, 1)); }
Status view_rewind(DataSetHandle* view, RewindMode mode) {
  return from_host(host_view_rewind(view, static_cast<int32_t>(mode)));
}

// The cursor keeps the bare handle, so the data set must outlive the fetcher.
RowFetch::RowFetch(DataSetHandle* data) { cursor_.handle = data; }

// Null has two meanings, the end of the rows or a failure, and `status_` tells them apart. It is
// set on failure alone and is not cleared by a later call, so an earlier error stays visible after
// the loop.
const void* RowFetch::next() {
  DataSetHandle* data = cursor_.handle;
  if (data->flags & kHandleFastPath) {
    if (Status s = cursor_next(&cursor_); s.failed()) {
      status_ = s;
      return nullptr;
    }
    // Read after the cursor has moved, since the handle's row pointer belongs to the latest fetch.
    return data->fast_row;
  }
  const int32_t read_status = data->read_row(&cursor_);
  // Recorded on the handle before the host is told of the status through the cursor.
  data->last_status = read_status;
  // An ordinary row with status 0 skips the extra host call, unless the handle demands it.
  if (read_status != 0 || (data->flags & kHandleForceStatus)) {
    if (Status s = cursor_status(&cursor_, read_status); s.failed()) {
      status_ = s;
      return nullptr;
    }
  }
  return data->current_row;
}

Status statement_by_variables(DataSetHandle* data, std::vector<int32_t>* out_variables) {
  out_variables->clear();
  int32_t count = 0;
  int32_t* variables = nullptr;
  int32_t* flags = nullptr;
  VU_TRY(
      from_host(host_get_variable_list(data, &count, &variables, &flags, 0, 0, 0, kStatementByVariableList)));
  // The list belongs to the host and is copied. The call also wants a place for flags, which are
  // not used here.
  if (variables != nullptr && count > 0) out_variables->assign(variables, variables + count);
  return {};
}

Status view_enable_by(DataSetHandle* view, bool* out_enabled) {
  *out_enabled = host_view_enable_by(view) != 0;
  return {};
}

Status view_set_by_vars(DataSetHandle* view, std::span<const int32_t> signed_variables) {
  return from_host(
      host_view_set_by_vars(view, static_cast<int32_t>(signed_variables.size()), signed_variables.data()));
}

bool view_next_group(DataSetHandle* view) { return host_view_next_group(view) != 0; }

std::string by_line_text(DataSetHandle* data) {
  const char* text = nullptr;
  const int64_t length = host_by_line_text(data, &text);
  // A null text or a length of zero or less means that there is no BY line. The length is needed
  // for the copy, as a terminator is not relied on.
  if (text == nullptr || length <= 0) return {};
  return std::string(text, static_cast<size_t>(length));
}

namespace {

// One piece of text through the host's buffer; true when the host replaced something in it.
bool substitute_piece(DataSetHandle* data, std::string_view piece, std::string& out) {
  // Four times the largest piece that by_substitute passes, which leaves room for a value longer
  // than the word it replaces.
  std::array<char, kBySubstituteCapacity> buffer{};
  int64_t length = static_cast<int64_t>(std::min(piece.size(), buffer.size()));
  std::memcpy(buffer.data(), piece.data(), static_cast<size_t>(length));
  if (host_by_substitute(data, buffer.data(), &length) == 0) {
    // Appends the original piece and not the buffer, so unreplaced text comes out exactly as it
    // went in.
    out += piece;
    return false;
  }
  // The host has changed the length, so it is held within the buffer before it is used.
  length = std::clamp<int64_t>(length, 0, static_cast<int64_t>(buffer.size()));
  out.append(buffer.data(), static_cast<size_t>(length));
  return true;
}

}  // namespace

bool by_substitute(DataSetHandle* data, std::string& text) {
  // A title may be longer than the host's buffer, and what the host puts in may be longer than
  // what it replaces: the text is never given whole, or its end would be cut, with any BY word
  // there. Each "#" goes with what follows it up to a blank or the next "#", at most
  // kByWordPiece bytes, so that a BY word and its value fit; the text between stays as it is.
  if (text.find('#') == std::string::npos) return false;
  // Built beside the original, which is overwritten only after a replacement. In "A #BYVAL(x) b"
  // the mark is at 2 and the end at 11: "A " is copied, the nine bytes between go to the host, and
  // " b" follows unchanged.
  std::string result;
  bool replaced = false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t mark = text.find('#', at);
    if (mark == std::string::npos) {
      result.append(text, at);
      break;
    }
    result.append(text, at, mark - at);
    // The search for the end starts after the "#", so a piece holds at least that byte and the
    // loop moves on even for "##". With no blank ahead, the end of the text or the piece limit is
    // the smallest of the three.
    size_t end = std::min({text.find_first_of("# \t\r\n", mark + 1), text.size(), mark + kByWordPiece});
    // Never half a character.
    while (end > mark + 1 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
      --end;
    // The call must stand to the left of the ||. The other way round, the first replacement would
    // stop later pieces from being processed, and their text would be missing from the result.
    replaced = substitute_piece(data, std::string_view(text).substr(mark, end - mark), result) || replaced;
    at = end;
  }
  if (replaced) text = std::move(result);
  return replaced;
}

Status load_format(std::string_view name, LoadedFormat* out_format) {
  *out_format = {};
  void* record = nullptr;
  void* word = nullptr;
  // Without a step there is no slot table, and the host is given null in its place.
  NamedSlotTable* table = g_context->step ? g_context->step->slots : nullptr;
  const int32_t code =
      host_load_format(table, name.data(), static_cast<int32_t>(name.size()), kHostCode70, &record, &word);
  if (code < 0) return Status(code);
  out_format->record = static_cast<FormatRecord*>(record);
  out_format->word = word;
  return {};
}

namespace {
// Numeric and character formats write at most this many characters, the callers' buffer.
constexpr size_t kFormatBufferSize = 256;
}  // namespace

Status format_number(double value, int32_t width, int32_t decimals, const LoadedFormat& format,
                     std::string* out) {
  std::array<char, kFormatBufferSize> buffer;
  // The blanks ensure that places within the returned length which the host did not write do not
  // hold stray bytes.
  buffer.fill(' ');
  const int32_t length = host_format_number(value, width, decimals, format.word, buffer.data());
  if (length < 0) return Status(length);
  // The length comes from the host; the limit keeps the copy inside the buffer.
  out->assign(buffer.data(), std::min<size_t>(static_cast<size_t>(length), buffer.size()));
  return {};
}

Status format_char(std::string_view value, int32_t width, const LoadedFormat& format, std::string* out) {
  std::array<char, kFormatBufferSize> buffer;
  buffer.fill(' ');
  // The length goes along because a string_view need not end in a terminator.
  const int32_t length =
      host_format_char(value.data(), static_cast<int32_t>(value.size()), width, format.word, buffer.data());
  if (length < 0) return Status(length);
  out->assign(buffer.data(), std::min<size_t>(static_cast<size_t>(length), buffer.size()));
  return {};
}

Status create_utility_view(std::string_view name, DataSetHandle** out_view) {
  *out_view = nullptr;
  // Starts as zeros, so request fields not set below are 0.
  std::array<std::byte, kViewRequestSize> request{};
  char padded[kUtilityViewNameLength];
  std::memset(padded, ' ', sizeof padded);
  // A longer name is cut to eight characters and a shorter one keeps its trailing blanks.
  std::memcpy(padded, name.data(), std::min(name.size(), sizeof padded));
  // The two-byte name length sits directly before the name at 0x32.
  put<uint16_t>(request, 0x30, static_cast<uint16_t>(kUtilityViewNameLength));
  std::memcpy(request.data() + 0x32, padded, sizeof padded);
  put<int32_t>(request, 0x78, 2);
  put<int64_t>(request, 0x88, -1);
  put<int64_t>(request, 0x98, 0);
  const int32_t code = host_create_utility_view(out_view, request.data(), 0, 1);
  // Stricter than from_host: a positive code also counts as a failure here, and it is replaced by
  // kStatusNotFound so that it is not taken for success.
  if (code != 0) {
    // A view the host could not make, whatever it answered.
    *out_view = nullptr;
    return Status(code < 0 ? code : kStatusNotFound);
  }
  return {};
}

std::vector<int32_t> sort_request_key_list(std::span<const int32_t> signed_keys) {
  std::vector<int32_t> list;
  // Room for the worst case, in which every key is descending and takes two entries.
  list.reserve(signed_keys.size() * 2);
  // The keys 3 and -5 become 3, -1, 5: the sign moves into a marker of its own ahead of the
  // variable number.
  for (int32_t key : signed_keys) {
    if (key < 0) {
      list.push_back(-1);
      list.push_back(-key);
    } else {
      list.push_back(key);
    }
  }
  return list;
}

Status sort_into(DataSetHandle* input, DataSetHandle* view, std::span<const int32_t> signed_keys) {
  // The request holds just a pointer to this list, so it must live until host_sort returns.
  std::vector<int32_t> keys = sort_request_key_list(signed_keys);
  std::array<std::byte, kSortRequestSize> request{};
  put<DataSetHandle*>(request, 0x20, input);
  put<DataSetHandle*>(request, 0x28, view);
  // Counts the list entries including the -1 markers, so the keys 3 and -5 give 3 and not 2.
  put<int32_t>(request, 0x38, static_cast<int32_t>(keys.size()));
  put<const int32_t*>(request, 0x40, keys.data());
  put<uint8_t>(request, 0x82, 1);
  return Status(host_sort(request.data(), input, nullptr, 0));
}

Status open_view(DataSetHandle* view) { return Status(host_open_view(view, kOpenViewMode)); }

}  // namespace host
