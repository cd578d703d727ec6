// The records the message names are made of. tools/msgnames writes, from the host's message
// catalogue, one host::MessageNumber per named message (msg::chart::..., msg::matrix::...,
// msg::host::...) and the table of their signatures, host::kMessageSignatures, and one
// host::CatalogueWord per named word (msg::chart::word_frequency and the like).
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

// A text of the host's catalogue that the modules fetch to put into what they write (a
// label, a legend's words, a name), never issue: its own type, so that no message call takes it.
struct CatalogueWord {
  int32_t set;
  int32_t number;
  friend constexpr bool operator==(const CatalogueWord&, const CatalogueWord&) = default;
};

struct MessageSignature {
  int32_t set;
  int32_t number;
  std::string_view arguments;  // what the catalogue's text reads
};

}  // namespace host
