/*
 * Checks how the program chooses its folders: where shipped files are read, where writable data
 * goes and where the user file lives, for both portable and installed copies. Also checks
 * PrepareDataFolder, which fills a per-user data folder. The pure path functions are tested with
 * plain strings. Tests that touch the disk use ProgramFoldersTest, which gives each test its own
 * empty temporary root and removes it afterwards. Folder strings end in a slash.
 */
#include "ui/program_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zandrel {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CRLF endings intact, so the copied files can be compared byte for byte.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, so tests can write nested paths in one call.
void WriteAll(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name give each test and each run its own root.
        Root = fs::temp_directory_path() / ("zandrel-folders-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left in the root by an earlier run that did not reach TearDown.
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    void TearDown() override { fs::remove_all(Root); }
    fs::path Root;
};

TEST(ProgramFolders, DataHomeFollowsTheBaseDirectoryRules)
{
    // The first argument wins only when it is absolute. Otherwise the data home is the home folder
    // plus .local/share/, and the result is empty when there is no usable absolute home.
    EXPECT_EQ(UserDataHome("/x/data", "/home/p"), "/x/data/");
    EXPECT_EQ(UserDataHome("relative/data", "/home/p"), "/home/p/.local/share/");  // relative ones are ignored
    // A trailing slash on the home folder is not doubled.
    EXPECT_EQ(UserDataHome("", "/home/p/"), "/home/p/.local/share/");
    EXPECT_EQ(UserDataHome(nullptr, "/home/p"), "/home/p/.local/share/");
    EXPECT_EQ(UserDataHome(nullptr, nullptr), "");
    EXPECT_EQ(UserDataHome(nullptr, "relative"), "");
}

TEST(ProgramFolders, PortableKeepsEverythingBesideTheProgramAndTheUserFileInItsParent)
{
    // A portable copy reads and writes beside the program and keeps the user file one level up:
    // /opt/zandrel/bin/ gives /opt/zandrel/.
    const TProgramFolders f =
        ChooseProgramFolders("/opt/zandrel/bin", "../share/games/zandrel", true, "/home/p/.local/share/");
    EXPECT_FALSE(f.PerUser);
    EXPECT_EQ(f.ShippedDir, "/opt/zandrel/bin/");
    EXPECT_EQ(f.DataDir, "/opt/zandrel/bin/");
    EXPECT_EQ(f.UserFileDir, "/opt/zandrel/");
}

TEST(ProgramFolders, InstalledWritesToTheDataFolderAndReadsTheSharedFiles)
{
    // The relative share path is resolved against the program folder: /usr/games/ plus
    // ../share/games/zandrel gives /usr/share/games/zandrel/. Data goes in the data home under
    // zandrel/.
    const TProgramFolders f =
        ChooseProgramFolders("/usr/games/", "../share/games/zandrel", false, "/home/p/.local/share/");
    EXPECT_TRUE(f.PerUser);
    EXPECT_EQ(f.ShippedDir, "/usr/share/games/zandrel/");
    EXPECT_EQ(f.DataDir, "/home/p/.local/share/zandrel/");
    EXPECT_EQ(f.UserFileDir, "/home/p/.local/share/zandrel/");
    // with no home to write to, the game stays where it is rather than writing nowhere
    EXPECT_FALSE(ChooseProgramFolders("/usr/games/", "../share/games/zandrel", false, "").PerUser);
}

TEST_F(ProgramFoldersTest, PortableWhenTheShippedFilesLieBesideAWritableProgram)
{
    const fs::path bin = Root / "prefix/games", share = Root / "prefix/share/games/zandrel";
    fs::create_directories(bin);
    WriteAll(share / "Zandrel.clb", "club");
    // installed: the shipped files are in the install's share folder, not beside the program
    EXPECT_FALSE(IsPortableCopy(bin.string() + "/", "../share/games/zandrel"));
    // a build folder or an unpacked copy holds them beside the program
    WriteAll(bin / "Zandrel.clb", "club");
    // The same club file beside the program makes the copy portable, even though the share folder
    // also has one.
    EXPECT_TRUE(IsPortableCopy(bin.string() + "/", "../share/games/zandrel"));
    // with no install folder either, a writable folder is portable
    fs::create_directories(Root / "other");
    EXPECT_TRUE(IsPortableCopy((Root / "other").string() + "/", "../nowhere"));
    // A folder that does not exist is not portable.
    EXPECT_FALSE(IsPortableCopy((Root / "missing").string() + "/", "../nowhere"));
}

TEST_F(ProgramFoldersTest, FirstStartCopiesTheShippedFilesOnceAndNeverOverwritesThePlayers)
{
    const fs::path shipped = Root / "share", home = Root / "home";
    WriteAll(shipped / "Zandrel.clb", "shipped club 1\r\n");
    WriteAll(shipped / "Zandrel.cl3", "shipped club 3\r\n");
    WriteAll(shipped / "Zandrel.ini", "options\r\n");
    WriteAll(shipped / "rules_en.html", "<p>rules</p>");
    TProgramFolders f;
    f.PerUser = true;
    f.ShippedDir = shipped.string() + "/";
    f.DataDir = (home / "zandrel").string() + "/";
    f.UserFileDir = f.DataDir;

    // An empty problem list means the folder was prepared without complaint.
    EXPECT_TRUE(PrepareDataFolder(f).empty());
    EXPECT_EQ(ReadAll(home / "zandrel/Zandrel.clb"), "shipped club 1\r\n");
    EXPECT_EQ(ReadAll(home / "zandrel/Zandrel.cl3"), "shipped club 3\r\n");
    EXPECT_EQ(ReadAll(home / "zandrel/Zandrel.ini"), "options\r\n");
    EXPECT_FALSE(fs::exists(home / "zandrel/rules_en.html"));  // read from the install, never copied
    struct stat st {};
    ASSERT_EQ(::stat(f.DataDir.c_str(), &st), 0);
    // The data folder is created with owner-only permissions, 0700.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // the player's club has grown since; a later start keeps it
    WriteAll(home / "zandrel/Zandrel.clb", "the player's series\r\n");
    // A removed file is copied again on the next start, while the player's changed club file is
    // kept.
    fs::remove(home / "zandrel/Zandrel.ini");
    EXPECT_TRUE(PrepareDataFolder(f).empty());
    EXPECT_EQ(ReadAll(home / "zandrel/Zandrel.clb"), "the player's series\r\n");
    EXPECT_EQ(ReadAll(home / "zandrel/Zandrel.ini"), "options\r\n");
    for (const auto& e : fs::directory_iterator(home / "zandrel"))
        EXPECT_NE(e.path().extension(), ".new") << "a temporary copy was left behind";
}

TEST_F(ProgramFoldersTest, AFolderThatCannotBeMadeIsReportedNotFatal)
{
    WriteAll(Root / "file", "x");
    TProgramFolders f;
    f.PerUser = true;
    f.ShippedDir = Root.string() + "/";
    // A regular file in the path makes folder creation fail. The failure comes back as one "cannot
    // create" problem instead of stopping the program.
    f.DataDir = (Root / "file/zandrel").string() + "/";
    const std::vector<std::string> problems = PrepareDataFolder(f);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot create"), std::string::npos);
}

}  // namespace
}  // namespace zandrel
