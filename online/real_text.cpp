#include "online/real_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace zandrel {

std::string RealToText(double value)
{
    if (!(std::fabs(value) >= 0.00001))
        return "0";
    // to_chars never looks at the locale, so a machine with a decimal comma still writes "."
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc())
        return "0";
    // Just under 1e15 the 15 digits round up to "1e+15", an exponent the reader takes for a decimal
    // point; whole numbers of that size are written out in full instead.
    if (std::fabs(value) >= 1 && std::fabs(value) < 1e15 &&
        std::string_view(buffer, end).find('e') != std::string_view::npos) {
        const auto [fixedEnd, fixedEc] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
        if (fixedEc != std::errc())
            return "0";
        return std::string(buffer, fixedEnd);
    }
    return std::string(buffer, end);
}

std::optional<double> TextToReal(std::string_view text)
{
    if (text.empty())
        return 0.0;
    std::string s(text);
    for (char& c : s) {
        if (c == ' ' || c == '-' || (c >= '0' && c <= '9'))
            continue;
        c = '.';  // the server's decimal point, whatever character it is
        break;
    }
    std::string_view v(s);
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    if (v.empty())
        return std::nullopt;
    // from_chars would also take "inf" and "nan"; a rating is always digits
    const char first = v.front() == '-' ? (v.size() > 1 ? v[1] : '\0') : v.front();
    if (!(first == '.' || (first >= '0' && first <= '9')))
        return std::nullopt;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> TextToInt(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace zandrel
