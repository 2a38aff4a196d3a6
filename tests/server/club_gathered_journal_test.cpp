// The club opens SQLite through a file layer that holds a transaction's journal writes back and writes
// them in one go at its commit frame. What must hold: a commit is in the file before anyone can read it,
// one that cannot be written is not reported as committed, and a transaction of any size arrives whole.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include <unistd.h>

#include "server/sqlite_journal_vfs.h"

namespace zandrel::test {
namespace {

// Beneath the layer under test: the default layer, with its journal writes counted and, when asked, failed.
std::atomic<int> gJournalWrites{0};
std::atomic<bool> gFailJournalWrites{false};

// Kept while the process runs, like the layers' own tables.
std::map<const sqlite3_io_methods*, sqlite3_io_methods*>& CountingTables()
{
    static auto* tables = new std::map<const sqlite3_io_methods*, sqlite3_io_methods*>;
    return *tables;
}

std::map<const sqlite3_io_methods*, const sqlite3_io_methods*>& Originals()
{
    static auto* originals = new std::map<const sqlite3_io_methods*, const sqlite3_io_methods*>;
    return *originals;
}

std::mutex gTablesMutex;

int CountedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    const sqlite3_io_methods* original = nullptr;
    {
        std::lock_guard lock(gTablesMutex);
        original = Originals().at(file->pMethods);
    }
    if (gFailJournalWrites)
        return SQLITE_IOERR_WRITE;
    ++gJournalWrites;
    return original->xWrite(file, data, amount, offset);
}

int CountingOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* system = static_cast<sqlite3_vfs*>(vfs->pAppData);
    const int rc = system->xOpen(system, name, file, flags, outFlags);
    if (rc != SQLITE_OK || file->pMethods == nullptr || !(flags & SQLITE_OPEN_WAL))
        return rc;
    std::lock_guard lock(gTablesMutex);
    sqlite3_io_methods*& counting = CountingTables()[file->pMethods];
    if (counting == nullptr) {
        counting = new sqlite3_io_methods(*file->pMethods);
        counting->xWrite = CountedWrite;
        Originals()[counting] = file->pMethods;
    }
    file->pMethods = counting;
    return rc;
}

// Registers both layers once: "counting-journal" over the default, "gathered-over-counting" over that.
void RegisterLayers()
{
    static const bool done = [] {
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs counting = *system;
        counting.zName = "counting-journal";
        counting.pAppData = system;
        counting.xOpen = CountingOpen;
        counting.pNext = nullptr;
        EXPECT_EQ(sqlite3_vfs_register(&counting, 0), SQLITE_OK);
        RegisterGatheringJournalVfs("gathered-over-counting", "counting-journal");
        return true;
    }();
    (void)done;
}

class GatheredJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterLayers();
        gFailJournalWrites = false;
        Dir = std::filesystem::temp_directory_path() / ("zandrel-gathered-journal-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        File = (Dir / "gathered.sqlite3").string();
    }

    void TearDown() override
    {
        gFailJournalWrites = false;
        for (sqlite3* db : {Writer, Reader})
            sqlite3_close(db);
        std::filesystem::remove_all(Dir);
    }

    // The writer through `layer`, the reader straight on the default layer (as another process would be).
    void Open(const char* layer)
    {
        ASSERT_EQ(sqlite3_open_v2(File.c_str(), &Writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, layer), SQLITE_OK);
        Exec(Writer, "PRAGMA journal_mode=WAL");
        Exec(Writer, "PRAGMA synchronous=NORMAL");
        Exec(Writer, "CREATE TABLE pages (id INTEGER PRIMARY KEY, body BLOB NOT NULL)");
        ASSERT_EQ(sqlite3_open_v2(File.c_str(), &Reader, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }

    static int Exec(sqlite3* db, const std::string& sql)
    {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // One transaction of `rows` rows of about a page each, numbered from `first`.
    int WriteRows(int first, int rows)
    {
        std::string sql = "BEGIN;";
        for (int i = 0; i < rows; ++i)
            sql += "INSERT INTO pages VALUES (" + std::to_string(first + i) + ", zeroblob(3500));";
        sql += "COMMIT;";
        const int rc = Exec(Writer, sql);
        if (rc != SQLITE_OK)
            Exec(Writer, "ROLLBACK");
        return rc;
    }

    std::string ReaderSees(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(Reader, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    }

    std::filesystem::path Dir;
    std::string File;
    sqlite3* Writer = nullptr;
    sqlite3* Reader = nullptr;
};

TEST_F(GatheredJournal, ACommitIsOneWriteAndAnotherConnectionSeesItAtOnce)
{
    Open("gathered-over-counting");
    for (int round = 0; round < 5; ++round) {
        gJournalWrites = 0;
        ASSERT_EQ(WriteRows(round * 30, 30), SQLITE_OK);
        // Some 30 pages and their headers: 60 writes without the gathering.
        EXPECT_LE(gJournalWrites.load(), 2) << "round " << round;
        EXPECT_EQ(ReaderSees("SELECT COUNT(*) FROM pages"), std::to_string((round + 1) * 30));
    }
    EXPECT_EQ(ReaderSees("PRAGMA integrity_check"), "ok");
}

TEST_F(GatheredJournal, WithoutTheGatheringEachFrameIsTwoWrites)
{
    // The count above is the layer's doing: the same transaction straight on the counting layer.
    Open("counting-journal");
    gJournalWrites = 0;
    ASSERT_EQ(WriteRows(0, 30), SQLITE_OK);
    EXPECT_GE(gJournalWrites.load(), 60);
}

TEST_F(GatheredJournal, ATransactionLargerThanWhatIsHeldArrivesWhole)
{
    Open("gathered-over-counting");
    // About 4 MB: held and written in parts of at most a megabyte, each in writes the system takes whole.
    ASSERT_EQ(WriteRows(0, 1000), SQLITE_OK);
    ASSERT_EQ(WriteRows(1000, 3), SQLITE_OK);
    EXPECT_EQ(ReaderSees("SELECT COUNT(*) FROM pages"), "1003");
    EXPECT_EQ(ReaderSees("SELECT SUM(length(body)) FROM pages"), std::to_string(1003 * 3500));
    EXPECT_EQ(ReaderSees("PRAGMA integrity_check"), "ok");
}

TEST_F(GatheredJournal, ACommitThatCannotBeWrittenFailsAndLeavesTheFileAsItWas)
{
    Open("gathered-over-counting");
    ASSERT_EQ(WriteRows(0, 10), SQLITE_OK);
    gFailJournalWrites = true;
    EXPECT_NE(WriteRows(10, 10), SQLITE_OK);
    gFailJournalWrites = false;
    EXPECT_EQ(ReaderSees("SELECT COUNT(*) FROM pages"), "10");
    // The writer goes on where it was.
    ASSERT_EQ(WriteRows(10, 10), SQLITE_OK);
    EXPECT_EQ(ReaderSees("SELECT COUNT(*) FROM pages"), "20");
    EXPECT_EQ(ReaderSees("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace zandrel::test
