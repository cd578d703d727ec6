// The signature of every host service, for the host side that implements them.
#pragma once

#include "stub.h"

struct GrammarDescriptor;
struct ParseControlBlock;
struct OptionSlot;

namespace host::svc {
#define VU_SERVICE(name, interface_number, slot, ...) \
  using name = ::host::Service<interface_number, slot, __VA_ARGS__>;
#include "services.def"
#undef VU_SERVICE
}  // namespace host::svc
