/*
 * Tests the user file: where it lives relative to the program directory, how its three lines are
 * read or rejected, and how writing and deleting behave on disk. The three lines are an exact
 * heading, the nick and the enciphered password. The fixture gives each test a fresh folder named
 * after the process id and the test, clears it before and after, and points FPath at NaxUser.nax
 * inside it. Write puts raw bytes at FPath, so the reader sees exactly the text a case supplies.
 * The tests then compare Ok, Nick, PwC, the file mode and the folder's entries.
 */
#include "online/user_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace zandrel {
namespace {

namespace fs = std::filesystem;

class UserFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep concurrent runs and separate tests out of each
        // other's folders. The remove_all below first clears anything left by a run that stopped
        // before TearDown.
        FDir = fs::temp_directory_path() / ("zandrel-userfile-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(FDir);
        fs::create_directories(FDir);
        FPath = (FDir / "NaxUser.nax").string();
    }
    void TearDown() override { fs::remove_all(FDir); }

    // The temporary stream is opened, written and closed within one statement, so the bytes are on
    // disk before the next read, and each call truncates the file.
    void Write(const std::string& bytes) { std::ofstream(FPath, std::ios::binary) << bytes; }

    fs::path FDir;
    std::string FPath;
};

TEST(UserFilePath, IsInTheParentOfTheProgramDirectory)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/games/puzzle/", "/games/NaxUser.nax"},
        {"/games/puzzle", "/games/NaxUser.nax"},
        {"/opt/zandrel/bin/", "/opt/zandrel/NaxUser.nax"},
        {"/zandrel/", "/NaxUser.nax"},
        {"/", "/NaxUser.nax"},  // a program in the root keeps the file in the root
    };
    for (const auto& [dir, path] : cases)
        EXPECT_EQ(UserFilePath(dir), path) << dir;
}

TEST_F(UserFile, ReadsNickAndEncipheredPasswordAfterTheExactHeading)
{
    struct Case {
        std::string bytes;
        bool ok;
        const char* nick;
        const char* pwC;
    };
    // The heading must match byte for byte, and a megabyte tail after the nick makes the file fail
    // as well. Every failing case here expects an empty nick and password.
    const Case cases[] = {
        {"Nax User File\r\nAnn\r\nQx9+/\r\n", true, "Ann", "Qx9+/"},
        {"Nax User File\nAnn\nQx9", true, "Ann", "Qx9"},      // LF endings, no last line end
        {"Nax User File\r\n", true, "", ""},                  // lines that are missing read empty
        {"Nax User File \r\nAnn\r\nQx9\r\n", false, "", ""},  // a trailing space is another heading
        {"nax user file\r\nAnn\r\nQx9\r\n", false, "", ""},
        {"", false, "", ""},
        {"Nax User File\r\nAnn\r\n" + std::string(1 << 20, 'x'), false, "", ""},  // not a user file
    };
    for (const Case& c : cases) {
        // Every case rewrites the same path, so one case's bytes never reach the next read.
        Write(c.bytes);
        const TUserFile f = ReadUserFile(FPath);
        EXPECT_EQ(f.Ok, c.ok) << c.bytes.substr(0, 40);
        EXPECT_EQ(f.Nick, c.nick) << c.bytes.substr(0, 40);
        EXPECT_EQ(f.PwC, c.pwC) << c.bytes.substr(0, 40);
    }
    // With the file removed, a read of a path where nothing exists must fail too.
    fs::remove(FPath);
    EXPECT_FALSE(ReadUserFile(FPath).Ok);
    fs::create_directory(FPath);  // a folder of that name is no file
    EXPECT_FALSE(ReadUserFile(FPath).Ok);
}

TEST_F(UserFile, WritingReplacesTheFileWholeAndKeepsItPrivate)
{
    Write("old content that is longer than the new one\r\n");
    ::chmod(FPath.c_str(), 0644);
    ASSERT_TRUE(WriteUserFile(FPath, "Ann", "Qx9+/"));
    std::ifstream in(FPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Nax User File\r\nAnn\r\nQx9+/\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(FPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // nothing but the file itself is left in the folder
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);

    const TUserFile back = ReadUserFile(FPath);
    EXPECT_TRUE(back.Ok);
    EXPECT_EQ(back.Nick, "Ann");
    EXPECT_EQ(back.PwC, "Qx9+/");
}

TEST_F(UserFile, AFailedWriteLeavesTheOldFileAndNoLitter)
{
    // A target whose parent folder does not exist must fail.
    EXPECT_FALSE(WriteUserFile((FDir / "missing" / "NaxUser.nax").string(), "Ann", "x"));
    Write("Nax User File\r\nOld\r\nx\r\n");
    fs::create_directory(FDir / "sub");
    // the target is a folder: the rename cannot replace it
    EXPECT_FALSE(WriteUserFile((FDir / "sub").string(), "Ann", "x"));
    EXPECT_EQ(ReadUserFile(FPath).Nick, "Old");
    // The two entries are the old NaxUser.nax and the sub folder, so a temporary file left behind
    // by the failed write would make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 2);
}

TEST_F(UserFile, DeletingSucceedsWhenTheFileIsGone)
{
    Write("Nax User File\r\nAnn\r\nx\r\n");
    EXPECT_TRUE(DeleteUserFile(FPath));
    EXPECT_FALSE(fs::exists(FPath));
    EXPECT_TRUE(DeleteUserFile(FPath));  // nothing there: gone all the same
}

}  // namespace
}  // namespace zandrel
