#pragma once
// The two bodies of a form post, and percent-encoding for addresses. Pure functions; the core builds
// its fields as Windows-1251 bytes and the transport encodes them here.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zandrel {

// name=value pairs in the order they are sent; names and values are Windows-1251 bytes.
using TFormFields = std::vector<std::pair<std::string, std::string>>;

// Escapes bytes as an HTML form does: letters, digits and "*-._" stay, a space becomes "+", every other
// byte becomes %XX.
std::string FormEscape(std::string_view bytes);

// Escapes bytes for a place in an address (a path segment): unreserved characters stay, everything else,
// the space included, becomes %XX.
std::string UrlEscape(std::string_view bytes);

// The raw form: the Windows-1251 bytes of every name and value, escaped, "name=value" joined by "&".
// Escaping keeps a "&", "=" or "%" inside a value from splitting or changing the fields the server sees.
std::string EncodeRawForm(const TFormFields& fields);

// The field-list form: every name and value converted to UTF-8, then escaped and joined the same way.
std::string EncodeFieldList(const TFormFields& fields);

}  // namespace zandrel
