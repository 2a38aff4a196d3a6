// libFuzzer target: every rule a field value is held to, on any text.
// Promises: what a rule takes holds none of the characters that would cut a reply record, a nick never
// leaves the pictures folder, numbers stay within their bounds, and a rating written back reads again.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/field_rules.h"
#include "server/form_body.h"
#include "tests/fuzz/fuzz_check.h"

using namespace zandrel;
using zandrel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The rules see decoded, charset-checked text: UTF-8 from the field list, or the raw form's bytes
    // converted; both ways are tried.
    std::string texts[2];
    int count = 0;
    if (const auto utf8 = FieldListValue(bytes))
        texts[count++] = *utf8;
    if (const auto raw = RawFormValue(bytes))
        texts[count++] = *raw;
    for (int i = 0; i < count; ++i) {
        const std::string& text = texts[i];
        if (IsAccountNick(text))
            Check(text.size() >= 2 && text.size() <= 12 && text.find_first_of("/\\ $*~") == std::string::npos &&
                  text.find('\0') == std::string::npos);
        for (const bool hash : {false, true})
            if (IsRecordToken(text, 0, 40, hash))
                Check(text.find_first_of(" $*~") == std::string::npos &&
                      (hash || text.find('#') == std::string::npos) && CharacterCount(text) <= 40);
        if (IsProfileText(text))
            Check(text.find_first_of("$~") == std::string::npos && CharacterCount(text) <= 255);
        if (IsPassword(text, 1))
            Check(CharacterCount(text) >= 1 && CharacterCount(text) <= 64);
        if (IsCountryCode(text))
            Check(text.size() == 5 && text[1] == '-');
        if (IsSex(text))
            Check(text == "M" || text == "W");
        if (const auto n = ParseInteger(text, -2147483647, 2147483647))
            Check(*n >= -2147483647 && *n <= 2147483647);
        if (const auto n = ParseInteger(text, 0, 1))
            Check(*n == 0 || *n == 1);
        if (const auto rating = ParseRating(text)) {
            Check(std::isfinite(*rating) && std::fabs(*rating) < 1e12);
            const std::string written = RatingText(*rating);
            Check(ParseRating(written).has_value());
            Check(written.find(' ') == std::string::npos && written.find(',') == std::string::npos);
        }
    }
    return 0;
}
