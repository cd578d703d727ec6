// Services of the core family: memory and named slots, messages and log, return code,
// and the small text helpers of interface 0, 1 and 4.
#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "emulator/core/own_messages.h"
#include "host.h"
#include "host/status.h"

namespace emu {
namespace {

namespace svc = host::svc;

// The service functions take no host argument, so they reach its state through the current host.
Host& H() { return Host::current(); }

int32_t register_callback(void* routine, void** out_handle, NamedSlotTable* table, void* module_data) {
  // The failure test comes before a handle is made, so a refused call leaves out_handle untouched.
  if (H().should_fail("register callback", "register callback", "")) return -1;
  *out_handle = H().new_callback_handle(routine, module_data, table);
  return 0;
}

int32_t alloc_slot(NamedSlotTable* table, int32_t* out_index, int32_t, void* handle) {
  SlotTable* slots = H().table_of(table);
  if (slots == nullptr) return -1;
  if (H().should_fail("alloc slot", "allocate slot", "slot table")) return -1;
  // A negative index from reserve is a failure; out_index is written only on success.
  int32_t index = slots->reserve(handle);
  if (index < 0) return -1;
  *out_index = index;
  return 0;
}

int32_t store_slot(NamedSlotTable* table, int32_t index, void* block) {
  SlotTable* slots = H().table_of(table);
  return slots && slots->store(index, block) ? 0 : -1;
}

int32_t define_named_slot(NamedSlotTable* table, int32_t, const char* name, int32_t length, int32_t index) {
  SlotTable* slots = H().table_of(table);
  // The slot must already exist, so a name can be given only to an index that was reserved before.
  // The count() test also keeps the lookup below from being made with an unknown index.
  if (slots == nullptr || !slots->slots.count(index) || length < 0) return -1;
  slots->slots[index].name.assign(name, static_cast<size_t>(length));
  return 0;
}

// Searches the table and then its longer-lived parents; the owner is the table that holds the slot.
int32_t find_named_slot(NamedSlotTable* table, int32_t, const char* name, int32_t length, int32_t* out_index,
                        NamedSlotTable** out_owner) {
  // A zero or negative length searches for the empty name.
  std::string_view wanted(name, length > 0 ? static_cast<size_t>(length) : 0);
  // The nearest table is searched first, so a name there hides the same name in a parent. Both
  // outputs are written only when a slot is found.
  for (NamedSlotTable* level = table; level != nullptr; level = level->parent) {
    SlotTable* slots = H().table_of(level);
    if (slots == nullptr) break;
    int32_t index = 0;
    if (slots->find(wanted, &index)) {
      *out_index = index;
      *out_owner = level;
      return 0;
    }
  }
  return kStatusNotFound;
}

MemPool* get_slot_pool() { return &H().outer_table().pool->base; }

// The text is composed here instead of being looked up. A request of 4096 gives "(4096 bytes asked
// for)", while zero or less leaves the size out of the text but still records it as the argument.
void report_no_memory(int64_t bytes) {
  MessageRecord record{own_message::out_of_memory.set,
                       own_message::out_of_memory.number,
                       bytes > 0 ? "ERROR: Out of memory (" + std::to_string(bytes) + " bytes asked for)."
                                 : "ERROR: Out of memory.",
                       {std::to_string(bytes)}};
  H().record_message(std::move(record));
  // An error of the step, like any the host raises: the module's closing code cannot lower it.
  H().raise_return_code(host::kReturnError);
}

void set_return_code(int32_t code, int32_t) { H().set_return_code(code); }

// The report names the call the host answered with this failure when it knows it.
void report_object_error(int32_t, int32_t status) {
  char hex[16];
  // The cast shows a negative status as its 32 bits: -1 prints as FFFFFFFF.
  std::snprintf(hex, sizeof hex, "%08X", static_cast<uint32_t>(status));
  const std::optional<Host::FailedCall> failed = H().take_failed_call(status);
  // The message depends on what the host remembers about this status: nothing, the call alone, or
  // the call and its object.
  const host::MessageNumber said = !failed                  ? own_message::call_failed_status
                                   : failed->object.empty() ? own_message::call_failed
                                                            : own_message::call_on_object_failed;
  // The order of the arguments must match the catalogue texts: the status is %1 when it stands
  // alone, %2 after a call, and %3 after a call and its object.
  std::vector<std::string> arguments{hex};
  if (failed)
    arguments = failed->object.empty() ? std::vector<std::string>{failed->call, hex}
                                       : std::vector<std::string>{failed->call, failed->object, hex};
  std::optional<MessageRecord> record = H().catalogue().message(said.set, said.number, arguments);
  if (!record) {
    H().problem("message " + std::to_string(said.set) + "-" + std::to_string(said.number) +
                " is not in the catalogue");
    return;
  }
  H().record_message(std::move(*record));
}

void internal_error(const char* text) {
  // The record is built directly, so this report needs no catalogue entry; a null text leaves just
  // the prefix.
  H().record_message(MessageRecord{206, 6, std::string("ERROR: Internal error: ") + (text ? text : ""), {}});
}

// The signature in the catalogue alone tells how many arguments to read and of what type. A caller
// must pass exactly those: for "TI" that is an int64_t length, a text pointer and an int64_t.
// Changing a signature therefore means changing every caller of that message.
int32_t issue_message(int32_t set, int32_t number, ...) {
  MessageRecord record{set, number, {}, {}};
  const MessageCatalogue::Entry* entry = H().catalogue().find(set, number);
  // Without an entry there is no signature to read the arguments by, so they are left alone and a
  // note takes the message's place. The call still returns 0.
  if (entry == nullptr) {
    record.text =
        "NOTE: message " + std::to_string(set) + "-" + std::to_string(number) + " is not in the catalogue.";
    H().problem("message " + std::to_string(set) + "-" + std::to_string(number) + " is not in the catalogue");
    H().record_message(std::move(record));
    return 0;
  }
  va_list args;
  va_start(args, number);
  // load_file refuses any letter other than these four, so the switch has no default case.
  for (char letter : entry->signature) {
    switch (letter) {
      case 'T': {
        // The length must be read before the pointer, as the two are separate arguments; the
        // counted text need not end in a zero byte.
        int64_t length = va_arg(args, int64_t);
        const char* text = va_arg(args, const char*);
        record.args.emplace_back(text && length > 0 ? std::string(text, static_cast<size_t>(length))
                                                    : std::string());
        break;
      }
      case 'Z': {
        const char* text = va_arg(args, const char*);
        record.args.emplace_back(text ? text : "");
        break;
      }
      case 'I': record.args.push_back(std::to_string(va_arg(args, int64_t))); break;
      case 'D': {
        char buffer[64];
        // "%g" keeps six significant digits, so 0.1234567 is recorded as 0.123457.
        std::snprintf(buffer, sizeof buffer, "%g", va_arg(args, double));
        record.args.emplace_back(buffer);
        break;
      }
    }
  }
  va_end(args);
  record.text = MessageCatalogue::fill(entry->text, record.args);
  if (H().catalogue().refuses_character(set, number)) {
    // The first %N mark in the text tells which argument is the refused name: "%N2" gives index 1,
    // the second argument. With no such mark, or too few arguments, the host is told an empty
    // name.
    const std::optional<size_t> named = MessageCatalogue::first_named_argument(entry->text);
    H().number_refused(named && *named < record.args.size() ? std::string_view(record.args[*named])
                                                            : std::string_view());
  }
  // The record is moved last, because number_refused above is given a view into its arguments.
  H().record_message(std::move(record));
  return 0;
}

// The caller gets a pointer into the catalogue's own entry, not a copy, and the text still has its
// %1 marks unfilled.
int32_t get_message_text(int32_t set, int32_t number, const char** out_text, int64_t* out_length) {
  const MessageCatalogue::Entry* entry = H().catalogue().find(set, number);
  if (entry == nullptr) return kStatusNotFound;
  *out_text = entry->text.data();
  *out_length = static_cast<int64_t>(entry->text.size());
  return 0;
}

int32_t get_message_buffer(char* buffer, int64_t size, int32_t set, int32_t number) {
  if (buffer == nullptr || size <= 0) return -1;
  const MessageCatalogue::Entry* entry = H().catalogue().find(set, number);
  std::string text = entry ? entry->text : std::string();
  // One byte is kept for the closing zero: a size of 8 and a text of 20 bytes copy 7 and return 7.
  // A message that is not found leaves an empty text in the buffer.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return entry ? static_cast<int32_t>(n) : kStatusNotFound;
}

// The host's "%*s" takes a counted text: its length, then a pointer to text that need not end in a zero byte.
std::string counted_text_format(const char* format) {
  std::string out(format ? format : "");
  // The search resumes after the four characters of the replacement. As a precision, the count
  // limits how many bytes are read from the text.
  for (size_t at = out.find("%*s"); at != std::string::npos; at = out.find("%*s", at + 4))
    out.replace(at, 3, "%.*s");
  return out;
}

int32_t format_text(char* buffer, int64_t size, const char* format, ...) {
  std::string host_format = counted_text_format(format);
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(buffer, size > 0 ? static_cast<size_t>(size) : 0, host_format.c_str(), args);
  va_end(args);
  if (written < 0) return -1;
  // vsnprintf returns the length the whole text needs, so a cut text is reported by what fits: 25
  // characters into a size of 10 return 9. With a size of zero or less nothing is written and the
  // full length is returned.
  return size > 0 && written >= size ? static_cast<int32_t>(size - 1) : written;
}

int32_t log_printf(const char* format, ...) {
  std::string host_format = counted_text_format(format);
  va_list args;
  va_start(args, format);
  va_list copy;
  // The text is formatted twice, first to measure and then to write. A va_list cannot be reused
  // after the first pass, so that pass works on a copy.
  va_copy(copy, args);
  int needed = std::vsnprintf(nullptr, 0, host_format.c_str(), copy);
  va_end(copy);
  std::string line(needed > 0 ? static_cast<size_t>(needed) : 0, '\0');
  // The extra one is the string's own closing zero, which vsnprintf overwrites with a zero. If the
  // measuring fails, an empty line is logged and the negative result returned.
  if (needed > 0) std::vsnprintf(line.data(), line.size() + 1, host_format.c_str(), args);
  va_end(args);
  H().log(std::move(line));
  return needed;
}

int32_t upcase(char* buffer, int64_t length) {
  // The cast matters because toupper is undefined for negative values, which bytes above 127 can
  // be as plain char.
  for (int64_t i = 0; i < length; ++i)
    buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[i])));
  return 0;
}

int32_t convert_case(char* buffer, int64_t length) { return upcase(buffer, length); }

// A generated name that holds an expression becomes one plain name of the same length:
// every character other than a letter, digit or underscore turns into an underscore.
int32_t normalize_name(int32_t mode, char* buffer, int64_t length) {
  // Only mode 2 is handled. A null buffer is accepted when the length is 0, as nothing is then
  // touched.
  if (mode != 2 || length < 0 || (buffer == nullptr && length > 0)) return -1;
  for (int64_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(buffer[i]);
    // "MEAN(X)" becomes "MEAN_X_". The work goes byte by byte, which is what keeps the length
    // unchanged.
    if (!std::isalnum(c) && c != '_') buffer[i] = '_';
  }
  return 0;
}

int32_t compare_ignore_case(const char* a, const char* b, int64_t length) {
  // Both texts must have length readable bytes, since a zero byte does not end the comparison. The
  // result tells equal (0) from different (1) and gives no order.
  for (int64_t i = 0; i < length; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return 1;
  }
  return 0;
}

// Texts are UTF-8: the length of the character that starts at the index.
int32_t char_length_at(const char* text, int64_t index) {
  auto lead = static_cast<unsigned char>(text[index]);
  // A byte from 0x80 to 0xBF continues a character and counts as 1, so stepping from the middle of
  // one still moves forward. A lead byte of 0xC3 gives 2, and 0xE2 gives 3.
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

int32_t int_to_text(int64_t value, int32_t width, char* buffer) {
  std::string text = std::to_string(value);
  // Short numbers are padded on the left: 42 in width 5 is three spaces and "42". A longer number
  // is written whole, so 12345 in width 3 fills five bytes. The buffer must have room for the
  // larger of the two, and no closing zero is added.
  if (static_cast<int32_t>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  std::memcpy(buffer, text.data(), text.size());
  return static_cast<int32_t>(text.size());
}

// The destination needs two bytes for each source byte, and no closing zero is written. The high
// half comes first: 0x3F becomes "3F".
int32_t bytes_to_hex(const void* source, int32_t byte_count, int32_t, int32_t, char* destination) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(source);
  for (int32_t i = 0; i < byte_count; ++i) {
    destination[2 * i] = kDigits[bytes[i] >> 4];
    destination[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return 0;
}

// "-12ab" gives a used count of 3, the value -12 and the result 0. A sign with no digit after it
// counts as used but returns -1 with the value 0.
int32_t scan_number(const char* text, int64_t length, int32_t, int64_t* out_used, int64_t* out_value) {
  int64_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t start = i;
  int64_t value = 0;
  // The bound on value is tested before each digit so that value * 10 + 9 cannot exceed INT64_MAX.
  // Digits beyond it are left unread and not counted in out_used.
  while (i < length && std::isdigit(static_cast<unsigned char>(text[i])) && value < (INT64_MAX - 9) / 10)
    value = value * 10 + (text[i++] - '0');
  *out_used = i;
  *out_value = negative ? -value : value;
  return i > start ? 0 : -1;
}

}  // namespace

// The functions above are private to this file, so a new core service has to be bound to its tag
// here before the host can offer it.
void install_core_services(Host& host) {
  host.install<svc::host_register_callback>(register_callback);
  host.install<svc::host_alloc_slot>(alloc_slot);
  host.install<svc::host_store_slot>(store_slot);
  host.install<svc::host_define_named_slot>(define_named_slot);
  host.install<svc::host_find_named_slot>(find_named_slot);
  host.install<svc::host_get_slot_pool>(get_slot_pool);
  host.install<svc::host_report_no_memory>(report_no_memory);
  host.install<svc::host_set_return_code>(set_return_code);
  host.install<svc::host_report_object_error>(report_object_error);
  host.install<svc::host_internal_error>(internal_error);
  host.install<svc::host_issue_message>(issue_message);
  host.install<svc::host_get_message_text>(get_message_text);
  host.install<svc::host_get_message_buffer>(get_message_buffer);
  host.install<svc::host_format_text>(format_text);
  host.install<svc::host_log_printf>(log_printf);
  host.install<svc::host_upcase>(upcase);
  host.install<svc::host_convert_case>(convert_case);
  host.install<svc::host_normalize_name>(normalize_name);
  host.install<svc::host_compare_ignore_case>(compare_ignore_case);
  host.install<svc::host_char_length_at>(char_length_at);
  host.install<svc::host_int_to_text>(int_to_text);
  host.install<svc::host_bytes_to_hex>(bytes_to_hex);
  host.install<svc::host_scan_number>(scan_number);
}

}  // namespace emu
