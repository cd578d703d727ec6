// Names of the argument keys and method numbers of host object calls, from object_keys.def.
#pragma once

#include <cstdint>

namespace host {

namespace key {
enum Key : int16_t {
#define VU_KEY(number, name) name = (number),
#define VU_METHOD(number, name)
#include "host/object_keys.def"
#undef VU_KEY
#undef VU_METHOD
};
}  // namespace key

namespace method {
enum Method : uint32_t {
#define VU_KEY(number, name)
#define VU_METHOD(number, name) name = (number),
#include "host/object_keys.def"
#undef VU_KEY
#undef VU_METHOD
};
}  // namespace method

}  // namespace host
