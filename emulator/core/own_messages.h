// The host's own messages: those it issues of itself, not at a module's call, named once here
// for the services that issue them and for the tests that expect them. The catalogue
// (messages.catalog) holds their texts, but for the report of no memory, whose text the host
// makes with the size asked for.
#pragma once

#include "host/message_number.h"

namespace emu::own_message {

inline constexpr host::MessageNumber out_of_memory{205, 1};

// A host call that failed, as the report of a failed call names it: by its status alone when
// the host knows no call that failed with it, else by the call and the object it was made on,
// or by the call alone when it was made on no object.
inline constexpr host::MessageNumber call_failed_status{39, 130};
inline constexpr host::MessageNumber call_on_object_failed{39, 131};
inline constexpr host::MessageNumber call_failed{39, 132};

// About data sets and their BY groups.
inline constexpr host::MessageNumber by_group_out_of_order{990, 1};
inline constexpr host::MessageNumber unknown_title_word{990, 2};
inline constexpr host::MessageNumber variable_made_character{990, 3};
inline constexpr host::MessageNumber title_text_cut{990, 4};
inline constexpr host::MessageNumber by_variable_repeated{990, 5};

}  // namespace emu::own_message
