#include "online/gui/submit_record.h"
#include "gui_test_support.h"
#include "tests/online/gui/record_windows_fixture.h"
#include "ui/gui/super_button.h"
#include "ui/text8.h"

namespace zandrel::testing {
namespace {

class SubmitRecordTest : public RecordWindowsTest {
protected:
    SubmitRecordTest()
    {
        state.SubmitScore = 137;
        state.SubmitPlace = -1;
    }

    // A window whose passport dialog is a stand-in: it counts its openings and applies `passportEdit`.
    std::unique_ptr<TSubmitRecordWindow> Window(int gameMode)
    {
        auto form = std::make_unique<TSubmitRecordWindow>(client, state, gameMode);
        form->OpenPassport = [this](QWidget*) {
            ++passportOpened;
            if (passportEdit)
                passportEdit();
        };
        form->ShowMessage = [this](const QString& text) { messages.push_back(text); };
        return form;
    }

    std::vector<SentRequest> Writes() const { return sender.With("nick"); }

    TOnlineState state;
    int passportOpened = 0;
    std::function<void()> passportEdit;
    std::vector<QString> messages;
};

TEST_F(SubmitRecordTest, SendWritesThePassportAndShowsThePlaceOnce)
{
    PassportNick = Utf8ToCp1251("Ivan_B");
    PassportCountry = "3-034";
    PassportCity = "Boston";
    PassportSex = "W";
    // A reply of "$4$" carries place 4, which is what SubmitPlace must become.
    replies.Write = "$4$";
    state.RoundReplay = "WlJQTAEB";
    state.User.Nick = "Ivan";
    state.User.Pw = "pw12";
    for (const int mode : {1, 3}) {
        // The sent requests and the place are reset so the second mode is checked by itself.
        sender.Sent.clear();
        state.SubmitPlace = -1;
        // Playing rated, the write is signed by the member, who earns the place's award with it.
        state.AccountState = mode == 3 ? kPlayingRated : kSignedIn;
        auto form = Window(mode);
        form->show();
        EXPECT_EQ(form->size(), QSize(325, 572));
        ASSERT_TRUE(form->SendButton->isEnabled());
        const QImage before = form->CardPicture();

        form->SendButton->click();
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 1u);
        const SentRequest& w = writes[0];
        // Mode 1 writes to gid 3 and mode 3 to gid 81.
        EXPECT_EQ(w.Field("gid"), mode == 3 ? "81" : "3");
        EXPECT_EQ(w.Field("nick"), "Ivan_B");
        EXPECT_EQ(w.Field("city"), "Boston");
        EXPECT_EQ(w.Field("country"), "3-034");
        EXPECT_EQ(w.Field("score"), "137");
        EXPECT_EQ(w.Field("R7"), "W");
        EXPECT_EQ(w.Field("R8"), "3.1");
        EXPECT_EQ(w.Field("R9"), "#");
        EXPECT_EQ(w.Field("R10"), "#*");
        EXPECT_EQ(w.Field("replay"), "WlJQTAEB");
        // The member name and password are sent only in mode 3, where the account is playing
        // rated.
        EXPECT_EQ(w.Has("member"), mode == 3);
        EXPECT_EQ(w.Has("pw"), mode == 3);
        if (mode == 3) {
            EXPECT_EQ(w.Field("member"), "Ivan");
            EXPECT_EQ(w.Field("pw"), "pw12");
        }
        EXPECT_EQ(state.SubmitPlace, 4);
        EXPECT_TRUE(form->SubmitDone());
        EXPECT_FALSE(form->SendButton->isEnabled());
        EXPECT_TRUE(messages.empty());
        // The place appears under the score; the rest of the card stays.
        EXPECT_TRUE(SameBand(form->CardPicture(), before, QRect(0, 0, 315, 285)));
        EXPECT_FALSE(SameBand(form->CardPicture(), before, QRect(0, 285, 315, 60)));

        // The passport path cannot open a second record for the same round.
        form->PassportButton->click();
        // The dialog opened, but Send stays off because this round's record is already written.
        EXPECT_EQ(passportOpened, 1);
        EXPECT_FALSE(form->SendButton->isEnabled());
        passportOpened = 0;
    }
}

TEST_F(SubmitRecordTest, FailedWriteSaysSoAndSendStaysAvailable)
{
    // The first click finds no exchange at all. The window shows the message, keeps the place at
    // -1, leaves the card as it was and lets Send be pressed again.
    replies.WriteUp = false;
    auto form = Window(1);
    form->show();
    const QImage before = form->CardPicture();
    form->SendButton->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Unable to write the result of the game!"));
    EXPECT_EQ(state.SubmitPlace, -1);
    EXPECT_FALSE(form->SubmitDone());
    EXPECT_TRUE(form->SendButton->isEnabled());
    EXPECT_EQ(form->CardPicture(), before);

    // A reply that carries no place is a failure too.
    replies.WriteUp = true;
    replies.Write = "no";
    form->SendButton->click();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(state.SubmitPlace, -1);

    // Every click after a failure sends again, so three writes went out, and the third reply gives
    // place 1.
    replies.Write = "$1$";
    form->SendButton->click();
    EXPECT_EQ(state.SubmitPlace, 1);
    EXPECT_EQ(Writes().size(), 3u);
}

TEST_F(SubmitRecordTest, IncognitoIsAskedForAPassportOnceByItself)
{
    struct Case {
        const char* Nick;
        int Opened;
    };
    // Only the exact nick "Incognito" opens the passport by itself. The lower-case spelling and an
    // ordinary nick do not.
    for (const Case c : {Case{"Incognito", 1}, Case{"incognito", 0}, Case{"Ivan", 0}}) {
        PassportNick = c.Nick;
        passportOpened = 0;
        passportEdit = [] { PassportNick = "Petr"; };
        auto form = Window(1);
        form->show();
        // Events are run before counting, so an opening that the show posted has already happened.
        QCoreApplication::processEvents();
        EXPECT_EQ(passportOpened, c.Opened) << c.Nick;
        form->hide();
        form->show();  // only the first show asks
        QCoreApplication::processEvents();
        EXPECT_EQ(passportOpened, c.Opened) << c.Nick;
    }
}

TEST_F(SubmitRecordTest, CyrillicNickWaitsForThePassportDialog)
{
    // A Cyrillic nick keeps Send off until the passport dialog has been through once.
    PassportNick = Utf8ToCp1251("Иван");
    auto form = Window(1);
    form->show();
    EXPECT_FALSE(form->SendButton->isEnabled());

    // The dialog closed with both texts valid, the nick still Cyrillic: Send is allowed now.
    form->PassportButton->click();
    EXPECT_EQ(passportOpened, 1);
    EXPECT_TRUE(form->SendButton->isEnabled());

    // A city the dialog could not have left invalid still keeps Send off.
    passportEdit = [] { PassportCity = "a b"; };
    form->PassportButton->click();
    EXPECT_FALSE(form->SendButton->isEnabled());
}

TEST_F(SubmitRecordTest, EscapeDoesNotCloseButCloseDoes)
{
    auto form = Window(1);
    form->show();
    // Escape leaves the window open. Close hides it, and no record is written either way.
    Key(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->CloseButton->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(SubmitRecordTest, ButtonsSpeakTheLanguage)
{
    // Each language is set before the window is built, so its buttons are named in that language.
    for (int language : {0, 1}) {
        Language = language;
        auto form = Window(1);
        form->show();
        EXPECT_EQ(form->SendButton->text(), language ? QStringLiteral("Отправить") : QStringLiteral("Send"));
        EXPECT_EQ(form->PassportButton->text(), language ? QStringLiteral("Паспорт") : QStringLiteral("Passport"));
        EXPECT_EQ(form->CloseButton->text(), language ? QStringLiteral("Закрыть") : QStringLiteral("Close"));
    }
}

}  // namespace
}  // namespace zandrel::testing
