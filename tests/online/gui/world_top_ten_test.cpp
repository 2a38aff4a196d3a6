/*
 * Tests the world top ten viewer by building TWorldTopTenWindow against the base fixture's fake
 * services, which return prepared record and count replies keyed by table id. The tests then
 * compare bands of the drawn table picture with a reference drawn from failed replies, to tell
 * which areas carry content. The edition flag WorldTableDesktop and the mode WorldTableMode
 * outlive a window, so a choice made in one viewer is what the next one opens on. Sent(name) is
 * compared with the values that field took in the requests sent since the sent log was last
 * cleared.
 */
#include <QCursor>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

#include "gui_test_support.h"
#include "online/gui/world_top_ten.h"
#include "tests/online/gui/record_windows_fixture.h"
#include "ui/gui/super_button.h"

namespace zandrel::testing {
namespace {

// Three filled slots in the records reply. The tests only check that rows 1 to 3 differ from the
// empty table and that later rows do not, so the content of the fields is never checked here.
const char* kThreeRecords =
    "$1 17 250 Ann 1-007 Riga W 3.1 # #*$2 9 180 Bob 2-003 Oslo M 3.1 # #*$3 4 120 Cid 6-042 Rabat M 3.1 # #*";

// Where row k (1 to 10) and the lines under the table are drawn in the table picture.
QRect RowBand(int k)
{
    // Each band starts at x 100, is 430 pixels wide and 22 high, and begins at the top that
    // WorldRowTop gives for the row.
    return QRect(100, WorldRowTop(k), 430, 22);
}
// The reference table is drawn with the records down, so it shows "No Connect" here. A table whose
// records were read therefore differs in this band, and rows 5 and 6, which overlap it, are left
// out of the row checks.
const QRect kNoConnectBand(0, 200, 630, 22);
// The band where the count from the counts service is drawn; a failed count leaves it as in the
// reference.
const QRect kCountBand(0, 335, 630, 22);
// The points of the desktop and phone edition icons on the table label, used for both presses and
// hovering.
const QPoint kDesktopIcon(170, 370);
const QPoint kPhoneIcon(460, 370);

// Adds a reference drawing to RecordWindowsTest; replies, client and sender belong to the base
// fixture.
class WorldTopTenTest : public RecordWindowsTest {
protected:
    // The table as drawn when neither the records nor the count could be read, to compare against.
    QImage EmptyTable(bool desktop)
    {
        // The test's own replies are saved here and put back after drawing, so taking the
        // reference leaves the test's setup as it was.
        TServiceReplies saved = replies;
        replies = {};
        replies.RecordsUp = false;
        replies.CountsUp = false;
        // The edition flag is saved and restored in the same way, so a reference can be drawn for
        // either edition without changing the one under test.
        const bool savedDesktop = WorldTableDesktop;
        WorldTableDesktop = desktop;
        TWorldTopTenWindow form(client);
        // Drawing directly, without show(), is enough to fill TablePicture.
        form.DrawWorldTable();
        WorldTableDesktop = savedDesktop;
        replies = saved;
        // The reference window's own requests are dropped, so later Sent checks see only the
        // requests of the window under test.
        sender.Sent.clear();
        // EmptyTable returns by value, so the picture is copied out before form is destroyed at
        // the end of this scope.
        return form.TablePicture();
    }
};

// Mode 1 of the desktop table reads with id 3. Later tests use 81 for mode 3 and 103 for the phone
// table, and each fills replies under that key.
TEST_F(WorldTopTenTest, ShowsTheFilledSlotsAndTheServersCount)
{
    // The reference is taken before the replies are filled, because EmptyTable swaps them out only
    // while it draws.
    const QImage empty = EmptyTable(true);
    replies.Records[3] = kThreeRecords;
    replies.Counts[3] = "$17$";
    TWorldTopTenWindow form(client);
    form.show();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("World Top Ten"));
    EXPECT_EQ(form.size(), QSize(640, 605));
    // Showing the window sends gid and rgid once each, both with the shown table's id.
    EXPECT_EQ(Sent("gid"), std::vector<std::string>{"3"});
    EXPECT_EQ(Sent("rgid"), std::vector<std::string>{"3"});
    // Rows 5 and 6 are where "No Connect" would be.
    for (int k : {1, 2, 3, 4, 7, 8, 9, 10})
        EXPECT_EQ(SameBand(form.TablePicture(), empty, RowBand(k)), k > 3) << "row " << k;
    EXPECT_FALSE(SameBand(form.TablePicture(), empty, kNoConnectBand));
    EXPECT_FALSE(SameBand(form.TablePicture(), empty, kCountBand));
    EXPECT_TRUE(form.RadioGroup1->isVisible());
    EXPECT_TRUE(form.RadioItem1->isChecked());
    // The choice timer starts on show with a 10000 ms interval; the mode test shows that it gates
    // the next mode choice.
    EXPECT_TRUE(form.ChoiceTimer->isActive());
    EXPECT_EQ(form.ChoiceTimer->interval(), 10000);
}

TEST_F(WorldTopTenTest, FailedReadDrawsNoConnectAndAFailedCountDrawsNothing)
{
    const QImage empty = EmptyTable(true);
    struct Case {
        bool RecordsUp, CountsUp;
    };
    // The three cases are: records down, counts down, and both down.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        replies.Records[3] = kThreeRecords;
        replies.Counts[3] = "$17$";
        replies.RecordsUp = c.RecordsUp;
        replies.CountsUp = c.CountsUp;
        TWorldTopTenWindow form(client);
        form.DrawWorldTable();
        const QImage& table = form.TablePicture();
        // Matching the reference in a band means the band shows what a failed read shows: "No
        // Connect" and an empty row 1 when the records are down, and no count when the counts are
        // down.
        EXPECT_EQ(SameBand(table, empty, kNoConnectBand), !c.RecordsUp) << c.RecordsUp << c.CountsUp;
        EXPECT_EQ(SameBand(table, empty, RowBand(1)), !c.RecordsUp) << c.RecordsUp << c.CountsUp;
        EXPECT_EQ(SameBand(table, empty, kCountBand), !c.CountsUp) << c.RecordsUp << c.CountsUp;
    }
}

TEST_F(WorldTopTenTest, ModeChoiceRereadsAndWaitsForTheNextTick)
{
    // Only a records reply is filled for id 81, so the counts for mode 3 come from the default
    // replies.
    replies.Records[81] = kThreeRecords;
    TWorldTopTenWindow form(client);
    form.show();
    // The requests made by show() are dropped, so the checks below count only those caused by the
    // clicks.
    sender.Sent.clear();

    // Choosing the mode already shown neither rereads nor locks the choice.
    form.RadioItem1->click();  // the mode already shown
    EXPECT_TRUE(sender.Sent.empty());
    EXPECT_TRUE(form.RadioGroup1->isEnabled());

    // A new mode is stored in WorldTableMode, rereads both services with id 81 and disables the
    // radio group until the timer fires.
    form.RadioItem3->click();
    EXPECT_EQ(WorldTableMode, 3);
    EXPECT_EQ(Sent("gid"), std::vector<std::string>{"81"});
    EXPECT_EQ(Sent("rgid"), std::vector<std::string>{"81"});
    EXPECT_FALSE(form.RadioGroup1->isEnabled());

    // A second choice has to wait for the timer.
    form.RadioItem1->click();
    // Buttons inside a disabled group box are disabled themselves, and click() does nothing on a
    // disabled button, so the mode and the number of gid requests stay the same.
    EXPECT_EQ(WorldTableMode, 3);
    EXPECT_EQ(Sent("gid").size(), 1u);

    // Calling the timer slot directly plays one tick, which enables the group again.
    form.OnChoiceTimer();
    EXPECT_TRUE(form.RadioGroup1->isEnabled());
    form.RadioItem1->click();
    EXPECT_EQ(WorldTableMode, 1);
    // Going back to mode 1 rereads with id 3, so gid now holds two values.
    EXPECT_EQ(Sent("gid"), (std::vector<std::string>{"81", "3"}));
    // The group is enabled once more before mode 3 is chosen, so that the window created next
    // opens on mode 3.
    form.OnChoiceTimer();
    form.RadioItem3->click();  // Mode 3 again, for the next window
    form.close();

    // The choice stays for the run: a new viewer opens on it.
    TWorldTopTenWindow again(client);
    // The log is cleared after construction and before show(), so the check below sees only what
    // showing sends.
    sender.Sent.clear();
    again.show();
    EXPECT_TRUE(again.RadioItem3->isChecked());
    EXPECT_EQ(Sent("gid"), std::vector<std::string>{"81"});
}

TEST_F(WorldTopTenTest, EditionIconsSwitchTablesAndOnlyTheOtherOneReacts)
{
    // The phone reference is drawn before replies for id 103 are filled.
    const QImage emptyPhone = EmptyTable(false);
    replies.Records[103] = kThreeRecords;
    replies.Counts[103] = "$5$";
    TWorldTopTenWindow form(client);
    form.show();
    sender.Sent.clear();

    // The shown table's own icon does nothing, and neither does the space between them.
    for (QPoint at : {kDesktopIcon, QPoint(300, 370)}) {
        Press(form.TableLabel, at);
        EXPECT_TRUE(WorldTableDesktop);
        EXPECT_TRUE(sender.Sent.empty());
    }
    Move(form.TableLabel, kDesktopIcon);
    // No cursor attribute is set over the shown table's icon, while the other icon sets a pointing
    // hand.
    EXPECT_FALSE(form.TableLabel->testAttribute(Qt::WA_SetCursor));
    Move(form.TableLabel, kPhoneIcon);
    EXPECT_EQ(form.TableLabel->cursor().shape(), Qt::PointingHandCursor);

    // Pressing the phone icon switches the edition, rereads with id 103 and hides the mode group.
    Press(form.TableLabel, kPhoneIcon);
    EXPECT_FALSE(WorldTableDesktop);
    EXPECT_EQ(Sent("gid"), std::vector<std::string>{"103"});
    EXPECT_EQ(Sent("rgid"), std::vector<std::string>{"103"});
    EXPECT_FALSE(form.RadioGroup1->isVisible());
    // The phone rows carry place, nick and score only: nothing where the flag, face and city go.
    for (int k = 1; k <= 3; ++k) {
        // In each of the first three rows only the part from x 100 to 130 differs from the empty
        // phone table; the parts at 133 to 183 and 340 to 420 stay blank.
        EXPECT_FALSE(SameBand(form.TablePicture(), emptyPhone, QRect(100, WorldRowTop(k), 30, 22))) << k;
        EXPECT_TRUE(SameBand(form.TablePicture(), emptyPhone, QRect(133, WorldRowTop(k), 50, 22))) << k;
        EXPECT_TRUE(SameBand(form.TablePicture(), emptyPhone, QRect(340, WorldRowTop(k), 80, 22))) << k;
    }
    // The pointer is still over the phone icon, which now belongs to the table shown, so the
    // cursor attribute has been cleared.
    EXPECT_FALSE(form.TableLabel->testAttribute(Qt::WA_SetCursor));  // now over the table shown

    sender.Sent.clear();
    Press(form.TableLabel, kPhoneIcon);  // clicking the phone icon again does nothing
    EXPECT_TRUE(sender.Sent.empty());

    // Pressing the desktop icon switches back, rereads that table and shows the mode group again.
    Press(form.TableLabel, kDesktopIcon);
    EXPECT_TRUE(WorldTableDesktop);
    EXPECT_EQ(Sent("gid"), std::vector<std::string>{"3"});
    EXPECT_TRUE(form.RadioGroup1->isVisible());
}

TEST_F(WorldTopTenTest, EscapeAndOkClose)
{
    TWorldTopTenWindow form(client);
    form.show();
    // Escape hides the window and also stops the choice timer; the OK button hides it as well.
    Key(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.ChoiceTimer->isActive());
    form.show();
    form.OkButton->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WorldTopTenTest, CaptionsFollowTheLanguage)
{
    // With Language 1 the mode group and its buttons get Cyrillic captions, while the window title
    // stays the same.
    Language = 1;
    TWorldTopTenWindow form(client);
    form.show();
    EXPECT_EQ(form.RadioGroup1->title(), QStringLiteral("Режим"));
    EXPECT_EQ(form.RadioItem1->text(), QStringLiteral("Режим 1"));
    EXPECT_EQ(form.RadioItem3->text(), QStringLiteral("Режим 3"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("World Top Ten"));
}

}  // namespace
}  // namespace zandrel::testing
