// Typed host services: each name is a stub object that calls its host entry.
#pragma once

#include "service_types.h"

#define VU_SERVICE(name, interface_number, slot, ...) inline constexpr ::host::svc::name name{};
#include "services.def"
#undef VU_SERVICE
