// libFuzzer target: a picture request's target as anyone may send it.
// Promise: a name is only ever given for an account nick, which names a file inside the pictures folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/field_rules.h"
#include "server/picture_path.h"
#include "tests/fuzz/fuzz_check.h"

using namespace zandrel;
using zandrel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    for (const std::string_view prefix : {"/pictures/", "/"}) {
        if (const auto nick = PictureNick(target, prefix)) {
            Check(IsAccountNick(*nick));
            // The file is the nick + ".jpg": without a separator or a NUL it cannot be anywhere else.
            Check(nick->find('/') == std::string::npos && nick->find('\\') == std::string::npos &&
                  nick->find('\0') == std::string::npos);
            Check(target.substr(0, prefix.size()) == prefix);
        }
    }
    return 0;
}
