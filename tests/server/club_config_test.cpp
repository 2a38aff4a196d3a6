// The club server's settings: defaults that meet the game's built-in addresses, a settings file, and
// options over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/club_config.h"
#include "server/club_storage.h"
#include "server/sql_database.h"
#include "ui/codec.h"
#include "ui/install_settings.h"

namespace zandrel {
namespace {

TEST(ClubConfig, DefaultsMeetTheGamesBuiltInAddresses)
{
    const TClubCommandLine parsed = ParseClubCommandLine({});
    EXPECT_TRUE(parsed.Problems.empty());
    const TClubConfig& c = parsed.Config;
    const TInstallSettings game = BuiltInInstallSettings();
    const std::string base = ClubBaseUrl(c, c.ListenPort);
    EXPECT_EQ(base + c.DirectoryPath, DecipherText(game.ServiceDirectory, ServiceKey));
    EXPECT_EQ(base + c.AccountPath, DecipherText(game.AccountEndpoint, AccountKey));
    EXPECT_EQ(base + c.RecordsPath, DecipherText(game.RecordsEndpoint, ServiceKey));
    EXPECT_EQ(base + c.StatsPath, DecipherText(game.StatsEndpoint, ServiceKey));
    EXPECT_EQ(base + c.PicturesPath, DecipherText(game.AvatarBase, AccountKey));
    EXPECT_EQ(c.ClientTag, game.ClientTag);
    EXPECT_TRUE(CheckClubConfig(c).empty());
}

TEST(ClubConfig, TheExampleSettingsFileIsValidAndHoldsTheDefaults)
{
    const char* source = std::getenv("ZANDREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto file = std::filesystem::path(source) / "server" / "zandrel-club.ini.example";
    const TClubCommandLine parsed = ParseClubCommandLine({"--config", file.string()});
    EXPECT_TRUE(parsed.Problems.empty()) << parsed.Problems.front();
    const TClubConfig defaults;
    EXPECT_EQ(parsed.Config.ListenHost, defaults.ListenHost);
    EXPECT_EQ(parsed.Config.ListenPort, defaults.ListenPort);
    EXPECT_EQ(parsed.Config.AccountPath, defaults.AccountPath);
    EXPECT_EQ(parsed.Config.PicturesPath, defaults.PicturesPath);
    EXPECT_EQ(parsed.Config.Workers, defaults.Workers);
    EXPECT_EQ(parsed.Config.MaxBodyBytes, defaults.MaxBodyBytes);
}

TEST(ClubConfig, OptionsOverrideTheSettingsFile)
{
    const auto file = std::filesystem::temp_directory_path() / "zandrel-club-config-test.ini";
    std::ofstream(file) << "# a club\n"
                           "listen = 0.0.0.0:9000\n"
                           "client_tag = FromFile\n"
                           "database = postgresql://club:s3cret@db.example.org/club\n"
                           "records_paused = yes\n"
                           "news_line1 = Hello = world\n"
                           "password_opslimit = 1\n";
    const TClubCommandLine parsed =
        ParseClubCommandLine({"--client-tag", "FromOption", "--config", file.string(), "--listen=[::1]:8800"});
    std::filesystem::remove(file);
    EXPECT_TRUE(parsed.Problems.empty()) << parsed.Problems.front();
    EXPECT_EQ(parsed.Config.ListenHost, "::1");
    EXPECT_EQ(parsed.Config.ListenPort, 8800);
    EXPECT_EQ(parsed.Config.ClientTag, "FromOption");
    EXPECT_EQ(parsed.Config.DatabaseUrl, "postgresql://club:s3cret@db.example.org/club");
    EXPECT_TRUE(parsed.Config.RecordsPaused);
    EXPECT_EQ(parsed.Config.NewsLine1, "Hello = world");
    EXPECT_EQ(parsed.Config.PasswordCost.OpsLimit, 1u);
    EXPECT_EQ(ClubBaseUrl(parsed.Config, 8800), "http://[::1]:8800");
}

TEST(ClubConfig, UnusableArgumentsAreReportedWithoutRepeatingTheirValues)
{
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--listen", "8717"}, "listen"},
        {{"--listen", "host:70000"}, "listen"},
        {{"--workers", "-1"}, "workers"},
        {{"--no-such-setting", "1"}, "no_such_setting"},
        {{"--account-path", "account"}, "account_path"},
        {{"--data"}, "data"},
        {{"stray"}, "stray"},
        {{"--config", "/nonexistent/zandrel-club.ini"}, "zandrel-club.ini"},
        {{"--password-memlimit", "s3cret-value"}, "password_memlimit"},
    };
    for (const auto& c : cases) {
        const TClubCommandLine parsed = ParseClubCommandLine(c.args);
        ASSERT_EQ(parsed.Problems.size(), 1u) << c.args.front();
        EXPECT_NE(parsed.Problems.front().find(c.mentions), std::string::npos) << parsed.Problems.front();
        EXPECT_EQ(parsed.Problems.front().find("s3cret"), std::string::npos);
    }
    TClubConfig clash;
    clash.StatsPath = clash.RecordsPath;
    EXPECT_FALSE(CheckClubConfig(clash).empty());
}

TEST(ClubConfig, HelpListsEverySettingWithItsDefault)
{
    const std::string usage = ClubUsage();
    for (std::string key : ClubSettingKeys()) {
        for (char& c : key)
            if (c == '_')
                c = '-';
        const auto at = usage.find("--" + key + " ");
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_NE(usage.find("default: ", at), std::string::npos) << key;
    }
    EXPECT_NE(usage.find("default: 16384"), std::string::npos);
    EXPECT_NE(usage.find("default: 127.0.0.1:8717"), std::string::npos);
}

TEST(ClubConfig, APasswordCostBelowLibsodiumsMinimumIsRefusedSayingSo)
{
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--password-opslimit", "0"}, {"--password-memlimit", "4096"}}) {
        const TClubCommandLine parsed = ParseClubCommandLine(args);
        ASSERT_TRUE(parsed.Problems.empty());
        const auto problems = CheckClubConfig(parsed.Config);
        ASSERT_EQ(problems.size(), 1u) << args.front();
        EXPECT_NE(problems.front().find("below libsodium's minimum"), std::string::npos) << problems.front();
    }
    EXPECT_TRUE(
        CheckClubConfig(ParseClubCommandLine({"--password-opslimit", "1", "--password-memlimit", "8192"}).Config)
            .empty());
}

TEST(ClubConfig, DatabasePasswordsNeverReachAMessage)
{
    for (const char* url :
         {"postgresql://club:s3cret@db.example.org:5432/club", "postgres://club:s3cret@/club?host=/tmp/nowhere",
          "postgresql:///club?password=s3cret&user=x", "postgresql://club:s3/cret@db/club",
          "postgresql://club:s3@cret@db/club", "postgresql://club:s3?cret@db/club", "postgresql://s3cret@db/club",
          "postgresql://club:s3cret@[::1/club", "postgresql:///club?user=x&PASSWORD = s3cret"})
        EXPECT_EQ(RedactedDatabaseUrl(url).find("s3"), std::string::npos) << RedactedDatabaseUrl(url);
    for (const char* url : {"postgresql://club:s3cret@[::1/club", "postgresql://club:s3/cr@et@[::1]:1/club",
                            "postgresql://club:s3cret@127.0.0.1:1/club?connect_timeout=2&sslmode=bogus"}) {
        try {
            OpenClubStorage(url, "", 1);
            ADD_FAILURE() << "a database that is not there must not open";
        } catch (const TStorageError& e) {
            EXPECT_EQ(std::string(e.what()).find("s3"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("cr"), std::string::npos) << e.what();
        }
    }
    try {
        OpenClubStorage("postgresql://club:s3cret@127.0.0.1:1/club?connect_timeout=2", "", 1);
        ADD_FAILURE() << "a database that is not there must not open";
    } catch (const TStorageError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
    try {
        OpenClubStorage("mysql://club:s3cret@db/club", "", 1);
        ADD_FAILURE() << "only PostgreSQL URLs are taken";
    } catch (const TStorageError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zandrel
