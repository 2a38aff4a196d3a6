// What both engines' callers share: the text of values as the databases give them, and database URLs
// and messages with their secrets masked.

#include "server/sql_database.h"

#include <regex>

#include "server/club_storage.h"

namespace zandrel {

std::string RedactedDatabaseUrl(const std::string& url)
{
    // The whole user-info part goes, up to the last "@": a password may hold "/", "@", "?" or ":" (a
    // careless one is not percent-encoded), so no character can be trusted to end it earlier. An "@"
    // further on (in the query) only masks more than needed.
    std::string out = url;
    const auto scheme = out.find("://");
    const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    const auto at = out.rfind('@');
    if (at != std::string::npos && at >= from)
        out.replace(from, at - from, "***");
    static const std::regex parameter(R"((password\s*=\s*)('[^']*'|[^&\s]*))", std::regex::icase);
    return std::regex_replace(out, parameter, "$1***");
}

std::string WithoutSecretsOf(const std::string& url, std::string message)
{
    // libpq repeats a URL it cannot parse in its message.
    std::vector<std::string> secrets{url};
    const auto scheme = url.find("://");
    const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    const auto at = url.rfind('@');
    if (at != std::string::npos && at > from) {
        const std::string userInfo = url.substr(from, at - from);
        secrets.push_back(userInfo);
        if (const auto colon = userInfo.find(':'); colon != std::string::npos && colon + 1 < userInfo.size())
            secrets.push_back(userInfo.substr(colon + 1));
    }
    for (const std::string& secret : secrets) {
        if (secret.empty())
            continue;
        for (auto found = message.find(secret); found != std::string::npos; found = message.find(secret, found + 3))
            message.replace(found, secret.size(), "***");
    }
    // libpq quotes the pieces of a URL it could not use, and a password given without percent-encoding can
    // end up in any piece (as a "port", a "host", ...): no quoted text is repeated. The URL itself is
    // given beside the message, masked.
    static const std::regex quoted(R"("[^"]*")");
    return std::regex_replace(RedactedDatabaseUrl(message), quoted, "\"***\"");
}

std::int64_t SqlInteger(const std::optional<std::string>& cell)
{
    if (!cell)
        return 0;
    try {
        std::size_t used = 0;
        const long long value = std::stoll(*cell, &used);
        if (used == cell->size())
            return value;
    } catch (...) {}
    throw TStorageError("the database gave a bad integer: " + *cell);
}

double SqlDouble(const std::optional<std::string>& cell)
{
    if (!cell)
        return 0;
    try {
        std::size_t used = 0;
        const double value = std::stod(*cell, &used);
        if (used == cell->size())
            return value;
    } catch (...) {}
    throw TStorageError("the database gave a bad number: " + *cell);
}

std::string TextArrayLiteral(const std::vector<const std::string*>& texts)
{
    // Quoted, so no element is read as NULL or split at a comma; inside quotes only \ and " are special.
    std::string out = "{";
    for (const std::string* text : texts) {
        if (out.size() > 1)
            out += ',';
        out += '"';
        for (const char c : *text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

}  // namespace zandrel
