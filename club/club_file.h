#pragma once
// The club files on disk: the start-up check, taking a member out at a round's start, storing the
// result at its end, and the reads of the passwords, member lines and top ten. Every change reads the
// whole file, changes the lines in memory and replaces the file atomically.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "club/club_format.h"

namespace zandrel {

// What the club files have taught the program in this run: one flag for both files.
struct TClubState {
    // A club file may not be written: no results are stored for the rest of the run.
    bool ClubWriteProtected = false;
    // The message about it has been shown (it is shown once per run).
    bool AttributeMessageShown = false;
    // Positions 7-9 of line 17 of the file verified last.
    std::string ClubMarker;
};

// The program's club state for the whole run.
TClubState& ProgramClubState();

// Whether the start-up report is withheld: the marker of the file verified last is the developer's.
bool IsDeveloperMarker(const TClubState& state);

enum class TClubCheckResult { Ok, Missing, Incorrect };

struct TClubCheck {
    TClubCheckResult Result = TClubCheckResult::Incorrect;
    TClubDefect Defect = TClubDefect::None;
    // The one-time message about the files' attributes is due now.
    bool ShowAttributeMessage = false;
};

// The start-up check of one club file (the name without folder). A correct file sets ClubMarker and,
// when the program may not write it, ClubWriteProtected. The file itself is never changed.
TClubCheck VerifyClubFile(const std::filesystem::path& programDir, std::string_view fileName, TClubState& state);

// The attribute rule of this platform: the file (a link followed) has no write permission at all, is
// not writable by this process, is immutable or append-only, or its folder does not let the program
// replace it.
bool IsClubFileWriteForbidden(const std::filesystem::path& file);

// The lines of a club file as stored, at most 18 (enough to tell that a file has too many).
std::optional<std::vector<std::string>> ReadClubLines(const std::filesystem::path& file);

// Seals and writes 17 lines, unless the club files are write-protected (then nothing is written and
// the call succeeds).
struct TClubWrite {
    bool Ok = true;
    bool Written = false;
    std::string Error;
};
TClubWrite WriteClubLines(const std::filesystem::path& file, std::vector<std::string> lines, const TClubState& state);

// Takes member slot 1..5 out of the list: the members below move up and line 5 becomes an empty slot.
TClubWrite TakeOutMember(const std::filesystem::path& programDir, std::string_view fileName, int slot,
                         const TClubState& state);

struct TStoreOutcome {
    TClubWrite Write;
    // Set for a finished series: the top-ten place reached (0 none) and the series total.
    int LastPlace = 0;
    int LastTotal = 0;
};

// Stores the member line of a round that has ended: back into the member list, or, when seriesFinished
// (the tenth round), into the top ten.
TStoreOutcome StoreResult(const std::filesystem::path& programDir, const std::string& memberLine,
                          std::string_view fileName, bool seriesFinished, const TClubState& state);

// Reads member slot 1..5 (no checks: the file passed the start-up check).
std::optional<TMemberInfo> ReadMemberLine(const std::filesystem::path& programDir, std::string_view fileName, int slot);

// The stored password of member slot 1..5, five characters.
std::optional<std::u32string> ReadClubPassword(const std::filesystem::path& programDir, int slot,
                                               std::string_view fileName);

struct TTopTen {
    std::array<std::string, kTopTenPlaces> Names;   // 20 characters each, Windows-1251
    std::array<std::string, kTopTenPlaces> Scores;  // 6 characters each, right-aligned
};
std::optional<TTopTen> ReadTopTen(const std::filesystem::path& programDir, std::string_view fileName);

}  // namespace zandrel
