/*
 * Checks the attention window and its helpers. Each layout test builds a TAttentionWindow, calls
 * SetTexts, and then reads its size, the positions of its labels and how they look. The modal test
 * queues a zero-delay timer before ShowAttention, so the check runs inside that call's event loop
 * and closes the window from there. IsOpenableLink is checked by itself against a table of links.
 */
#include "ui/gui/attention.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "gui_test_support.h"

namespace zandrel {
namespace {

TEST(Attention, WindowWidensForATextPastFiftyCharacters)
{
    // Fifty characters is the last length that keeps the narrow 400 pixel window.
    const QString fifty(50, QChar('x'));
    // Fifty-one non-Latin characters widen it, so length is counted in characters and not in
    // encoded bytes.
    const QString fiftyOne(51, QChar(0x0416));  // Cyrillic counts one per character
    struct Case {
        QString line1, line2, link;
        int width;
    };
    const Case cases[] = {
        {"No Connect", "", "", 400}, {fifty, fifty, fifty, 400},         {fiftyOne, "", "", 620},
        {"", fiftyOne, "", 620},     {"a", "b", "http://" + fifty, 620},
    };
    for (const Case& c : cases) {
        TAttentionWindow form;
        form.SetTexts(c.line1, c.line2, c.link);
        EXPECT_EQ(form.width(), c.width) << c.line1.toStdString();
        EXPECT_EQ(form.height(), 90);
        // The Ok button keeps a 5 pixel margin on each side: at width 400 it is 390 wide and
        // starts at x 5.
        EXPECT_EQ(form.OkButton->geometry(), QRect(5, 58, c.width - 10, 27)) << c.line1.toStdString();
    }
}

TEST(Attention, OnlyLabelsWithTextAreShownInTheirPlaces)
{
    TAttentionWindow form;
    form.SetTexts("First", "", "http://example.org/");
    EXPECT_EQ(form.windowTitle(), "Attention");
    EXPECT_FALSE(form.Line1Label->isHidden());
    EXPECT_TRUE(form.Line2Label->isHidden());
    EXPECT_FALSE(form.LinkLabel->isHidden());
    EXPECT_EQ(form.Line1Label->pos(), QPoint(59, 5));
    // A hidden second line still keeps its slot, so the link stays at y 37 and does not move up.
    EXPECT_EQ(form.Line2Label->pos(), QPoint(59, 21));
    EXPECT_EQ(form.LinkLabel->pos(), QPoint(59, 37));
    EXPECT_EQ(form.LinkLabel->text(), "http://example.org/");
    EXPECT_TRUE(form.LinkLabel->font().underline());
    EXPECT_EQ(form.LinkLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(form.AttentionPicture->geometry(), QRect(5, 5, 48, 48));
    EXPECT_FALSE(form.AttentionPicture->pixmap().isNull()) << "the warning picture";
    EXPECT_EQ(form.OkButton->text(), "Ok");
    // a text from a server is shown as it is, never as markup
    form.SetTexts("<b>bold</b>", "", "");
    EXPECT_EQ(form.Line1Label->textFormat(), Qt::PlainText);
}

TEST(Attention, ShowAttentionIsModalAndClosesWithOkOrEscape)
{
    for (const bool escape : {false, true}) {
        QString seenTitle;
        bool wasModal = false;
        // The timer fires only once ShowAttention's modal loop is handling events, so the window
        // exists by then.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TAttentionWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seenTitle = form->windowTitle();
            wasModal = form->isModal();
            if (escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(form, &key);
            } else {
                form->OkButton->click();
            }
        });
        ShowAttention("You get 100 Naxs!!!", "", "");  // returns only when the window closed
        EXPECT_EQ(seenTitle, "Attention");
        EXPECT_TRUE(wasModal);
        // After either way of closing, no modal window is left over for the next pass.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(Attention, OnlyWebAndMailLinksAreHandedToTheSystem)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org/zandrel.apk", true},
        {"https://example.org", true},
        {"mailto:club@example.org", true},
        {"file:///etc/passwd", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"", false},
    };
    for (const auto& [link, openable] : cases)
        EXPECT_EQ(IsOpenableLink(link), openable) << link;
}

}  // namespace
}  // namespace zandrel
