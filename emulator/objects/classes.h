// Method numbers and the class definitions of the object family.
#pragma once

#include <utility>
#include <vector>

#include "objects.h"

namespace emu {

inline constexpr uint32_t kMethodReadText = 136;
inline constexpr uint32_t kMethodCreate = 147;
inline constexpr uint32_t kMethodAdd = 164;
inline constexpr uint32_t kMethodFind = 165;
inline constexpr uint32_t kMethodContains = 166;
inline constexpr uint32_t kMethodAppendStream = 168;
inline constexpr uint32_t kMethodGet = 175;
inline constexpr uint32_t kMethodGetTyped = 176;
inline constexpr uint32_t kMethodIterate = 178;
inline constexpr uint32_t kMethodClear = 180;
inline constexpr uint32_t kMethodPut = 182;
inline constexpr uint32_t kMethodNext = 195;
inline constexpr uint32_t kMethodFirst = 196;
inline constexpr uint32_t kMethodInsertAt = 214;
inline constexpr uint32_t kMethodClose = 494;
inline constexpr uint32_t kMethodOpen = 708;
inline constexpr uint32_t kMethodWriteText = 899;

void define_collection_classes(ObjectSystem& system);
// Hands out (positional 0) an iterator over these (key, value) entries, for objects of
// other families that answer `iterate` like a collection.
int32_t deliver_entry_iterator(EmuObject& source, Call& call, std::vector<std::pair<ObjArg, ObjArg>> entries);
void define_stream_classes(ObjectSystem& system);

}  // namespace emu
