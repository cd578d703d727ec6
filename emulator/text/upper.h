// Upper case as the host keeps keywords and names: ASCII letters only, every other byte
// (UTF-8 ones included) as it stands.
#pragma once

#include <string>
#include <string_view>

namespace emu {

std::string upper(std::string_view text);

}  // namespace emu
