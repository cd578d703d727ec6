// Reading and writing the typed argument records of the render services' methods,
// and the messages they issue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/objects.h"

namespace emu::render {

// Integer value of kinds 1, 3, 4, 5 (truncated) and 13 (upper half of the value word).
std::optional<int64_t> integer_of(const ObjArg* record);
// Double value of kinds 3, 4 and 5.
std::optional<double> double_of(const ObjArg* record);
// Pointer in the value word (kinds 7, 11, 12, 17, 27, 67).
void* pointer_of(const ObjArg* record);
HostObject* object_of(const ObjArg* record);
// Text of a counted text (20) or an atom (66).
std::optional<std::string> text_of(const ObjArg* record);

// Writes an integer out value in the record's kind (3, 4, 5 or 2 as 64-bit).
void put_integer(ObjArg* record, int64_t value);
void put_double(ObjArg* record, double value);
void put_pointer(ObjArg* record, const void* value);

// Issues message (kRenderMessageSet, number) with its arguments filled into the catalogue text.
void issue(int32_t number, const std::vector<std::string>& args);

// Owned objects belong to another object or to the host: they are made like any object
// but do not count as the step's live objects, and go with their owner.
EmuObject* make_owned(ClassInfo& info, Call& args);
template <class T>
T* make_owned_as(ClassInfo& info, ObjectSystem& system) {
  Call none{system, 0, nullptr};
  return dynamic_cast<T*>(make_owned(info, none));
}
void drop_owned(EmuObject* object);

// Writes `text` to the output folder's file `name`; appends when `append`.
void write_output_file(const std::string& name, std::string_view text, bool append);

}  // namespace emu::render
