/*
 * Reads the input rows in one pass and collects the value range of each axis role, the ranges of
 * histogram variables and the distinct category and group values. Scan::run() first prepares the
 * work, then place_cells ties each variable to a cell address, and row() reads those same
 * addresses again for every row fetched. Preparation has to come first because it fills the
 * vectors that place_cells walks. Results go directly into the caller's GraphState and
 * AxisExtents, while the sets inside the scan keep repeated values from being formatted or added
 * again.
 */
#include "template/data/data_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/dataset.h"
#include "host/object_keys.h"
#include "host/text_util.h"
#include "template/data/collection_values.h"
#include "template/data/group_reader.h"

namespace {

// The result is a view into the caller's text and lasts only as long as that text does.
std::string_view trimmed(std::string_view text) {
  return text.substr(
      0, static_cast<size_t>(util_trimmed_length(text.data(), static_cast<int64_t>(text.size()))));
}

// Numbers are equal by value, missing values by their bit pattern (each special missing
// value is a value of its own); 0 and -0 are one value.
uint64_t number_key(double value) {
  if (value == 0) return 0;
  return std::bit_cast<uint64_t>(value);
}

// Texts seen before, looked up without making a string per row.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
class TextSet {
 public:
  // True when the text was not there before.
  bool insert(std::string_view text) {
    if (texts_.find(text) != texts_.end()) return false;
    texts_.emplace(text);
    return true;
  }

 private:
  std::unordered_set<std::string, TextHash, std::equal_to<>> texts_;
};

// Open-addressing set of 64-bit keys: the scan asks it once per row and value.
class KeySet {
 public:
  KeySet() : slots_(256) {}
  // True when the key was not there before.
  bool insert(uint64_t key) {
    // A run of equal values is answered here without a probe. The flag is needed because 0 is a
    // valid key and also the initial value of last_.
    if (has_last_ && key == last_) return false;
    last_ = key;
    has_last_ = true;
    // The slot count is a power of two, so the mask wraps a probe from the last slot to slot 0:
    // 256 slots give mask 255.
    const size_t mask = slots_.size() - 1;
    size_t at = slot_of(key);
    while (slots_[at].used) {
      if (slots_[at].key == key) return false;
      at = (at + 1) & mask;
    }
    slots_[at] = {key, true};
    // The 33rd key in 256 slots makes 264 > 256 and doubles the table. At most an eighth of the
    // slots stays in use, so the probe loops always meet a free slot and end.
    if (++count_ * 8 > slots_.size()) grow();  // sparse: a probe seldom goes past its slot
    return true;
  }

 private:
  // Fibonacci hashing: the high bits of the product depend on every bit of the key.
  size_t slot_of(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  struct Slot {
    uint64_t key = 0;
    // Key 0 is a real key, so an empty slot cannot be told by its key alone.
    bool used = false;
  };
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    // Twice the slots need one more bit of the product: a shift of 56 gives slots 0 to 255, 55
    // gives 0 to 511. Each key's slot changes with it, so all keys are placed anew.
    shift_ -= 1;
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.used) continue;
      // The old keys are distinct, so a free slot is enough here and no keys are compared.
      size_t at = slot_of(slot.key);
      while (slots_[at].used) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }
  std::vector<Slot> slots_;
  // Has to match the slot count: slot_of keeps the top 8 bits of the product, which address
  // exactly the 256 initial slots.
  int shift_ = 64 - 8;  // 256 slots
  size_t count_ = 0;
  uint64_t last_ = 0;
  bool has_last_ = false;
};

// Raw cells of one variable already handled: cells of up to 8 bytes (all of one length)
// are keys of their own, longer ones are kept as texts.
class CellSet {
 public:
  bool insert(std::string_view cell) {
    if (cell.size() <= sizeof(uint64_t)) {
      // Every byte of the cell lands in the key (cells of one variable share one length).
      const auto* p = reinterpret_cast<const unsigned char*>(cell.data());
      const size_t n = cell.size();
      uint64_t key;
      // Two 4-byte reads cover 4 to 8 bytes and may overlap: a cell of 6 bytes gives bytes 0-3 and
      // 2-5, one of 8 gives 0-3 and 4-7. Neither read leaves the cell.
      if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, p + n - 4, sizeof last);
        key = first | static_cast<uint64_t>(last) << 32;
      } else {
        // Three bytes give positions 0, 1 and 2, two give 0, 1 and 1, one gives position 0 three
        // times. Cells of different lengths must not share a set: "a" and "aa" would make the same
        // key.
        key =
            n == 0 ? 0 : p[0] | static_cast<uint64_t>(p[n / 2]) << 8 | static_cast<uint64_t>(p[n - 1]) << 16;
      }
      return short_cells_.insert(key);
    }
    return long_cells_.insert(cell);
  }

 private:
  KeySet short_cells_;
  TextSet long_cells_;
};

// One response variable with the limits it moves. The pointers alternate between minimum and
// maximum and lead into the caller's AxisExtents; four roles of two limits fill all eight places.
struct Response {
  const std::byte* cell;
  int32_t length;
  double* pairs[8];  // minimum and maximum of each role it widens
  int pair_count;
};

// Where the current row's value of a variable lies.
struct Cell {
  const std::byte* at = nullptr;
  int32_t length = 0;
  // A view of the current row's bytes; whatever has to outlive the row must be copied.
  std::string_view text() const { return {reinterpret_cast<const char*>(at), static_cast<size_t>(length)}; }
  double number() const { return host::stored_number(at, length); }
};

// A histogram's variable, whose own range the shared bins are laid over, and its WEIGHT= and
// FREQ= variables' cells (none without them).
struct Binned {
  // Points into state_.histogram_asks, so that container must not be changed while the scan runs.
  HistogramBinAsk* ask;
  Cell cell;
  std::optional<Cell> weight, frequency;
};

// State of the category variable; variable 0 means that there is none and the row step skips it.
// Numbers use raw_seen and character values raw_texts_seen as the first filter, and texts_seen
// then catches different raw values that give the same text.
struct CategoryScan {
  int32_t variable = 0;
  Cell cell;
  bool numeric = true;
  bool formatted = false;
  KeySet raw_seen;         // numbers already handled
  TextSet texts_seen;      // formatted, or trimmed raw texts
  CellSet raw_texts_seen;  // raw character values already handled
};

// State of one group variable. Its distinct texts go to `values`, which points at an element of
// state_.group_value_lists.
struct GroupScan {
  int32_t variable = 0;
  Cell cell;
  bool numeric = true;
  bool own_format = false;
  ClassFormat format;
  host::List* values = nullptr;
  CellSet raw_seen;  // raw cells already handled
  TextSet texts_seen;
};

// Loads a format and fills in its default width and decimals where the variable gives none. The
// flag decides what counts as no decimals: with a default of 2, a given 0 stays 0 when the flag is
// true, since only -1 is unset then, and becomes 2 when it is false. Without a format record the
// given numbers stay.
host::Status load_class_format(std::string_view name, int32_t width, int32_t decimals, ClassFormat& out,
                               bool decimals_unset_below_zero) {
  VU_TRY(host::load_format(name, &out.format));
  out.width = width;
  out.decimals = decimals;
  if (out.format.record != nullptr) {
    if (out.width < 1) out.width = out.format.record->default_width;
    if (decimals_unset_below_zero ? out.decimals == -1 : out.decimals < 1)
      out.decimals = out.format.record->default_decimals;
  }
  return host::Status();
}

host::Status find_input_variable(GraphState& state, std::string_view name, int32_t& number) {
  return host::find_variable(state.input_data, name, &number);
}

// Ties a role bit to the two AxisExtents members it widens. Roles are tested bit by bit, so a
// variable with two roles moves four limits.
struct RolePair {
  uint8_t role;
  double AxisExtents::*low;
  double AxisExtents::*high;
};
constexpr RolePair kRolePairs[] = {
    {kRoleX, &AxisExtents::x_min, &AxisExtents::x_max},
    {kRoleY, &AxisExtents::y_min, &AxisExtents::y_max},
    {kRoleX2, &AxisExtents::x2_min, &AxisExtents::x2_max},
    {kRoleY2, &AxisExtents::y2_min, &AxisExtents::y2_max},
};

class Scan {
 public:
  Scan(HostObject* root, GraphState& state, AxisExtents& extents, int32_t mode)
      : root_(root), state_(state), extents_(extents), mode_(mode) {}

  // A failed preparation returns before any row is read. Once reading has begun, the input is
  // rewound even if the reading failed, and the reading's own failure is reported ahead of the
  // rewind's.
  host::Status run() {
    extents_.by_group_count = 0;
    if (mode_ & kScanExtents) VU_TRY(prepare_extents());
    if (state_.category_var != 0) VU_TRY(prepare_category());
    if (mode_ & kScanGroupValues) VU_TRY(prepare_groups());
    extents_.obs_count = 0;
    VU_TRY(host::view_rewind(state_.input_data, host::RewindMode::FirstObservation));
    host::Status status = read();
    host::Status rewound = host::view_rewind(state_.input_data, host::RewindMode::FirstObservation);
    return status.failed() ? status : rewound;
  }

 private:
  host::Status prepare_extents() {
    if (state_.response_roles) {
      host::Iterator it;
      VU_TRY(state_.response_roles.iterate(it));
      int32_t count = 0;
      VU_TRY(it.count(count));
      for (int32_t i = 0; i < count; ++i) {
        VU_TRY(i == 0 ? it.first() : it.next());
        host::Value key, value;
        VU_TRY(it.key(key));
        VU_TRY(it.value(value));
        std::string_view roles = value_text(value);
        int32_t number = 0;
        VU_TRY(find_input_variable(state_, value_text(key), number));
        // A name that the input lacks, or a role text too short to hold the role byte, is passed
        // over. A missing group variable, by contrast, ends the scan with kStatusNotFound.
        if (number == 0 || roles.size() <= kRoleByte) continue;
        response_roles_.push_back({number, static_cast<uint8_t>(roles[kRoleByte])});
      }
    }
    for (HistogramBinAsk& ask : state_.histogram_asks) {
      // Comes before the test of the variable, so that an ask without one also loses its earlier
      // values.
      ask.forget_values();
      if (ask.variable == 0) continue;
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state_.input_data, ask.variable, &info));
      if (info != nullptr && host::is_numeric(*info)) binned_.push_back({&ask, {}, {}, {}});
    }
    // Stacked sums computed just before stay and are only widened.
    if (!state_.has_stacked_bars) extents_.reset();
    return host::Status();
  }

  host::Status prepare_category() {
    int32_t number = 0;
    if (state_.class_var_name != nullptr)
      VU_TRY(find_input_variable(state_, host::atom_text(state_.class_var_name), number));
    // The named class variable takes precedence; category_var is used when there is no name or the
    // input does not have it.
    if (number == 0) number = static_cast<int32_t>(state_.category_var);
    const VarInfo* info = nullptr;
    VU_TRY(host::get_variable(state_.input_data, number, &info));
    if (info == nullptr) return host::Status(kStatusNotFound);
    category_.variable = number;
    category_.numeric = host::is_numeric(*info);
    state_.class_format_width = info->format_width;
    state_.class_format_decimals = info->format_decimals;
    std::string_view format_name = host::variable_format_name(*info);
    if (!format_name.empty()) {
      ClassFormat format;
      VU_TRY(load_class_format(format_name, info->format_width, info->format_decimals, format, false));
      state_.class_format = format.format;
      state_.class_format_width = format.width;
      state_.class_format_decimals = format.decimals;
      category_.formatted = true;
    }
    // Only the list that fits the variable's type is created, and category_value adds to that same
    // one.
    return category_.numeric ? host::List::create(state_.class_values_num, root_)
                             : host::List::create(state_.class_values_text, root_);
  }

  host::Status prepare_groups() {
    int32_t count = 0;
    VU_TRY(collection_count(state_.group_map_vars, count));
    if (count == 0) return host::Status();
    VU_TRY(host::Map::create(state_.group_values, root_));
    groups_.reserve(static_cast<size_t>(count));
    // Space for all lists is taken up front because each GroupScan keeps a pointer to its list; a
    // reallocation during the loop would leave the earlier pointers dangling.
    state_.group_value_lists.reserve(state_.group_value_lists.size() + static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
      std::string_view name;
      VU_TRY(list_text(state_.group_map_vars, i, name));
      int32_t number = 0;
      VU_TRY(find_input_variable(state_, name, number));
      if (number == 0) return host::Status(kStatusNotFound);
      host::List values;
      VU_TRY(host::List::create(values, root_));
      VU_TRY(state_.group_values.add(host::Value::atom(host::make_atom(name)),
                                     host::Value::object(values.get())));
      state_.group_value_lists.push_back(std::move(values));
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state_.input_data, number, &info));
      if (info == nullptr) return host::Status(kStatusNotFound);
      GroupScan group;
      group.variable = number;
      group.numeric = host::is_numeric(*info);
      std::string format_name(host::variable_format_name(*info));
      group.own_format = !format_name.empty();
      int32_t width = info->format_width;
      // A variable without a format still needs one to make its text: numbers get BEST, 6 wide
      // unless the variable has a width, and character values get $ at the variable's length.
      if (!group.own_format) {
        format_name = group.numeric ? "BEST" : "$";
        if (width < 1) width = group.numeric ? 6 : info->length;
      }
      VU_TRY(load_class_format(format_name, width, info->format_decimals, group.format, true));
      group.values = &state_.group_value_lists.back();
      groups_.push_back(std::move(group));
    }
    return host::Status();
  }

  // Points every value the scan reads at its cell in the current row.
  template <typename Resolve>
  host::Status place_cells(Resolve resolve) {
    if (category_.variable != 0) VU_TRY(resolve(category_.variable, category_.cell));
    for (GroupScan& group : groups_) VU_TRY(resolve(group.variable, group.cell));
    for (const auto& [variable, roles] : response_roles_) {
      Cell cell;
      VU_TRY(resolve(variable, cell));
      // The addresses of the limits are gathered once here, so the row step needs no test of
      // roles.
      Response response{cell.at, cell.length, {}, 0};
      for (const RolePair& pair : kRolePairs) {
        if ((roles & pair.role) == 0) continue;
        response.pairs[response.pair_count++] = &(extents_.*pair.low);
        response.pairs[response.pair_count++] = &(extents_.*pair.high);
      }
      responses_.push_back(response);
    }
    for (Binned& binned : binned_) {
      VU_TRY(resolve(binned.ask->variable, binned.cell));
      if (binned.ask->weight != 0) VU_TRY(resolve(binned.ask->weight, binned.weight.emplace()));
      if (binned.ask->frequency != 0) VU_TRY(resolve(binned.ask->frequency, binned.frequency.emplace()));
    }
    return host::Status();
  }

  // Handles the current row. Parts that were not prepared have empty vectors or variable 0 and
  // cost next to nothing; a row is counted even when all its values are missing.
  [[gnu::always_inline]] host::Status row() {
    extents_.obs_count += 1;
    if (category_.variable != 0) VU_TRY(category_value());
    for (GroupScan& group : groups_) VU_TRY(group_value(group));
    for (const Response& response : responses_) {
      const double value = host::stored_number(response.cell, response.length);
      if (is_missing_value(value)) continue;
      for (int p = 0; p < response.pair_count; p += 2) {
        // Both tests are made because one value can move both limits, as the first value of a
        // variable may.
        if (value < *response.pairs[p]) *response.pairs[p] = value;
        if (value > *response.pairs[p + 1]) *response.pairs[p + 1] = value;
      }
    }
    for (Binned& binned : binned_) {
      const double value = binned.cell.number();
      if (is_missing_value(value)) continue;
      // The renderer's rule of FREQ= and WEIGHT=: a frequency below 1 once cut, or a negative or
      // missing weight, leaves the row out; a row of weight 0 counts but sets no range.
      const double f = binned.frequency ? std::trunc(binned.frequency->number()) : 1;
      const double w = binned.weight ? binned.weight->number() : 1;
      if (is_missing_value(f) || !(f >= 1) || is_missing_value(w) || w < 0) continue;
      HistogramBinAsk& ask = *binned.ask;
      // Counts rows, not frequencies: a frequency of 2.7 is cut to 2 and adds 1, while 0.9 is cut
      // to 0 and was left out above. After rows of weight 0 alone the count is above 0 though low
      // and high have not moved.
      ask.values += 1;
      if (!(w > 0)) continue;
      ask.low = std::min(ask.low, value);
      ask.high = std::max(ask.high, value);
    }
    return host::Status();
  }

  host::Status read() { return state_.input_binding != nullptr ? read_through_binding() : read_own_pass(); }

  // The driver's input binding fills the renderer's columns; the values are read there.
  // A pass of its own would begin a new read and end that binding.
  host::Status read_through_binding() {
    HostObject* columns = state_.render_data.get();
    if (columns == nullptr) return host::Status(kStatusNotFound);
    // Variable numbers belong to the input data set, so the matching column of the render data is
    // looked up by the variable's name.
    VU_TRY(place_cells([&](int32_t variable, Cell& cell) -> host::Status {
      const VarInfo* info = nullptr;
      VU_TRY(host::get_variable(state_.input_data, variable, &info));
      if (info == nullptr) return host::Status(kStatusNotFound);
      host::Args args;
      args.atom(host::key::column_name, host::make_atom(host::variable_name(*info)))
          .out_int32(host::key::column_type)
          .out_kind(host::key::value_pointer, kArgRawPointer)
          .out_int32(host::key::length);
      VU_TRY(host::invoke(columns, host::method::describe_column, args));
      cell.at = static_cast<const std::byte*>(args.result_of(host::key::value_pointer).as_pointer());
      // A numeric column holds full doubles, so its cell length is 8 here whatever length the
      // variable has in the data set.
      const bool numeric = args.result_of(host::key::column_type).as_int32() == kColumnNumeric;
      cell.length =
          numeric ? static_cast<int32_t>(sizeof(double)) : args.result_of(host::key::length).as_int32();
      return cell.at == nullptr || cell.length < 1 ? host::Status(kStatusNotFound) : host::Status();
    }));
    DataSetHandle* input = state_.input_data;
    ObsBinding* binding = state_.input_binding;
    host::RowFetch rows(input);
    while (host::view_next_group(input)) {
      while (rows.next() != nullptr) {
        // Has to come before row(), which reads the values from the columns and not from the
        // fetched row.
        VU_TRY(host::load_row_unless_copied(binding));
        VU_TRY(row());
      }
      // The loop also ends when a fetch fails, so the status is checked before the group is
      // counted.
      VU_TRY(rows.status());
      extents_.by_group_count += 1;
    }
    return rows.status();
  }

  host::Status read_own_pass() {
    // The reader has to exist before place_cells, which takes the cell addresses from it, and has
    // to stay alive while rows are read.
    GroupReader reader(state_.input_data);
    VU_TRY(reader.status());
    VU_TRY(place_cells([&](int32_t variable, Cell& cell) -> host::Status {
      if (reader.variable(variable) == nullptr) return host::Status(kStatusNotFound);
      cell.at = reader.cell(variable);
      cell.length = reader.variable(variable)->length;
      return host::Status();
    }));
    while (reader.next_group()) {
      while (reader.next() != nullptr) VU_TRY(row());
      VU_TRY(reader.status());
      extents_.by_group_count += 1;
    }
    return reader.status();
  }

  [[gnu::always_inline]] host::Status category_value() {
    if (category_.numeric) {
      const double value = category_.cell.number();
      // A number seen before adds nothing, formatted or not.
      if (!category_.raw_seen.insert(number_key(value))) return host::Status();
      if (category_.formatted) {
        std::string text;
        VU_TRY(host::format_number(value, state_.class_format_width, state_.class_format_decimals,
                                   state_.class_format, &text));
        // Values that print alike form one category, represented by the first number met: under a
        // format that shows one decimal, 1.01 and then 1.02 both give 1.0, and only 1.01 is added.
        if (!category_.texts_seen.insert(trimmed(text))) return host::Status();
      }
      return state_.class_values_num.add(host::Value::real(value));
    }
    const std::string_view raw = category_.cell.text();
    if (!category_.raw_texts_seen.insert(raw)) return host::Status();
    if (category_.formatted) {
      std::string text;
      VU_TRY(host::format_char(raw, state_.class_format_width, state_.class_format, &text));
      if (!category_.texts_seen.insert(trimmed(text))) return host::Status();
      // The format only decides which values are the same; the list receives the raw value, with
      // its trailing blanks.
      return state_.class_values_text.add(host::Value::text(raw));
    }
    const std::string_view value = trimmed(raw);
    if (!category_.texts_seen.insert(value)) return host::Status();
    // An all-blank value is kept once at the variable's full length.
    return state_.class_values_text.add(host::Value::text(value.empty() ? raw : value));
  }

  // Adds the formatted text of a group value, where the category list keeps raw values. The raw
  // cell is tested first, so a repeated cell is never formatted again.
  [[gnu::always_inline]] host::Status group_value(GroupScan& group) {
    const std::string_view raw = group.cell.text();
    if (!group.raw_seen.insert(raw)) return host::Status();
    std::string text;
    if (!group.numeric) {
      VU_TRY(host::format_char(raw, group.format.width, group.format.format, &text));
      return add_group_text(group, text);
    }
    const double value = group.cell.number();
    if (!is_missing_value(value)) {
      VU_TRY(
          host::format_number(value, group.format.width, group.format.decimals, group.format.format, &text));
      return add_group_text(group, text);
    }
    // All missing values share one blank entry in the list, however their format would print them.
    VU_TRY(add_group_text(group, " "));
    // missing_text is shared by all group variables and the first one found stays. Only a variable
    // with a format of its own can supply it, and a plain "." does not count.
    if (state_.missing_text == nullptr && group.own_format) {
      VU_TRY(
          host::format_number(value, group.format.width, group.format.decimals, group.format.format, &text));
      int64_t content = 0, start = 0;
      util_align_in_field(text.data(), static_cast<int64_t>(text.size()), 'l', &content, &start);
      if (trimmed(text) != ".") state_.missing_text = host::make_atom(text);
    }
    return host::Status();
  }

  // Different cells may give the same text, for instance numbers rounded by the format, so the
  // texts are filtered once more.
  host::Status add_group_text(GroupScan& group, std::string_view text) {
    if (!group.texts_seen.insert(text)) return host::Status();
    return group.values->add(host::Value::text(text));
  }

  HostObject* root_;
  GraphState& state_;
  AxisExtents& extents_;
  int32_t mode_;
  std::vector<std::pair<int32_t, uint8_t>> response_roles_;
  std::vector<Response> responses_;
  std::vector<Binned> binned_;
  CategoryScan category_;
  std::vector<GroupScan> groups_;
};

}  // namespace

// Without input data this returns kStatusNotFound and changes nothing. The mode bits switch the
// extents and the group values on; the category values depend only on state.category_var.
host::Status data_scan_extents_and_values(HostObject* root, GraphState& state, AxisExtents& extents,
                                          int32_t mode) {
  if (state.input_data == nullptr) return host::Status(kStatusNotFound);
  Scan scan(root, state, extents, mode);
  return scan.run();
}
