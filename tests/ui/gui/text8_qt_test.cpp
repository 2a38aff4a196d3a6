/*
 * Checks ToCp1251 and FromCp1251 in both directions, including characters outside the code page
 * and a lone surrogate, each turned into '?', and an embedded NUL.
 */
#include "ui/gui/text8_qt.h"

#include <gtest/gtest.h>

#include "gui_test_support.h"

namespace zandrel {
namespace {

TEST(Text8Qt, ConvertsAtTheEdgeBothWays)
{
    const QString russian =
        QString::fromUtf8("\xD0\x9D\xD0\xB5 \xD0\xBC\xD0\xBE\xD0\xB3\xD1\x83 \xE2\x84\x96");  // "Не могу №"
    EXPECT_EQ(ToCp1251(russian), "\xCD\xE5 \xEC\xEE\xE3\xF3 \xB9");
    EXPECT_EQ(FromCp1251("\xCD\xE5 \xEC\xEE\xE3\xF3 \xB9"), russian);
    EXPECT_EQ(ToCp1251(QString::fromUtf8("a\xE4\xB8\xAD"
                                         "b")),
              "a?b");                                  // not in the code page
    EXPECT_EQ(ToCp1251(QString(QChar(0xD800))), "?");  // a lone surrogate
    // The length-3 constructors keep the NUL inside both strings instead of ending them at it.
    EXPECT_EQ(FromCp1251(std::string("x\0y", 3)), QString::fromUtf8("x\0y", 3));
}

}  // namespace
}  // namespace zandrel
