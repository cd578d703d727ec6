// Statuses of the template library beyond the host's own.
#pragma once

#include <cstdint>

// A helper could not get memory; it has reported the lack through the host, and the
// driver ends the step with return code 1016.
inline constexpr int32_t kStatusOutOfMemory = static_cast<int32_t>(0x8000800Cu);
