/*
 * Percent-encodes bytes in two ways and joins name-value pairs into a form body. FormEscape keeps
 * a small set of bytes and turns a space into "+". UrlEscape keeps the unreserved set, "~"
 * included, and escapes the space as well. Both write every other byte as "%" and two upper-case
 * hex digits. Join applies a per-field conversion before escaping, so the two body encoders differ
 * only in whether the Windows-1251 bytes are converted to UTF-8 first.
 */
#include "net/form_encoding.h"

#include "ui/text8.h"

namespace zandrel {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Compares the ranges directly, so the result never depends on the locale and every byte above
// 0x7F is escaped.
bool IsAlnum(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The high nibble comes first, then the low one: byte 0xE0 gives "%E0", and a space given to
// UrlEscape gives "%20".
void AppendPercent(std::string& out, unsigned char c)
{
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// For example, the fields ("a","1 2") and ("b","x&y") give "a=1+2&b=x%26y". An empty list gives an
// empty string, and no "&" comes before the first pair.
template <typename Convert>
std::string Join(const TFormFields& fields, Convert convert)
{
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty())
            out += '&';
        out += FormEscape(convert(name));
        out += '=';
        out += FormEscape(convert(value));
    }
    return out;
}

}  // namespace

std::string FormEscape(std::string_view bytes)
{
    std::string out;
    // The reserve is only an estimate; the string grows past it when many bytes need three
    // characters.
    out.reserve(bytes.size() * 3 / 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
            AppendPercent(out, c);
    }
    return out;
}

std::string UrlEscape(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            AppendPercent(out, c);
    }
    return out;
}

std::string EncodeRawForm(const TFormFields& fields)
{
    return Join(fields, [](const std::string& s) -> std::string_view { return s; });
}

std::string EncodeFieldList(const TFormFields& fields)
{
    return Join(fields, [](const std::string& s) { return Cp1251ToUtf8(s); });
}

}  // namespace zandrel
