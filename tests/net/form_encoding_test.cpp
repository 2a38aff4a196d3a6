/*
 * Checks the two percent-escapers and the two form encoders against fixed results: FormEscape
 * writes a space as a plus and escapes the tilde, UrlEscape writes a space as %20, keeps the tilde
 * and escapes the asterisk, and the field-list encoder converts values to UTF-8 while the raw form
 * keeps their bytes.
 */
#include "net/form_encoding.h"

#include <gtest/gtest.h>

namespace zandrel {
namespace {

TEST(FormEncoding, EscapesLikeAnHtmlFormAndLikeAnAddress)
{
    struct Case {
        std::string bytes;
        const char* form;
        const char* url;
    };
    // The fourth row is where the two escapers disagree on marks, and the NUL row needs the
    // length-taking string constructor because a C string would end before the zero byte.
    const Case cases[] = {
        {"abcXYZ019", "abcXYZ019", "abcXYZ019"},
        {"a b", "a+b", "a%20b"},
        {"&=%+", "%26%3D%25%2B", "%26%3D%25%2B"},
        {"*-._~", "*-._%7E", "%2A-._~"},
        {"\xC8\n", "%C8%0A", "%C8%0A"},
        {std::string("\0", 1), "%00", "%00"},
        {"../x", "..%2Fx", "..%2Fx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormEscape(c.bytes), c.form) << c.form;
        EXPECT_EQ(UrlEscape(c.bytes), c.url) << c.url;
    }
}

TEST(FormEncoding, RawFormKeepsWindows1251AndFieldListConvertsToUtf8)
{
    const TFormFields fields = {{"nick", "\xDF"}, {"pw", "a&b"}, {"e", ""}};
    EXPECT_EQ(EncodeRawForm(fields), "nick=%DF&pw=a%26b&e=");
    EXPECT_EQ(EncodeFieldList(fields), "nick=%D0%AF&pw=a%26b&e=");  // Я
    // An empty field list gives an empty body, with no stray separator.
    EXPECT_EQ(EncodeRawForm({}), "");
}

}  // namespace
}  // namespace zandrel
