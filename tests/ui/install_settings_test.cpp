/*
 * Checks TInstallSettings from three sources: the built-in values, settings text, and a settings
 * file in the program folder. Endpoint fields are stored enciphered, so each check deciphers a
 * field with the key that field uses. A field left alone must be byte-equal to the built-in value.
 * ApplyInstallSettings returns its base with only the accepted lines applied and adds one message
 * to the problems list for each rejected line.
 */
#include "ui/install_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "ui/codec.h"

namespace zandrel {
namespace {

TEST(InstallSettings, BuiltInsPointAtTheLocalClubAndStayEnciphered)
{
    const TInstallSettings s = BuiltInInstallSettings();
    EXPECT_EQ(DecipherText(s.ServiceDirectory, ServiceKey), "http://127.0.0.1:8717/directory");
    EXPECT_EQ(DecipherText(s.AccountEndpoint, AccountKey), "http://127.0.0.1:8717/account");
    EXPECT_EQ(DecipherText(s.RecordsEndpoint, ServiceKey), "http://127.0.0.1:8717/records");
    EXPECT_EQ(DecipherText(s.StatsEndpoint, ServiceKey), "http://127.0.0.1:8717/stats");
    EXPECT_EQ(DecipherText(s.AvatarBase, AccountKey), "http://127.0.0.1:8717/pictures/");
    // The stored records field does not contain the plain scheme text, so the address is not kept
    // readable.
    EXPECT_EQ(s.RecordsEndpoint.find("http"), std::string::npos);
    EXPECT_EQ(s.ClientTag, BuiltInClientTag());
    EXPECT_EQ(s.ClientTag, "Zandrel/3.1");
}

TEST(InstallSettings, FileLinesOverrideOnlyWhatTheyName)
{
    // The text mixes a byte order mark, comments starting with # or ;, CRLF and LF line endings,
    // and spaces around keys and values; all of these must be accepted.
    const std::string text =
        "\xEF\xBB\xBF# our club\r\n"
        "directory_url = https://club.example.org/dir\r\n"
        "  account_url=http://acc.example.org/a  \r\n"
        "; stats stay built in\n"
        "client_tag = \xD0\xBA\xD0\xBB\xD1\x83\xD0\xB1/1\n";  // UTF-8 "клуб"
    std::vector<std::string> problems;
    const TInstallSettings s = ApplyInstallSettings(BuiltInInstallSettings(), text, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(DecipherText(s.ServiceDirectory, ServiceKey), "https://club.example.org/dir");
    EXPECT_EQ(DecipherText(s.AccountEndpoint, AccountKey), "http://acc.example.org/a");
    EXPECT_EQ(s.StatsEndpoint, BuiltInInstallSettings().StatsEndpoint);
    // The UTF-8 value is stored converted to Windows-1251.
    EXPECT_EQ(s.ClientTag, "\xEA\xEB\xF3\xE1/1");  // Windows-1251, like every core text
}

TEST(InstallSettings, UnusableLinesAreSkippedAndReported)
{
    // Each line on its own must give exactly one problem and leave every field at its built-in
    // value.
    const char* lines[] = {
        "records_url = file:///etc/passwd",  // not an HTTP address
        "records_url = http://",             // nothing after the scheme
        "photo_password = zandrel-photos",   // the shared FTP account is gone
        "photo_host = ftp.example.org",
        "directory = http://typo.example/",  // unknown key
        "just some words",
    };
    const TInstallSettings builtIn = BuiltInInstallSettings();
    for (const char* line : lines) {
        std::vector<std::string> problems;
        const TInstallSettings s = ApplyInstallSettings(builtIn, line, &problems);
        ASSERT_EQ(problems.size(), 1u) << line;
        // Messages name the offending line, counting from 1.
        EXPECT_NE(problems[0].find("line 1"), std::string::npos) << problems[0];
        EXPECT_EQ(s.RecordsEndpoint, builtIn.RecordsEndpoint) << line;
        EXPECT_EQ(s.ServiceDirectory, builtIn.ServiceDirectory) << line;
        EXPECT_EQ(s.ClientTag, builtIn.ClientTag) << line;
    }
}

TEST(InstallSettings, LoadsTheFileBesideTheProgramWhenThereIsOne)
{
    // The process id in the folder name keeps runs in parallel from sharing a folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zandrel-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string programDir = dir.string() + "/";
    std::vector<std::string> problems;
    // With no settings file yet, loading gives the built-ins and reports nothing.
    EXPECT_EQ(LoadInstallSettings(programDir, &problems).StatsEndpoint, BuiltInInstallSettings().StatsEndpoint);
    EXPECT_TRUE(problems.empty());

    // One good line and one unknown key: the good line still applies, and the unknown key adds one
    // problem.
    std::ofstream(dir / std::string(kInstallSettingsFileName)) << "stats_url=http://stats.example/s\nbogus=1\n";
    const TInstallSettings s = LoadInstallSettings(programDir, &problems);
    EXPECT_EQ(DecipherText(s.StatsEndpoint, ServiceKey), "http://stats.example/s");
    EXPECT_EQ(problems.size(), 1u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zandrel
