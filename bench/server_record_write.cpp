// What playing a round again costs the club inside a world record write: the whole write of a ten-level
// round (the form read, the replay played again, the seed taken, the place counted, the record and its counts
// written and committed to SQLite) beside the verification alone, and the same record written by a test club
// that takes scores without a round. Every write needs a seed of its own, so the rounds are recorded before
// the clock starts, one per seed, each issued to the club as the seed request would.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/recorded_round.h"
#include "net/form_encoding.h"
#include "online/replay_text.h"
#include "server/club_service.h"
#include "server/club_storage.h"
#include "server/password_hash.h"
#include "ui/install_settings.h"

namespace zandrel {
namespace {

constexpr int kRounds = 200;
constexpr int kModeOneGid = 3;
constexpr std::int64_t kNow = 1'700'000'000;

// Ten-level rounds (100 lines or more) on consecutive seeds; the player reaches them on about half.
const std::vector<bench::TRecorded>& TenLevelRounds()
{
    static const std::vector<bench::TRecorded> rounds = [] {
        std::vector<bench::TRecorded> out;
        for (std::uint64_t seed = 1; out.size() < kRounds && seed < 100 * kRounds; ++seed) {
            bench::TRecorded r = bench::RecordRound(1, seed, [](const TGameState& s, long) { return s.Lines1 < 100; });
            if (r.Verdict.Ok && r.Verdict.Result.Lines1 >= 100)
                out.push_back(std::move(r));
        }
        return out;
    }();
    return rounds;
}

// A club on SQLite in its own folder, limits off, its clock at kNow.
class TBenchClub {
public:
    explicit TBenchClub(bool withoutReplay)
        : FDir(std::filesystem::temp_directory_path() /
               ("zandrel-bench-records-" + std::to_string(::getpid()) + (withoutReplay ? "-free" : "-verified")))
    {
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        FStorage = OpenClubStorage("", (FDir / "club.sqlite3").string(), 1);
        FHasher = std::make_unique<TPasswordHasher>(MinimalPasswordCost(), 1);
        TClubGuardSettings guard;
        guard.RecordsWithoutReplay = withoutReplay;
        FService = std::make_unique<TClubService>(*FStorage, *FHasher, BuiltInClientTag(), guard);
        FService->SetWallClock([] { return kNow; });
    }
    ~TBenchClub()
    {
        FService.reset();
        FStorage.reset();
        std::filesystem::remove_all(FDir);
    }

    void IssueSeed(std::uint64_t seed) { FStorage->IssueSeed(seed, 1, kNow, 3600); }

    TClubReply Write(const bench::TRecorded& round, bool withReplay)
    {
        TFormFields fields{{"gid", std::to_string(kModeOneGid)},
                           {"nick", "Ann"},
                           {"city", "Riga"},
                           {"country", "1-020"},
                           {"score", std::to_string(round.Verdict.Result.Lines1)},
                           {"R7", "W"},
                           {"R8", "3.1"},
                           {"R9", "#"},
                           {"R10", "#*"}};
        if (withReplay)
            fields.emplace_back("replay", ReplayToText(round.Bytes));
        return FService->Handle(TClubServiceKind::Records, BuiltInClientTag(), EncodeRawForm(fields), "198.51.100.7");
    }

private:
    std::filesystem::path FDir;
    std::unique_ptr<TClubStorage> FStorage;
    std::unique_ptr<TPasswordHasher> FHasher;
    std::unique_ptr<TClubService> FService;
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// This thread's processor time: on shared cores the wall clock also counts the time others ran.
double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One iteration per recorded round: the verified write is timed whole, and the same round's verification
// alone beside it, so `share` is the part of a write that playing the round again takes (`cpu_share` in
// processor time, which the load of other programs does not inflate).
void BM_VerifiedRecordWrite(benchmark::State& state)
{
    const auto& rounds = TenLevelRounds();
    if (rounds.size() < kRounds) {
        state.SkipWithError("too few ten-level rounds recorded");
        return;
    }
    TBenchClub club(false);
    for (const auto& r : rounds)
        club.IssueSeed(r.Verdict.Seed);
    double verifying = 0;
    double writing = 0;
    double verifyingCpu = 0;
    double writingCpu = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const bench::TRecorded& round = rounds[i++];
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const TReplayVerdict v = VerifyReplay(round.Bytes, 1);
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = CpuSeconds();
        const TClubReply reply = club.Write(round, true);
        const auto t2 = std::chrono::steady_clock::now();
        const double c2 = CpuSeconds();
        benchmark::DoNotOptimize(v.Result);
        if (reply.Status != 200) {
            state.SkipWithError(("the club refused a recorded round: " + reply.Body).c_str());
            return;
        }
        verifying += Seconds(t1 - t0);
        writing += Seconds(t2 - t1);
        verifyingCpu += c1 - c0;
        writingCpu += c2 - c1;
        state.SetIterationTime(Seconds(t2 - t1));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["verify_us"] = verifying / n * 1e6;
    state.counters["write_us"] = writing / n * 1e6;
    state.counters["share"] = verifying / writing;
    state.counters["verify_cpu_us"] = verifyingCpu / n * 1e6;
    state.counters["write_cpu_us"] = writingCpu / n * 1e6;
    state.counters["cpu_share"] = verifyingCpu / writingCpu;
}
BENCHMARK(BM_VerifiedRecordWrite)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same records by a club that takes the score as sent: what the write costs without the round.
void BM_RecordWriteWithoutRound(benchmark::State& state)
{
    const auto& rounds = TenLevelRounds();
    if (rounds.size() < kRounds) {
        state.SkipWithError("too few ten-level rounds recorded");
        return;
    }
    TBenchClub club(true);
    std::size_t i = 0;
    for (auto _ : state) {
        const TClubReply reply = club.Write(rounds[i++], false);
        if (reply.Status != 200) {
            state.SkipWithError(("the club refused a record: " + reply.Body).c_str());
            return;
        }
    }
}
BENCHMARK(BM_RecordWriteWithoutRound)->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandrel
