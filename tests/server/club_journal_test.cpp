// The SQLite journal keeps every committed page until a copy puts it into the file, and only starts again
// from its beginning once everything in it is copied. Copies made beside a steady stream of writes never
// catch up by themselves, so the writer has to finish one now and then, or the journal grows without end.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "club_test_support.h"
#include "server/club_storage.h"

namespace zandrel::test {
namespace {

class ClubJournal : public ClubStorageAloneTest {};

TEST_P(ClubJournal, AStreamOfWritesKeepsTheJournalBounded)
{
    auto storage = OpenStorage(2);
    // A long city puts each record on pages of its own: about 130 MB of journal in all, which a journal
    // that never starts again would hold at the end. Handed over at once, the writer never pauses.
    constexpr int kWrites = 8000;
    TWorldRecord r;
    r.Gid = 3;
    r.Nick = "n";
    r.Country = "1-001";
    r.City = std::string(16000, 'c');
    r.R07 = "M";
    r.R08 = "3.1";
    r.R09 = "#";
    r.R10 = "#";
    std::mutex mutex;
    std::condition_variable allDone;
    int done = 0;
    int failed = 0;
    for (int i = 0; i < kWrites; ++i) {
        r.Score = i;
        storage->WriteRecordLater(r, [&](const TRecordWritten&, std::exception_ptr error) {
            std::lock_guard lock(mutex);
            failed += error ? 1 : 0;
            if (++done == kWrites)
                allDone.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(allDone.wait_for(lock, std::chrono::seconds(240), [&] { return done == kWrites; }));
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(storage->CountRecords(3), kWrites);
    // The file only grows: its size is the most the journal held at any time.
    const auto journal = Dir / "club.sqlite3-wal";
    ASSERT_TRUE(std::filesystem::exists(journal));
    EXPECT_LT(std::filesystem::file_size(journal), 80u * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Storage, ClubJournal, ::testing::Values(kSqlite), StorageName);

}  // namespace
}  // namespace zandrel::test
