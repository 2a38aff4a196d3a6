/*
 * Decodes form-encoded request bodies into byte pairs and checks values in either charset.
 * DecodeFormBody cuts the body at "&" and each piece at its first "=", then passes both halves
 * through PercentDecode, refusing the whole body on any malformed piece. RawFormValue turns
 * Windows-1251 bytes into UTF-8. FieldListValue checks UTF-8 bytes by hand and passes them through
 * unchanged. Both refuse what Windows-1251 cannot hold.
 */
#include "server/form_body.h"

#include "ui/text8.h"

namespace zandrel {

namespace {

// Both letter cases are accepted, and -1 marks a byte that is not a hex digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::string> PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // The plain runs between escapes go in whole: most pieces have no escape at all.
        const std::size_t special = text.find_first_of("%+", i);
        if (special == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, special - i));
        i = special;
        if (text[i] == '+') {
            out += ' ';
            ++i;
            continue;
        }
        // A "%" needs two more bytes, so a body ending in "%4" is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "%41" gives 4*16+1 = 65, the byte "A". An escaped "%2B" stays "+" and does
        // not become a space.
        out += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return out;
}

}  // namespace

std::optional<std::vector<TBodyField>> DecodeFormBody(std::string_view body)
{
    std::vector<TBodyField> fields;
    std::size_t start = 0;
    // The "<=" lets the piece after the last "&" be read, and start = size+1 ends the loop. An
    // empty body gives one empty piece, which is skipped, and an empty list.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        // Only the first "=" splits, so "a=b=c" gives the value "b=c".
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        auto name = PercentDecode(piece.substr(0, equals));
        auto value = PercentDecode(piece.substr(equals + 1));
        if (!name || !value)
            return std::nullopt;
        fields.push_back({std::move(*name), std::move(*value)});
    }
    return fields;
}

std::optional<std::string> RawFormValue(std::string_view cp1251)
{
    if (cp1251.find('\x98') != std::string_view::npos)
        return std::nullopt;
    return Cp1251ToUtf8(cp1251);
}

std::optional<std::string> FieldListValue(std::string_view utf8)
{
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            cp = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            cp = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            cp = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            cp = lead & 0x07;
            length = 4;
        } else {
            return std::nullopt;
        }
        // A sequence cut short at the end of the text is malformed.
        if (i + length > utf8.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are malformed; beyond that, the character must have a byte in
        // the reply code page.
        const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
        // A negative result from CodePointToCp1251 means the code page has no byte for the
        // character.
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || CodePointToCp1251(cp) < 0)
            return std::nullopt;
        i += length;
    }
    return std::string(utf8);
}

}  // namespace zandrel
