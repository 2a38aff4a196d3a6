#pragma once
// What the club keeps, behind one interface: members with their user record, password hash, points,
// profile texts and game record; the world records tables; the statistics counters. Two back ends
// implement it over the same SQL (SQLite for one machine, PostgreSQL for many server processes on one
// database), so they behave the same. All texts are UTF-8. Every method either completes or throws
// TStorageError and changes nothing.

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zandrel {

class TStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TMemberRecord {
    std::string Nick;
    std::string PasswordHash;
    std::string City;
    std::string Country1;
    std::string Country2;
    std::string Sex;
    std::string EMail;
    std::string DateR;
    std::string R01;
    std::string R02;
    std::string R03;
    std::int64_t R04 = 0;  // the points balance
    std::int64_t R05 = 0;
    std::int64_t R06 = 0;
};

// The profile texts in their wire order: Name1, Name2, About, Telephone, EMailO, WebSite, Skype, OK, VK,
// Telegram, FaceBook, Twitter, Instagramm, YouTube.
using TProfileTexts = std::array<std::string, 14>;

// A member's record for one game (the game's key prefix names the game).
struct TMemberGame {
    std::int64_t Kon = 0;
    std::int64_t Best = 0;
    std::int64_t Best5 = 0;
    double Rating = 0;
    std::int64_t R1 = 0;
    std::string R2 = "#";
};

// What became of a rated game's start or end: Saved, or why nothing was stored.
enum class TRatedOutcome {
    Saved,
    UnknownMember,
    Refused,  // the caller's computation refused the record (the values it was sent differ)
    NotOpen,  // an end without a start since the last end
    SeedNotIssued,
    SeedOtherMode,
    SeedExpired,
    SeedBeforeStart,  // the round's seed was issued before the rated game started
    SeedUsed,         // a rated game already ended with a round on this seed
};

// From the stored record (zeros when the member never stored one) to the record to store, or nothing to
// refuse the save.
using TRatedStep = std::function<std::optional<TMemberGame>(const TMemberGame& stored)>;

struct TRatedMember {
    std::string Nick;
    std::string City;
    std::string Country1;
    std::string Country2;
    std::string Sex;
    std::int64_t Kon = 0;
    double Rating = 0;
};

struct TWorldRecord {
    std::int64_t Rid = 0;
    std::int64_t Gid = 0;
    std::int64_t Score = 0;
    std::string Nick;
    std::string Country;
    std::string City;
    std::string R07;
    std::string R08;
    std::string R09;
    std::string R10;
    std::int64_t Place = 0;  // filled when read or written
};

struct TGameStats {
    std::int64_t Stat1 = 0;
    std::int64_t Stat2 = 0;
    std::int64_t Stat3 = 0;
    std::string Stat4;  // the nick of the last like
    std::array<std::int64_t, 12> StatX{};
    std::int64_t StatY = 0;
    std::string StatZ;
};

// What one statistics request adds; LastLike replaces the stored nick when set.
struct TStatsIncrement {
    std::int64_t Stat1 = 0;
    std::int64_t Stat2 = 0;
    std::int64_t Stat3 = 0;
    std::optional<std::string> LastLike;
    std::array<std::int64_t, 12> StatX{};
};

enum class TCreateOutcome { Created, NickTaken };
// What became of a seed handed in with a round: Taken (it was issued for this mode, is within its
// lifetime and unused; it is now marked used), or why not.
enum class TSeedOutcome { Taken, NotIssued, OtherMode, Expired, Used };
enum class TPointsOutcome { Done, UnknownNick, OutOfRange };
enum class TTransferOutcome { Done, UnknownSender, UnknownReceiver, TooLittle, OutOfRange };

// A verified round's record, with what WriteVerifiedRecord takes beside it.
struct TVerifiedRecordWrite {
    TWorldRecord Record;
    std::string ReplayText;
    std::uint64_t Seed = 0;
    int Mode = 0;
    std::int64_t Now = 0;
    std::int64_t Lifetime = 0;
    std::string AwardNick;
};

// What became of a record write: its place, and for a verified one its seed's outcome and the points
// awarded (as WriteVerifiedRecord gives them).
struct TRecordWritten {
    TSeedOutcome Seed = TSeedOutcome::Taken;
    std::int64_t Place = 0;
    std::int64_t Awarded = 0;
};

// Told once, after the write's transaction committed (error empty) or after it failed and changed nothing
// (error set). Runs on the storage's writer, so it must be quick and must never wait on the storage.
using TRecordWriteDone = std::function<void(const TRecordWritten& written, std::exception_ptr error)>;

class TClubStorage {
public:
    virtual ~TClubStorage() = default;

    // Stores a new member with 0 points whatever R04 says; NickTaken when the nick exists.
    virtual TCreateOutcome CreateMember(const TMemberRecord& member) = 0;
    virtual std::optional<TMemberRecord> ReadMember(const std::string& nick) = 0;
    // ReadMember without blocking the caller: true when `done` will be told by the storage's own reader
    // (on its thread); false when this storage cannot (the caller uses ReadMember).
    using TMemberReadDone = std::function<void(std::optional<TMemberRecord> member, std::exception_ptr error)>;
    virtual bool ReadMemberLater(const std::string&, TMemberReadDone) { return false; }
    virtual std::optional<std::string> PasswordHash(const std::string& nick) = 0;
    virtual std::int64_t CountMembers() = 0;

    virtual std::optional<std::int64_t> ReadPoints(const std::string& nick) = 0;
    // The balance when it is known without asking the database (so without blocking); std::nullopt means
    // ask ReadPoints. Never a balance older than the last write this storage acknowledged.
    virtual std::optional<std::int64_t> PointsInMemory(const std::string&) { return std::nullopt; }
    // ReadPoints without blocking the caller: true when `done` was told at once (a balance known in memory)
    // or will be told by the storage's own reader; false when this storage cannot (the caller uses
    // ReadPoints).
    using TPointsReadDone = std::function<void(std::optional<std::int64_t> points, std::exception_ptr error)>;
    virtual bool ReadPointsLater(const std::string&, TPointsReadDone) { return false; }
    // Adds a signed amount; OutOfRange (and no change) when the balance would leave 0..kMaxPoints.
    virtual TPointsOutcome AddPoints(const std::string& nick, std::int64_t amount) = 0;
    // Moves amount > 0 from one member to another in one transaction: both balances change or neither.
    virtual TTransferOutcome TransferPoints(const std::string& from, const std::string& to, std::int64_t amount) = 0;

    // A member's texts (empty texts when never saved); std::nullopt for an unknown nick.
    // An operator's credit of `amount` points (may be negative) to a member, kept in the grants table with
    // its time (`now`, seconds since the epoch) in the same transaction. `balance` receives the new balance.
    virtual TPointsOutcome GrantPoints(const std::string& nick, std::int64_t amount, std::int64_t now,
                                       std::int64_t& balance) = 0;
    virtual std::optional<TProfileTexts> ReadInfo(const std::string& nick) = 0;
    virtual bool SaveInfo(const std::string& nick, const TProfileTexts& texts) = 0;  // false: unknown nick

    // A member's record for a game (zeros when never stored); std::nullopt for an unknown nick.
    virtual std::optional<TMemberGame> ReadGame(const std::string& nick, const std::string& game) = 0;
    virtual bool SaveGame(const std::string& nick, const std::string& game, const TMemberGame& record) = 0;
    // A rated game starts: `step` turns the stored record into the one to store, and the game is open from
    // `now` (seconds since the epoch) until its end; a second start leaves the first counted as it is. One
    // transaction.
    virtual TRatedOutcome StartRatedGame(const std::string& nick, const std::string& game, std::int64_t now,
                                         const TRatedStep& step) = 0;
    // The open rated game ends with a verified round of `mode` on `seed`, which the club must have issued
    // for that mode within `lifetime` seconds, not before the start, and which no rated game has ended with
    // yet: `step` turns the stored record into the one to store. One transaction: the seed is spent and the
    // game closed only with the record.
    virtual TRatedOutcome EndRatedGame(const std::string& nick, const std::string& game, std::uint64_t seed, int mode,
                                       std::int64_t now, std::int64_t lifetime, const TRatedStep& step) = 0;
    // The ten best ratings of members who played at least one rated game, best first.
    virtual std::vector<TRatedMember> ReadTopTen(const std::string& game) = 0;
    // 1 + the number of such members with a higher rating.
    virtual std::int64_t PlaceOfRating(const std::string& game, double rating) = 0;

    // Stores a result and gives its place (higher score first, equal scores in the order written).
    virtual std::int64_t WriteRecord(const TWorldRecord& record) = 0;
    // Takes the seed of a verified round and stores its record with its replay (base64url text), all in one
    // transaction: nothing is written unless the seed was Taken. `place` receives the record's place. When
    // `awardNick` names the member who played the round, the club points of that place (the game's award
    // rule) are credited to the member in the same transaction; `awarded` receives them (0: none, also when
    // the balance would pass its limit).
    virtual TSeedOutcome WriteVerifiedRecord(const TWorldRecord& record, const std::string& replayText,
                                             std::uint64_t seed, int mode, std::int64_t now, std::int64_t lifetime,
                                             const std::string& awardNick, std::int64_t& place,
                                             std::int64_t& awarded) = 0;
    // WriteRecord and WriteVerifiedRecord without waiting for them: the write is queued, and `done` is told
    // once it has committed or failed. Throws (and never tells `done`) only when the write could not be
    // queued.
    virtual void WriteRecordLater(const TWorldRecord& record, TRecordWriteDone done) = 0;
    virtual void WriteVerifiedRecordLater(TVerifiedRecordWrite write, TRecordWriteDone done) = 0;
    virtual std::vector<TWorldRecord> ReadRecords(std::int64_t gid, int limit) = 0;
    // The replay kept with a verified record (base64url text); std::nullopt for an unknown record or one
    // written without a replay.
    virtual std::optional<std::string> ReadRecordReplay(std::int64_t rid) = 0;
    virtual std::int64_t CountRecords(std::int64_t gid) = 0;

    // Keeps a seed issued at `now` (seconds since the epoch) for a round of `mode`, and forgets the seeds
    // issued more than `lifetime` seconds ago (they could no longer be taken). False when the seed is
    // already kept (the caller draws another).
    virtual bool IssueSeed(std::uint64_t seed, int mode, std::int64_t now, std::int64_t lifetime) = 0;
    // Marks an issued seed used, once: see TSeedOutcome.
    virtual TSeedOutcome TakeSeed(std::uint64_t seed, int mode, std::int64_t now, std::int64_t lifetime) = 0;

    virtual void AddStats(std::int64_t gid, const TStatsIncrement& increment) = 0;
    virtual TGameStats ReadStats(std::int64_t gid) = 0;

    // True when the database answers.
    virtual bool Healthy() = 0;
};

// The most pages (4 KiB each) the SQLite journal holds before the writer stops to let it start again:
// 128 MB. With the writes streaming in, every stop is two syncs long for the writes then waiting, so the
// fewer the better; when the writes pause, the journal starts again without a stop, far below this.
inline constexpr int kSqliteJournalPages = 32000;

// Opens the storage a --database value names: empty for SQLite in `sqliteFile`, or a postgresql:// (or
// postgres://) URL. Creates the tables when missing. Throws TStorageError with a message that never
// holds the URL's password.
std::unique_ptr<TClubStorage> OpenClubStorage(const std::string& databaseUrl, const std::string& sqliteFile,
                                              int connections, int sqliteJournalPages = kSqliteJournalPages);

}  // namespace zandrel
