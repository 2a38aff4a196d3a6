/*
 * Checks the credits and the about box. Credit lines are read for leading colour and style codes,
 * and the credits widget scrolls them up from its bottom edge and wraps around. The about box is
 * expected to fill its texts from the global Language each time it is shown, to stop its credits
 * on close and to restart them from the bottom on the next showing.
 */
#include "ui/gui/about_box.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "gui_test_support.h"
#include "ui/gui/credits.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

TEST(ScrollingCredits, FormattingCodesAtTheStartOfALine)
{
    // Each case gives a raw line, the text left after its codes, and the colour and style flags
    // they set. A default QColor means no colour code was taken.
    const struct {
        const char* line;
        const char* text;
        QColor colour;
        bool bold, italic, underline;
    } cases[] = {
        {"&c255,0,0;&bThe copyrights:", "The copyrights:", QColor(255, 0, 0), true, false, false},
        {"&C0,128,128;&I&UName", "Name", QColor(0, 128, 128), false, true, true},
        {"Plain", "Plain", QColor(), false, false, false},
        {"&&Amp && Co", "&Amp & Co", QColor(), false, false, false},
        {"&b&&b", "&b", QColor(), true, false, false},
        {"&c1,2;broken", "&c1,2;broken", QColor(), false, false, false},  // a bad colour code stays text
        {" ", " ", QColor(), false, false, false},
    };
    // The case "&b&&b" shows that a doubled ampersand ends the codes and stands for one "&". Its
    // text is "&b", and only bold is set.
    for (const auto& c : cases) {
        const TCreditLine l = ParseCreditLine(QString::fromUtf8(c.line));
        EXPECT_EQ(l.Text, QString::fromUtf8(c.text)) << c.line;
        EXPECT_EQ(l.Colour, c.colour) << c.line;
        EXPECT_EQ(l.Bold, c.bold) << c.line;
        EXPECT_EQ(l.Italic, c.italic) << c.line;
        EXPECT_EQ(l.Underline, c.underline) << c.line;
    }
}

TEST(ScrollingCredits, ScrollsUpAndStartsAgainFromTheBottom)
{
    TScrollingCredits credits;
    credits.resize(240, 90);
    credits.SetCredits({QStringLiteral("one"), QStringLiteral("two")});
    credits.SetAnimate(true);
    EXPECT_EQ(credits.Offset(), 90);
    credits.Step();
    EXPECT_EQ(credits.Offset(), 89);
    const int h = credits.LineHeight();
    // The loop stops at -2h+1. With h = 15 it stops at -29, and the next step reaches -30, where
    // both lines have left the top, so the offset wraps to the height 90.
    while (credits.Offset() > -2 * h + 1)
        credits.Step();
    credits.Step();  // the last line has left the top
    EXPECT_EQ(credits.Offset(), 90);
}

TEST(AboutBox, EachShowingSpeaksTheCurrentLanguageAndRestartsTheCredits)
{
    TAboutBox box;
    Language = 0;
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box.LabelVer->text(), QStringLiteral("V 3.1"));
    EXPECT_EQ(box.LabelDate->text(), QStringLiteral("9 May, 2020"));
    EXPECT_EQ(box.LabelSite0->text(), QStringLiteral("Official site:"));
    EXPECT_TRUE(box.LabelSite->text() == QString::fromUtf8(kAboutSite1) ||
                box.LabelSite->text() == QString::fromUtf8(kAboutSite2));
    ASSERT_EQ(box.ScrollingCredits1->Credits().size(), 15u);
    EXPECT_EQ(box.ScrollingCredits1->Credits()[0].Text, QStringLiteral("The copyrights:"));
    EXPECT_TRUE(box.ScrollingCredits1->Credits()[0].Bold);
    EXPECT_EQ(box.ScrollingCredits1->Credits()[14].Colour, QColor(0, 128, 128));
    EXPECT_TRUE(box.ScrollingCredits1->Animating());
    // Moving the credits before closing is what shows that the next showing resets the offset to
    // 90.
    for (int i = 0; i < 30; ++i)
        box.ScrollingCredits1->Step();
    const QImage englishCap = box.ImCap->Picture();
    box.close();
    EXPECT_FALSE(box.ScrollingCredits1->Animating());

    Language = 1;
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("О Программе"));
    EXPECT_EQ(box.LabelVer->text(), QStringLiteral("V 3.1"));
    EXPECT_EQ(box.LabelDate->text(), QStringLiteral("9 Мая, 2020"));
    EXPECT_EQ(box.LabelMail0->text(), QStringLiteral("Электронная почта:"));
    EXPECT_EQ(box.ScrollingCredits1->Credits()[3].Text, QStringLiteral("Программист:"));
    EXPECT_EQ(box.ScrollingCredits1->Offset(), 90);  // from the bottom edge again
    // The caption picture is drawn per language, so it differs from the English one.
    EXPECT_NE(box.ImCap->Picture(), englishCap);

    // Escape closes the box like "Ok".
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &escape);
    EXPECT_FALSE(box.isVisible());
    // Language is a global, so it is set back to English for the tests that follow.
    Language = 0;
}

}  // namespace
}  // namespace zandrel
