// Host messages by (set, number). The arguments of each message are fixed by its
// signature in the table below and checked when the call is compiled:
// T counted text (passed as 64-bit length, then pointer), Z text ending in a zero byte,
// I integer (passed as 64-bit), D double.
#pragma once

#include <concepts>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "services.h"

namespace host {

struct MessageSignature {
  int32_t set;
  int32_t number;
  std::string_view arguments;  // what the catalogue's text reads
  // Another argument list some callers pass: the arguments above followed by ones the text
  // does not show (the host reads only what its text names).
  std::string_view also = {};
};

// Every message the modules issue. Keep in step with the host's catalogue.
inline constexpr MessageSignature kMessageSignatures[] = {
    {129, 54, ""}, {249, 121, "TI"}, {280, 8, "TT"}, {580, 1301, "II"}, {854, 6, "T"}, {854, 18, ""},
    {854, 107, ""}, {854, 108, ""}, {860, 30, ""}, {854, 17, ""}, {854, 79, "T"}, {854, 8, ""},
    {854, 27, "T"}, {854, 45, "T"}, {854, 80, "T"}, {854, 81, "T"}, {854, 83, "T"}, {854, 122, "T"},
    {854, 123, "T"}, {860, 45, ""}, {854, 22, ""}, {854, 24, ""}, {854, 68, ""}, {854, 86, ""},
    {854, 102, "T"}, {854, 103, "", "I"}, {854, 114, ""}, {854, 115, ""}, {854, 129, ""}, {854, 134, "Z"},
    {854, 26, ""}, {854, 46, "D"}, {854, 53, ""}, {854, 54, ""}, {854, 91, ""}, {860, 31, ""},
    {860, 4, ""}, {854, 12, ""}, {854, 16, ""}, {854, 60, ""}, {854, 85, "Z"}, {854, 126, ""},
    {854, 130, ""}, {854, 150, "T"}, {854, 21, ""}, {854, 39, ""}, {854, 40, "T"}, {854, 41, ""},
    {854, 69, "I"}, {854, 70, "TIT"}, {854, 71, "T"}, {854, 72, "TT"}, {854, 73, ""}, {854, 74, "T"},
    {854, 75, "T"}, {854, 76, "T"}, {854, 77, "T"}, {854, 160, "T"}, {854, 190, "T"}, {854, 67, ""},
    {854, 82, "T"},
    {854, 93, ""}, {854, 5, ""}, {860, 49, ""}, {854, 110, "Z"}, {854, 111, "Z"}, {854, 117, ""},
    {854, 118, ""}, {854, 119, ""}, {854, 120, ""}, {854, 121, ""}, {854, 125, ""}, {854, 170, "TT"},
    {854, 61, ""}, {854, 94, "T"}, {854, 95, ""}, {860, 73, "T"}, {860, 74, "T"}, {854, 7, ""},
    {854, 9, ""}, {854, 25, ""}, {854, 66, ""}, {854, 100, ""}, {854, 106, ""}, {854, 112, ""},
    {854, 113, ""}, {854, 20, ""}, {854, 96, "T"}, {854, 97, ""}, {854, 98, "T"}, {854, 99, ""},
    {854, 101, ""}, {854, 109, ""}, {854, 128, ""}, {854, 133, ""}, {854, 10, ""}, {854, 13, ""},
    {854, 14, ""}, {854, 55, ""}, {854, 56, ""}, {854, 116, "T"}, {854, 127, "TT"}, {860, 9, ""},
    {860, 43, ""}, {860, 44, ""}, {860, 107, "I"}, {860, 82, ""}, {860, 83, ""}, {860, 58, ""},
    {860, 59, ""}, {860, 26, ""}, {860, 51, "D"}, {854, 57, "TT"}, {854, 15, ""}, {860, 96, ""},
    {860, 97, ""}, {860, 12, "T"}, {860, 10, ""}, {860, 20, ""}, {860, 1, ""}, {860, 14, ""},
    {860, 15, ""}, {860, 28, ""}, {860, 62, ""}, {860, 64, ""}, {860, 65, ""}, {860, 67, ""},
    {860, 72, "I"}, {860, 76, ""}, {860, 77, "Z"}, {860, 84, ""}, {860, 90, ""}, {860, 92, "T"},
    {860, 100, ""}, {860, 101, ""}, {860, 104, ""}, {860, 106, ""}, {860, 112, "Z"}, {860, 150, "TT"},
    {860, 68, ""}, {860, 89, ""}, {860, 23, ""}, {860, 32, ""}, {860, 95, ""}, {860, 11, ""},
    {860, 60, ""}, {860, 61, ""}, {860, 13, ""}, {860, 16, ""}, {860, 17, ""}, {860, 5, ""},
    {860, 22, "T"}, {860, 37, ""}, {860, 50, "T"}, {860, 52, ""}, {860, 53, ""}, {860, 54, ""},
    {860, 55, ""}, {860, 71, ""}, {860, 75, "T"}, {860, 88, "T"}, {860, 108, ""}, {860, 66, ""},
    {860, 85, ""}, {860, 18, ""}, {860, 19, ""}, {860, 25, ""}, {860, 109, "I"}, {860, 110, ""},
    {860, 21, ""}, {860, 46, "T"}, {860, 47, ""}, {860, 91, ""}, {860, 102, "T"}, {860, 105, "TT"},
    {860, 98, ""}, {860, 99, ""}, {860, 63, "T"}, {860, 29, ""}, {860, 87, ""}, {860, 111, ""},
    {854, 180, ""}, {854, 181, ""}, {860, 181, ""}, {860, 182, ""}, {854, 182, ""}, {860, 183, ""},
    {854, 183, ""}, {860, 184, ""}, {854, 184, "T"}, {854, 185, "TIT"}, {854, 186, "TI"}, {854, 187, "I"},
    {854, 188, ""}, {860, 185, ""}, {854, 191, ""}, {860, 186, ""}, {854, 192, "TT"}, {854, 193, "TT"},
    {860, 187, "TT"}, {860, 188, "TT"},
};

consteval std::string_view message_signature(int32_t set, int32_t number) {
  for (const MessageSignature& entry : kMessageSignatures) {
    if (entry.set == set && entry.number == number) return entry.arguments;
  }
  return "?";  // not in the table: the static_assert below names the call
}

// True when a call may pass `letters` to message (set, number).
consteval bool message_takes(int32_t set, int32_t number, std::string_view letters) {
  for (const MessageSignature& entry : kMessageSignatures) {
    if (entry.set == set && entry.number == number)
      return letters == entry.arguments || (!entry.also.empty() && letters == entry.also);
  }
  return false;
}

struct ZText {
  const char* text;
};

namespace detail {

template <typename A>
consteval char letter_of() {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, std::string_view>)
    return 'T';
  else if constexpr (std::is_same_v<T, ZText>)
    return 'Z';
  else if constexpr (std::is_floating_point_v<T>)
    return 'D';
  else if constexpr (std::is_integral_v<T>)
    return 'I';
  else
    return '?';
}

template <typename... A>
struct Letters {
  static constexpr char value[] = {letter_of<A>()..., '\0'};
};

template <typename A>
auto passed(const A& argument) {
  using T = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<T, std::string_view>)
    return argument;
  else if constexpr (std::is_same_v<T, ZText>)
    return argument.text;
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<double>(argument);
  else
    return static_cast<int64_t>(argument);
}

template <typename... V>
int32_t issue_flat(int32_t set, int32_t number, V... values) {
  return host_issue_message(set, number, values...);
}

inline auto expand(std::string_view text) {
  return std::tuple<int64_t, const char*>(static_cast<int64_t>(text.size()), text.data());
}
template <typename V>
auto expand(V value) {
  return std::tuple<V>(value);
}

}  // namespace detail

// Issues message (Set, Number); text arguments as std::string_view, zero-ended texts as ZText.
template <int32_t Set, int32_t Number, typename... A>
int32_t message(const A&... arguments) {
  static_assert(message_signature(Set, Number) != "?", "message not in kMessageSignatures");
  static_assert(message_takes(Set, Number, std::string_view(detail::Letters<A...>::value)),
                "message arguments do not match the message's signature");
  auto flat = std::tuple_cat(detail::expand(detail::passed(arguments))...);
  return std::apply([](auto... values) { return detail::issue_flat(Set, Number, values...); }, flat);
}

// A message that code shared by both procedures issues for whichever procedure calls it:
// the procedure's table names the message, and the signature is checked where the table is
// built, as for message<Set, Number>.
template <typename... A>
class MessageRef {
 public:
  consteval MessageRef(int32_t set, int32_t number) : set_(set), number_(number) {
    if (message_signature(set, number) == "?") throw "message not in kMessageSignatures";
    if (!message_takes(set, number, std::string_view(detail::Letters<A...>::value)))
      throw "message arguments do not match the message's signature";
  }
  int32_t set() const { return set_; }
  int32_t number() const { return number_; }
  int32_t operator()(const A&... arguments) const {
    auto flat = std::tuple_cat(detail::expand(detail::passed(arguments))...);
    return std::apply([this](auto... values) { return detail::issue_flat(set_, number_, values...); }, flat);
  }

 private:
  int32_t set_;
  int32_t number_;
};

// A message named where a table that is not constant-initialized is built (it copies other
// tables): `.field = host::message_ref<854, 7>`. The signature is still checked when the
// conversion is compiled; a braced {854, 7} there would leave the check to the dynamic
// initializer, which some compilers do not evaluate at compile time.
template <int32_t Set, int32_t Number>
struct MessageId {
  template <typename... A>
  constexpr operator MessageRef<A...>() const {
    constexpr MessageRef<A...> checked(Set, Number);
    return checked;
  }
};
template <int32_t Set, int32_t Number>
inline constexpr MessageId<Set, Number> message_ref{};

}  // namespace host
