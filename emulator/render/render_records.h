// Host records of the renderer that the modules read: the column chain of a data
// object or produced table (get-attributes key 331).
#pragma once

#include <cstdint>

#include "host/abi.h"

struct RenderedColumnInfo {
  RenderedColumnInfo* next;  // null after the last column
  HostAtom name;
  HostAtom label;
  HostAtom format;
  int32_t type;  // 1, 6, 20 character; 2 16-bit, 3 and 4 32-bit integer; 5 double; 66 pointer
  int32_t length;
  int32_t format_width;
  int32_t format_decimals;
  int32_t further;          // key 337
  int32_t pad;
  HostObject* properties;   // property table ("___NOBS___"), or null
  void* value;              // the current value
};
static_assert(sizeof(RenderedColumnInfo) == 72);
