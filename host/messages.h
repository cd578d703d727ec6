// Host messages by name: msg::chart::no_variables and the like, made at build time from the
// host's message catalogue together with the table of their signatures (message_names.h).
// The arguments of each message are fixed by its signature and checked when the call is
// compiled: T counted text (passed as 64-bit length, then pointer), Z text ending in a zero
// byte, I integer (passed as 64-bit), D double.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "message_names.h"
#include "services.h"
#include "status.h"

namespace host {

// A word fetched for a piece of a label or a legend's words is cut to this many characters,
// the room the host gives such a piece.
inline constexpr size_t kWordCapacity = 32;

// The text of a word of the catalogue (msg::chart::word_frequency), cut to `capacity`
// characters and at trailing blanks; empty when the host has no text for it.
std::string_view catalogue_word(CatalogueWord word, size_t capacity = std::string_view::npos);

// Another argument list some callers pass: the catalogue's arguments followed by ones its
// text does not show (the host reads only what its text names).
struct ExtraArguments {
  MessageNumber message;
  std::string_view arguments;
};
inline constexpr ExtraArguments kExtraArguments[] = {
    {msg::chart::rattrmap_lacks_column, "TI"},
    {msg::chart::rattrmap_lacks_columns, "I"},
};

constexpr std::string_view message_signature(MessageNumber message) {
  for (const MessageSignature& entry : kMessageSignatures) {
    if (entry.set == message.set && entry.number == message.number) return entry.arguments;
  }
  return "?";  // not named in the catalogue: the static_assert below names the call
}

// True when a call may pass `letters` to `message`.
consteval bool message_takes(MessageNumber message, std::string_view letters) {
  if (letters == message_signature(message)) return true;
  for (const ExtraArguments& extra : kExtraArguments) {
    if (extra.message == message && letters == extra.arguments) return true;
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

// Issues `Message`; text arguments as std::string_view, zero-ended texts as ZText.
template <MessageNumber Message, typename... A>
int32_t message(const A&... arguments) {
  static_assert(message_signature(Message) != "?", "message not named in the catalogue");
  static_assert(message_takes(Message, std::string_view(detail::Letters<A...>::value)),
                "message arguments do not match the message's signature");
  auto flat = std::tuple_cat(detail::expand(detail::passed(arguments))...);
  return std::apply([](auto... values) { return detail::issue_flat(Message.set, Message.number, values...); },
                    flat);
}

// A message that code shared by both procedures issues for whichever procedure calls it:
// the procedure's table names the message, and the signature is checked where the table is
// built, as for message<Name>.
template <typename... A>
class MessageRef {
 public:
  consteval MessageRef(MessageNumber message) : set_(message.set), number_(message.number) {
    if (message_signature(message) == "?") throw "message not named in the catalogue";
    if (!message_takes(message, std::string_view(detail::Letters<A...>::value)))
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
// tables): `.field = host::message_ref<msg::chart::nothing_to_draw_display>`. The signature
// is still checked when the conversion is compiled; a plain name there would leave the check
// to the dynamic initializer, which some compilers do not evaluate at compile time.
template <MessageNumber Message>
struct MessageId {
  template <typename... A>
  constexpr operator MessageRef<A...>() const {
    constexpr MessageRef<A...> checked(Message);
    return checked;
  }
};
template <MessageNumber Message>
inline constexpr MessageId<Message> message_ref{};

// The host's own report of a host call that failed with `status`: it names the call and the
// object it was made on when it knows them. Nothing for a status that did not fail.
inline void report_failed_call(Status status) {
  if (status.failed()) host_report_object_error(0, status.code());
}

}  // namespace host
