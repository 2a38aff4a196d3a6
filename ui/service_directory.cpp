#include "ui/service_directory.h"

#include "ui/text8.h"

namespace zandrel {

namespace {

// Length of the UTF-8 sequence that starts with `lead`; DirectoryTextFromBody guarantees that the text
// is well formed, but a stray continuation byte still counts as one character.
std::size_t CharLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::string_view FieldAt(std::string_view text, std::size_t start)
{
    if (start >= text.size())
        return text.substr(text.size());  // empty, but still pointing into the text
    const auto end = text.find('#', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A value ends at its "#" or at the first control character: a line break inside a value would otherwise
// travel into the line-based options file and shift its lines.
std::string_view UpToControl(std::string_view value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7F)
            return value.substr(0, i);
    }
    return value;
}

// The whole field after the key, control characters and all; the announcement counts its fields by it.
std::optional<std::string_view> RawDirectoryValue(std::string_view text, std::string_view key)
{
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t separator = at + key.size();
    if (separator >= text.size())
        return text.substr(text.size());
    const std::size_t start = separator + CharLength(static_cast<unsigned char>(text[separator]));
    return FieldAt(text, start);
}

std::string PathValue(const std::optional<std::string_view>& text, std::string_view key)
{
    if (!text)
        return {};
    const auto value = DirectoryValue(*text, key);
    return value ? Utf8ToCp1251(*value) : std::string();
}

}  // namespace

std::optional<std::string_view> DirectoryValue(std::string_view text, std::string_view key)
{
    const auto value = RawDirectoryValue(text, key);
    if (!value)
        return std::nullopt;
    return UpToControl(*value);
}

std::string ServicePathFrom(const std::optional<std::string_view>& text)
{
    if (!text)
        return std::string(kServicePathOld);
    if (text->find(kDirectoryPauseKey) != std::string_view::npos)
        return std::string(kServicePathPause);
    std::string path = PathValue(text, kDirectoryRecordsKey);
    return path.empty() ? std::string(kServicePathOld) : path;
}

std::string StatPathFrom(const std::optional<std::string_view>& text)
{
    return PathValue(text, kDirectoryStatsKey);
}

std::string AccountPathFrom(const std::optional<std::string_view>& text)
{
    return PathValue(text, kDirectoryAccountKey);
}

void ApplyAnnouncement(const std::optional<std::string_view>& text, TDirectoryNews& news)
{
    news.ApkLink.clear();
    news.StoreLink.clear();
    if (!text)
        return;
    news.StoreLink = std::string(DirectoryValue(*text, kDirectoryStoreLinkKey).value_or(""));
    news.ApkLink = std::string(DirectoryValue(*text, kDirectoryApkLinkKey).value_or(""));
    news.Announcement = TAnnouncement{};
    const auto flag = RawDirectoryValue(*text, kDirectoryNewsKey);
    if (!flag)
        return;
    news.Announcement.Show = UpToControl(*flag) == "Y";
    // the three texts follow the flag, each starting right after the "#" that ends the one before
    const std::size_t flagStart = static_cast<std::size_t>(flag->data() - text->data());
    std::size_t next = flagStart + flag->size() + 1;
    std::string* lines[] = {&news.Announcement.Line1, &news.Announcement.Line2, &news.Announcement.Link};
    for (std::string* line : lines) {
        const std::string_view field = FieldAt(*text, next);
        *line = std::string(UpToControl(field));
        next += field.size() + 1;
    }
}

std::string DirectoryTextFromBody(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    std::size_t i = 0;
    while (i < body.size()) {
        const auto lead = static_cast<unsigned char>(body[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            len = 1;
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            len = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            len = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            len = 4;
            cp = lead & 0x07;
        }
        bool ok = len > 0 && i + len <= body.size();
        for (std::size_t j = 1; ok && j < len; ++j) {
            const auto c = static_cast<unsigned char>(body[i + j]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // overlong forms, surrogates and code points past U+10FFFF are malformed as well
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out.append(body.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace zandrel
