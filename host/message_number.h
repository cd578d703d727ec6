// The records the message names are made of. tools/msgnames writes, from the host's message
// catalogue, one host::MessageNumber per named message (msg::chart::..., msg::matrix::...,
// msg::host::...) and the table of their signatures, host::kMessageSignatures.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// A message of the host's catalogue: its set and its number in the set.
struct MessageNumber {
  int32_t set;
  int32_t number;
  friend constexpr bool operator==(const MessageNumber&, const MessageNumber&) = default;
};

struct MessageSignature {
  int32_t set;
  int32_t number;
  std::string_view arguments;  // what the catalogue's text reads
};

}  // namespace host
