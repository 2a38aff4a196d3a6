#include "shell/gui/menu_screen.h"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "gui_test_support.h"

#include "shell/menu_text.h"

namespace zandrel {
namespace {

// The menu measures in "Fixedsys" cells of eight pixels, so a full member text (37 characters) fits its
// button and a full top-three text (28 characters) loses one character of the name.
TEST(MenuScreenText, FittingWithTheMenuFont)
{
    EXPECT_EQ(MenuTextWidth("W"), 8);
    EXPECT_EQ(MenuTextWidth("\xC6"), 8);  // a Cyrillic letter is as wide

    const std::string member =
        MemberButtonText(std::string("ABCDEFGHIJKLMNOPQRST##########  9    123") + "456123456789012345");
    EXPECT_EQ(FitMenuText(member, kMemberTextLimit, MenuTextWidth), member);

    EXPECT_EQ(FitMenuText(TopTenPanelText("ABCDEFGHIJKLMNOPQRST  1234"), kPanelTextLimit, MenuTextWidth),
              "ABCDEFGHIJKLMNOP...    1234");
    const std::string bob = "Bob" + std::string(17, ' ') + "  1234";
    EXPECT_EQ(FitMenuText(TopTenPanelText(bob), kPanelTextLimit, MenuTextWidth), "Bob" + std::string(20, ' ') + "1234");
}

// Cyrillic names on the member buttons and top-three panels fell back to another face beside the Latin
// ones: the menu's face draws both alphabets itself, every letter in the same 8-pixel cell.
TEST(MenuScreenText, LatinAndCyrillicNamesDrawInTheMenuFaceInOneCell)
{
    const QFont font = MenuFixedsysFont();
    const QFontMetrics metrics(font);
    for (const QString& name : {QStringLiteral("Irina Masha 1234"), QString::fromUtf8("Ирина Маша 1234"),
                                QString::fromUtf8("ЁЖЩЮЯ ёжщюя № «»")}) {
        QTextLayout layout(name, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            EXPECT_EQ(run.rawFont().familyName().toLower(), QStringLiteral("zandrel mono")) << name.toStdString();
            EXPECT_FALSE(run.glyphIndexes().contains(0)) << name.toStdString() << ": a letter the face does not have";
        }
        EXPECT_EQ(metrics.horizontalAdvance(name), 8 * name.size()) << name.toStdString();
    }
}

}  // namespace
}  // namespace zandrel
