#pragma once

#include "data/data_set.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

struct ByVariable {
  std::size_t number = 0;  // 1-based
  bool descending = false;
};

struct ByList {
  std::vector<ByVariable> variables;
  bool notsorted = false;

  // Signed variable numbers as the host's BY set-up passes them (negative = descending).
  static ByList from_signed(std::span<const std::int32_t> keys, bool notsorted = false);
};

// How rows are handed out: the fast path (cursor next, fast row pointer) or the
// reader routine, whose fetches may all have to be completed.
struct AccessMode {
  bool fast_path = true;          // handle flag 1
  bool force_completion = false;  // handle flag 2
};

enum class RewindMode : int { GroupStart = 66, FirstObservation = 70 };

inline constexpr int kReadOk = 0;
inline constexpr int kReadEnd = 1;  // reader status once the pass has no more rows

class ObsBinding;

// An open data set or view: one read pass at a time, optional BY groups. Each fetch
// writes the row's image from the columns into the view's one row buffer and hands out
// a pointer to it (valid until the next fetch), so reading allocates nothing.
class DataView {
 public:
  explicit DataView(const DataSet& data, AccessMode mode = {});
  DataView(const DataView&) = delete;
  DataView& operator=(const DataView&) = delete;

  const DataSet& data() const { return *data_; }
  AccessMode mode() const { return mode_; }

  // Fast path: cursor_next, then fast_row(); null ends the pass.
  void cursor_next();
  const std::byte* fast_row() const { return fast_row_; }

  // Reader path: read_row() is the reader routine; when it returns non-zero, or
  // when completion is forced, complete() must follow, and current_row() then
  // holds the row (null ends the pass).
  int read_row();
  void complete(int status);
  const std::byte* current_row() const { return current_row_; }
  int last_status() const { return last_status_; }

  // The row the last fetch delivered on either path, and its 0-based index.
  const std::byte* fetched_row() const { return fetched_row_; }
  std::uint64_t fetched_index() const { return fetched_index_; }

  // Ends a pass: the next one starts again at the first row (of the group).
  void end_pass();

  // BY groups. set_by validates the list (throws std::invalid_argument).
  void set_by(ByList by);
  const ByList& by() const { return by_; }
  // Advances to the next BY group (the first on the first call); false at the end.
  // Throws ByOrderError when the input is out of order and NOTSORTED is not set.
  bool next_group();
  bool in_group() const { return in_group_; }
  std::uint64_t group_begin() const { return range_begin_; }
  std::uint64_t group_end() const { return range_end_; }
  // FirstObservation also leaves BY-group processing: the next pass reads all rows
  // and next_group starts again from the first group.
  void rewind(RewindMode mode);

  // "Name=value" per BY variable joined by ", "; empty outside a group. A missing number
  // is shown as `missing_text` (the host's MISSING option).
  std::string by_line(std::string_view missing_text = ".") const;
  // The same for `count` BY variables from position `first` (0-based) on.
  std::string group_values(std::size_t first, std::size_t count, std::string_view missing_text = ".") const;
  // #BYVALn, #BYVARn and #BYLINE in text; true when something was replaced. A word that
  // begins with #BY and has none of these forms (#BYVAL(year), #BYVALUE) stays as written
  // and, when `unknown` is given, is added to it (with a parenthesised part that follows it).
  bool substitute_by_references(std::string& text, std::string_view missing_text = ".",
                                std::vector<std::string>* unknown = nullptr) const;
  // The same in a fixed buffer; the result is cut (at a character boundary) to fit, and
  // `whole`, when given, receives it before the cut.
  bool substitute_by_references(char* buffer, std::size_t capacity, std::size_t& length,
                                std::string_view missing_text = ".",
                                std::vector<std::string>* unknown = nullptr,
                                std::string* whole = nullptr) const;

 private:
  friend class ObsBinding;
  void deliver(std::uint64_t index);
  void deliver_end();
  std::string by_value(std::size_t position, std::string_view missing_text) const;

  const DataSet* data_;
  AccessMode mode_;
  std::vector<std::byte> row_image_;
  std::uint64_t range_begin_ = 0;
  std::uint64_t range_end_ = 0;
  std::uint64_t next_ = 0;
  std::uint64_t staged_ = 0;
  bool has_staged_ = false;

  const std::byte* fast_row_ = nullptr;
  const std::byte* current_row_ = nullptr;
  const std::byte* fetched_row_ = nullptr;
  std::uint64_t fetched_index_ = 0;
  int last_status_ = kReadOk;

  ByList by_;
  bool in_group_ = false;
  bool groups_done_ = false;

  std::vector<ObsBinding*> fast_bindings_;
};

// Variables of a view bound to caller buffers. A numeric variable bound with 8
// bytes receives a double (short stored numbers widened); bound with its stored
// length it receives the stored bytes. Text is cut or padded with blanks.
class ObsBinding {
 public:
  ObsBinding(DataView& view, std::size_t variable_count);
  ~ObsBinding();
  ObsBinding(const ObsBinding&) = delete;
  ObsBinding& operator=(const ObsBinding&) = delete;

  // Throws std::invalid_argument for an unknown variable or a bad length.
  void bind(std::size_t variable_number, void* buffer, std::size_t length);
  // The fast copy applies when the buffers form one row image laid out like the
  // data set's rows; then every fetch copies the row itself and load_row is not needed.
  void commit(bool allow_fast_copy = true);
  bool fast_copy() const { return fast_copy_; }  // binding flag 1
  // Start of the row image the fast copy fills; null without the fast copy.
  std::byte* fast_destination() const { return fast_copy_ ? fast_destination_ : nullptr; }
  // Copies the view's fetched row into the bound buffers.
  void load_row();
  std::vector<std::int32_t> bound_variables() const;

 private:
  friend class DataView;
  struct Target {
    std::size_t number;
    std::byte* buffer;
    std::size_t length;
  };
  void copy_row(const std::byte* row);

  DataView* view_;
  std::size_t capacity_;
  std::vector<Target> targets_;
  bool committed_ = false;
  bool fast_copy_ = false;
  std::byte* fast_destination_ = nullptr;
};

}  // namespace emu
