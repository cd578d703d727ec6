// The class definitions of the object family.
#pragma once

#include <utility>
#include <vector>

#include "objects.h"

namespace emu {

void define_collection_classes(ObjectSystem& system);
// Hands out (positional 0) an iterator over these (key, value) entries, for objects of
// other families that answer `iterate` like a collection.
int32_t deliver_entry_iterator(EmuObject& source, Call& call, std::vector<std::pair<ObjArg, ObjArg>> entries);
void define_stream_classes(ObjectSystem& system);

}  // namespace emu
