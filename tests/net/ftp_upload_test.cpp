/*
 * Runs FtpUpload against a live FTP server whose port and storage folder come from environment
 * variables, then reads the stored files straight from that folder to compare them byte for byte.
 * The fixture's tests skip when those variables are unset, while the last test needs only a silent
 * loopback listener. The cases cover replacing a file, a subfolder, a name stored under UTF-8,
 * refused names, a wrong password kept out of the error text, and a bounded wait on a server that
 * never greets.
 */
#include "net/ftp_upload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "loopback_server.h"

namespace zandrel {
namespace {

using namespace std::chrono_literals;

// A variable that is set but empty comes back empty, which SetUp treats the same as unset.
std::string Env(const char* name, const char* fallback = "")
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// The FTP server comes from scripts/services/ftp.sh, which `make test` starts.
class FtpUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Env("ZANDREL_TEST_FTP_PORT").empty() || Env("ZANDREL_TEST_FTP_DIR").empty())
            GTEST_SKIP() << "no FTP server: ZANDREL_TEST_FTP_PORT and ZANDREL_TEST_FTP_DIR are not set "
                            "(run through scripts/with-test-services.sh, as make test does)";
        FTarget.Host = "127.0.0.1";
        // std::stoi throws on a port that is not a number, so such a setting fails the test
        // instead of skipping it.
        FTarget.Port = std::stoi(Env("ZANDREL_TEST_FTP_PORT"));
        FTarget.User = Env("ZANDREL_TEST_FTP_USER", "zandrel");
        FTarget.Password = Env("ZANDREL_TEST_FTP_PASSWORD", "zandrel-photos");
        FTarget.Folder = "/";
        FDir = Env("ZANDREL_TEST_FTP_DIR");
    }

    // A file that is missing yields an empty string, so a failed store shows up as a mismatch
    // rather than an exception.
    std::string Stored(const std::string& name) const
    {
        std::ifstream in(FDir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TFtpTarget FTarget;
    std::filesystem::path FDir;
};

TEST_F(FtpUploadTest, PutsTheFileInTheFolderByteForByte)
{
    std::string photo = "\xFF\xD8\xFF\xE0";
    // Since 7 and 256 share no factor, i * 7 taken as a char runs through every byte value, zero
    // and the high bytes included, across the 70000 added bytes.
    for (int i = 0; i < 70000; ++i)
        photo += static_cast<char>(i * 7);
    // The process id in the name keeps test runs that share the server from writing the same file.
    const std::string name = "upload-" + std::to_string(::getpid()) + ".jpg";
    TNetResult r = FtpUpload(FTarget, name, photo);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(Stored(name), photo);

    // a second upload under the same name replaces the photo
    r = FtpUpload(FTarget, name, "new");
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(Stored(name), "new");
    std::filesystem::remove(FDir / name);
}

TEST_F(FtpUploadTest, AFolderBelowTheRootAndACyrillicNameWork)
{
    std::filesystem::create_directories(FDir / "photos");
    TFtpTarget target = FTarget;
    target.Folder = "/photos/";
    const std::string name = "\xC8\xE2\xE0\xED.jpg";  // "Иван.jpg" in Windows-1251
    const TNetResult r = FtpUpload(target, name, "jpeg");
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(Stored("photos/\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD.jpg"), "jpeg");  // stored under its UTF-8 name
    std::filesystem::remove_all(FDir / "photos");
}

TEST_F(FtpUploadTest, RefusalsAndFailuresAreReportedWithoutThePassword)
{
    // Each name either leaves the folder, names a folder itself, is empty, or carries a line break
    // that would start a second FTP command; every one must fail with a reason.
    const char* badNames[] = {"../escape.jpg", "a/b.jpg", "a\\b.jpg", "..", ".", "", "x\r\nDELE y.jpg"};
    for (const char* name : badNames) {
        const TNetResult r = FtpUpload(FTarget, name, "x");
        EXPECT_FALSE(r.Ok) << name;
        EXPECT_FALSE(r.Error.empty()) << name;
    }
    // The traversal name must have written nothing beside the storage folder.
    EXPECT_FALSE(std::filesystem::exists(FDir.parent_path() / "escape.jpg"));

    TFtpTarget wrong = FTarget;
    wrong.Password = "wrong-secret-password";
    // Short time-outs bound how long a server that stalls after the refused login can hold the
    // test.
    const TNetResult r = FtpUpload(wrong, "never.jpg", "x", TNetTimeouts{2000ms, 5000ms});
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error.find("wrong-secret-password"), std::string::npos) << r.Error;
    EXPECT_FALSE(std::filesystem::exists(FDir / "never.jpg"));
}

// Needs no FTP server: a listener that never greets.
TEST(FtpUpload, AServerThatNeverGreetsCostsOnlyTheTimeOut)
{
    test::SilentListener silent;
    // The fields follow the order SetUp assigns them: host, port, user, password, folder.
    TFtpTarget target{"127.0.0.1", silent.Port(), "u", "p", "/"};
    const auto start = std::chrono::steady_clock::now();
    const TNetResult r = FtpUpload(target, "a.jpg", "x", TNetTimeouts{500ms, 1000ms});
    EXPECT_FALSE(r.Ok);
    // Ten seconds is far above the two time-outs, so only a wait that ignores them fails this
    // check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace zandrel
