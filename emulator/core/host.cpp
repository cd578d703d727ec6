/*
 * Keeps the state of one emulated host and hands compiled modules the tables, pools and context
 * they call it through. Calls from a module arrive at function pointers; the pool callbacks cast
 * the base record back to the tracking struct around it. Work runs in steps: begin_step builds the
 * step table and scratch pool, and end_step runs cleanup routines, counts what is left by reading
 * place and returns the findings. Pools, messages and refused calls all feed the same step problem
 * list. The step table's parent is the outer table and that one's is the top table, so a replaced
 * level has to be linked to its child again.
 */
#include "host.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "text/log_text.h"
#include "text/upper.h"

namespace emu {
namespace {

// Set by the constructor and cleared at the end of the destructor. It is how code that receives no
// host argument, such as trap_entry, finds the host.
Host* g_current = nullptr;

// A block asked of a pool as the ERROR of a failed call names it: "allocate 24 bytes".
std::string allocate_words(int64_t size) {
  return "allocate " + std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// The cast holds because base is the first member of TrackedPool, so both have the same address.
void* pool_allocate(MemPool* pool, int64_t size, uint32_t flags) {
  return reinterpret_cast<TrackedPool*>(pool)->allocate(size, flags);
}

void pool_free(MemPool* pool, void* block, int64_t size, uint32_t flags) {
  reinterpret_cast<TrackedPool*>(pool)->release(block, size, flags);
}

// Scratch memory of a step, reset to a noted position.
struct StepScratch {
  // Has to stay the first member: the step record holds the address of base, and the scratch
  // functions cast it back to StepScratch.
  ScratchPool base;
  Host* host;
  // Grows and shrinks in step with places, so index i of both describes one block. A mark is a
  // length of this list.
  std::vector<void*> blocks;
  std::vector<int32_t> places;  // of each block
};

void* scratch_allocate(ScratchPool* pool, int64_t size) {
  auto* scratch = reinterpret_cast<StepScratch*>(pool);
  const auto words = [&] { return allocate_words(size); };
  if (scratch->host->should_fail("scratch allocate", words, "scratch pool")) return nullptr;
  // At least one byte is requested, so a size of zero or less still gives a distinct block, and
  // the bytes start as zero.
  void* block = std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1);
  if (block) {
    scratch->blocks.push_back(block);
    scratch->places.push_back(scratch->host->place_id());
  }
  return block;
}

// The mark is the number of blocks held now. With 2 blocks at the mark and 5 later, releasing to
// that mark frees 3, newest first.
int64_t scratch_mark(ScratchPool* pool) {
  return static_cast<int64_t>(reinterpret_cast<StepScratch*>(pool)->blocks.size());
}

void scratch_release_to(ScratchPool* pool, int64_t mark) {
  auto* scratch = reinterpret_cast<StepScratch*>(pool);
  // A negative mark releases everything; a mark above the current count releases nothing.
  if (mark < 0) mark = 0;
  while (static_cast<int64_t>(scratch->blocks.size()) > mark) {
    std::free(scratch->blocks.back());
    scratch->blocks.pop_back();
    scratch->places.pop_back();
  }
}

// Reached through any interface slot that no service family implements.
int64_t trap_entry() {
  Host& host = Host::current();
  const HostContext* context = host.context();
  host.problem("unexpected interface " + std::to_string(context->call_interface) + " slot " +
               std::to_string(context->call_slot));
  return -1;
}

// One report line per place: `what` counted, followed by the place.
void report_by_place(Host& host, const std::map<int32_t, size_t>& counts, const std::string& before,
                     const std::string& after, std::vector<std::string>& problems) {
  // Place ids are turned into text here, so this has to run before begin_step resets the list of
  // places.
  for (const auto& [place, count] : counts)
    if (count != 0)
      problems.push_back(before + std::to_string(count) + after + place_suffix(host.place(place)));
}

}  // namespace

namespace {
// A step's files: the prefix, the step's number, the ending by StepFileKind.
constexpr std::string_view kStepFilePrefix = "step";
// Indexed by the value of StepFileKind, in both directions: the order here and in the enum must
// agree.
constexpr std::string_view kStepFileEndings[] = {".template", ".renders.jsonl"};
}  // namespace

std::string step_file_name(int step, StepFileKind file) {
  return std::string(kStepFilePrefix) + std::to_string(step) +
         std::string(kStepFileEndings[static_cast<size_t>(file)]);
}

std::optional<std::string> step_file_named(const RunFolders& folders, int last_step,
                                           const std::string& path) {
  if (folders.out_dir.empty()) return std::nullopt;
  std::filesystem::path file(path);
  // Joined to the output folder first, so that the folder comparison below works on the path the
  // file would really have.
  if (file.is_relative()) file = std::filesystem::path(folders.out_dir) / file;
  // The name: "step", the number of one of the run's steps, one of the endings; letters of any
  // case, as a folder that ignores case would take them.
  const std::string name = upper(file.filename().string());
  const std::string step = upper(kStepFilePrefix);
  if (!name.starts_with(step)) return std::nullopt;
  // Splits the name after the prefix: "STEP12.TEMPLATE" starts at 4 and stops at 6, leaving "12"
  // as the number and ".TEMPLATE" as the ending.
  size_t digits = step.size();
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  const std::string_view number = std::string_view(name).substr(step.size(), digits - step.size());
  int k = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), k);
  // Only a number spelled as step_file_name writes it counts: "step02.template" and
  // "step0.template" fall to the leading zero, a number too large for int to the error code, and
  // with last_step 3 "step4.template" is past the end.
  if (number.empty() || number.front() == '0' || error != std::errc() ||
      end != number.data() + number.size() || k > last_step)
    return std::nullopt;
  const std::string_view ending = std::string_view(name).substr(digits);
  const auto kind = std::find_if(std::begin(kStepFileEndings), std::end(kStepFileEndings),
                                 [&](std::string_view known) { return upper(known) == ending; });
  if (kind == std::end(kStepFileEndings)) return std::nullopt;
  // The folder: the output folder itself, whatever `.`, `..` or links lead there (a folder
  // that is not there is not it: vuhost makes the output folder before the first step).
  std::error_code same_error;
  // This overload reports failure through the error code and returns false, so a missing folder
  // means no match and not an exception.
  if (!std::filesystem::equivalent(file.parent_path(), std::filesystem::path(folders.out_dir), same_error))
    return std::nullopt;
  // The name is built anew, so "STEP2.Template" comes back as "step2.template".
  return step_file_name(k, static_cast<StepFileKind>(kind - std::begin(kStepFileEndings)));
}

// With both parts set the result reads like " (BY group Sex=F; panel cell Age=12)". The leading
// blank lets callers append it directly, and an empty place adds nothing.
std::string place_suffix(const ReadingPlace& place) {
  std::string text;
  if (!place.by_group.empty()) text = "BY group " + place.by_group;
  if (!place.panel_cell.empty())
    text += (text.empty() ? "" : "; ") + std::string("panel cell ") + place.panel_cell;
  return text.empty() ? text : " (" + text + ")";
}

TrackedPool::TrackedPool(Host* owner, std::string pool_name) : host(owner), name(std::move(pool_name)) {
  base.allocate = pool_allocate;
  base.free = pool_free;
}

TrackedPool::~TrackedPool() { release_all(); }

void* TrackedPool::allocate(int64_t size, uint32_t flags) {
  // Refused before should_fail, so a negative size does not use up a number in the count of
  // failable calls.
  if (size < 0) {
    host->problem("pool " + name + ": allocation of negative size " + std::to_string(size));
    return nullptr;
  }
  const auto words = [&] { return allocate_words(size); };
  if (host->should_fail("pool allocate", words, "memory pool")) return nullptr;
  void* block = std::calloc(1, size > 0 ? static_cast<size_t>(size) : 1);
  if (block == nullptr) return nullptr;
  // The size as asked is kept, even 0 where one byte was allocated, because release compares
  // against it.
  blocks[block] = Block{size, flags, host->place_id()};
  // The allocator may hand out an address again; a block that is live must not also be listed as
  // freed.
  freed.erase(reinterpret_cast<std::uintptr_t>(block));
  return block;
}

void TrackedPool::release(void* block, int64_t size, uint32_t flags) {
  if (block == nullptr) return;
  auto it = blocks.find(block);
  if (it == blocks.end()) {
    // The set of freed addresses only chooses the wording: an address held earlier is a double
    // free, any other was never this pool's to free. Nothing is freed in either case.
    host->problem("pool " + name +
                  (freed.count(reinterpret_cast<std::uintptr_t>(block))
                       ? ": double free of a block"
                       : ": free of a block it did not hand out"));
    return;
  }
  // A free names either any block (size 0 or -1, flags 4) or the exact size of the allocation.
  if (size > 0 && size != it->second.size) {
    // The mismatch is reported, but the block is still freed: a 24-byte block released with size
    // 16 gives one finding and no leak.
    host->problem("pool " + name + ": free with size " + std::to_string(size) + " of a block of " +
                  std::to_string(it->second.size) + " bytes");
  }
  (void)flags;
  // The pointer is not used once the block is freed: its address is kept as a number.
  blocks.erase(it);
  freed.insert(reinterpret_cast<std::uintptr_t>(block));
  std::free(block);
}

std::map<int32_t, size_t> TrackedPool::blocks_by_place() const {
  std::map<int32_t, size_t> counts;
  for (const auto& [block, info] : blocks) ++counts[info.place];
  return counts;
}

// Does not add the addresses to freed. end_step reads blocks_by_place before calling this, since
// afterwards there is nothing left to count.
size_t TrackedPool::release_all() {
  size_t count = blocks.size();
  for (auto& [block, info] : blocks) std::free(block);
  blocks.clear();
  return count;
}

// level is declared before pool and so is initialised first, which lets the pool's name use it.
// base points into this object's own page_array, so a table must keep its address; the host holds
// each one by unique_ptr.
SlotTable::SlotTable(Host* host, std::string level_name, SlotTable* parent)
    : level(std::move(level_name)), pool(std::make_unique<TrackedPool>(host, level + " table")) {
  base.parent = parent ? &parent->base : nullptr;
  base.pool = &pool->base;
  base.pages = page_array;
}

// Hands out the next slot as page number in the high 16 bits and position in the low 16. The
// running number 300 is page 1, position 44, so the result is 65580. Numbering starts at 1, and
// slots are not reused.
int32_t SlotTable::reserve(void* callback_handle) {
  if (next_index == kHostDisplaySlot) ++next_index;
  int32_t index = next_index++;
  int page = index / kPageSize;
  // 64 pages of 256 entries give running numbers up to 16383; from 16384 on every call returns -1.
  if (page >= kPages) return -1;
  // Pages are made on first use, with all entries null. page_storage owns them, while page_array
  // holds the plain pointers the modules see.
  if (page_array[page] == nullptr) {
    page_storage.push_back(std::make_unique<void*[]>(kPageSize));
    page_array[page] = page_storage.back().get();
  }
  int32_t slot_index = (page << 16) | (index % kPageSize);
  // Creates the entry. Its presence in slots is what makes the index valid for store and block_at.
  slots[slot_index].callback_handle = callback_handle;
  return slot_index;
}

// Looking the index up first keeps the page access in bounds: an index not reserved, including the
// -1 of a full table, is turned down before it is split into page and position.
bool SlotTable::store(int32_t index, void* block) {
  auto it = slots.find(index);
  if (it == slots.end()) return false;
  page_array[static_cast<uint32_t>(index) >> 16][index & 0xFFFF] = block;
  return true;
}

void* SlotTable::block_at(int32_t index) const {
  if (!slots.count(index)) return nullptr;
  return page_array[static_cast<uint32_t>(index) >> 16][index & 0xFFFF];
}

// Unnamed entries never match, even for an empty name. Among equal names the lowest index wins, as
// the map is ordered, and out_index is left untouched when nothing is found.
const SlotEntry* SlotTable::find(std::string_view name, int32_t* out_index) const {
  for (const auto& [index, entry] : slots) {
    if (!entry.name.empty() && entry.name == name) {
      *out_index = index;
      return &entry;
    }
  }
  return nullptr;
}

Host::Host(HostOptions options) : options_(std::move(options)) {
  if (g_current != nullptr) throw std::logic_error("only one emulated host may exist at a time");
  g_current = this;
  pool_a_ = std::make_unique<TrackedPool>(this, "A");
  pool_b_ = std::make_unique<TrackedPool>(this, "B");
  top_table_ = std::make_unique<SlotTable>(this, "top", nullptr);
  // The outer table takes the top table's address as its parent, so the top table has to exist
  // first.
  outer_table_ = std::make_unique<SlotTable>(this, "outer", top_table_.get());
  fill_tables();
  // Runs after the pools and tables are made, because it copies their addresses into the context.
  build_context();
  catalogue_.load_file(options_.catalogue_path.empty() ? default_catalogue_path() : options_.catalogue_path);
  install_core_services(*this);
}

// Levels go from the innermost outwards, so a cleanup routine still finds its parent table.
// g_current is cleared last, which keeps Host::current() working for those routines.
Host::~Host() {
  if (in_step_) end_step();
  discard_outer_table();
  discard_top_table();
  g_current = nullptr;
}

Host& Host::current() {
  if (g_current == nullptr) {
    std::fprintf(stderr, "no emulated host is current\n");
    std::abort();
  }
  return *g_current;
}

bool Host::has_current() { return g_current != nullptr; }

// Every slot starts at trap_entry, so a call to a service nobody installed becomes a finding and
// not a jump through null. The vectors get their final size here, before build_context takes their
// data pointers.
void Host::fill_tables() {
  tables_.resize(kInterfaceCount);
  table_pointers_.resize(kInterfaceCount);
  used_.assign(kInterfaceCount, 0);
  for (int i = 0; i < kInterfaceCount; ++i) {
    tables_[i] = std::make_unique<HostFn[]>(kSlotsPerInterface);
    for (int k = 0; k < kSlotsPerInterface; ++k) tables_[i][k] = reinterpret_cast<HostFn>(&trap_entry);
    table_pointers_[i] = tables_[i].get();
  }
}

void Host::build_context() {
  context_.interfaces = table_pointers_.data();
  context_.interface_used = used_.data();
  context_.step = &step_record_;
  context_.pool_a = &pool_a_->base;
  context_.pool_b = &pool_b_->base;
  // The class bits add up: '7' gets 4 and the hex digit bit, 'a' gets 2 and the hex digit bit. The
  // letter tests and the upcase map follow the C locale in force when the host is built.
  for (int c = 0; c < 256; ++c) {
    context_.upcase_map[c] = static_cast<uint8_t>(std::toupper(c));
    uint8_t cls = 0;
    if (c == ' ') cls |= kCharBlank;
    if (std::isupper(c)) cls |= 1;
    if (std::islower(c)) cls |= 2;
    if (std::isdigit(c)) cls |= 4;
    if (std::isxdigit(c)) cls |= kCharHexDigit;
    context_.char_class[c] = cls;
  }
  context_.locale = nullptr;
  context_.string_search = &search_holder_;
  context_.alt_step = nullptr;
  context_.mode = 0;
  step_record_.outer = reinterpret_cast<void*>(1);
}

void Host::set_entry(int interface_number, int slot, HostFn fn) {
  if (interface_number < 0 || interface_number >= kInterfaceCount || slot < 0 || slot >= kSlotsPerInterface)
    throw std::out_of_range("no such interface slot");
  // The context points at this same array, so the new entry takes effect from the next call.
  tables_[interface_number][slot] = fn;
}

bool Host::is_trap(int interface_number, int slot) const {
  return tables_[interface_number][slot] == reinterpret_cast<HostFn>(&trap_entry);
}

// An open step is ended first and its report is not kept; a caller that wants the report calls
// end_step itself.
void Host::begin_step(std::string name) {
  if (in_step_) end_step();
  in_step_ = true;
  ++step_number_;
  step_name_ = std::move(name);
  return_code_ = 0;
  host_error_code_ = 0;
  failable_calls_ = 0;
  failed_call_.reset();
  step_problems_.clear();
  refused_files_unanswered_ = 0;
  // Id 0 stands for no place. The list starts over with each step, so place ids are only
  // meaningful within the step that made them.
  places_.assign(1, ReadingPlace{});
  place_id_ = 0;
  step_table_ = std::make_unique<SlotTable>(this, "step", outer_table_.get());
  // Owned through scratch_ as a pointer to its first member; end_step casts it back and deletes
  // it.
  auto* scratch = new StepScratch{{scratch_allocate, scratch_mark, scratch_release_to}, this, {}, {}};
  scratch_ = &scratch->base;
  step_record_.slots = &step_table_->base;
  step_record_.scratch = scratch_;
  step_record_.parse_control_slot = nullptr;
  context_.step = &step_record_;
  // Hooks come last, so they find the new step table and scratch pool in place.
  for (auto& hook : step_begin_hooks_) hook();
}

// The order matters: hooks and cleanup routines run while the step's memory is intact, leftovers
// are counted only after they had their chance to free, and the step table goes last because its
// pool is among those counted. in_step_ stays true until then, so host calls made by cleanup
// routines still count as failable.
StepReport Host::end_step() {
  StepReport report;
  if (!in_step_) return report;
  for (auto& hook : step_end_hooks_) hook(report);
  // Cleanup routines registered on the step table run as the host discards it.
  for (auto& [index, entry] : step_table_->slots) {
    if (entry.callback_handle && !entry.cleaned) {
      // Marked before the call, so the routine is not started a second time for the same slot.
      entry.cleaned = true;
      auto* handle = static_cast<CallbackHandle*>(entry.callback_handle);
      reinterpret_cast<SlotCleanupFn>(handle->routine)(&step_table_->base, index);
    }
  }
  auto* scratch = reinterpret_cast<StepScratch*>(scratch_);
  std::map<int32_t, size_t> scratch_left;
  for (int32_t place : scratch->places) ++scratch_left[place];
  report_by_place(*this, scratch_left, "scratch pool: ", " block(s) not released at step end",
                  step_problems_);
  scratch_release_to(scratch_, 0);
  delete scratch;
  scratch_ = nullptr;
  // Pools A and B outlive the step, but their blocks do not: what a module left in them is
  // reported and freed here.
  for (TrackedPool* pool : {pool_a_.get(), pool_b_.get(), step_table_->pool.get()}) {
    report_by_place(*this, pool->blocks_by_place(), "pool " + pool->name + ": ", " block(s) left at step end",
                    step_problems_);
    pool->release_all();
    pool->freed.clear();
  }
  // A count of zero means each object was released; the place maps are emptied because their ids
  // end with the step.
  for (auto& [family, by_place] : live_objects_) {
    for (auto& [place, count] : by_place)
      if (count != 0)
        step_problems_.push_back(std::to_string(count) + " live " + family + " object(s) left at step end" +
                                 place_suffix(this->place(place)));
    by_place.clear();
  }
  step_table_.reset();
  step_record_.slots = nullptr;
  in_step_ = false;
  report.return_code = return_code_;
  // Appended after whatever the end hooks put in the report themselves.
  report.problems.insert(report.problems.end(), step_problems_.begin(), step_problems_.end());
  return report;
}

// Maps the record a module passes back to the table around it by comparing addresses; null when it
// belongs to none of the three live levels.
SlotTable* Host::table_of(NamedSlotTable* table) {
  for (SlotTable* candidate : {step_table_.get(), outer_table_.get(), top_table_.get()}) {
    if (candidate && &candidate->base == table) return candidate;
  }
  return nullptr;
}

namespace {
void discard(Host& host, std::unique_ptr<SlotTable>& table, SlotTable* parent, const char* level) {
  if (!table) return;
  for (auto& [index, entry] : table->slots) {
    if (entry.callback_handle && !entry.cleaned) {
      entry.cleaned = true;
      auto* handle = static_cast<CallbackHandle*>(entry.callback_handle);
      reinterpret_cast<SlotCleanupFn>(handle->routine)(&table->base, index);
    }
  }
  // Blocks left here go to the log only, not into a step's problems.
  if (size_t left = table->pool->release_all())
    host.log(std::string("NOTE: ") + level + " table discarded with " + std::to_string(left) +
             " block(s) its cleanup routines did not free.");
  // The new table has a new address, so each caller then sets the parent pointer of the level
  // below.
  table = std::make_unique<SlotTable>(&host, level, parent);
}
}  // namespace

void Host::discard_outer_table() {
  discard(*this, outer_table_, top_table_.get(), "outer");
  if (step_table_) step_table_->base.parent = &outer_table_->base;
}

void Host::discard_top_table() {
  discard(*this, top_table_, nullptr, "top");
  outer_table_->base.parent = &top_table_->base;
}

// The handle lives as long as the host. Each is allocated on its own, so its address stays valid
// when the vector grows.
CallbackHandle* Host::new_callback_handle(void* routine, void* module_data, NamedSlotTable* table) {
  callback_handles_.push_back(std::make_unique<CallbackHandle>(CallbackHandle{routine, module_data, table}));
  return callback_handles_.back().get();
}

void Host::log(std::string line) {
  line = log_text(std::move(line));
  if (options_.echo_log) std::cout << line << '\n';
  log_.push_back(std::move(line));
}

void Host::record_message(MessageRecord record) {
  log(record.text);
  if (catalogue_.says_file_not_written(record.set, record.number)) {
    // The host's own warning names the file it refused and why; the module's that follows it
    // says so of the same file. One the host never saw is the finding itself, as the log
    // shows it but without its level.
    if (refused_files_unanswered_ > 0) {
      // Each refusal excuses one message: two files refused by the host and three such messages
      // leave one finding.
      --refused_files_unanswered_;
    } else {
      std::string_view text = record.text;
      // Cuts a level made only of capitals: "ERROR: No file." has its colon at 5 and loses 7
      // characters. A text such as "File a: b" has other characters before the colon and stays
      // whole.
      const size_t colon = text.find(": ");
      if (colon != std::string_view::npos &&
          std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon),
                      [](char c) { return c >= 'A' && c <= 'Z'; }))
        text.remove_prefix(colon + 2);
      // Copies the text, which is still a view into the record; the record is moved away below.
      step_problems_.emplace_back(text);
    }
  }
  messages_.push_back(std::move(record));
}

// The log line carries the level and "host:", while the step's list keeps the bare text.
void Host::problem(std::string text, std::string_view level) {
  log(std::string(level) + ": host: " + text);
  step_problems_.push_back(std::move(text));
}

void Host::file_not_written(const std::string& path, const std::string& why) {
  problem("the file \"" + path + "\" could not be written: " + why + ".", "WARNING");
  ++refused_files_unanswered_;
}

// Calls outside a step are neither counted nor failed. With fail_call_ at 3 the third call fails
// and the fourth succeeds again. Counting goes on when it is 0, so an undisturbed step shows how
// many calls could be made to fail.
bool Host::counts_failing_call() {
  if (!in_step_) return false;
  ++failable_calls_;
  return fail_call_ > 0 && failable_calls_ == fail_call_;
}

void Host::note_injected_failure(const std::string& what) {
  log(std::string("NOTE: host: injected failure of call ") + std::to_string(failable_calls_) + " (" + what +
      ")");
}

bool Host::should_fail(const char* what) {
  if (!counts_failing_call()) return false;
  note_injected_failure(what);
  return true;
}

bool Host::should_fail(const char* what, std::string_view call, std::string_view object) {
  if (!should_fail(what)) return false;
  // No status is stored, as the caller chooses its own; take_failed_call then accepts any status.
  remember_failed_call({std::string(call), std::string(object), std::nullopt});
  return true;
}

std::optional<Host::FailedCall> Host::take_failed_call(int32_t status) {
  // Forgotten even when the status does not match: a call remembered with status 5 and asked for
  // with 7 gives nothing, now and on the next try.
  std::optional<FailedCall> failed = std::exchange(failed_call_, std::nullopt);
  if (failed && failed->status && *failed->status != status) return std::nullopt;
  return failed;
}

// A place seen before in the step keeps its id, so leftovers from repeated visits are reported on
// one line. The empty place finds entry 0.
void Host::set_reading_place(ReadingPlace place) {
  auto it = std::find(places_.begin(), places_.end(), place);
  if (it == places_.end()) it = places_.insert(places_.end(), std::move(place));
  place_id_ = static_cast<int32_t>(it - places_.begin());
}

// An id that is negative or past the end of the list gives the empty place, so callers can always
// use the reference.
const ReadingPlace& Host::place(int32_t id) const {
  return id > 0 && static_cast<size_t>(id) < places_.size() ? places_[static_cast<size_t>(id)] : places_[0];
}

int32_t Host::object_created(const char* family) {
  object_created(family, place_id_);
  return place_id_;
}

void Host::object_created(const char* family, int32_t place) { ++live_objects_[family][place]; }
// Has to name the place the object was made in. Released under another one, it would leave 1 at
// the first place and -1 at the second, and end_step reports both.
void Host::object_released(const char* family, int32_t place) { --live_objects_[family][place]; }

}  // namespace emu
