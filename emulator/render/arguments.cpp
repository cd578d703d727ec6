/*
 * Converts between the value word of a typed argument record and C++ values, with the record's
 * kind choosing the conversion for numbers. The integer and double readers give nullopt for a null
 * record or a kind they do not cover, and the writers ignore a null record. Beside these stand
 * helpers that issue numbered messages, write output files and keep owned objects out of the
 * host's live count; for the last, make_owned and drop_owned must be used as a pair.
 */
#include "render/arguments.h"

#include <bit>
#include <filesystem>
#include <fstream>

#include "core/host.h"
#include "render/render.h"

namespace emu::render {

std::optional<int64_t> integer_of(const ObjArg* record) {
  if (record == nullptr) return std::nullopt;
  switch (record->kind) {
    case kArgByte: return static_cast<int64_t>(record->value & 0xFF);
    case kArgInt32: return static_cast<int32_t>(static_cast<uint32_t>(record->value));
    case kArgInt64:
    case kArgAny: return static_cast<int64_t>(record->value);
    case kArgDouble: {
      double v = std::bit_cast<double>(record->value);
      // Converting a double outside the int64 range is undefined, so the limits stay just inside
      // it. Written as a negation, the test also rejects NaN, which fails both comparisons.
      if (!(v > -9.2e18 && v < 9.2e18)) return std::nullopt;
      return static_cast<int64_t>(v);
    }
    // The flag sits in the upper 32 bits: a value word of 0x100000000 reads as 1. put_integer
    // shifts it back the same way.
    case kArgFlag32: return static_cast<int32_t>(static_cast<uint32_t>(record->value >> 32));
    default: return std::nullopt;
  }
}

std::optional<double> double_of(const ObjArg* record) {
  if (record == nullptr) return std::nullopt;
  if (record->kind == kArgDouble) return std::bit_cast<double>(record->value);
  if (record->kind == kArgInt32 || record->kind == kArgInt64) return static_cast<double>(*integer_of(record));
  return std::nullopt;
}

void* pointer_of(const ObjArg* record) {
  return record ? reinterpret_cast<void*>(static_cast<uintptr_t>(record->value)) : nullptr;
}

HostObject* object_of(const ObjArg* record) { return static_cast<HostObject*>(pointer_of(record)); }

std::optional<std::string> text_of(const ObjArg* record) {
  if (record == nullptr) return std::nullopt;
  auto text = object_system().text_of(*record);
  if (!text) return std::nullopt;
  return std::string(*text);
}

void put_integer(ObjArg* record, int64_t value) {
  if (record == nullptr) return;
  switch (record->kind) {
    case kArgInt32: record->value = static_cast<uint32_t>(static_cast<int32_t>(value)); break;
    case kArgDouble: record->value = std::bit_cast<uint64_t>(static_cast<double>(value)); break;
    case kArgFlag32: record->value = static_cast<uint64_t>(static_cast<uint32_t>(value)) << 32; break;
    // A record of any kind takes on the type of what is written, so a later read knows how to
    // interpret the word.
    case kArgAny: record->kind = kArgInt64; [[fallthrough]];
    default: record->value = static_cast<uint64_t>(value); break;
  }
}

void put_double(ObjArg* record, double value) {
  if (record == nullptr) return;
  if (record->kind == kArgAny) record->kind = kArgDouble;
  record->value = std::bit_cast<uint64_t>(value);
}

void put_pointer(ObjArg* record, const void* value) {
  if (record != nullptr) record->value = reinterpret_cast<uintptr_t>(value);
}

void issue(int32_t number, const std::vector<std::string>& args) {
  Host& host = Host::current();
  std::optional<MessageRecord> record = host.catalogue().message(kRenderMessageSet, number, args);
  // A number missing from the catalogue still yields a record, so the message is not lost.
  if (!record)
    record = MessageRecord{kRenderMessageSet, number,
                           "ERROR: message " + std::to_string(number) + " of the renderer", args};
  host.record_message(std::move(*record));
}

EmuObject* make_owned(ClassInfo& info, Call& args) {
  EmuObject* object = nullptr;
  if (args.system.create(info, args, object) < 0) return nullptr;
  // Takes the new object off the live count straight away, since its owner will outlast or release
  // it.
  args.system.host().object_released(info.label().c_str(), object->place());
  return object;
}

void drop_owned(EmuObject* object) {
  if (object == nullptr) return;
  ObjectSystem& system = object->system();
  // Counts the object again just before its release, to balance what make_owned took off.
  system.host().object_created(object->class_info().label().c_str(), object->place());
  (void)system.release(object->handle());
}

void write_output_file(const std::string& name, std::string_view text, bool append) {
  std::string dir = render_output_dir();
  if (dir.empty()) return;
  // A failure to create the folder is not examined here; it shows when the file cannot be opened.
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::ofstream out(std::filesystem::path(dir) / name,
                    std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) {
    Host::current().problem("cannot write " + (std::filesystem::path(dir) / name).string());
    return;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace emu::render
