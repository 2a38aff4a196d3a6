// The account window against a real club server (and, where the server has nothing to say, a fake
// transport): signing in and out, creating an account, the user file, rated play, the transfer, the
// chairman's page.

#include "online/gui/account_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QTabBar>

#include <filesystem>
#include <vector>

#include "gui_test_support.h"
#include "online/gui/account_controls.h"
#include "online/user_file.h"
#include "tests/online/fake_club.h"
#include "tests/online/gui/account_test_club.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

using testing::ClubClient;
using testing::RecordingAccountUi;
using testing::TestClub;

// Sends one key press per character, with key code 0 and the character as text, so the edits
// filter on the text and not on a key code. No release events are sent.
void Type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

// Used for keys whose code matters, such as Backspace, Return, Escape or Ctrl+V, together with the
// text that comes with them.
void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(w, &press);
}

// A full left click at a widget-local point: press, then release, with global coordinates mapped
// from the widget.
void ClickAt(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// A program folder whose parent receives the user file.
struct ProgramFolder {
    // The folder is per process, with a "game" subfolder inside it. The window writes NaxUser.nax
    // directly in Root, where the tests read it back.
    ProgramFolder()
    {
        Root = std::filesystem::temp_directory_path() / ("zandrel-acwin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Root / "game");
    }
    ~ProgramFolder() { std::filesystem::remove_all(Root); }
    std::string Dir() const { return Root.string() + "/"; }  // the user file's folder
    std::filesystem::path Root;
};

class AccountWindowOnClub : public ::testing::Test {
protected:
    // One club serves the whole suite, so every test creates members under nicks that no other
    // test uses.
    static void SetUpTestSuite() { Club = std::make_unique<TestClub>(); }
    static void TearDownTestSuite() { Club.reset(); }

    // Each test gets a fresh client, online state, account data and program folder; only the club
    // and its members carry over. If the club failed to start, the test is skipped with the
    // reason.
    void SetUp() override
    {
        if (!Club->Ok())
            GTEST_SKIP() << Club->Problem();
        // Language is a global, and 0 selects the English texts the expectations use.
        Language = 0;
        FClient = std::make_unique<ClubClient>(*Club);
        FUi.AvatarBase = Club->AvatarBaseEnciphered();
    }

    // The context hands the window references to this fixture's members, so tests can inspect
    // whatever the window changed.
    TAccountContext Context() { return {FClient->Client, FState, FData, FUi, FFolder.Dir()}; }

    // Runs pending events after showing, so work done on opening, such as the club reads, has
    // finished before the test looks.
    std::unique_ptr<TAccountWindow> Open(bool ratedPlayOffered, TAccountGameFlags game = {})
    {
        auto window = std::make_unique<TAccountWindow>(Context(), ratedPlayOffered, game);
        window->show();
        QApplication::processEvents();
        return window;
    }

    // A member of the club, signed in (created through the service, not the window).
    void Member(const std::string& nick, const std::string& pw)
    {
        // A complete account record. SrvCreateAccount returns 0 on success.
        TNaxUser user;
        user.Nick = nick;
        user.Pw = pw;
        user.City = "Oslo";
        user.Country1 = "Norway";
        user.Country2 = "1-035";
        user.Sex = 'M';
        user.EMail = "m@n.no";
        user.DateR = "01.01.2024";
        ASSERT_EQ(FClient->Client.SrvCreateAccount(user), 0) << nick;
    }
    void SignIn(const std::string& nick, const std::string& pw)
    {
        // Login takes the nick and password from the online state, so they are set there first.
        FState.User.Nick = nick;
        FState.User.Pw = pw;
        auto c = Context();
        ASSERT_TRUE(Login(c)) << nick;
    }

    static std::unique_ptr<TestClub> Club;
    std::unique_ptr<ClubClient> FClient;
    TOnlineState FState;
    TAccountData FData;
    RecordingAccountUi FUi;
    ProgramFolder FFolder;
};

std::unique_ptr<TestClub> AccountWindowOnClub::Club;

TEST_F(AccountWindowOnClub, CreatingAnAccountSignsInAndSaveRemembersIt)
{
    auto w = Open(false);
    EXPECT_EQ(w->windowTitle(), "CLUB \"TORVEN GAMES\"");
    // StarR0, StarY0 and StarG0 are the star pictures for signed out, signed in and rated play.
    EXPECT_EQ(w->StarName(), "StarR0");
    EXPECT_TRUE(w->NickEdit->isEnabled());
    EXPECT_FALSE(w->CreateAccountButton->isEnabled());
    EXPECT_FALSE(w->LoginButton->isEnabled());
    EXPECT_FALSE(w->SaveButton->isEnabled());  // signed out, nothing to remember yet
    EXPECT_EQ(w->RegistrationDateEdit->text(), "00.00.0000");
    EXPECT_EQ(w->CountryKeyEdit->text(), "Russia");  // the defaults of a new account

    w->ImageN1MouseMove();  // the member's pointer has been over the page: typing may now offer Save
    Type(w->NickEdit, "Annika");
    Type(w->PasswordEdit, "pass1");
    EXPECT_TRUE(w->LoginButton->isEnabled()) << "a valid nick and password allow a login";
    EXPECT_FALSE(w->CreateAccountButton->isEnabled()) << "not yet a city and an e-mail";
    Type(w->CityEdit, QString::fromUtf8("Рига"));
    Type(w->EmailEdit, "ann@x.lv");
    EXPECT_EQ(w->FieldChecks().City, kFieldRussian);
    EXPECT_EQ(w->FieldChecks().EMail, kFieldGood);
    EXPECT_TRUE(w->CreateAccountButton->isEnabled()) << "a city with Russian letters still allows an account";
    EXPECT_TRUE(w->SaveButton->isEnabled());

    // Today is replaced, so the registration date is known in advance.
    w->Today = [] { return std::string("03.04.2024"); };
    w->CreateAccountButton->click();
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"Your account has been successfully created!"});
    EXPECT_EQ(FState.AccountState, kSignedIn);
    EXPECT_EQ(w->StarName(), "StarY0");
    EXPECT_EQ(w->LoginButton->text(), "Sign out");
    EXPECT_FALSE(w->NickEdit->isEnabled());
    EXPECT_FALSE(w->CreateAccountButton->isEnabled());
    EXPECT_EQ(w->RegistrationDateEdit->text(), "03.04.2024");
    EXPECT_EQ(FState.User.City, "\xD0\xE8\xE3\xE0");  // stored and read back in Windows-1251
    EXPECT_TRUE(FData.MembersReadOk);
    EXPECT_GE(FData.ClubMembersCount, 1);
    EXPECT_FALSE(w->CheckBox2->isEnabled()) << "opened from the menu: no rated play";

    // Save writes the user file with the password enciphered. Afterwards Save turns off and Delete
    // turns on, and Delete reverses both.
    w->SaveButton->click();
    const TUserFile file = ReadUserFile((FFolder.Root / "NaxUser.nax").string());
    ASSERT_TRUE(file.Ok);
    EXPECT_EQ(file.Nick, "Annika");
    EXPECT_EQ(DecipherText(file.PwC, AccountKey), "pass1");
    EXPECT_FALSE(w->SaveButton->isEnabled());
    EXPECT_TRUE(w->DeleteButton->isEnabled());
    w->DeleteButton->click();
    EXPECT_FALSE(std::filesystem::exists(FFolder.Root / "NaxUser.nax"));
    EXPECT_TRUE(w->SaveButton->isEnabled());
    EXPECT_FALSE(w->DeleteButton->isEnabled());

    // the same nick again is refused and leaves the member signed out
    w->LoginButton->click();
    EXPECT_EQ(FState.AccountState, kSignedOut);
    EXPECT_EQ(w->LoginButton->text(), "Login to account");
    // The fields still hold the account just created, so this asks for the same nick again.
    w->CreateAccountButton->click();
    EXPECT_EQ(FUi.Messages.back(), "The club already has a player with the same Nick!");
    EXPECT_EQ(FState.AccountState, kSignedOut);
}

TEST_F(AccountWindowOnClub, LoginFailsWithAWrongPasswordThenSucceeds)
{
    Member("Berit", "berit1");
    auto w = Open(false);
    Type(w->NickEdit, "Berit");
    Type(w->PasswordEdit, "wrong1");
    w->LoginButton->click();
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"Login failed!"});
    EXPECT_EQ(FState.AccountState, kSignedOut);
    EXPECT_FALSE(FData.GameReadOk);
    // Six backspaces erase the six characters of the wrong password.
    for (int i = 0; i < 6; ++i)
        Key(w->PasswordEdit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    Type(w->PasswordEdit, "berit1");
    w->LoginButton->click();
    EXPECT_EQ(FState.AccountState, kSignedIn);
    EXPECT_EQ(FState.User.City, "Oslo");
    EXPECT_EQ(w->CityEdit->text(), "Oslo");
    EXPECT_EQ(w->CountryKeyEdit->text(), "Norway");
    // A successful login also reads the member's game record, and a new member's record has Kon 0.
    EXPECT_TRUE(FData.GameReadOk);
    EXPECT_EQ(FState.Game.Kon, 0);
    EXPECT_EQ(w->StarName(), "StarY0");
}

TEST_F(AccountWindowOnClub, RatedPlayIsOfferedOnlyBeforeARound)
{
    Member("Cecil", "cecil1");
    SignIn("Cecil", "cecil1");
    {
        auto w = Open(false);
        EXPECT_FALSE(w->CheckBox2->isEnabled());
    }
    auto w = Open(true);
    ASSERT_TRUE(w->CheckBox2->isEnabled());
    w->CheckBox2->click();
    EXPECT_EQ(FState.AccountState, kPlayingRated);
    EXPECT_EQ(w->StarName(), "StarG0");
    // the icon's lamp turns green
    EXPECT_EQ(QColor(w->ImageIco->Canvas().pixel(36, 12)), QColor(ResourceImage("LampG24").pixel(12, 12)));
    w->CheckBox2->click();
    EXPECT_EQ(FState.AccountState, kSignedIn);
    EXPECT_EQ(w->StarName(), "StarY0");
    EXPECT_EQ(QColor(w->ImageIco->Canvas().pixel(36, 12)), QColor(ResourceImage("LampY24").pixel(12, 12)));
}

TEST_F(AccountWindowOnClub, TransferBeyondTheBalanceOnTheServerIsRefusedThenAFitOneMoves)
{
    Member("Dora", "dora12");
    Member("Emil", "emil12");
    // Grant returns 0 when the points were added.
    ASSERT_EQ(Club->Grant("Dora", 10), 0);
    SignIn("Dora", "dora12");
    ASSERT_EQ(FState.User.R04, 10);
    auto w = Open(false);
    // Page 3 is the "Naxs" page, where transfers are made.
    w->PageControl1->SetActivePageIndex(3);
    EXPECT_TRUE(w->SpinNaxsAddUs->isEnabled());
    // The amount spin box is capped at the member's known balance.
    EXPECT_EQ(w->SpinNaxsAddUs->maximum(), 10);
    EXPECT_FALSE(w->ButtonNaxsAddUs->isEnabled());
    w->SpinNaxsAddUs->setValue(10);
    Type(w->EditNaxsAddUs, "Dora");
    EXPECT_FALSE(w->ButtonNaxsAddUs->isEnabled()) << "not to oneself";
    // Four backspaces clear the four-letter nick.
    for (int i = 0; i < 4; ++i)
        Key(w->EditNaxsAddUs, Qt::Key_Backspace, Qt::NoModifier, "\b");
    Type(w->EditNaxsAddUs, "Emil");
    EXPECT_TRUE(w->ButtonNaxsAddUs->isEnabled());
    EXPECT_EQ(FData.TransferAmount, 10);
    EXPECT_EQ(FData.TransferRecipient, "Emil");

    // meanwhile the balance on the server fell to 4
    ASSERT_EQ(FClient->Client.SrvTransferPoints("Dora", "dora12", "Emil", 6), TTransferResult::Done);
    w->ButtonNaxsAddUs->click();
    EXPECT_EQ(FUi.Questions,
              std::vector<std::string>{"Do you really want to transfer to a club member \"Emil\" 10 Naxs?"});
    // The window asks first and the server then refuses. The window takes the server's balance of
    // 4 and caps the spin box to it.
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"You do not have enough Naxs to transfer!"});
    EXPECT_EQ(FClient->Client.SrvReadPoints("Emil").Value, 6);
    EXPECT_EQ(FState.User.R04, 4);
    EXPECT_EQ(w->SpinNaxsAddUs->maximum(), 4);

    w->SpinNaxsAddUs->setValue(3);
    w->ButtonNaxsAddUs->click();
    EXPECT_EQ(FUi.Messages.back(), "Transfer is successful!");
    // The recipient ends with 6 + 3 = 9 and the sender with 4 − 3 = 1.
    EXPECT_EQ(FClient->Client.SrvReadPoints("Emil").Value, 9);
    EXPECT_EQ(FState.User.R04, 1);

    // to a nick nobody has: nothing moves
    for (int i = 0; i < 4; ++i)
        Key(w->EditNaxsAddUs, Qt::Key_Backspace, Qt::NoModifier, "\b");
    Type(w->EditNaxsAddUs, "Nobody");
    w->SpinNaxsAddUs->setValue(1);
    w->ButtonNaxsAddUs->click();
    // An unknown recipient moves nothing, and the balance stays at 1.
    EXPECT_EQ(FUi.Messages.back(), "There is no club member with that nick!");
    EXPECT_EQ(FState.User.R04, 1);
}

TEST_F(AccountWindowOnClub, TheChairmanPageCopiesAndOpensItsRows)
{
    Member("Chair", "chair1");
    TNaxGame game;
    game.Kon = 1;
    // A rating far above any other member's puts this member first in the top ten, which makes
    // them the chairman the page shows.
    game.Rating = 9999;
    ASSERT_TRUE(FClient->Client.SrvSaveGame("Chair", "chair1", game));
    TInfo14 info;
    info.Name1 = "Carl";
    info.Telephone = "+47 123";
    info.WebSite = "www.example.org";
    // A local file address, which the page must not open.
    info.OK = "file:///etc/passwd";
    ASSERT_TRUE(FClient->Client.SrvSaveInfo("Chair", "chair1", info));

    auto w = Open(false);
    ASSERT_TRUE(FData.TopTenReadOk);
    ASSERT_EQ(FData.Chairman().Nick, "Chair");
    EXPECT_EQ(FData.ChairmanInfo.Telephone, "+47 123");
    std::vector<QUrl> opened;
    // OpenUrl is replaced, so nothing is launched and opened addresses are only recorded.
    w->OpenUrl = [&](const QUrl& url) { opened.push_back(url); };
    w->PageControl1->SetActivePageIndex(5);
    // ImageN is indexed from 1, so page 5's canvas is ImageN[6].
    QWidget* page = w->ImageN[6];

    // A known clipboard text shows whether a click copied anything.
    QApplication::clipboard()->setText("before");
    ClickAt(page, {300, 71});  // the border between rows 1 and 2
    EXPECT_TRUE(FUi.Messages.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");
    // y 72 is the first pixel of row 2, the telephone, which is copied and announced.
    ClickAt(page, {300, 72});
    EXPECT_EQ(QApplication::clipboard()->text(), "+47 123");
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"Copied to clipboard!"});
    // y 144 and y 206 fall inside rows 4 and 6 of the 31-pixel bands. Only the web site reaches
    // OpenUrl, with an http scheme added in front.
    ClickAt(page, {300, 31 * 4 + 20});  // web site
    ClickAt(page, {300, 31 * 6 + 20});  // a local file is never handed to the system
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("http://www.example.org"));

    w->PageControl1->SetActivePageIndex(2);
    // The top-ten page shows the same member first.
    EXPECT_EQ(FData.TopTenTable[0].Nick, "Chair");
}

// --- without a server

class AccountWindowOffline : public ::testing::Test {
protected:
    // Only the account address is given. With the records and statistics addresses empty, those
    // services are never asked, so FSender sees only account requests.
    AccountWindowOffline()
        : FClient(FSender, [] {
              return TEndpoints{EncipherText("http://club.test/account", AccountKey), "", "", "Tag"};
          })
    {
        Language = 0;
    }
    std::unique_ptr<TAccountWindow> Open(bool ratedPlayOffered, TAccountGameFlags game = {})
    {
        auto w = std::make_unique<TAccountWindow>(TAccountContext{FClient, FState, FData, FUi, FFolder.Dir()},
                                                  ratedPlayOffered, game);
        w->show();
        QApplication::processEvents();
        return w;
    }
    testing::FakeSender FSender;  // the club is down
    TOnlineClient FClient;
    TOnlineState FState;
    TAccountData FData;
    RecordingAccountUi FUi;
    ProgramFolder FFolder;
};

TEST_F(AccountWindowOffline, TheEditsTakeOnlyWhatTheirFieldsAllow)
{
    auto w = Open(false);
    // The nick keeps Russian letters but drops the space and the '#'.
    Type(w->NickEdit, QString::fromUtf8("Ab ж#"));
    EXPECT_EQ(w->NickEdit->text(), QString::fromUtf8("Abж"));
    // The password takes only Latin letters here. It refuses the space, the Russian letter, '#',
    // '$' and a character outside the code page.
    Type(w->PasswordEdit, QString::fromUtf8("ab ж#$c\u4E2D"));
    EXPECT_EQ(w->PasswordEdit->text(), "abc");
    // The city keeps Russian letters and digits and drops the space.
    Type(w->CityEdit, QString::fromUtf8("Москва 1"));
    EXPECT_EQ(w->CityEdit->text(), QString::fromUtf8("Москва1"));
    Type(w->EmailEdit, QString::fromUtf8("a@bю"));
    EXPECT_EQ(w->EmailEdit->text(), "a@b");
    // Backspace removes the last character. Ctrl+V is refused as a control character, so the
    // clipboard text never reaches the edit.
    Key(w->EmailEdit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(w->EmailEdit->text(), "a@");
    QApplication::clipboard()->setText("pasted");
    Key(w->EmailEdit, Qt::Key_V, Qt::ControlModifier, "\x16");
    EXPECT_EQ(w->EmailEdit->text(), "a@");
    // Each edit copies its text into the online state as it changes, and the password is also kept
    // enciphered in PwC.
    EXPECT_EQ(FState.User.EMail, "a@");
    EXPECT_EQ(FState.User.Pw, "abc");
    EXPECT_EQ(FState.User.PwC, EncipherText("abc", AccountKey));
    // "Hide password" shows '#' for every character until it is cleared
    EXPECT_EQ(w->PasswordEdit->echoMode(), QLineEdit::Password);
    w->CheckBox1->click();
    EXPECT_EQ(w->PasswordEdit->echoMode(), QLineEdit::Normal);
}

// The registration date goes out as day.month.year in fixed digits, the form of the empty "00.00.0000",
// whatever the user's locale writes; a space would break the service's replies.
TEST_F(AccountWindowOffline, ANewAccountIsSentTodayAsDayMonthYear)
{
    // Day and month are padded to two digits.
    EXPECT_EQ(RegistrationDateText(QDate(2026, 12, 15)), "15.12.2026");
    EXPECT_EQ(RegistrationDateText(QDate(2024, 4, 3)), "03.04.2024");

    auto w = Open(false);
    w->ImageN1MouseMove();
    Type(w->NickEdit, "Annika");
    Type(w->PasswordEdit, "pass1");
    Type(w->CityEdit, "Riga");
    Type(w->EmailEdit, "ann@x.lv");
    ASSERT_TRUE(w->CreateAccountButton->isEnabled());
    // Today is read before and after the click, so a run that crosses midnight still matches one
    // of the two dates.
    const QDate before = QDate::currentDate();
    w->CreateAccountButton->click();
    // Only the create request carries "dater", so exactly one such request was sent.
    const auto sent = FSender.With("dater");
    ASSERT_EQ(sent.size(), 1u);
    const std::string dater = sent[0].Field("dater");
    EXPECT_TRUE(dater == RegistrationDateText(before) || dater == RegistrationDateText(QDate::currentDate())) << dater;
    // The club is down: the account is not made and the date is the empty one again.
    EXPECT_EQ(FState.User.DateR, "00.00.0000");
}

// The window's push buttons carry 16-pixel "Comic Sans MS" captions; only the 30-pixel transfer button
// has a smaller one.
TEST_F(AccountWindowOffline, ButtonCaptionsAreSixteenPixelLetters)
{
    auto w = Open(false);
    for (TNaxSuperButton* b :
         {w->ButtonOk, w->CreateAccountButton, w->LoginButton, w->SaveButton, w->DeleteButton, w->ButtonAva1}) {
        const QFontInfo info(b->font());
        EXPECT_EQ(info.family(), "Comic Relief") << b->text().toStdString();
        EXPECT_EQ(info.pixelSize(), 16) << b->text().toStdString();
    }
    EXPECT_LT(QFontInfo(w->ButtonNaxsAddUs->font()).pixelSize(), 13);
}

TEST_F(AccountWindowOffline, ContinentAndCountryChoicesWriteTheCode)
{
    auto w = Open(false);
    // The country box starts on Europe's 49 entries.
    EXPECT_EQ(w->ComboBox2->count(), 49);  // Europe
    EXPECT_EQ(w->ComboBox2->ItemHeight(), 18);
    // Index 7 gives code "1-007", and Country1 takes that entry's key, not its display name.
    w->ComboBox2Change(7);
    EXPECT_EQ(FState.User.Country2, "1-007");
    EXPECT_EQ(FState.User.Country1, "Bosnia_Herz.");
    EXPECT_EQ(w->CountryKeyEdit->text(), "Bosnia_Herz.");
    // Continent indexes are zero-based: 5 selects Africa, continent 6, and resets the country to
    // its "Unknown" entry.
    w->ComboBox1Change(5);
    EXPECT_EQ(FState.User.Country2, "6-000");
    EXPECT_EQ(w->ComboBox2->count(), 55);
    EXPECT_EQ(w->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(w->CountryKeyEdit->text(), "Unknown");
    w->ComboBox2Change(42);
    EXPECT_EQ(FState.User.Country2, "6-042");
    // The third box sets Sex, and index 1 stores 'W'.
    w->ComboBox3Change(1);
    EXPECT_EQ(FState.User.Sex, 'W');
    // the flag pictures follow the continent: Zimbabwe's is the last of Africa's
    EXPECT_EQ(w->FlagBitmaps()[54].pixel(7, 6), ResourceImageListItem("ILAfri", 54).pixel(7, 6));
}

TEST_F(AccountWindowOffline, WhileAGameRunsTheAccountPageOnlyShows)
{
    FState.AccountState = kSignedIn;
    FState.User.Nick = "Ann";
    FState.UserFileSaved = true;
    // Opened during a game, the account page turns read-only while OK stays usable.
    auto w = Open(true, {true, false});
    for (QWidget* control : std::initializer_list<QWidget*>{
             w->NickEdit, w->PasswordEdit, w->CityEdit, w->EmailEdit, w->ComboBox1, w->ComboBox2, w->ComboBox3,
             w->CheckBox2, w->CreateAccountButton, w->LoginButton, w->SaveButton, w->DeleteButton})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_TRUE(w->ButtonOk->isEnabled());
    // the other pages still work: a refresh asks the club again
    const std::size_t before = FSender.Sent.size();
    w->PageControl1->SetActivePageIndex(2);
    w->ButtonRef3->click();
    // The refresh on page 2 sends exactly one request, even while the account page is locked.
    EXPECT_EQ(FSender.Sent.size(), before + 1);
}

// Return typed after the password used to close the window through its first button, which started the
// round unrated; Return and Escape in the account page's edits now do nothing at all.
TEST_F(AccountWindowOffline, ReturnAndEscapeInTheAccountEditsKeepTheWindowOpen)
{
    auto w = Open(true);
    w->activateWindow();
    // Any request sent here would mean that a button fired.
    const std::size_t sentBefore = FSender.Sent.size();
    for (TAccountEdit* edit : {w->NickEdit, w->PasswordEdit, w->CityEdit, w->EmailEdit}) {
        edit->setFocus();
        Type(edit, edit == w->EmailEdit ? "a@b" : "ab");
        const QString typed = edit->text();
        for (const auto& [key, text] :
             {std::pair{Qt::Key_Return, QStringLiteral("\r")}, std::pair{Qt::Key_Enter, QStringLiteral("\r")},
              std::pair{Qt::Key_Escape, QStringLiteral("\x1b")}}) {
            Key(edit, key, Qt::NoModifier, text);
            // After each key the window must still be open and the edit unchanged.
            EXPECT_TRUE(w->isVisible()) << typed.toStdString() << " key " << key;
            EXPECT_EQ(edit->text(), typed);
        }
    }
    // Rejected means the dialog was never accepted.
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(FSender.Sent.size(), sentBefore) << "no button was pressed";
    // No button is default or auto-default, so Return anywhere in the dialog presses none of them.
    for (auto* button : w->findChildren<TNaxSuperButton*>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();
}

// The recipient's caret used to jump to the end on every keystroke: "Zo", Left, "XY" gave "ZXoY".
TEST_F(AccountWindowOffline, TheRecipientKeepsItsCaret)
{
    FState.AccountState = kSignedIn;
    FState.User.Nick = "Ann";
    FState.User.R04 = 50;
    auto w = Open(false);
    w->PageControl1->SetActivePageIndex(3);
    ASSERT_TRUE(w->EditNaxsAddUs->isEnabled());
    Type(w->EditNaxsAddUs, "Zo");
    Key(w->EditNaxsAddUs, Qt::Key_Left, Qt::NoModifier, QString());
    Type(w->EditNaxsAddUs, "XY");
    // Left puts the caret between the two letters, "XY" is inserted there, and the caret ends
    // after it at position 3.
    EXPECT_EQ(w->EditNaxsAddUs->text(), "ZXYo");
    EXPECT_EQ(w->EditNaxsAddUs->cursorPosition(), 3);
    EXPECT_EQ(FData.TransferRecipient, "ZXYo");
}

TEST_F(AccountWindowOffline, OpeningWithTheClubDownMakesNoMessage)
{
    FState.AccountState = kSignedIn;
    FState.User.Nick = "Ann";
    auto w = Open(false);
    // Exchanges that fail while the window opens show no message.
    EXPECT_TRUE(FUi.Messages.empty());
    EXPECT_FALSE(FData.TopTenReadOk);
    EXPECT_FALSE(FData.GameReadOk);
    EXPECT_FALSE(FData.MembersReadOk);
    // top ten, game record, member count, profile: the place is not asked without a game record
    EXPECT_EQ(FSender.Sent.size(), 4u);
    EXPECT_TRUE(w->SaveButton->isEnabled()) << "signed in and no user file: Save is offered";
    EXPECT_FALSE(w->DeleteButton->isEnabled());
}

TEST_F(AccountWindowOffline, PagesAreDrawnOnTheirGradient)
{
    auto w = Open(false);
    for (int page = 0; page < 6; ++page) {
        w->PageControl1->SetActivePageIndex(page);
        // Canvases are indexed from 1, one per page.
        const QImage& image = w->ImageN[page + 1]->Canvas();
        ASSERT_EQ(image.size(), QSize(702, 452));
        // Column 1 is sampled: the top and bottom rows hold the two gradient colours exactly.
        EXPECT_EQ(QColor(image.pixel(1, 0)), QColor(100, 100, 255)) << page;
        EXPECT_EQ(QColor(image.pixel(1, 451)), QColor(100, 255, 255)) << page;
        // Every page's canvas sits at the same place inside the window.
        EXPECT_EQ(w->ImageN[page + 1]->mapTo(w.get(), QPoint(0, 0)), QPoint(9, 84));
    }
    // the geometry of the frame
    EXPECT_EQ(w->size(), QSize(730, 610));
    EXPECT_EQ(w->ButtonOk->geometry(), QRect(5, 550, 710, 45));
    EXPECT_EQ(w->PageControl1->geometry(), QRect(5, 60, 710, 480));
    EXPECT_EQ(w->PageControl1->Tabs()->tabText(3), "Naxs");
}

TEST_F(AccountWindowOffline, AboutMeOpensTheEditorThenReadsTheChairmanAgain)
{
    FState.AccountState = kSignedIn;
    FState.User.Nick = "Ann";
    // The handler answers only two requests. Any request carrying "anyzlkon" gets a top-ten reply
    // naming the chairman, and a profile read ("labelinforead") for that nick gets a profile whose
    // first field is the name. Every other request fails.
    FSender.Answer = [](const testing::SentRequest& s) {
        if (s.Has("anyzlkon"))
            return testing::Reply("$1 Carl Oslo Norway 1-035 M 50*");
        if (s.Has("labelinforead") && s.Field("nick") == "Carl")
            return testing::Reply("$Carl~~~~~~~~~~~~~$");
        return TReply{false, {}, "down"};
    };
    auto w = Open(false);
    w->PageControl1->SetActivePageIndex(4);
    EXPECT_TRUE(w->ButtonAva1->isEnabled());
    EXPECT_EQ(w->ButtonAva1->text(), "Refresh");
    int editors = 0;
    // The editor is replaced. Clearing ChairmanInfo lets the test see that the window reads the
    // chairman's profile again after the editor closes.
    w->OpenProfileEditor = [&](QWidget*, TAccountContext&) {
        ++editors;
        FData.ChairmanInfo = {};  // whatever the editor did, the chairman is read afresh
    };
    w->ButtonAva1->click();
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(FData.ChairmanInfo.Name1, "Carl");
    // The last request sent is that profile read.
    EXPECT_EQ(FSender.Sent.back().Field("nick"), "Carl");
    // signed out there is no profile to edit
    w->PageControl1->SetActivePageIndex(0);
    // On the account page, the LoginButton of a signed-in member signs out.
    w->LoginButton->click();
    w->PageControl1->SetActivePageIndex(4);
    EXPECT_FALSE(w->ButtonAva1->isEnabled());
}

TEST_F(AccountWindowOffline, SpeaksRussianWhenTheProgramDoes)
{
    // Language 1 selects Russian. It is set back before the window closes, so later tests start in
    // English.
    Language = 1;
    auto w = Open(false);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("КЛУБ \"ТОРВЕН ИГР\""));
    EXPECT_EQ(w->PageControl1->Tabs()->tabText(5), QString::fromUtf8("Председатель"));
    EXPECT_EQ(w->LoginButton->text(), QString::fromUtf8("Войти в аккаунт"));
    EXPECT_EQ(w->ComboBox1->itemText(2), QString::fromUtf8("Северная Америка"));
    EXPECT_EQ(w->ComboBox2->itemText(1), "Russia");  // country names are English in both languages
    EXPECT_EQ(w->CheckBox2->text(), QString::fromUtf8("Играть на глобальный рейтинг"));
    Language = 0;
    // closing frees the flag pictures
    w->ButtonOk->click();
    EXPECT_TRUE(w->FlagBitmaps().empty());
}

// The palette each combo box is painted with, and its colour.
class TPaletteSpy : public QProxyStyle {
public:
    // For every combo box painted, records the palette's cache key and its Base colour, then
    // paints as usual. The vectors are mutable because the override is const.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_ComboBox) {
            Keys.push_back(option->palette.cacheKey());
            Bases.push_back(option->palette.color(QPalette::Base));
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable std::vector<qint64> Keys;
    mutable std::vector<QColor> Bases;
};

// The style caches a painted box under its palette's identity: with a palette per box, every account
// window ever opened left its boxes' pictures in the cache.
TEST(AccountComboBoxTest, BoxesOfEqualColoursPaintWithOnePaletteInTheirColour)
{
    TPaletteSpy spy;
    // Each call builds a window with one box, paints it through grab() so the spy sees it, and
    // returns the palette key used. The box is destroyed when the call returns.
    auto paint = [&spy](const QColor& colour) {
        QWidget window;
        TAccountComboBox box(&window, 20, colour, Qt::red);
        box.setStyle(&spy);
        box.resize(170, 26);
        box.grab();
        EXPECT_EQ(spy.Bases.back(), colour);
        return spy.Keys.back();
    };
    const qint64 first = paint(QColor(255, 255, 192));
    // An equal key for a second box of the same colour shows that the palette is shared, and a
    // different colour must bring a different palette.
    EXPECT_EQ(paint(QColor(255, 255, 192)), first) << "a second window's box painted with a palette of its own";
    EXPECT_NE(paint(Qt::blue), first);
}

}  // namespace
}  // namespace zandrel
