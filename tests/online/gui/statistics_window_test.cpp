/*
 * Tests the statistics window against the fixture's scripted replies. The window reads totals into
 * its grid, sends a like, copes with a read or like that fails, asks an "Incognito" player for a
 * nick, shades its cells and closes. Window() builds each window with its nick prompt taken from
 * the answers queue and its option saving replaced by a counter. The tests then check how many
 * prompts and saves happened, along with the requests kept by the fake sender.
 */
#include "online/gui/statistics_window.h"
#include "gui_test_support.h"
#include "tests/online/gui/record_windows_fixture.h"
#include "ui/gui/super_button.h"
#include "ui/text8.h"

namespace zandrel::testing {
namespace {

// The fields after "$" fill the value column row by row. The value 120 goes in row 0, 7 in row 2,
// which holds the likes, and Ann in row 3. The numbers 1 to 10 fill rows 4 to 13, and the trailing
// 11 12 0 are not checked.
const char* kStats = "$120 30 7 Ann 1 2 3 4 5 6 7 8 9 10 11 12 0 #*";

class StatisticsWindowTest : public RecordWindowsTest {
protected:
    std::unique_ptr<TStatisticsWindow> Window()
    {
        auto form = std::make_unique<TStatisticsWindow>(client);
        // Each prompt records the default it was given, then returns the next queued answer. Once
        // the queue is empty it returns the default, which stands for the player cancelling.
        form->AskNick = [this](const QString& defaultNick) {
            asked.push_back(defaultNick);
            if (answers.empty())
                return defaultNick;  // cancelled
            const QString answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        form->SaveOptionsNow = [this] { ++saves; };
        return form;
    }

    // A like is recognised as any sent request that carries a "stat3" field.
    std::vector<SentRequest> Likes() const { return sender.With("stat3"); }

    std::vector<QString> asked;
    std::vector<QString> answers;
    int saves = 0;
};

TEST_F(StatisticsWindowTest, ShowsTheTotalsInTheirRows)
{
    replies.Stats = kStats;
    auto form = Window();
    form->show();
    EXPECT_EQ(form->size(), QSize(410, 540));
    EXPECT_EQ(form->SG->geometry(), QRect(5, 50, 401, 354));
    const char* values[] = {"120", "30", "7", "Ann", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (int row = 0; row < 14; ++row)
        EXPECT_EQ(form->SG->Cell(1, row), QString::fromLatin1(values[row])) << row;
    EXPECT_EQ(form->SG->Cell(0, 0), QStringLiteral("Number of starts:"));
    EXPECT_EQ(form->SG->Cell(0, 13), QStringLiteral("Mode 3, Rounds 10, 500-...:"));
    // Opening the window sends exactly one request, the statistics read for gid 3.
    ASSERT_EQ(sender.Sent.size(), 1u);
    EXPECT_EQ(sender.Sent[0].Field("gid"), "3");
    EXPECT_TRUE(form->LikeButton->isEnabled());

    // With Russian chosen and a like already sent, a new window shows Russian texts and a disabled
    // Like button.
    Language = 1;
    LikeSent = true;
    auto russian = Window();
    russian->show();
    EXPECT_EQ(russian->windowTitle(), QStringLiteral("Статистика"));
    EXPECT_EQ(russian->SG->Cell(0, 7), QStringLiteral("Режим 1, Конов 10, 0-999:"));
    EXPECT_EQ(russian->LikeButton->text(), QStringLiteral("Мне нравится эта игра!"));
    EXPECT_FALSE(russian->LikeButton->isEnabled());  // this player has liked already
}

TEST_F(StatisticsWindowTest, LikeCountsOnceAndIsRemembered)
{
    replies.Stats = kStats;
    auto form = Window();
    form->show();
    form->LikeButton->click();
    ASSERT_EQ(Likes().size(), 1u);
    EXPECT_EQ(Likes()[0].Field("gid"), "3");
    // The like carries gid 3, stat3 set to 1 and the passport nick in stat4. The count in row 2
    // goes from 7 to 8, and options are saved once.
    EXPECT_EQ(Likes()[0].Field("stat3"), "1");
    EXPECT_EQ(Likes()[0].Field("stat4"), "Ivan");
    EXPECT_TRUE(asked.empty());  // a real nick is not asked for
    EXPECT_EQ(form->SG->Cell(1, 2), QStringLiteral("8"));
    EXPECT_EQ(form->SG->Cell(1, 3), QStringLiteral("Ivan"));
    EXPECT_FALSE(form->LikeButton->isEnabled());
    EXPECT_TRUE(LikeSent);
    EXPECT_EQ(saves, 1);
}

TEST_F(StatisticsWindowTest, FailedLikeChangesNothing)
{
    replies.Stats = kStats;
    // Both failures are tried: no exchange at all, or an answer of "no". Each pass uses a fresh
    // window, and saves stays 0 over both.
    for (const bool up : {false, true}) {
        replies.LikeUp = up;
        replies.Like = "no";  // refused, or no exchange at all
        auto form = Window();
        form->show();
        form->LikeButton->click();
        EXPECT_TRUE(form->LikeButton->isEnabled());
        EXPECT_EQ(form->SG->Cell(1, 2), QStringLiteral("7"));
        EXPECT_FALSE(LikeSent);
        EXPECT_EQ(saves, 0);
    }
}

TEST_F(StatisticsWindowTest, IncognitoIsAskedForAValidNickFirst)
{
    replies.Stats = kStats;
    // Cancelled: the like goes out as "Incognito".
    PassportNick = "Incognito";
    auto form = Window();
    form->show();
    form->LikeButton->click();
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Incognito")});
    ASSERT_EQ(Likes().size(), 1u);
    EXPECT_EQ(Likes()[0].Field("stat4"), "Incognito");

    // Invalid answers are asked again; the valid one becomes the passport nick.
    LikeSent = false;
    // Clearing the prompts and the sent requests means only the second like is counted.
    asked.clear();
    sender.Sent.clear();
    // The answers are a nick with a space, a single letter and a Greek letter, then a Cyrillic
    // nick. The first three are refused, so the prompt comes back four times.
    answers = {QStringLiteral("Ann Lee"), QStringLiteral("A"), QStringLiteral("Ωmega"), QStringLiteral("Анна")};
    auto again = Window();
    again->show();
    again->LikeButton->click();
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(PassportNick, Utf8ToCp1251("Анна"));
    ASSERT_EQ(Likes().size(), 1u);
    EXPECT_EQ(Likes()[0].Field("stat4"), Utf8ToCp1251("Анна"));
    EXPECT_EQ(again->SG->Cell(1, 3), QStringLiteral("Анна"));
}

TEST_F(StatisticsWindowTest, FailedReadShowsNoConnectAndStillTakesTheLike)
{
    replies.StatsUp = false;
    auto form = Window();
    form->show();
    EXPECT_EQ(form->SG->Cell(1, 0), QStringLiteral("No Connect"));
    // When the read fails, only row 0 holds "No Connect" and every other value cell stays empty.
    for (int row = 1; row < 14; ++row)
        EXPECT_TRUE(form->SG->Cell(1, row).isEmpty()) << row;
    ASSERT_TRUE(form->LikeButton->isEnabled());
    form->LikeButton->click();
    // The total is not known, so the cell shows the like itself rather than a made-up number.
    EXPECT_EQ(form->SG->Cell(1, 2), QStringLiteral("+1"));
    EXPECT_EQ(form->SG->Cell(1, 3), QStringLiteral("Ivan"));
    EXPECT_TRUE(LikeSent);
}

TEST_F(StatisticsWindowTest, CellsFadeFromTheRowColourToWhite)
{
    replies.Stats = kStats;
    auto form = Window();
    form->show();
    const QImage grid = form->SG->grab().toImage();
    // Each row's colour appears at the top edge of its value cell and fades to white at the bottom
    // edge. The pixel just left of the cell is the grey grid line, and the x offset of 2 keeps the
    // samples off that line.
    for (const auto& [row, colour] : {std::pair{0, QColor(255, 204, 204)}, std::pair{3, QColor(204, 255, 204)},
                                      std::pair{13, QColor(204, 204, 255)}}) {
        const QRect cell = form->SG->CellRect(1, row);
        EXPECT_EQ(grid.pixelColor(cell.left() + 2, cell.top()), colour) << row;
        EXPECT_EQ(grid.pixelColor(cell.left() + 2, cell.bottom()), QColor(Qt::white)) << row;
        EXPECT_EQ(grid.pixelColor(cell.left() - 1, cell.top() + 2), QColor(Qt::gray)) << row;
    }
}

// Escape hides the window, and after it is shown again the Ok button hides it too.
TEST_F(StatisticsWindowTest, EscapeAndOkClose)
{
    auto form = Window();
    form->show();
    Key(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    form->show();
    form->OkButton->click();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace zandrel::testing
