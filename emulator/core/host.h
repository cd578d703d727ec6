// The stand-in host: context and interface tables, pools, named-slot tables, messages,
// log, return code and fault injection. One Host is current per process.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/abi.h"
#include "host/service_types.h"

namespace emu {

class Host;

// Where a step reads its rows: the BY group and the panel cell of the rows it last took as a
// group, each as "Name=value" pairs joined by ", " (empty outside one).
struct ReadingPlace {
  std::string by_group;
  std::string panel_cell;
  bool operator==(const ReadingPlace&) const = default;
};
// " (BY group ...; panel cell ...)" with what the place names; empty when it names neither.
std::string place_suffix(const ReadingPlace& place);

// A pool that knows the size, owner and place of making of every block it handed out.
struct TrackedPool {
  MemPool base;  // first: the modules see a MemPool
  Host* host = nullptr;
  std::string name;
  struct Block {
    int64_t size;
    uint32_t flags;
    int32_t place;  // Host::place_id() when it was made
  };
  std::unordered_map<void*, Block> blocks;
  std::set<std::uintptr_t> freed;  // addresses of blocks freed since, as numbers

  TrackedPool(Host* owner, std::string pool_name);
  ~TrackedPool();
  TrackedPool(const TrackedPool&) = delete;
  TrackedPool& operator=(const TrackedPool&) = delete;
  void* allocate(int64_t size, uint32_t flags);
  void release(void* block, int64_t size, uint32_t flags);
  // Frees every block still held; returns how many there were.
  size_t release_all();
  // How many blocks are held, by place of making.
  std::map<int32_t, size_t> blocks_by_place() const;
};

struct SlotEntry {
  std::string name;
  void* callback_handle = nullptr;
  bool cleaned = false;
};

struct SlotTable {
  NamedSlotTable base;  // first: the modules see a NamedSlotTable
  std::string level;
  std::unique_ptr<TrackedPool> pool;
  static constexpr int kPages = 64;
  static constexpr int kPageSize = 256;
  // Entry 31 of page 0 is where the host keeps its display record; never handed out.
  static constexpr int32_t kHostDisplaySlot = 31;
  void** page_array[kPages] = {};
  std::vector<std::unique_ptr<void*[]>> page_storage;
  std::map<int32_t, SlotEntry> slots;
  int32_t next_index = 1;

  SlotTable(Host* host, std::string level_name, SlotTable* parent);
  int32_t reserve(void* callback_handle);
  bool store(int32_t index, void* block);
  void* block_at(int32_t index) const;
  const SlotEntry* find(std::string_view name, int32_t* out_index) const;
};

struct CallbackHandle {
  void* routine;
  void* module_data;
  NamedSlotTable* table;
};

struct MessageRecord {
  int32_t set = 0;
  int32_t number = 0;
  std::string text;               // the catalogue text with its arguments filled in
  std::vector<std::string> args;  // each argument as text
};

// Catalogue of message texts by (set, number), with the argument signature of each:
// T counted text (64-bit length, then pointer), Z text ending in a zero byte,
// I integer (64-bit), D double.
class MessageCatalogue {
 public:
  struct Entry {
    std::string signature;
    std::string text;
  };
  void load_file(const std::string& path);
  void add(int32_t set, int32_t number, std::string signature, std::string text);
  const Entry* find(int32_t set, int32_t number) const;
  // The entry's text with its arguments in place of %1, %2 ...; an argument in a place
  // written %N1, %N2 ... names something and is shown as shown_name shows it: an empty one
  // as '' so that the message has no hole where the name belongs, and one with a blank at its
  // start or end in quotes, so that the blank is seen.
  static std::string fill(std::string_view text, const std::vector<std::string>& args);
  // The message (set, number) filled with `args`; nullopt when the catalogue lacks it.
  std::optional<MessageRecord> message(int32_t set, int32_t number, std::vector<std::string> args) const;
  // True for a message that says a file the program asked for was not written (marked by a
  // "@file_not_written" line of the file).
  bool says_file_not_written(int32_t set, int32_t number) const;
  // Whether a procedure refuses a character variable with the message, where it needs numbers
  // (marked by a "@refuses_character" line).
  bool refuses_character(int32_t set, int32_t number) const;
  // The argument the first %N place of a text shows (from 0); nullopt when it has none.
  static std::optional<size_t> first_named_argument(std::string_view text);

 private:
  std::map<std::pair<int32_t, int32_t>, Entry> entries_;
  // The sets the catalogue's marks fill.
  std::set<std::pair<int32_t, int32_t>> file_not_written_;
  std::set<std::pair<int32_t, int32_t>> refusing_character_;
};

struct StepReport {
  int32_t return_code = 0;
  std::vector<std::string> problems;  // leaks, pool misuse, traps
};

// The folders of the run the host is in: where its data sets are read and its output files
// written. The program runner sets them for its run; the services read them from the host.
struct RunFolders {
  std::string library_dir = ".";
  std::string out_dir;  // empty: write nothing
  // The steps the run numbers, 1 to `steps`, counted before its first step: the run writes
  // the files of these steps.
  int steps = 0;
};

// The files a run writes for itself into its output folder, a pair for each step K:
// stepK.template and stepK.renders.jsonl.
enum class StepFileKind { template_text, render_records };
std::string step_file_name(int step, StepFileKind file);
// The file of that form a path names, as the run names it ("step2.template"), when it is one
// of the run's own: of a step K from 1 to `last_step`, K written as the run writes it, in
// letters of any case, in the output folder however the path reaches it (relative paths are
// taken from that folder). A file a program asks for never replaces one of them, written or
// still to be written. None without an output folder, where the run writes none.
std::optional<std::string> step_file_named(const RunFolders& folders, int last_step, const std::string& path);

struct HostOptions {
  std::string catalogue_path;  // empty: the built-in default catalogue file
  bool echo_log = false;       // print log lines as they are written
};

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host& current();
  static bool has_current();

  HostContext* context() { return &context_; }

  const RunFolders& run_folders() const { return run_folders_; }
  void set_run_folders(RunFolders folders) { run_folders_ = std::move(folders); }

  template <typename S>
  void install(typename S::Fn fn) {
    set_entry(S::interface_number, S::slot, reinterpret_cast<HostFn>(fn));
  }
  void set_entry(int interface_number, int slot, HostFn fn);
  bool is_trap(int interface_number, int slot) const;

  // Steps.
  void begin_step(std::string name);
  StepReport end_step();
  bool in_step() const { return in_step_; }
  int32_t return_code() const { return return_code_; }
  // The step's code as the module sets it; an error the host itself raised during the step
  // (raise_return_code) stands, whatever lower code the module sets afterwards.
  void set_return_code(int32_t code) { return_code_ = std::max(code, host_error_code_); }
  void raise_return_code(int32_t code) {
    host_error_code_ = std::max(host_error_code_, code);
    return_code_ = std::max(return_code_, code);
  }
  int step_number() const { return step_number_; }

  // Named-slot levels: step table -> outer table -> top table.
  SlotTable& top_table() { return *top_table_; }
  SlotTable& outer_table() { return *outer_table_; }
  SlotTable* step_table() { return step_table_.get(); }
  SlotTable* table_of(NamedSlotTable* table);
  // Discards a level, calling each registered cleanup routine once; a new empty level replaces it.
  void discard_outer_table();
  void discard_top_table();
  CallbackHandle* new_callback_handle(void* routine, void* module_data, NamedSlotTable* table);

  TrackedPool& pool_a() { return *pool_a_; }
  TrackedPool& pool_b() { return *pool_b_; }

  // Log and messages. A control character in a line (program text echoed in a message or
  // a trace can hold any), or one a reader cannot see (a no-break space, a zero-width
  // space), is shown as \xHH a byte (text/log_text.h), so that the log stays one line of
  // text each and shows what the program holds.
  void log(std::string line);
  const std::vector<std::string>& log_lines() const { return log_; }
  std::vector<MessageRecord>& messages() { return messages_; }
  MessageCatalogue& catalogue() { return catalogue_; }
  void record_message(MessageRecord record);
  // A host-side finding, logged now (as a NOTE, or at `level`) and reported again at step end.
  void problem(std::string text, std::string_view level = "NOTE");
  // A file the program asked for that the host refused or could not write: a finding of the
  // step, logged now as a warning naming the file and why. A message the catalogue marks as
  // saying a file was not written is a finding as well (a file the module refused before
  // asking the host), unless it answers a file the host already refused in the step.
  void file_not_written(const std::string& path, const std::string& why);

  // Fault injection: the Nth failable host call of a step fails (0 = never).
  void set_fail_call(int64_t n) { fail_call_ = n; }
  int64_t failable_calls() const { return failable_calls_; }
  bool should_fail(const char* what);
  // The same for a call the ERROR of a failed host call names when the module reports it:
  // `call` made on `object` ("get variable", "data set"), remembered when it fails.
  bool should_fail(const char* what, std::string_view call, std::string_view object);
  // The same when the call's words say what it reads ("get variable Height"): `call` makes
  // them only for the call that fails.
  template <typename Words>
  requires std::is_invocable_r_v<std::string, Words&>
  bool should_fail(const char* what, Words&& call, std::string_view object) {
    if (!should_fail(what)) return false;
    remember_failed_call({call(), std::string(object), std::nullopt});
    return true;
  }

  // The last call of the step the host answered with a failure, by its own choice (an injected
  // failure) or because it refused it, in the words a user can quote: the call ("add") and the
  // object it was made on ("list object"; empty for a call made on no object, such as loading
  // a format). A module that reports a failed host call names it (host_report_object_error).
  // The status is what the call returned; nullopt when the host cannot say (the caller turns
  // the failure into a status of its own).
  struct FailedCall {
    std::string call;
    std::string object;
    std::optional<int32_t> status;
  };
  void remember_failed_call(FailedCall failed) { failed_call_ = std::move(failed); }
  // The remembered call when it may be the one that failed with `status`, forgotten once taken.
  std::optional<FailedCall> take_failed_call(int32_t status);
  // The same for calls made too often to describe each: `describe` gives the call's
  // description only for the call that fails.
  template <typename Describe>
  bool should_fail_described(Describe&& describe) {
    if (!counts_failing_call()) return false;
    note_injected_failure(describe());
    return true;
  }

  // Where the step reads: the data services set it as views enter and leave BY groups and
  // panel cells. Blocks and objects carry the place they were made in (its id), and what a
  // step leaves behind is reported with it.
  void set_reading_place(ReadingPlace place);
  const ReadingPlace& reading_place() const { return place(place_id_); }
  int32_t place_id() const { return place_id_; }
  // The place of an id (the empty place for 0 or an id of an earlier step).
  const ReadingPlace& place(int32_t id) const;

  // Live-object accounting of host object families (objects, atoms, views...), by place of
  // making: object_created counts the object at the current place and returns its id, which
  // the release names.
  int32_t object_created(const char* family);
  void object_created(const char* family, int32_t place);
  void object_released(const char* family, int32_t place);

  // Hooks run at step start by service families that place records in the new step.
  void add_step_begin_hook(std::function<void()> hook) { step_begin_hooks_.push_back(std::move(hook)); }
  // Hooks run at step end by service families to report their own leftovers.
  void add_step_end_hook(std::function<void(StepReport&)> hook) {
    step_end_hooks_.push_back(std::move(hook));
  }
  // Hooks run when a procedure refuses a character variable where it needs numbers, before
  // its message is logged: with the variable's name when the message gives it, else empty.
  void add_number_refusal_hook(std::function<void(std::string_view)> hook) {
    number_refusal_hooks_.push_back(std::move(hook));
  }
  void number_refused(std::string_view variable) {
    for (const auto& hook : number_refusal_hooks_) hook(variable);
  }

 private:
  // Counts a failable call; true for the one to fail.
  bool counts_failing_call();
  void note_injected_failure(const std::string& what);

  void build_context();
  void fill_tables();

  HostOptions options_;
  RunFolders run_folders_;
  HostContext context_{};
  std::vector<std::unique_ptr<HostFn[]>> tables_;
  std::vector<HostFn*> table_pointers_;
  std::vector<uint8_t> used_;
  StepRecord step_record_{};
  ScratchPool* scratch_ = nullptr;
  StringSearchHolder search_holder_{};
  std::unique_ptr<TrackedPool> pool_a_;
  std::unique_ptr<TrackedPool> pool_b_;
  std::unique_ptr<SlotTable> top_table_;
  std::unique_ptr<SlotTable> outer_table_;
  std::unique_ptr<SlotTable> step_table_;
  std::vector<std::unique_ptr<CallbackHandle>> callback_handles_;
  std::vector<std::string> log_;
  std::vector<MessageRecord> messages_;
  MessageCatalogue catalogue_;
  std::vector<std::string> step_problems_;
  // Files the host refused in the step that no message has said were not written yet.
  int32_t refused_files_unanswered_ = 0;
  std::map<std::string, std::map<int32_t, int64_t>> live_objects_;  // by family, then place
  std::vector<ReadingPlace> places_{ReadingPlace{}};                // 0: no place
  int32_t place_id_ = 0;
  std::vector<std::function<void()>> step_begin_hooks_;
  std::vector<std::function<void(StepReport&)>> step_end_hooks_;
  std::vector<std::function<void(std::string_view)>> number_refusal_hooks_;
  std::string step_name_;
  bool in_step_ = false;
  int step_number_ = 0;
  int32_t return_code_ = 0;
  int32_t host_error_code_ = 0;
  int64_t fail_call_ = 0;
  int64_t failable_calls_ = 0;
  std::optional<FailedCall> failed_call_;
};

inline constexpr int kInterfaceCount = 482;
inline constexpr int kSlotsPerInterface = 512;

// Installs the services of the core family (memory, slots, messages, log, text helpers).
void install_core_services(Host& host);

// Default catalogue file, installed beside the emulator sources.
std::string default_catalogue_path();

}  // namespace emu
