// The club file's costs at the moments the player waits for them: the start-up check, and the store at
// the end of a round (read, place, seal, and the atomic rewrite with its flush to the disk).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "club/club_file.h"
#include "club/club_format.h"

namespace {

using namespace zandrel;

struct BenchClub {
    BenchClub()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zandrel-bench-XXXXXX").string();
        Dir = mkdtemp(pattern.data());
        std::vector<std::string> lines;
        for (int k = 0; k < kMemberSlots; ++k) {
            lines.push_back(MemberLine("Member " + std::to_string(k), k + 1, 500 - 50 * k, "200200200200200"));
        }
        for (int k = 0; k < kTopTenPlaces; ++k) {
            lines.push_back(TopTenLine("Top " + std::to_string(k), std::to_string(1000 - 90 * k)));
        }
        std::string tag = std::string(kClubTag) + " bench";
        tag.resize(kClubSealLineLength, ' ');
        lines.push_back(tag);
        lines.push_back("Bench ZCL ");
        SealClubLines(lines);
        Original = JoinClubLines(lines);
        Reset();
    }
    ~BenchClub() { std::filesystem::remove_all(Dir); }
    void Reset() const { std::ofstream(Dir / "Zandrel.clb", std::ios::binary | std::ios::trunc) << Original; }

    std::filesystem::path Dir;
    std::string Original;
};

void BM_VerifyClubFile(benchmark::State& state)
{
    BenchClub club;
    for (auto _ : state) {
        TClubState clubState;
        benchmark::DoNotOptimize(VerifyClubFile(club.Dir, "Zandrel.clb", clubState));
    }
}
BENCHMARK(BM_VerifyClubFile);

void BM_SealClubLines(benchmark::State& state)
{
    BenchClub club;
    auto lines = *ReadClubLines(club.Dir / "Zandrel.clb");
    for (auto _ : state) {
        SealClubLines(lines);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_SealClubLines);

// A round's end into the member list: the file is rewritten atomically and flushed.
void BM_StoreResultMemberList(benchmark::State& state)
{
    BenchClub club;
    TClubState clubState;
    std::string line = MemberLine("Newcomer", 3, 260, "200200200200200");
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoreResult(club.Dir, line, "Zandrel.clb", false, clubState));
    }
}
BENCHMARK(BM_StoreResultMemberList)->Unit(benchmark::kMicrosecond);

// The same store with writing switched off (a write-protected club): what is left is reading, placing
// and sealing.
void BM_StoreResultInMemory(benchmark::State& state)
{
    BenchClub club;
    TClubState clubState;
    clubState.ClubWriteProtected = true;
    std::string line = MemberLine("Series", 10, 955, "200200200200200");
    for (auto _ : state) {
        benchmark::DoNotOptimize(StoreResult(club.Dir, line, "Zandrel.clb", true, clubState));
    }
}
BENCHMARK(BM_StoreResultInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
