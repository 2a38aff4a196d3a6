/*
 * Carries out the club-file operations on top of the line format. VerifyClubFile fills the run's
 * shared TClubState (the marker and the write-protection flag), which every later write consults.
 * Each change reads the file through ReadShapedLines, edits the lines in memory with the format
 * helpers, and hands them to WriteClubLines, which reseals them and writes atomically unless
 * protection was found. Reads of members, passwords and the top ten take the lines as stored,
 * without the shape check.
 */
#include "club/club_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "club/atomic_file.h"

namespace zandrel {

namespace {

// One line more than a correct file has lets CheckClubLines report LineCount for a longer file
// without reading every line of it.
constexpr std::size_t kMaxLinesRead = kClubLineCount + 1;

std::filesystem::path ClubPath(const std::filesystem::path& programDir, std::string_view fileName)
{
    return programDir / std::string(fileName);
}

// The lines a change may work on: seventeen lines of the right lengths. The seal is not asked for, as
// the start-up check has passed; but a file that lost its shape since must not be rewritten from it.
std::optional<std::vector<std::string>> ReadShapedLines(const std::filesystem::path& file, std::string& error)
{
    auto lines = ReadClubLines(file);
    if (!lines) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    TClubDefect defect = CheckClubLines(*lines);
    // Only shape defects stop a change; a wrong seal or missing tag passes, since the write
    // reseals the lines anyway.
    if (defect == TClubDefect::LineCount || defect == TClubDefect::LineLength) {
        error = "not a club file: " + file.string();
        return std::nullopt;
    }
    return lines;
}

}  // namespace

TClubState& ProgramClubState()
{
    // A function-local static: one state is created on the first call and shared by every caller
    // for the run.
    static TClubState state;
    return state;
}

bool IsDeveloperMarker(const TClubState& state)
{
    return state.ClubMarker == kDeveloperMarker;
}

std::optional<std::vector<std::string>> ReadClubLines(const std::filesystem::path& file)
{
    std::string text;
    if (!ReadWholeFile(file, text)) {
        return std::nullopt;
    }
    return SplitClubText(text, kMaxLinesRead);
}

bool IsClubFileWriteForbidden(const std::filesystem::path& file)
{
    struct stat st {};
    // A file that cannot be stat'd counts as forbidden.
    if (stat(file.c_str(), &st) != 0) {
        return true;
    }
    // No write bit at all is this platform's read-only mark; it holds even for a privileged user.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(file.c_str(), W_OK) != 0) {
        return true;
    }
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
        int flags = 0;
        // A filesystem that does not answer the flags query counts as not locked, and the folder
        // check still decides.
        bool locked = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
        close(fd);
        if (locked) {
            return true;
        }
    }
    // The file is replaced by a rename, which needs the folder of the real file to be writable.
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(file, ec);
    // When canonical fails, for example on a broken link, the folder of the path as given is
    // checked instead.
    std::filesystem::path folder = ec ? file.parent_path() : real.parent_path();
    return access(folder.empty() ? "." : folder.c_str(), W_OK) != 0;
}

TClubCheck VerifyClubFile(const std::filesystem::path& programDir, std::string_view fileName, TClubState& state)
{
    TClubCheck check;
    std::filesystem::path file = ClubPath(programDir, fileName);
    std::error_code ec;
    // exists with an error code reports false on failure, so an unreachable file is reported
    // Missing.
    if (!std::filesystem::exists(file, ec)) {
        check.Result = TClubCheckResult::Missing;
        return check;
    }
    auto lines = ReadClubLines(file);
    // A file that cannot be read at all is reported as a line-count defect.
    check.Defect = lines ? CheckClubLines(*lines) : TClubDefect::LineCount;
    if (check.Defect != TClubDefect::None) {
        check.Result = TClubCheckResult::Incorrect;
        return check;
    }
    check.Result = TClubCheckResult::Ok;
    state.ClubMarker = std::string(Positions((*lines)[16], 7, 9));
    // The flag is only ever set here, never cleared, so one protected file stops writes to both
    // files for the run.
    if (IsClubFileWriteForbidden(file)) {
        state.ClubWriteProtected = true;
    }
    if (state.ClubWriteProtected && !state.AttributeMessageShown) {
        state.AttributeMessageShown = true;
        check.ShowAttributeMessage = true;
    }
    return check;
}

TClubWrite WriteClubLines(const std::filesystem::path& file, std::vector<std::string> lines, const TClubState& state)
{
    TClubWrite result;
    SealClubLines(lines);
    // Protection is not a failure: Ok stays true and Written false.
    if (state.ClubWriteProtected) {
        return result;
    }
    result.Ok = WriteFileAtomically(file, JoinClubLines(lines), &result.Error);
    result.Written = result.Ok;
    return result;
}

TClubWrite TakeOutMember(const std::filesystem::path& programDir, std::string_view fileName, int slot,
                         const TClubState& state)
{
    TClubWrite result;
    if (slot < 1 || slot > kMemberSlots) {
        result.Ok = false;
        result.Error = "no member slot " + std::to_string(slot);
        return result;
    }
    std::filesystem::path file = ClubPath(programDir, fileName);
    auto lines = ReadShapedLines(file, result.Error);
    if (!lines) {
        result.Ok = false;
        return result;
    }
    for (int k = slot; k <= kMemberSlots - 1; ++k) {
        (*lines)[k - 1] = (*lines)[k];
    }
    (*lines)[kMemberSlots - 1] = EmptySlotTakenOut();
    return WriteClubLines(file, std::move(*lines), state);
}

TStoreOutcome StoreResult(const std::filesystem::path& programDir, const std::string& memberLine,
                          std::string_view fileName, bool seriesFinished, const TClubState& state)
{
    TStoreOutcome outcome;
    if (seriesFinished) {
        // LastTotal comes from the member line itself, so it is set even when the file then cannot
        // be read.
        outcome.LastTotal = FieldNumber(Positions(memberLine, 35, 40));
    }
    std::filesystem::path file = ClubPath(programDir, fileName);
    auto lines = ReadShapedLines(file, outcome.Write.Error);
    if (!lines) {
        outcome.Write.Ok = false;
        return outcome;
    }
    if (seriesFinished) {
        outcome.LastPlace = PlaceTopTenLine(*lines, memberLine);
    } else {
        PlaceMemberLine(*lines, memberLine);
    }
    outcome.Write = WriteClubLines(file, std::move(*lines), state);
    return outcome;
}

std::optional<TMemberInfo> ReadMemberLine(const std::filesystem::path& programDir, std::string_view fileName, int slot)
{
    auto lines = ReadClubLines(ClubPath(programDir, fileName));
    // No shape check: a short line parses into short or empty fields rather than failing.
    if (!lines || slot < 1 || slot > kMemberSlots || lines->size() < static_cast<std::size_t>(slot)) {
        return std::nullopt;
    }
    return ParseMemberLine((*lines)[slot - 1]);
}

std::optional<std::u32string> ReadClubPassword(const std::filesystem::path& programDir, int slot,
                                               std::string_view fileName)
{
    auto member = ReadMemberLine(programDir, fileName, slot);
    if (!member) {
        return std::nullopt;
    }
    return DecodeClubPassword(member->PasswordDigits);
}

std::optional<TTopTen> ReadTopTen(const std::filesystem::path& programDir, std::string_view fileName)
{
    auto lines = ReadClubLines(ClubPath(programDir, fileName));
    if (!lines || lines->size() < kMemberSlots + kTopTenPlaces) {
        return std::nullopt;
    }
    TTopTen top;
    for (int k = 0; k < kTopTenPlaces; ++k) {
        const std::string& line = (*lines)[kMemberSlots + k];
        top.Names[k] = PadName(Positions(line, 1, 20));
        std::string score(Positions(line, 21, 26));
        // Positions gives at most six characters; a shorter field is padded on the left, so "42"
        // becomes four spaces then 42.
        score.insert(0, 6 - std::min<std::size_t>(6, score.size()), ' ');
        top.Scores[k] = score;
    }
    return top;
}

}  // namespace zandrel
