/*
 * GUI tests for the club's player dialog, top-ten window and end-of-game window. The fixture
 * writes a mode-1 club file with one member into a temporary folder and points a player dialog at
 * it. Tests drive the widgets through setText, click and key events, then check enabled states,
 * texts, geometry and the exact colours of the rendered pictures. The globals SoundOn, Language
 * and PlayerName are set in SetUp, and a test that changes Language sets it back to 0 at its end.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>

#include <algorithm>

#include "club/club_file.h"
#include "club/gui/club_windows.h"
#include "club/gui/player_dialog.h"
#include "gui_test_support.h"
#include "tests/club/club_fixture.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/window_font.h"
#include "ui/program_state.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

class ClubWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals are shared by every window, so each test starts from the same sound,
        // language and name.
        SoundOn = false;
        Language = 0;
        PlayerName = "Incognito";
        // Anna in slot 1 has 4 rounds, a total of 321 and the password "ab"; the top ten is 900,
        // 800, 700, then zeros.
        test::WriteBytes(File(), JoinClubLines(test::ClubLinesFor({{"Anna", 4, 321, U"ab"}}, {900, 800, 700})));
        // SetClub(1, ...) ties the dialog to mode 1 and this folder.
        dialog.SetClub(1, dir.Path());
    }
    std::filesystem::path File() const { return dir.Path() / "Zandrel.clb"; }
    void PressEnter(QWidget* target)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the key at once, so its effect can be checked on the next line
        // without running an event loop.
        QCoreApplication::sendEvent(target, &press);
    }
    // dir is declared before dialog, so the folder is destroyed after the dialog.
    test::TempFolder dir;
    TPlayerDialog dialog;
};

TEST_F(ClubWindowsTest, MemberWithAWrongPasswordStaysInTheDialog)
{
    // Member mode locks the name and the confirmation field, and only the password stays editable.
    dialog.PrepareForMember(1, PadName("Anna"));
    dialog.show();
    EXPECT_FALSE(dialog.NameEdit->isEnabled());
    EXPECT_FALSE(dialog.PasswordAgainEdit->isEnabled());
    EXPECT_TRUE(dialog.PasswordEdit->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Welcome!"));

    // "AB" differs from the stored "ab" only in case, and it is still refused.
    dialog.PasswordEdit->setText(QStringLiteral("AB"));
    PressEnter(dialog.PasswordEdit);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Accepted());
    EXPECT_TRUE(dialog.WarningLabel->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.WarningLabel->text(), QStringLiteral("The incorrect password!"));
    // The member's name is remembered before the password is checked.
    EXPECT_EQ(PlayerName, PadName("Anna"));

    dialog.PasswordEdit->setText(QStringLiteral("ab"));
    PressEnter(dialog.PasswordEdit);  // Enter in the password field acts as Ok
    EXPECT_TRUE(dialog.Accepted());
    EXPECT_FALSE(dialog.isVisible());
    // The rounds come back in their three-wide text form, "  4" for 4.
    EXPECT_EQ(dialog.Fields().RoundsText, "  4");
    EXPECT_EQ(dialog.Fields().PasswordDigits, *EncodeClubPassword(U"ab"));
}

TEST_F(ClubWindowsTest, NewPlayerErrorsAndRefusedCharacters)
{
    // Snapshot of the file, compared after all the refused attempts.
    std::string before = test::ReadBytes(File());
    // The remembered name carries padding; the edit shows it trimmed, as the next check expects.
    PlayerName = "RED FOX   ";
    dialog.PrepareForNewPlayer();
    dialog.show();
    EXPECT_EQ(dialog.NameEdit->text(), QStringLiteral("RED FOX"));
    EXPECT_TRUE(dialog.PasswordAgainEdit->isEnabled());

    struct Case {
        QString Name, Password, Confirmation, Error;
    };
    // One case per error message: an empty name, confirmation that differs, and a Cyrillic
    // password.
    const Case cases[] = {
        {QString(), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("Incorrect name!")},
        {QStringLiteral("RED FOX"), QStringLiteral("a"), QStringLiteral("b"),
         QStringLiteral("The passwords do not coincide!")},
        {QStringLiteral("RED FOX"), QStringLiteral("лиса"), QStringLiteral("лиса"),
         QStringLiteral("Latin letters, digits, signs only!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Error.toStdString());
        dialog.NameEdit->setText(c.Name);
        dialog.PasswordEdit->setText(c.Password);
        dialog.PasswordAgainEdit->setText(c.Confirmation);
        dialog.OkButton->click();
        EXPECT_FALSE(dialog.Accepted());
        EXPECT_EQ(dialog.WarningLabel->text(), c.Error);
        // The refused error line fits the window.
        EXPECT_LE(dialog.WarningLabel->fontMetrics().horizontalAdvance(dialog.WarningLabel->text()), dialog.width());
    }
    EXPECT_EQ(test::ReadBytes(File()), before) << "the dialog never writes the club file";

    // With Language 1, a Cyrillic name and empty passwords are accepted; the name is stored padded
    // in Windows-1251, and the empty password encodes as five spaces, 132 each.
    Language = 1;
    dialog.NameEdit->setText(QString::fromUtf8("Лиса Алиса"));
    dialog.PasswordEdit->clear();
    dialog.PasswordAgainEdit->clear();
    dialog.OkButton->click();
    EXPECT_TRUE(dialog.Accepted());
    EXPECT_EQ(dialog.Fields().PlayerName, PadName(Utf8ToCp1251("Лиса Алиса")));
    EXPECT_EQ(dialog.Fields().PasswordDigits, "132132132132132");
    // No ASSERT comes before this line, so the reset always runs.
    Language = 0;
}

TEST_F(ClubWindowsTest, ChangeNameKeepsTheNameFieldAndEscapeCancels)
{
    dialog.PrepareForMember(1, PadName("Anna"));
    // Changing the name moves the dialog to slot 6 and unlocks the name field, which keeps the
    // padded 20-character name.
    dialog.PrepareForChangeName();
    EXPECT_EQ(dialog.PlayerSlot(), 6);
    EXPECT_TRUE(dialog.NameEdit->isEnabled());
    EXPECT_EQ(dialog.NameEdit->text(), QStringLiteral("Anna                "));
    dialog.show();
    // Escape sent to the dialog closes it without accepting.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Accepted());
}

// Pixels of exactly the colour in the band of one top-ten line.
int LineColour(const QImage& picture, int place, QRgb colour)
{
    // Place k's band covers rows 118+18k to 118+18k+17 and columns 55 to 259; place 1 covers rows
    // 136 to 153. Only exact colour matches count, so blended edge pixels never do.
    int n = 0;
    for (int y = 118 + 18 * place; y < 118 + 18 * place + 18; ++y) {
        for (int x = 55; x < 260; ++x) {
            n += picture.pixel(x, y) == colour;
        }
    }
    return n;
}

// The player dialog took its heights as pixel sizes (its texts ~45 % larger than every other window's) and
// put the error line across the whole window; the top-ten "Ok" was bold where only the end-of-game one is.
TEST_F(ClubWindowsTest, DialogTextsUseTheWindowsCellHeights)
{
    dialog.PrepareForNewPlayer();
    dialog.show();
    // Reference fonts for cells 18 and 22 high, which the dialog's texts and its Ok button must
    // match in pixel size.
    const QFont label = WindowFont(QStringLiteral("Comic Sans MS"), 18, true);
    const QFont button = WindowFont(QStringLiteral("Comic Sans MS"), 22, true);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.NameLabel, dialog.PasswordLabel, dialog.PasswordAgainLabel,
                                                      dialog.NameEdit, dialog.PasswordEdit, dialog.PasswordAgainEdit})
        EXPECT_EQ(w->font().pixelSize(), label.pixelSize()) << w->metaObject()->className();
    // A cell height is not a pixel size: the letters drawn in an 18-pixel cell are smaller than
    // 18.
    EXPECT_LT(label.pixelSize(), 18) << "a cell of 18 holds smaller letters";
    EXPECT_EQ(dialog.OkButton->font().pixelSize(), button.pixelSize());
    EXPECT_EQ(dialog.NameLabel->geometry(), QRect(56, 8, 185, 20));
    EXPECT_EQ(dialog.PasswordLabel->geometry(), QRect(56, 72, 185, 20));
    EXPECT_EQ(dialog.PasswordAgainLabel->geometry(), QRect(48, 136, 201, 20));
    EXPECT_EQ(dialog.WarningLabel->geometry(), QRect(48, 224, 201, 13));
    // an error still shows whole, centred about the line's place and inside the window
    dialog.NameEdit->setText(QString());
    dialog.OkButton->click();
    ASSERT_TRUE(dialog.WarningLabel->isVisibleTo(&dialog));
    const QRect error = dialog.WarningLabel->geometry();
    // The label may grow to fit, but its centre stays at x 148, halfway between 48 and 248.
    EXPECT_EQ(error.center().x(), QRect(48, 224, 201, 13).center().x());
    EXPECT_GE(error.left(), 0);
    EXPECT_LE(error.right(), dialog.width());
    EXPECT_GE(error.width(), dialog.WarningLabel->fontMetrics().horizontalAdvance(dialog.WarningLabel->text()));

    // The top-ten Ok is regular weight and the end-of-game Ok is bold.
    TTopTenWindow top;
    top.SetTopTen(1, dir.Path());
    top.show();
    EXPECT_FALSE(top.OkButton->font().bold());
    TEndGameWindow end;
    end.SetResult(4, 10);
    end.DrawMessage();
    EXPECT_TRUE(end.OkButton->font().bold());
}

TEST_F(ClubWindowsTest, TopTenDrawsTenNumberedLinesThreeOfThemRed)
{
    // Places 1-3 hold spaces and zero scores.
    auto lines = test::ClubLinesFor({}, {0, 0, 0, 5, 4, 3, 2, 1, 0, 0});
    for (int k = 5; k < 8; ++k) {
        lines[k] = TopTenLine("", "0");
    }
    SealClubLines(lines);
    // Mode 3 reads "Zandrel.cl3", matching SetTopTen(3, ...).
    test::WriteBytes(dir.Path() / "Zandrel.cl3", JoinClubLines(lines));
    TTopTenWindow top;
    top.SetTopTen(3, dir.Path());
    top.show();
    EXPECT_EQ(top.windowTitle(), QStringLiteral("Top Ten"));
    const QImage& picture = top.Picture();
    // Place 10's band ends at row 315 (118 + 180 + 17), inside the 400-pixel height.
    ASSERT_EQ(picture.size(), QSize(315, 400));
    const QRgb red = qRgb(255, 0, 0), maroon = qRgb(128, 0, 0);
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // Each place needs more than 5 pixels of its own colour and none of the other's: places 1
        // to 3 red, 4 to 10 maroon.
        EXPECT_GT(LineColour(picture, k, k <= 3 ? red : maroon), 5);
        EXPECT_EQ(LineColour(picture, k, k <= 3 ? maroon : red), 0);
    }
    // The animation runs while the window is shown and must stop once Escape hides it.
    EXPECT_EQ(top.RxGIFAn1->Movie()->state(), QMovie::Running);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&top, &escape);
    EXPECT_FALSE(top.isVisible());
    EXPECT_NE(top.RxGIFAn1->Movie()->state(), QMovie::Running);
}

// In both languages the title stays on the scroll's paper, and place 10's number ends, with a gap, where
// its name begins.
TEST_F(ClubWindowsTest, TopTenTitleStaysOnTheScrollAndPlaceTenIsApartFromItsName)
{
    const QRgb maroon = qRgb(128, 0, 0);
    // The paper's extent across the title's line, from the scroll picture itself.
    const QImage scroll = ResourceImage(QStringLiteral("SvitokSm"));
    // The start values make any hit move both bounds; with no hit, left stays above right and the
    // ASSERT fails.
    int paperLeft = scroll.width(), paperRight = -1;
    for (int x = 0; x < scroll.width(); ++x) {
        // Pixels lighter than 180 on row 40 of the scroll picture count as paper.
        if (scroll.pixelColor(x, 40).lightness() > 180) {
            paperLeft = std::min(paperLeft, x);
            paperRight = std::max(paperRight, x);
        }
    }
    ASSERT_LT(paperLeft, paperRight);
    // Place 10 named, then blank: the number's ink is the blank table's, the name's where they differ.
    auto table = [&](const std::string& tenth) {
        auto lines = test::ClubLinesFor({}, {90, 80, 70, 60, 50, 40, 30, 20, 10, 5});
        lines[14] = TopTenLine(tenth, "5");
        SealClubLines(lines);
        test::WriteBytes(dir.Path() / "Zandrel.clb", JoinClubLines(lines));
        TTopTenWindow top;
        top.SetTopTen(1, dir.Path());
        top.DrawTable();
        return top.Picture().copy();
    };
    // Place 10's band starts at row 298.
    const int rowTop = 118 + 18 * 10;
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        Language = language;
        const QImage named = table("Guest"), blank = table("");
        int left = named.width(), right = -1;
        // The title is looked for in rows 29 to 69 as maroon ink, and its extent must lie inside
        // the paper.
        for (int y = 29; y < 70; ++y) {
            for (int x = 0; x < named.width(); ++x) {
                if (named.pixel(x, y) == maroon) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, 0) << "no title drawn";
        EXPECT_GT(left, paperLeft);
        EXPECT_LT(right, paperRight);

        int numberEnd = -1, nameStart = named.width();
        for (int y = rowTop; y < rowTop + 18; ++y) {
            for (int x = 55; x < 150; ++x) {  // short of the score
                // In the blank table the only maroon ink left of x 150 is the place number, so
                // numberEnd is its last column; the first column where the two pictures differ is
                // where the name starts.
                if (blank.pixel(x, y) == maroon)
                    numberEnd = std::max(numberEnd, x);
                if (named.pixel(x, y) != blank.pixel(x, y))
                    nameStart = std::min(nameStart, x);
            }
        }
        ASSERT_GE(numberEnd, 60) << "no place number";
        ASSERT_LT(nameStart, 150) << "no name";
        // At least three columns must separate the number from the name.
        EXPECT_GE(nameStart - numberEnd, 3) << "place number and name run together";
    }
    Language = 0;
}

// Rows of the scroll where two end-of-game pictures differ.
std::vector<int> DifferingRows(const QImage& a, const QImage& b)
{
    // Each row is listed once and in rising order; b must be at least as large as a.
    std::vector<int> rows;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

TEST_F(ClubWindowsTest, EndOfGameMessageFollowsThePlace)
{
    TEndGameWindow end;
    // The same window is redrawn for each call, so each result is copied before the next SetResult
    // changes it.
    auto picture = [&](int place, int total) {
        end.SetResult(place, total);
        end.DrawMessage();
        return end.Picture().copy();
    };
    QImage first = picture(1, 1234), second = picture(2, 1234), third = picture(3, 1234), fourth = picture(4, 1234);
    // These checks see the window as left by the fourth picture.
    EXPECT_EQ(end.windowTitle(), QStringLiteral("The completion of game"));
    EXPECT_TRUE(end.RxGIFAnGut1->Label()->isVisibleTo(&end));
    EXPECT_TRUE(end.RxGIFAnGut2->Label()->isVisibleTo(&end));
    EXPECT_EQ(end.RxGIFAnGut1->Label()->pos(), QPoint(80, 245));
    EXPECT_FALSE(end.RxGIFAnBad->Label()->isVisibleTo(&end));

    auto within = [](const std::vector<int>& rows, int top, int bottom) {
        // Rows come in rising order, so checking the first and last places every differing row in
        // [top, bottom).
        return !rows.empty() && rows.front() >= top && rows.back() < bottom;
    };
    // 1 and 2: "Your score is best!" against "Good score!", and the place number.
    auto rows12 = DifferingRows(first, second);
    // Between places 1 and 2 only the message and the place number change, in rows 125 to 204.
    EXPECT_TRUE(within(rows12, 125, 205));
    // 2 and 3: only the place number in the score line.
    EXPECT_TRUE(within(DifferingRows(second, third), 165, 205));
    // 3 and 4: the place number and MAGISTR against BACHELOR.
    auto rows34 = DifferingRows(third, fourth);
    EXPECT_TRUE(within(rows34, 165, 240));
    // Places 3 and 4 also differ at row 215 or lower, below the score line, where the rank title
    // is drawn.
    EXPECT_GE(rows34.back(), 215);

    // Place 0 hides the good animations and shows the bad one at (135, 255), and the picture
    // differs from place 1's.
    QImage none = picture(0, 17);
    EXPECT_FALSE(end.RxGIFAnGut1->Label()->isVisibleTo(&end));
    EXPECT_TRUE(end.RxGIFAnBad->Label()->isVisibleTo(&end));
    EXPECT_EQ(end.RxGIFAnBad->Label()->pos(), QPoint(135, 255));
    EXPECT_FALSE(DifferingRows(none, first).empty());
}

}  // namespace
}  // namespace zandrel
