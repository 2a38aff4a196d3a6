#include <gtest/gtest.h>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include "gui_test_support.h"

namespace {

// A Windows font name must draw with the bundled replacement, not with whatever the machine has.
TEST(BundledFonts, WindowsNamesResolveToTheBundledFamilies)
{
    const struct {
        const char* asked;
        const char* expected;
    } cases[] = {
        {"Comic Sans MS", "Comic Relief"},  {"Arial", "Liberation Sans"}, {"Tahoma", "Tahoma"},
        {"MS Sans Serif", "MS Sans Serif"}, {"Fixedsys", "Zandrel Mono"},
    };
    for (const auto& c : cases) {
        QFont font(QString::fromLatin1(c.asked));
        font.setPixelSize(18);
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.expected)) << c.asked;
    }
}

TEST(BundledFonts, ComicReliefHasCyrillic)
{
    QFont font(QStringLiteral("Comic Sans MS"));
    EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x0416)));  // Ж
}

}  // namespace
