// Statuses of the template library beyond the host's own.
#pragma once

#include <cstdint>

#include "host/status.h"

// A helper could not get memory; it has reported the lack through the host, and the
// driver ends the step with return code kReturnNoMemory.
inline constexpr int32_t kStatusOutOfMemory = static_cast<int32_t>(0x8000800Cu);
inline constexpr bool is_out_of_memory(host::Status status) { return status.code() == kStatusOutOfMemory; }
