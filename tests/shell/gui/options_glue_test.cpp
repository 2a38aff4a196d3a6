#include "shell/gui/options_glue.h"

#include <gtest/gtest.h>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "club/gui/player_dialog.h"
#include "gui_test_support.h"
#include "shell/options.h"
#include "tests/online/gui/club_server.h"
#include "ui/codec.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/install_settings.h"
#include "ui/program_state.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OptionsGlueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDir = fs::temp_directory_path() / ("zandrel_options_glue_" + std::to_string(::getpid()));
        fs::remove_all(FDir);
        fs::create_directories(FDir);
        FSavedDir = ProgramDir;
        ProgramDir = FDir.string() + "/";
        FSavedError = ShowOptionsError;
        ShowOptionsError = [this](QWidget*, const QString& text) { Errors << text; };
        Language = 0;
    }
    void TearDown() override
    {
        ShowOptionsError = FSavedError;
        ProgramDir = FSavedDir;
        fs::remove_all(FDir);
        Language = 0;
    }
    fs::path FDir;
    std::string FSavedDir;
    std::function<void(QWidget*, const QString&)> FSavedError;
    QStringList Errors;
};

TEST_F(OptionsGlueTest, SavesTheProgramValuesAndLoadsThemBack)
{
    Language = 1;
    SoundOn = false;
    MusicOn = true;
    PlayerName = "Vlad";
    ASSERT_TRUE(SaveOptions(nullptr));
    EXPECT_TRUE(Errors.isEmpty());
    const std::string saved = ReadAll(FDir / kOptionsFileName);
    EXPECT_EQ(saved.substr(43, 8),
              "1\xEB\xE8#" + std::string(UniqueStartSent ? "R" : "#") + std::string(LikeSent ? "L" : "#") + "\r\n");

    Language = 0;
    SoundOn = true;
    PlayerName = "someone else";
    LoadOptions(nullptr);  // stops at the empty records line: no look-ups
    EXPECT_EQ(Language, 1);
    EXPECT_FALSE(SoundOn);
    EXPECT_EQ(PlayerName, "Vlad");
    EXPECT_EQ(PassportCity, "Moscow");
    SoundOn = true;
}

// A Cyrillic name went into the options file as UTF-8 among Windows-1251 lines and came back as UTF-8, so
// the Russian "Incognito" of an empty name line showed as replacement characters and was then refused.
TEST_F(OptionsGlueTest, ACyrillicNameSurvivesTheDialogAndTheFile)
{
    TOptionValues russianNoName;
    russianNoName.Language = 1;
    russianNoName.PlayerName.clear();
    {
        std::ofstream out(FDir / kOptionsFileName, std::ios::binary);
        out << BuildOptionsText(russianNoName);
    }
    LoadOptions(nullptr);
    ASSERT_EQ(Language, 1);

    const auto newPlayerName = [this]() {
        TPlayerDialog dialog;
        dialog.SetClub(1, FDir);
        dialog.PrepareForNewPlayer();
        dialog.show();
        return dialog.NameEdit->text();
    };
    EXPECT_EQ(newPlayerName(), QString::fromUtf8("Инкогнито"));
    {
        TPlayerDialog dialog;
        dialog.SetClub(1, FDir);
        dialog.PrepareForNewPlayer();
        dialog.show();
        dialog.NameEdit->setText(QString::fromUtf8("Лиса Алиса"));
        dialog.PasswordEdit->setText(QStringLiteral("ab"));
        dialog.PasswordAgainEdit->setText(QStringLiteral("ab"));
        dialog.OkButton->click();
        ASSERT_TRUE(dialog.Accepted());
    }
    ASSERT_TRUE(SaveOptions(nullptr));
    const std::string saved = ReadAll(FDir / kOptionsFileName);
    EXPECT_NE(saved.find("\r\n" + Utf8ToCp1251("Лиса Алиса") + "\r\n"), std::string::npos);
    PlayerName = "someone else";
    LoadOptions(nullptr);
    EXPECT_EQ(newPlayerName(), QString::fromUtf8("Лиса Алиса"));
    Language = 0;
}

TEST_F(OptionsGlueTest, AFileThatCannotBeReplacedIsReportedAndLeftAsItWas)
{
    // Something that is not a file stands where the options go; no user, the superuser included, can
    // replace it by a file.
    fs::create_directories(FDir / kOptionsFileName / "inside");
    EXPECT_FALSE(SaveOptions(nullptr));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("Cann`t save options!"));
    EXPECT_TRUE(fs::is_directory(FDir / kOptionsFileName / "inside"));
    // Nothing half-written is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(FDir))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(OptionsGlueTest, AMissingFolderIsReportedInTheCurrentLanguage)
{
    ProgramDir = (FDir / "missing").string() + "/";
    Language = 1;
    EXPECT_FALSE(SaveOptions(nullptr));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("Не могу сохранить опции!"));
}

// The options file that comes with the game is read to its end on the very first start: the built-in
// defaults, a passport, the built-in addresses, and the two usage reports still to be sent. So the service
// directory is consulted at once, and the world records are available when it answers.
TEST_F(OptionsGlueTest, TheShippedFileLetsTheFirstStartGoOnline)
{
    const fs::path shipped = fs::path(std::getenv("ZANDREL_SOURCE_DIR")) / "resources" / "shipped" / kOptionsFileName;
    const std::string bytes = ReadAll(shipped);
    const TInstallSettings builtIn = BuiltInInstallSettings();
    TOptionValues values;
    ASSERT_EQ(ReadOptionValues(&bytes, {"", ""}, values), TOptionsStop::Complete);
    EXPECT_EQ(values.Language, 0);
    EXPECT_TRUE(values.SoundOn);
    EXPECT_TRUE(values.MusicOn);
    EXPECT_FALSE(values.UniqueStartSent);
    EXPECT_FALSE(values.LikeSent);
    EXPECT_EQ(values.PlayerName, "Incognito");
    EXPECT_EQ(values.PassportNick, "Incognito");
    EXPECT_EQ(values.PassportCountry, "1-001");
    EXPECT_EQ(values.PassportCity, "Moscow");
    EXPECT_EQ(values.PassportSex, "M");
    EXPECT_EQ(values.RecordsEndpoint, builtIn.RecordsEndpoint);
    EXPECT_EQ(values.StatsEndpoint, builtIn.StatsEndpoint);

    // Started with that file beside it, against a club whose directory answers.
    testing::ClubServer club;
    ASSERT_TRUE(club.Ok()) << club.Problem();
    const std::string base = club.BaseUrl();
    const TInstallSettings savedSettings = InstallSettings;
    const std::string savedAccount = AccountEndpoint;
    InstallSettings = builtIn;
    InstallSettings.ServiceDirectory = EncipherText(base + "/directory", ServiceKey);
    fs::copy_file(shipped, FDir / kOptionsFileName);
    RecordsAvailable = false;
    LoadOptions(nullptr);
    EXPECT_TRUE(RecordsAvailable);
    EXPECT_EQ(RecordsEndpoint.Address, base + "/records");
    EXPECT_EQ(StatsEndpoint.Address, base + "/stats");
    EXPECT_EQ(PassportNick, "Incognito");
    EXPECT_FALSE(UniqueStartSent);
    EXPECT_TRUE(MusicOn);

    InstallSettings = savedSettings;
    AccountEndpoint = savedAccount;
    RecordsAvailable = false;
    RecordsEndpoint = {};
    StatsEndpoint = {};
    UniqueStartSent = LikeSent = true;
}

}  // namespace
}  // namespace zandrel
