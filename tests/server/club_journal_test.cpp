// The SQLite journal keeps every committed page until a copy puts it into the file, and only starts again
// from its beginning once everything in it is copied. Copies made beside a steady stream of writes never
// catch up by themselves, so the writer has to finish one now and then, or the journal grows without end.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "club_test_support.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

// Small enough for a short test to pass it several times over.
constexpr int kJournalPages = 8000;

class ClubJournal : public ClubStorageAloneTest {
protected:
    std::unique_ptr<TClubStorage> OpenWithSmallJournal() const
    {
        return OpenClubStorage("", (Dir / "club.sqlite3").string(), 2, kJournalPages);
    }

    std::filesystem::path Journal() const { return Dir / "club.sqlite3-wal"; }

    // The journal header's checkpoint sequence: it moves on each time the journal starts again.
    std::uint32_t JournalRound() const
    {
        std::ifstream in(Journal(), std::ios::binary);
        unsigned char header[16] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        EXPECT_TRUE(in) << "no journal header";
        return (std::uint32_t{header[12]} << 24) | (std::uint32_t{header[13]} << 16) |
               (std::uint32_t{header[14]} << 8) | header[15];
    }

    // From the journal's index (SQLite's -shm file, in the machine's byte order): the frames in the
    // journal, and how many of them are copied into the database file.
    std::pair<std::uint32_t, std::uint32_t> JournalFramesAndCopied() const
    {
        std::ifstream in(Dir / "club.sqlite3-shm", std::ios::binary);
        char index[100] = {};
        in.read(index, sizeof index);
        std::uint32_t frames = 0;
        std::uint32_t backfilled = 0;
        if (in) {
            std::memcpy(&frames, index + 16, 4);
            std::memcpy(&backfilled, index + 96, 4);
        }
        return {frames, backfilled};
    }

    // Hands `count` records over at once, so the writer never pauses, and waits until all are written. A
    // long city puts each record on pages of its own (about 16 KB of journal each).
    static void WriteStream(TClubStorage& storage, int count)
    {
        TWorldRecord r = LongRecord();
        std::mutex mutex;
        std::condition_variable allDone;
        int done = 0;
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            r.Score = i;
            storage.WriteRecordLater(r, [&](const TRecordWritten&, std::exception_ptr error) {
                std::lock_guard lock(mutex);
                failed += error ? 1 : 0;
                if (++done == count)
                    allDone.notify_all();
            });
        }
        std::unique_lock lock(mutex);
        ASSERT_TRUE(allDone.wait_for(lock, std::chrono::seconds(240), [&] { return done == count; }));
        EXPECT_EQ(failed, 0);
    }

    static TWorldRecord LongRecord()
    {
        TWorldRecord r;
        r.Gid = 3;
        r.Nick = "n";
        r.Country = "1-001";
        r.City = std::string(16000, 'c');
        r.R07 = "M";
        r.R08 = "3.1";
        r.R09 = "#";
        r.R10 = "#";
        return r;
    }
};

TEST_P(ClubJournal, AStreamOfWritesKeepsTheJournalBounded)
{
    auto storage = OpenWithSmallJournal();
    // About 130 MB of journal in all (four times the bound), which a journal that never starts again
    // would hold at the end.
    constexpr int kWrites = 8000;
    WriteStream(*storage, kWrites);
    EXPECT_EQ(storage->CountRecords(3), kWrites);
    // The file only grows: its size is the most the journal held at any time.
    ASSERT_TRUE(std::filesystem::exists(Journal()));
    EXPECT_LT(std::filesystem::file_size(Journal()), 80u * 1024 * 1024);
}

TEST_P(ClubJournal, APauseInTheWritesLetsTheJournalStartAgain)
{
    auto storage = OpenWithSmallJournal();
    // Well under the bound: the writer never copies anything itself.
    constexpr int kWrites = 1000;
    WriteStream(*storage, kWrites);
    const auto size = std::filesystem::file_size(Journal());
    const std::uint32_t round = JournalRound();

    // Once the writes pause, everything gets copied, and the next write starts the journal again.
    bool copied = false;
    for (int i = 0; i < 3000 && !copied; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto [frames, backfilled] = JournalFramesAndCopied();
        copied = frames > 0 && frames == backfilled;
    }
    ASSERT_TRUE(copied) << "the journal was never copied whole";
    TWorldRecord probe = LongRecord();
    probe.City = "Tver";
    storage->WriteRecord(probe);
    EXPECT_NE(JournalRound(), round);

    // A second stream as long as the first reuses the journal's pages instead of adding to them.
    WriteStream(*storage, kWrites);
    EXPECT_LT(std::filesystem::file_size(Journal()), size + size / 10);
    EXPECT_GE(storage->CountRecords(3), 2 * kWrites);
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubJournal, ::testing::Values(kSqlite), StorageName);

}  // namespace
}  // namespace zandrel::test
