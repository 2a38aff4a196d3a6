#include <gtest/gtest.h>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <cmath>

#include "gui_test_support.h"
#include "ui/gui/window_font.h"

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

// A design's cell height gives the largest pixel size whose cell fits it, found from a guess: it must
// be the size a scan of every size from the height down finds.
TEST(WindowFonts, TheFittingSizeIsTheLargestWhoseCellFits)
{
    const auto scanned = [](QFont f, int height) {
        int size = height;
        for (; size > 1; --size) {
            f.setPixelSize(size);
            const QFontMetricsF m(f);
            if (std::ceil(m.ascent() + m.descent()) <= height)
                break;
        }
        return size;
    };
    for (const char* family : {"Comic Sans MS", "Arial", "Tahoma", "MS Sans Serif", "Fixedsys"}) {
        for (const bool bold : {false, true}) {
            QFont f(QString::fromLatin1(family));
            f.setBold(bold);
            for (const int height : {1, 2, 3, 8, 13, 16, 18, 20, 22, 24, 30, 48, 72})
                EXPECT_EQ(zandrel::FittingPixelSize(f, height), scanned(f, height))
                    << family << (bold ? " bold " : " ") << height;
        }
    }
}

}  // namespace
