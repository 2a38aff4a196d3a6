// The profile editor: what it shows when opened, the photo it accepts, and the texts and the photo it stores
// on a real club server (the photo byte for byte, and only with the member's own password).

#include "online/gui/profile_editor.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

#include <filesystem>

#include "gui_test_support.h"
#include "online/account_rules.h"
#include "online/gui/account_controls.h"
#include "tests/online/fake_club.h"
#include "tests/online/gui/account_test_club.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

using testing::ClubClient;
using testing::Env;
using testing::RecordingAccountUi;
using testing::TestClub;

// Compares each colour channel within a tolerance, because JPEG shifts colours slightly; alpha is
// not compared.
bool Near(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Picture files for the photo dialog.
struct PhotoFiles {
    // The process id in the folder name keeps test processes running at once from sharing files.
    // good.jpg is exactly 200 x 250, tall.jpg is one pixel too high, png.jpg holds PNG data under
    // a .jpg name, and text.jpg is no picture at all.
    PhotoFiles()
    {
        Dir = std::filesystem::temp_directory_path() / ("zandrel-photos-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Dir);
        Save("good.jpg", 200, 250, "JPEG");
        Save("tall.jpg", 200, 251, "JPEG");
        Save("png.jpg", 200, 250, "PNG");
        // Noise at the highest quality: a 200 x 250 JPEG larger than the club takes.
        QImage noise(200, 250, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * x + y * 31) % 256, (x * y) % 256));
        noise.save(Path("huge.jpg"), "JPEG", 100);
        QFile text(Path("text.jpg"));
        text.open(QIODevice::WriteOnly);
        text.write("not a picture");
    }
    ~PhotoFiles() { std::filesystem::remove_all(Dir); }
    QString Path(const char* name) const { return QString::fromStdString((Dir / name).string()); }
    void Save(const char* name, int width, int height, const char* format) const
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(30, 160, 90));
        picture.save(Path(name), format);
    }
    std::filesystem::path Dir;
};

class ProfileEditor : public ::testing::Test {
protected:
    ProfileEditor()
        : FClient(FSender, [] {
              return TEndpoints{EncipherText("http://club.test/account", AccountKey), "", "", "T"};
          })
    {
        // Language is a program-wide value the editor's texts depend on; the expected titles and
        // button texts are those shown for 0.
        Language = 0;
        FState.AccountState = kSignedIn;
        FState.User.Nick = "Ann";
        FState.User.Pw = "pw12";
        FState.User.Info.Name1 = "Ann";
        FState.User.Info.YouTube = "yt/ann";
    }
    // The context holds the fixture's own client, state, data and UI, so whatever the editor
    // changes in FState or records in FUi can be checked afterwards.
    TAccountContext Context() { return {FClient, FState, FData, FUi, "/nonexistent/"}; }
    std::unique_ptr<TProfileEditor> Open()
    {
        auto e = std::make_unique<TProfileEditor>(Context());
        e->show();
        // Lets the events that follow show() run before tests inspect geometry and pixels.
        QApplication::processEvents();
        return e;
    }

    // FSender is declared before FClient, so it is already constructed when FClient's initializer
    // receives it.
    testing::FakeSender FSender;  // down unless a test answers
    TOnlineClient FClient;
    TOnlineState FState;
    TAccountData FData;
    RecordingAccountUi FUi;
    PhotoFiles FFiles;
};

TEST_F(ProfileEditor, OpensWithTheMembersTextsAndNothingToSave)
{
    auto e = Open();
    EXPECT_EQ(e->windowTitle(), "My account");
    EXPECT_EQ(e->Edits[0]->text(), "Ann");
    EXPECT_EQ(e->Edits[13]->text(), "yt/ann");
    // Edit 5 is the web site and edit 6 is Skype, as the club test confirms by writing Skype
    // through Edits[6].
    EXPECT_EQ(e->Edits[5]->toolTip(), "Your web site");  // WebSite before Skype
    EXPECT_EQ(e->Edits[10]->maxLength(), 60);
    EXPECT_EQ(e->Edits[13]->geometry(), QRect(290, 215, 200, 32));
    EXPECT_EQ(e->Icons[7]->geometry(), QRect(255, 5, 32, 32));
    EXPECT_FALSE(e->ButtonOkI->isEnabled());
    EXPECT_FALSE(e->ButtonOKF->isEnabled());
    EXPECT_EQ(e->ButtonCancel->text(), QString::fromUtf8("Закрыть"));
    e->ButtonCancel->click();
    // Closing an unchanged profile sends no request and hides the editor.
    EXPECT_TRUE(FSender.Sent.empty());
    EXPECT_FALSE(e->isVisible());
}

TEST_F(ProfileEditor, WithoutAPhotoTheStandInFollowsTheSex)
{
    for (const auto& [sex, standIn] : {std::pair{'M', "GAcNoM"}, std::pair{'W', "GAcNoF"}}) {
        FState.User.Sex = sex;
        auto e = Open();
        const QImage expected = ResourceImage(standIn);
        // The canvas pixels at (120,145) and (40,200) must match the resource pixels at (100,125)
        // and (20,180), which means the picture is drawn 20 pixels right and down.
        EXPECT_EQ(QColor(e->PhotoPicture->Canvas().pixel(120, 145)), QColor(expected.pixel(100, 125))) << sex;
        EXPECT_EQ(QColor(e->PhotoPicture->Canvas().pixel(40, 200)), QColor(expected.pixel(20, 180))) << sex;
    }
}

TEST_F(ProfileEditor, OnlyAJpegOfExactly200By250IsTaken)
{
    // Guards the premise that the noise file really exceeds the club's byte limit, so its
    // rejection tests the size rule.
    ASSERT_GT(QFileInfo(FFiles.Path("huge.jpg")).size(), qint64(kMaxPhotoBytes));
    auto e = Open();
    // Wrong height, wrong format, no picture, a missing file and a file that is too large each
    // give the same single message and leave the photo button disabled.
    for (const char* bad : {"tall.jpg", "png.jpg", "text.jpg", "missing.jpg", "huge.jpg"}) {
        FUi.Messages.clear();
        e->ChoosePhotoFile = [&](QWidget*) { return FFiles.Path(bad); };
        e->OnPhotoClicked();
        EXPECT_EQ(FUi.Messages, std::vector<std::string>{"The photo must be in jpg format 200x250 pixels in size!"})
            << bad;
        EXPECT_FALSE(e->ButtonOKF->isEnabled()) << bad;
    }
    // An empty path means the file dialog was cancelled: no further message and no change.
    e->ChoosePhotoFile = [&](QWidget*) { return QString(); };  // the dialog cancelled
    e->OnPhotoClicked();
    EXPECT_EQ(FUi.Messages.size(), 1u);
    e->ChoosePhotoFile = [&](QWidget*) { return FFiles.Path("good.jpg"); };
    e->OnPhotoClicked();
    EXPECT_TRUE(e->ButtonOKF->isEnabled());
    EXPECT_EQ(e->ChosenFile(), FFiles.Path("good.jpg"));
    // Near is used because JPEG only approximates the fill colour.
    EXPECT_TRUE(Near(e->PhotoPicture->Canvas().pixel(120, 145), qRgb(30, 160, 90)));
    // Choosing a photo enables only the photo button, not Update info.
    EXPECT_FALSE(e->ButtonOkI->isEnabled());
}

TEST_F(ProfileEditor, AFailedUploadSaysSoAndKeepsThePhotoOffered)
{
    auto e = Open();
    e->ChoosePhotoFile = [&](QWidget*) { return FFiles.Path("good.jpg"); };
    e->OnPhotoClicked();
    // nothing listens there
    e->PictureStore = [] { return TPictureStore{EncipherText("http://127.0.0.1:1/pictures/", AccountKey), "T"}; };
    // A failed upload shows a message and leaves the chosen photo offered for another try.
    e->ButtonOKFClick();
    EXPECT_EQ(FUi.Messages, std::vector<std::string>{"Failed to upload photo to server!"});
    EXPECT_TRUE(e->ButtonOKF->isEnabled());
    // a photo that can no longer be read
    std::filesystem::remove(FFiles.Dir / "good.jpg");
    e->ButtonOKFClick();
    EXPECT_EQ(FUi.Messages.size(), 2u);
    EXPECT_EQ(FUi.Messages.back(), "Failed to upload photo to server!");
}

// Return in an edit used to press "Update info", the first button and so the dialog's default.
TEST_F(ProfileEditor, ReturnInAnEditPressesNoButton)
{
    auto e = Open();
    e->activateWindow();
    e->Edits[2]->setFocus();
    e->Edits[2]->setText("About me");
    // Editing a text enables Update info, so a default button would now respond to Return.
    ASSERT_TRUE(e->ButtonOkI->isEnabled());
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(e->Edits[2], &ret);
    EXPECT_TRUE(FSender.Sent.empty());
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->ButtonOkI->isEnabled());
}

TEST_F(ProfileEditor, AFailedSaveIsSilentAndLeavesUpdateOffered)
{
    auto e = Open();
    e->Edits[2]->setText("About me");
    EXPECT_TRUE(e->ButtonOkI->isEnabled());
    // FSender answers nothing, so the save fails without a message, leaves the button enabled and
    // keeps the old text in FState.
    e->ButtonOkIClick();
    EXPECT_TRUE(FUi.Messages.empty());
    EXPECT_TRUE(e->ButtonOkI->isEnabled());
    EXPECT_EQ(FState.User.Info.About, "");
}

// --- on a real club

TEST(ProfileEditorOnClub, UpdateInfoStoresTheTextsWithoutSeparators)
{
    TestClub club;
    // When the club cannot start, the test is skipped with the club's reason rather than failed.
    if (!club.Ok())
        GTEST_SKIP() << club.Problem();
    ClubClient client(club);
    TNaxUser user;
    user.Nick = "Frida";
    user.Pw = "frida1";
    user.City = "Bergen";
    user.Country1 = "Norway";
    user.Country2 = "1-035";
    user.Sex = 'W';
    user.EMail = "f@b.no";
    user.DateR = "01.01.2024";
    ASSERT_EQ(client.Client.SrvCreateAccount(user), 0);
    TOnlineState state;
    state.AccountState = kSignedIn;
    state.User = user;
    TAccountData data;
    RecordingAccountUi ui;
    TProfileEditor e(TAccountContext{client.Client, state, data, ui, "/nonexistent/"});
    e.show();
    QApplication::processEvents();
    // "$" and "~" are stored as spaces, as the expected "a b c" shows both in the state and in the
    // info read back from the club.
    e.Edits[0]->setText("a$b~c");
    e.Edits[6]->setText("frida.skype");
    e.ButtonOkIClick();
    // After a successful save, Update info is disabled again until the next edit.
    EXPECT_FALSE(e.ButtonOkI->isEnabled());
    EXPECT_EQ(state.User.Info.Name1, "a b c");
    EXPECT_EQ(state.User.Info.Skype, "frida.skype");
    const TInfo14 stored = client.Client.SrvReadInfo("Frida");
    EXPECT_EQ(stored.Name1, "a b c");
    EXPECT_EQ(stored.Skype, "frida.skype");
    EXPECT_TRUE(ui.Messages.empty());
}

TEST(ProfileEditorOnClub, RefreshPhotoPutsTheFilesOwnBytesWithTheMembersPasswordOnly)
{
    TestClub club;
    if (!club.Ok())
        GTEST_SKIP() << club.Problem();
    ClubClient client(club);
    TNaxUser user;
    user.Nick = "Gerda";
    user.Pw = "gerda1";
    user.City = "Bergen";
    user.Country1 = "Norway";
    user.Country2 = "1-035";
    user.Sex = 'W';
    user.EMail = "g@b.no";
    user.DateR = "01.01.2024";
    ASSERT_EQ(client.Client.SrvCreateAccount(user), 0);
    TOnlineState state;
    state.AccountState = kSignedIn;
    state.User = user;
    TAccountData data;
    RecordingAccountUi ui;
    // Points the UI at the club's pictures address; after a good upload the test expects the
    // member's own photo loaded at 200 x 250.
    ui.AvatarBase = club.AvatarBaseEnciphered();
    PhotoFiles files;

    TProfileEditor e(TAccountContext{client.Client, state, data, ui, "/nonexistent/"});
    e.show();
    QApplication::processEvents();
    e.ChoosePhotoFile = [&](QWidget*) { return files.Path("good.jpg"); };
    // Uploads go to the club's enciphered picture base together with the built-in client tag.
    e.PictureStore = [&] { return TPictureStore{club.AvatarBaseEnciphered(), BuiltInClientTag()}; };
    e.OnPhotoClicked();
    ASSERT_TRUE(e.ButtonOKF->isEnabled());
    const std::filesystem::path stored = club.PicturesDir() / "Gerda.jpg";

    // A password that is not the member's: the club refuses, nothing is stored, the photo stays offered.
    state.User.Pw = "gerda2";
    e.ButtonOKFClick();
    EXPECT_EQ(ui.Messages, std::vector<std::string>{"Failed to upload photo to server!"});
    EXPECT_FALSE(std::filesystem::exists(stored));
    EXPECT_TRUE(e.ButtonOKF->isEnabled());

    ui.Messages.clear();
    state.User.Pw = "gerda1";
    e.ButtonOKFClick();
    // On failure, the first message is printed to show why.
    EXPECT_TRUE(ui.Messages.empty()) << (ui.Messages.empty() ? "" : ui.Messages[0]);
    QFile sent(files.Path("good.jpg"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    QFile received(QString::fromStdString(stored.string()));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    // Identical bytes show the file reached the club unchanged and was not re-encoded.
    EXPECT_EQ(received.readAll(), sent.readAll());
    EXPECT_TRUE(data.OwnPhotoLoaded);
    EXPECT_EQ(OwnPhoto.size(), QSize(200, 250));
    EXPECT_FALSE(e.ButtonOKF->isEnabled());
    // After the upload, the photo button is disabled again and the canvas keeps showing the
    // uploaded photo.
    EXPECT_TRUE(Near(e.PhotoPicture->Canvas().pixel(120, 145), qRgb(30, 160, 90)));
}

}  // namespace
}  // namespace zandrel
