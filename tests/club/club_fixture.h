/*
 * Builds club files for tests. TempFolder makes a new, uniquely named folder under the system temp
 * directory and removes it, with all it holds, when destroyed. ClubLinesFor turns members and
 * top-ten totals into the seventeen sealed lines. WriteBytes and ReadBytes copy those bytes to and
 * from disk unchanged, so a test writes the joined lines as the club file before the code under
 * test reads it.
 */
#pragma once
// A club file in a folder of its own, built from members and a top ten.

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "club/club_format.h"

namespace zandrel::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-club-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX of the buffer in place and creates the folder, so
        // the pattern has to be a writable buffer, hence data().
        FPath = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Owner permissions are added back first so that remove_all can enter folders a test left
        // locked, and the error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

struct Member {
    std::string Name;  // Windows-1251
    int Rounds;
    int Total;
    std::u32string Password;
};

// Seventeen sealed lines: the members (then empty slots) and a top ten with the given totals.
inline std::vector<std::string> ClubLinesFor(const std::vector<Member>& members, const std::vector<int>& topTotals,
                                             std::string_view marker = "ZCL")
{
    std::vector<std::string> lines;
    for (const Member& m : members) {
        // The encoded password is dereferenced without a check, so every member's password must be
        // at most five characters that EncodeClubPassword accepts.
        lines.push_back(MemberLine(m.Name, m.Rounds, m.Total, *EncodeClubPassword(m.Password)));
    }
    // Fills the member part out to five slots; members past five are not cut, so they would shift
    // every later line.
    while (lines.size() < 5) {
        lines.push_back(EmptySlotTakenOut());
    }
    for (std::size_t k = 0; k < 10; ++k) {
        // Places past the given totals get 0; for {900, 800, 700}, Top 4 to Top 10 all score 0.
        int total = k < topTotals.size() ? topTotals[k] : 0;
        lines.push_back(TopTenLine("Top " + std::to_string(k + 1), std::to_string(total)));
    }
    std::string tag = std::string(kClubTag) + " test club";
    // The tag line always comes out exactly 28 characters, padded with spaces or cut.
    tag.resize(28, ' ');
    lines.push_back(tag);
    lines.push_back("Test: " + std::string(marker) + " ");
    // Sealing comes last because the sums cover every line; a test that edits a line afterwards
    // must seal again.
    SealClubLines(lines);
    return lines;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace zandrel::test
