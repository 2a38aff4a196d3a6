/*
 * Turns a request target of the form "<prefix><nick>.jpg" into a nick. It strips the prefix,
 * percent-decodes the rest, then requires and removes ".jpg", and keeps the name only if
 * IsAccountNick accepts it. Decoding comes before the suffix check, so "bob%2Ejpg" matches just as
 * "bob.jpg" does.
 */
#include "server/picture_path.h"

#include "server/field_rules.h"

namespace zandrel {

namespace {

// Returns -1 for anything that is not a hex digit; both cases of letters are accepted.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PictureNick(std::string_view target, std::string_view prefix)
{
    if (target.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    target.remove_prefix(prefix.size());
    std::string name;
    for (std::size_t i = 0; i < target.size(); ++i) {
        // A "%" is decoded only when two hex digits follow it; otherwise it is kept as it stands.
        // For example "a%3Fb" gives "a?b", and a trailing "%4" stays "%4".
        if (target[i] == '%' && i + 2 < target.size() && HexValue(target[i + 1]) >= 0 && HexValue(target[i + 2]) >= 0) {
            name += static_cast<char>(HexValue(target[i + 1]) * 16 + HexValue(target[i + 2]));
            i += 2;
        } else {
            name += target[i];
        }
    }
    constexpr std::string_view kSuffix = ".jpg";
    // The name must be longer than the suffix, so a bare ".jpg" (an empty nick) is refused.
    if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return std::nullopt;
    name.resize(name.size() - kSuffix.size());
    // A nick is letters, digits and a few signs, never "/" or "\", so the name stays in the folder.
    if (!IsAccountNick(name))
        return std::nullopt;
    return name;
}

}  // namespace zandrel
