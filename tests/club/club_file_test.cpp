/*
 * Tests for the club file routines. Each test writes a club file built by the fixture helpers into
 * a temporary folder, calls VerifyClubFile, StoreResult, TakeOutMember or a reader, and then
 * checks both the result and the bytes left on disk. The file has 17 lines: five member lines
 * (indices 0 to 4), ten top-ten lines (5 to 14), a line carrying the tag (15) and a line of sums
 * (16); SealClubLines and CheckClubLines keep the sums in step. The fixture's TClubState carries
 * what a verification learns, such as the marker and write protection, into later calls, so some
 * tests rely on verifying before storing. Other tests force failures through permissions, file
 * flags and a file size limit.
 */
#include "club/club_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <functional>

#include "club/club_fixture.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

using test::ClubLinesFor;
using test::Member;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// The third field descends from 400 to 50, so every placement in the store tests is unambiguous: a
// total of 250 lands between Boris's 300 and Clara's 200, and a total of 10 lands below Eve's 50.
const std::vector<Member> kFiveMembers = {
    {"Anna", 3, 400, U"a1"},  {"Boris", 5, 300, U"bb"}, {"Clara", 2, 200, U"c"},
    {"Dmitry", 7, 100, U"d"}, {"Eve", 1, 50, U"eeeee"},
};
// The top ten runs from 1000 down to 100 in steps of 100. A series total of 800 ties third place,
// 801 falls between 900 and 800, and 99 misses the list.
const std::vector<int> kTopTotals = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

// Each test gets a fresh temporary folder and a fresh state. The helpers default to the mode-1
// file name.
class ClubFileTest : public ::testing::Test {
protected:
    std::filesystem::path File(std::string_view name = kClubFileMode1) const { return FDir.Path() / std::string(name); }
    void Write(const std::vector<std::string>& lines, std::string_view name = kClubFileMode1)
    {
        // Writes the lines joined as the game joins them, so a test file starts out byte-exact.
        WriteBytes(File(name), JoinClubLines(lines));
    }
    // The result is dereferenced without a check, so this is used only on files the test has just
    // written or that the code under test has just rewritten.
    std::vector<std::string> Lines(std::string_view name = kClubFileMode1) const { return *ReadClubLines(File(name)); }

    TempFolder FDir;
    TClubState FState;
};

// Each damaged file is rejected with its reason, and the check leaves the bytes exactly as they were.
TEST_F(ClubFileTest, DamagedFilesAreRejectedAndLeftUntouched)
{
    // Damage turns a valid 17-line file into the bytes to write. Result and Defect are what the
    // check must report for those bytes.
    struct Case {
        const char* What;
        std::function<std::string(std::vector<std::string>)> Damage;
        TClubCheckResult Result;
        TClubDefect Defect;
    };
    auto join = [](const std::vector<std::string>& l) { return JoinClubLines(l); };
    const Case cases[] = {
        {"16 lines",
         [&](auto l) {
             // Dropping the sums line leaves 16 lines.
             l.pop_back();
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::LineCount},
        {"an 18th, empty line", [&](auto l) { return join(l) + "\r\n"; }, TClubCheckResult::Incorrect,
         TClubDefect::LineCount},
        {"an 18th line with text",
         [&](auto l) {
             l.push_back("x");
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::LineCount},
        {"a member line one short",
         [&](auto l) {
             l[2].pop_back();
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::LineLength},
        {"a top-ten line one long",
         [&](auto l) {
             l[9] += ' ';
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::LineLength},
        {"a changed character",
         [&](auto l) {
             // Lengths stay the same, so only the sums can reveal the change.
             l[6][3] = 'X';
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::SumsWrong},
        {"a changed score digit",
         [&](auto l) {
             // The digit toggles between 9 and 8, so it changes whatever its original value was.
             l[5][25] = l[5][25] == '9' ? '8' : '9';
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::SumsWrong},
        {"a broken sum C",
         [&](auto l) {
             // A digit of sum C toggles between 0 and 1, so the sums line stays readable but no
             // longer matches.
             l[16][27] = l[16][27] == '0' ? '1' : '0';
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::SumsWrong},
        {"an unreadable sum",
         [&](auto l) {
             // A space inside the sums line makes the sums unparsable, not just wrong.
             l[16][12] = ' ';
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::SumsUnreadable},
        {"a missing tag (resealed)",
         [&](auto l) {
             // Resealing after the tag is overwritten makes the sums match again, so the check
             // must get as far as the tag to find the defect.
             l[15][0] = 'Q';
             SealClubLines(l);
             return join(l);
         },
         TClubCheckResult::Incorrect, TClubDefect::TagMissing},
    };
    // Every case starts from the same valid lines and uses its own fresh state, so no marker from
    // an earlier case can leak in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string bytes = c.Damage(ClubLinesFor(kFiveMembers, kTopTotals));
        WriteBytes(File(), bytes);
        TClubState state;
        TClubCheck check = VerifyClubFile(FDir.Path(), kClubFileMode1, state);
        EXPECT_EQ(check.Result, c.Result);
        EXPECT_EQ(check.Defect, c.Defect);
        // Verification must only read: the bytes on disk match what was written, even for a
        // rejected file.
        EXPECT_EQ(ReadBytes(File()), bytes);
        // A rejected file sets no marker.
        EXPECT_TRUE(state.ClubMarker.empty());
    }
}

TEST_F(ClubFileTest, MissingFileIsReported)
{
    // A missing file is reported as Missing, and the check must not create it.
    EXPECT_EQ(VerifyClubFile(FDir.Path(), kClubFileMode3, FState).Result, TClubCheckResult::Missing);
    EXPECT_FALSE(std::filesystem::exists(File(kClubFileMode3)));
}

TEST_F(ClubFileTest, CorrectFileSetsTheMarkerOfTheFileVerifiedLast)
{
    // The mode-3 file carries marker "ABC" and the mode-1 file carries the developer marker.
    // Verifying them in turn shows that the state keeps the marker of the file verified last.
    Write(ClubLinesFor({}, kTopTotals, "ABC"), kClubFileMode3);
    Write(ClubLinesFor(kFiveMembers, kTopTotals, kDeveloperMarker), kClubFileMode1);
    EXPECT_EQ(VerifyClubFile(FDir.Path(), kClubFileMode3, FState).Result, TClubCheckResult::Ok);
    EXPECT_EQ(FState.ClubMarker, "ABC");
    EXPECT_FALSE(IsDeveloperMarker(FState));
    EXPECT_EQ(VerifyClubFile(FDir.Path(), kClubFileMode1, FState).Result, TClubCheckResult::Ok);
    EXPECT_TRUE(IsDeveloperMarker(FState));
    // Writable files leave the state unprotected.
    EXPECT_FALSE(FState.ClubWriteProtected);
}

// A file with bare line feeds reads the same as one with CR LF, as the platform's line reader did.
TEST_F(ClubFileTest, LineFeedOnlyFileReadsTheSame)
{
    // Every line ends in a bare LF instead of CR LF.
    std::string text;
    for (const std::string& l : ClubLinesFor(kFiveMembers, kTopTotals)) {
        text += l + "\n";
    }
    WriteBytes(File(), text);
    EXPECT_EQ(VerifyClubFile(FDir.Path(), kClubFileMode1, FState).Result, TClubCheckResult::Ok);
}

TEST_F(ClubFileTest, ReadOnlyFilesGiveTheMessageOnceAndAreNeverWritten)
{
    Write(ClubLinesFor(kFiveMembers, kTopTotals), kClubFileMode3);
    Write(ClubLinesFor(kFiveMembers, kTopTotals), kClubFileMode1);
    // Both files are made read-only for their owner.
    std::filesystem::permissions(File(kClubFileMode3), std::filesystem::perms::owner_read);
    std::filesystem::permissions(File(kClubFileMode1), std::filesystem::perms::owner_read);
    std::string before = ReadBytes(File(kClubFileMode1));

    // The same state is passed to both checks. The first read-only file asks for the attribute
    // message, and the second, finding the state already protected, does not.
    TClubCheck first = VerifyClubFile(FDir.Path(), kClubFileMode3, FState);
    TClubCheck second = VerifyClubFile(FDir.Path(), kClubFileMode1, FState);
    EXPECT_EQ(first.Result, TClubCheckResult::Ok);
    EXPECT_EQ(second.Result, TClubCheckResult::Ok);
    EXPECT_TRUE(FState.ClubWriteProtected);
    EXPECT_TRUE(first.ShowAttributeMessage);
    EXPECT_FALSE(second.ShowAttributeMessage);

    // Results are still worked out (the end-of-game window shows them) but nothing reaches the disk.
    EXPECT_TRUE(TakeOutMember(FDir.Path(), kClubFileMode1, 1, FState).Ok);
    TStoreOutcome out =
        StoreResult(FDir.Path(), MemberLine("Newbie", 10, 950, "132132132132132"), kClubFileMode1, true, FState);
    // 950 ranks below 1000 and above 900 in kTopTotals, so it takes place 2 even though the file
    // is left as it was.
    EXPECT_EQ(out.LastPlace, 2);
    EXPECT_EQ(out.LastTotal, 950);
    EXPECT_FALSE(out.Write.Written);
    EXPECT_EQ(ReadBytes(File(kClubFileMode1)), before);
}

TEST_F(ClubFileTest, WritableFileIsNotProtectedButAReadOnlyFolderIs)
{
    Write(ClubLinesFor(kFiveMembers, kTopTotals));
    EXPECT_FALSE(IsClubFileWriteForbidden(File()));
    // A missing file counts as write-forbidden.
    EXPECT_TRUE(IsClubFileWriteForbidden(FDir.Path() / "no such file"));
    if (geteuid() != 0) {  // a privileged user may replace files in any folder
        // The folder becomes readable and enterable but not writable. The file then counts as
        // forbidden, although its own permissions still allow writing.
        std::filesystem::permissions(FDir.Path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_TRUE(IsClubFileWriteForbidden(File()));
    }
}

// Immutable and append-only files cannot be replaced even by a privileged user.
TEST_F(ClubFileTest, ImmutableOrAppendOnlyFileIsWriteProtected)
{
    Write(ClubLinesFor(kFiveMembers, kTopTotals));
    // Each flag is set in turn and removed again before the next one.
    for (int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
        int fd = open(File().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        int flags = 0;
        // Some file systems keep no such flags; the test is skipped there rather than failed.
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
            close(fd);
            GTEST_SKIP() << "the file system keeps no file flags";
        }
        int locked = flags | flag;
        // On Linux, setting the immutable or append-only flag needs a privilege, so an
        // unprivileged run skips.
        if (ioctl(fd, FS_IOC_SETFLAGS, &locked) != 0) {
            close(fd);
            GTEST_SKIP() << "no right to set file flags";
        }
        bool forbidden = IsClubFileWriteForbidden(File());
        // The original flags are restored before the expectation, so the temporary folder stays
        // removable even when the check fails.
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
        close(fd);
        EXPECT_TRUE(forbidden) << flag;
    }
    // With the flags gone, the file is writable again.
    EXPECT_FALSE(IsClubFileWriteForbidden(File()));
}

TEST_F(ClubFileTest, TakingOutMemberThreeMovesTheOthersUp)
{
    auto original = ClubLinesFor(kFiveMembers, kTopTotals);
    Write(original);
    ASSERT_TRUE(TakeOutMember(FDir.Path(), kClubFileMode1, 3, FState).Written);
    auto lines = Lines();
    EXPECT_EQ(lines[0], original[0]);
    EXPECT_EQ(lines[1], original[1]);
    EXPECT_EQ(lines[2], original[3]);
    EXPECT_EQ(lines[3], original[4]);
    // The freed fifth slot holds the empty-slot form: 33 '#', a space, then 21 '#'.
    EXPECT_EQ(lines[4], std::string(33, '#') + " " + std::string(21, '#'));
    // The rewrite reseals the file, so it passes the full line check.
    EXPECT_EQ(CheckClubLines(lines), TClubDefect::None);
}

TEST_F(ClubFileTest, StoringIntoTheMemberListPlacesByTotalTiesAbove)
{
    struct Case {
        const char* What;
        std::vector<Member> Members;
        int Total;
        // Names are compared trimmed; an empty string means the slot must be empty.
        std::vector<std::string> ExpectedNames;  // lines 1..5; "" for an empty slot
    };
    const Case cases[] = {
        {"tie with place 2 goes above it",
         {{"A", 1, 300, U""}, {"B", 1, 120, U""}, {"C", 1, 50, U""}},
         120,
         {"A", "New", "B", "C", ""}},
        {"list full: the fifth member drops out", kFiveMembers, 250, {"Anna", "Boris", "New", "Clara", "Dmitry"}},
        {"lowest of a full list takes place 5", kFiveMembers, 10, {"Anna", "Boris", "Clara", "Dmitry", "New"}},
        {"empty list", {}, 0, {"New", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Write(ClubLinesFor(c.Members, kTopTotals));
        std::string line = MemberLine("New", 4, c.Total, "200200200200200");
        // Passing false as the fourth argument stores into the member list, as these cases expect.
        TStoreOutcome out = StoreResult(FDir.Path(), line, kClubFileMode1, false, FState);
        ASSERT_TRUE(out.Write.Written) << out.Write.Error;
        auto lines = Lines();
        EXPECT_EQ(CheckClubLines(lines), TClubDefect::None);
        for (int k = 0; k < 5; ++k) {
            if (c.ExpectedNames[k].empty()) {
                EXPECT_TRUE(IsEmptyMemberSlot(lines[k])) << lines[k];
            } else {
                // A member's name is the first 20 characters of its line, padded; TrimName removes
                // the padding.
                EXPECT_EQ(TrimName(lines[k].substr(0, 20)), c.ExpectedNames[k]) << "line " << k + 1;
            }
        }
        for (int k = 0; k < 5; ++k) {
            if (c.ExpectedNames[k] == "New") {
                // The new member's line is stored byte for byte, not rebuilt.
                EXPECT_EQ(lines[k], line);
            }
        }
    }
}

TEST_F(ClubFileTest, FinishedSeriesEntersTheTopTenTiesAbove)
{
    struct Case {
        int Total;
        int Place;
    };
    // Places follow from kTopTotals. 1500 goes above everything, 800 ties third and goes above it,
    // 801 falls between 900 and 800, 100 ties tenth and goes above it, and 99 gets no place (0).
    for (Case c : {Case{1500, 1}, Case{800, 3}, Case{801, 3}, Case{100, 10}, Case{99, 0}}) {
        SCOPED_TRACE(c.Total);
        auto original = ClubLinesFor(kFiveMembers, kTopTotals);
        Write(original);
        std::string before = ReadBytes(File());
        TStoreOutcome out = StoreResult(FDir.Path(), MemberLine("Series", 10, c.Total, "200200200200200"),
                                        kClubFileMode1, true, FState);
        EXPECT_EQ(out.LastPlace, c.Place);
        EXPECT_EQ(out.LastTotal, c.Total);
        auto lines = Lines();
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(lines[k], original[k]);  // the member list is never touched
        }
        // Without a place, the file is not rewritten at all.
        if (c.Place == 0) {
            EXPECT_EQ(ReadBytes(File()), before);
            continue;
        }
        // Top-ten place p is stored at index 4 + p, so place 1 is at index 5.
        EXPECT_EQ(lines[4 + c.Place], TopTenLine("Series", std::to_string(c.Total)));
        for (int k = 1; k < c.Place; ++k) {
            // Places above the new entry keep their lines.
            EXPECT_EQ(lines[4 + k], original[4 + k]);
        }
        for (int k = c.Place + 1; k <= 10; ++k) {
            EXPECT_EQ(lines[4 + k], original[3 + k]);  // one place lower; the old tenth is gone
        }
        EXPECT_EQ(CheckClubLines(lines), TClubDefect::None);
    }
}

TEST_F(ClubFileTest, CyrillicNameSurvivesStoreAndReloadByteForByte)
{
    Write(ClubLinesFor({}, kTopTotals));
    // Windows-1251 uses one byte per letter, so the 13 characters are 13 bytes and fit the 20-byte
    // name field.
    std::string name = Utf8ToCp1251("Ёжик в тумане");
    ASSERT_EQ(name.size(), 13u);
    // The password "q w" reads back padded to five characters, with its inner space kept.
    std::string line = MemberLine(name, 2, 77, *EncodeClubPassword(U"q w"));
    ASSERT_TRUE(StoreResult(FDir.Path(), line, kClubFileMode1, false, FState).Write.Written);
    // The stored file with its 8-bit name still passes verification.
    EXPECT_EQ(VerifyClubFile(FDir.Path(), kClubFileMode1, FState).Result, TClubCheckResult::Ok);
    auto member = ReadMemberLine(FDir.Path(), kClubFileMode1, 1);
    ASSERT_TRUE(member);
    // The name comes back padded to the field, and the padding trims off to the original bytes.
    EXPECT_EQ(member->Name, PadName(name));
    EXPECT_EQ(Cp1251ToUtf8(TrimName(member->Name)), "Ёжик в тумане");
    EXPECT_EQ(member->RoundNo, 2);
    EXPECT_EQ(member->TotalScore, 77);
    EXPECT_EQ(*ReadClubPassword(FDir.Path(), 1, kClubFileMode1), U"q w  ");
}

// A kill or a full disk in the middle of a rewrite leaves the old file whole; here the file size limit
// makes the write fail after a few hundred bytes.
TEST_F(ClubFileTest, WriteFailingMidwayLeavesTheOldFileValid)
{
    Write(ClubLinesFor(kFiveMembers, kTopTotals));
    std::string before = ReadBytes(File());
    ASSERT_GT(before.size(), 400u);

    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring it makes
    // the write fail with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The limit is 300 bytes, below the file's size (over 400), so no rewrite of the whole file
    // can complete.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TStoreOutcome out =
        StoreResult(FDir.Path(), MemberLine("New", 1, 999, "200200200200200"), kClubFileMode1, false, FState);
    // Both rewriting calls are made under the limit, so each must fail on its own.
    TClubWrite taken = TakeOutMember(FDir.Path(), kClubFileMode1, 1, FState);
    // The limit and the signal handler are restored before any expectation can end the test.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(out.Write.Ok);
    EXPECT_FALSE(out.Write.Error.empty());
    EXPECT_FALSE(taken.Ok);
    EXPECT_EQ(ReadBytes(File()), before);
    EXPECT_EQ(VerifyClubFile(FDir.Path(), kClubFileMode1, FState).Result, TClubCheckResult::Ok);
    int files = 0;
    // The folder held only the club file beforehand, so exactly one entry must remain.
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(FDir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1) << "the temporary file was left behind";
}

TEST_F(ClubFileTest, RewriteFollowsALinkAndKeepsPermissions)
{
    std::filesystem::create_directory(FDir.Path() / "real");
    std::filesystem::path real = FDir.Path() / "real" / "club.clb";
    WriteBytes(real, JoinClubLines(ClubLinesFor(kFiveMembers, kTopTotals)));
    std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    // The club file name is a symbolic link to the real file in a subfolder.
    std::filesystem::create_symlink(real, File());

    ASSERT_TRUE(TakeOutMember(FDir.Path(), kClubFileMode1, 1, FState).Written);
    // The link itself must survive the rewrite, and the target gets the new contents: taking out
    // member 1 moves Boris to the top.
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(TrimName((*ReadClubLines(real))[0].substr(0, 20)), "Boris");
    // The target keeps its 0640 mode; masking with perms::all drops the bits that are not
    // permissions.
    EXPECT_EQ(
        std::filesystem::status(real).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
}

TEST_F(ClubFileTest, TopTenReadsNamesAndScores)
{
    // Only four top-ten totals are given. The entries come back with names like "Top 1" and with
    // scores right-aligned in six characters.
    Write(ClubLinesFor({}, {0, 0, 0, 5}), kClubFileMode3);
    auto top = ReadTopTen(FDir.Path(), kClubFileMode3);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Names[0], PadName("Top 1"));
    EXPECT_EQ(top->Scores[0], "     0");
    EXPECT_EQ(top->Scores[3], "     5");
    // Every name field is 20 bytes, even for places beyond the totals given.
    EXPECT_EQ(top->Names[9].size(), 20u);
}

// The files that come with the game pass the start-up check as they are: five empty slots, a top ten
// in order, and a marker that does not silence the start-up report.
TEST(ShippedClubFiles, PassTheCheckWithEmptySlotsAndAnOrderedTopTen)
{
    // ctest sets the source folder; without it the shipped files cannot be found.
    const char* source = std::getenv("ZANDREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::path dir = std::filesystem::path(source) / "resources" / "shipped";
    for (std::string_view name : {kClubFileMode1, kClubFileMode3}) {
        SCOPED_TRACE(std::string(name));
        TClubState state;
        ASSERT_EQ(VerifyClubFile(dir, name, state).Result, TClubCheckResult::Ok);
        EXPECT_FALSE(IsDeveloperMarker(state));
        auto lines = *ReadClubLines(dir / std::string(name));
        for (int k = 0; k < 5; ++k) {
            // Every member slot in a shipped file is empty.
            EXPECT_TRUE(IsEmptyMemberSlot(lines[k]));
        }
        auto top = *ReadTopTen(dir, name);
        for (int k = 1; k < 10; ++k) {
            // The shipped totals never rise down the list, and every one of them is positive.
            EXPECT_GE(FieldNumber(top.Scores[k - 1]), FieldNumber(top.Scores[k]));
            EXPECT_GT(FieldNumber(top.Scores[k]), 0);
        }
        // The shipped files use CR LF line endings.
        EXPECT_NE(ReadBytes(dir / std::string(name)).find("\r\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace zandrel
