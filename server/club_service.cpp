/*
 * Answers the game's club requests. It checks the client tag, decodes the form body, recognises
 * the request by its field names, validates every value, and then calls the storage. Most handlers
 * return a reply at once; record writes and the quick paths hand the reply callback to the
 * storage, which calls it when its work is done. A bad value is thrown as TBadField and an
 * exceeded limit as TBusy, and FailureReply turns these, and any other exception, into a 400, 429
 * or 500 reply. Passwords are checked in Authenticated, which tries a cache of recent sign-ins and
 * then a per-nick wrong-password limit and a per-address sign-in limit before it pays for a hash.
 */
#include "server/club_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

#include "game/replay_player.h"
#include "game/round_end.h"
#include "online/photo_rules.h"
#include "online/rating.h"
#include "online/records.h"
#include "online/replay_text.h"
#include "server/club_photos.h"
#include "server/club_seeds.h"
#include "server/field_rules.h"
#include "server/form_body.h"
#include "ui/text8.h"

namespace zandrel {

namespace {

// Failure bodies start with "no" and hold neither "ok" nor "is" nor "$", so every reader of the game
// (markers, records, numbers, status texts) takes them as a failure.
const TClubReply kMalformed{400, "no"};
// The User-Agent is not the client tag this service was built with.
const TClubReply kNotTheGame{403, "no"};
const TClubReply kBadLogin{403, "no:auth"};
// Status 200: a missing member or record is an answer to the game, not a fault of the request.
const TClubReply kNotFound{200, "no"};
const TClubReply kNoSuchNick{200, "no:nick"};
const TClubReply kBalance{200, "no:balance"};
const TClubReply kSelfTransfer{200, "no:self"};
const TClubReply kStorageFault{500, "no"};
const TClubReply kOk{200, "ok"};
// The reply to every accepted statistics send.
const TClubReply kStatusOk{200, "$ ok#"};
// FailureReply adds the seconds to wait, taken from the limiter.
const TClubReply kBusy{429, "no:busy"};

// The only gid values RecordTable accepts as a world records table; any other value refuses the
// request with 400.
constexpr std::int64_t kRecordTables[] = {3, 81, 103};
// The number of records ReadRecords asks the storage for.
constexpr int kListLength = 10;

// A refusal with its reason after "no:". A detail (a replay's fault, in plain words) is added only when it
// keeps the body a failure to every reader of the game: no "ok", "is", "$" or other reply mark.
TClubReply Refused(std::string_view code, std::string_view detail = {})
{
    std::string body = "no:";
    body += code;
    // A detail is kept only when it has 1 to 200 characters, each of them printable ASCII other
    // than the marks $ * # ~, and it holds no "ok" or "is". Refused("replay", "not base64url")
    // gives "no:replay not base64url"; a detail such as "move is late" holds "is", so the body
    // stays "no:replay". The status is 403 either way.
    bool plain = !detail.empty() && detail.size() <= 200;
    for (const char c : detail)
        plain = plain && c >= ' ' && c <= '~' && c != '$' && c != '*' && c != '#' && c != '~';
    if (plain && detail.find("ok") == std::string_view::npos && detail.find("is") == std::string_view::npos) {
        body += ' ';
        body += detail;
    }
    return {403, body};
}

// The mode whose rounds a world records table keeps; 0 for the table of the phone game, whose rounds this
// server cannot play again.
int ModeOfRecordTable(std::int64_t gid)
{
    // Both constants come from the records header; any other table gives 0, and WriteRecord then
    // refuses with "no:table".
    if (gid == kRecordsMode1)
        return 1;
    if (gid == kRecordsMode3)
        return 3;
    return 0;
}

// A value outside its rules: the whole request is refused.
class TBadField : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Over a limit: the request is refused untouched, to be tried again later.
struct TBusy {
    // The limiter's wait for this address or nick; FailureReply rounds it up to whole seconds.
    double WaitSeconds;
};

// Replies are built in UTF-8 and sent in Windows-1251, the charset the game reads.
TClubReply Text(std::string utf8)
{
    // Every stored value was checked to exist in Windows-1251 on the way in.
    return {200, Utf8ToCp1251(utf8)};
}

// The fields of one reply record joined by the separator. Built by appending: GCC 12 warns falsely
// (-Wrestrict) about chains of "literal" + std::string.
std::string Joined(std::initializer_list<std::string_view> fields, char separator = ' ')
{
    // Joined({"a", "", "c"}) gives "a  c": an empty field still gets its separators.
    std::string out;
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            out += separator;
        first = false;
        out += field;
    }
    return out;
}

// A record between its opening and closing marks.
std::string Enclosed(char open, std::string_view record, char close)
{
    // Enclosed('$', "1 2", '*') gives "$1 2*".
    std::string out(1, open);
    out += record;
    out += close;
    return out;
}

std::string Decimal(std::int64_t n)
{
    return std::to_string(n);
}

// Number(42) gives the body "$42$".
TClubReply Number(std::int64_t n)
{
    std::string body = "$";
    body += Decimal(n);
    body += '$';
    return {200, body};
}

// "R1" .. "R12", the flags of a round's statistics.
std::string FlagName(int k)
{
    // FlagName(3) gives "R3", a name from the SendGameStats shape.
    std::string name = "R";
    name += Decimal(k);
    return name;
}

// An empty result from ParseInteger, for text that is not a number in [min, max], becomes
// TBadField, and the whole request gets 400.
std::int64_t Integer(const std::string& text, std::int64_t min, std::int64_t max)
{
    const auto value = ParseInteger(text, min, max);
    if (!value)
        throw TBadField("integer");
    return *value;
}

// Returns the value itself, so a check and its assignment fit on one line; a failed check throws
// TBadField.
const std::string& Checked(const std::string& value, bool ok)
{
    if (!ok)
        throw TBadField("value");
    return value;
}

// A statistics flag: the game sends 0 or 1 for every counter.
std::int64_t Flag(const std::string& text)
{
    return Integer(text, 0, 1);
}

}  // namespace

// A request's values, and the address it came from (what the limits are kept by).
class TClubService::TFields {
public:
    // The address is reduced by RateKeyOfAddress to the key that the limiters count by.
    TFields(std::map<std::string, std::string> values, std::string_view address)
        : FValues(std::move(values)), FAddressKey(RateKeyOfAddress(address))
    {}
    // Every name of the recognised shape is present, because Parse accepts only its exact set.
    // Asking for any other name throws std::out_of_range, which FailureReply answers with 500.
    const std::string& operator[](const std::string& name) const { return FValues.at(name); }
    const std::string& AddressKey() const { return FAddressKey; }
    const std::map<std::string, std::string>& Values() const { return FValues; }

private:
    std::map<std::string, std::string> FValues;
    std::string FAddressKey;
};

// Each limiter and the sign-in cache are built from the guard settings; an empty `clock` makes Now
// fall back to the steady clock.
TClubService::TClubService(TClubStorage& storage, TPasswordHasher& hasher, std::string clientTag,
                           const TClubGuardSettings& guard, std::function<double()> clock)
    : FStorage(storage), FHasher(hasher), FClientTag(std::move(clientTag)), FClock(std::move(clock)),
      FSeedLifetime(guard.SeedLifetimeSeconds), FRecordsWithoutReplay(guard.RecordsWithoutReplay),
      FSignIn(guard.SignIn), FNewAccount(guard.NewAccount), FRecordWrite(guard.RecordWrite), FStats(guard.Stats),
      FSeed(guard.Seed), FWrongPassword(guard.WrongPassword), FCache(guard.SignInCacheSeconds, guard.SignInCacheSize)
{}

// Monotonic seconds for the limiters and the sign-in cache; a given clock takes their place.
double TClubService::Now() const
{
    if (FClock)
        return FClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds since the epoch, stored with issued seeds and open rated games.
std::int64_t TClubService::WallNow() const
{
    if (FWallClock)
        return FWallClock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Drops the cached sign-ins of `nick`, so its next password check costs a hash again.
void TClubService::ForgetMember(const std::string& nick)
{
    FCache.Forget(nick);
}

// Take counts this request against the address; when the limiter refuses, the TBusy thrown carries
// the wait the limiter reports.
void TClubService::Limit(TRateLimiter& limiter, const TFields& f)
{
    const double now = Now();
    if (!limiter.Take(f.AddressKey(), now))
        throw TBusy{limiter.Wait(f.AddressKey(), now)};
}

namespace {

// The reply to a request that went wrong on the way (TBadField, TBusy, a storage fault).
TClubReply FailureReply(std::exception_ptr error)
{
    // Rethrowing is how the type of the stored exception is told apart.
    try {
        std::rethrow_exception(error);
    } catch (const TBadField&) {
        return kMalformed;
    } catch (const TBusy& busy) {
        TClubReply reply = kBusy;
        // The wait is rounded up and is at least 1: 0.2 seconds gives 1, 2.1 seconds gives 3.
        reply.RetryAfterSeconds = std::max(1, static_cast<int>(std::ceil(busy.WaitSeconds)));
        return reply;
    } catch (...) {
        return kStorageFault;
    }
}

// The reply to a record write once the storage is done with it.
TClubReply WrittenReply(const TRecordWritten& written, std::exception_ptr error)
{
    // A storage fault gives 500, a seed that was not taken gives a 403 such as "no:seed-used", and
    // a written record gives its place as "$7$".
    if (error)
        return kStorageFault;
    if (written.Seed != TSeedOutcome::Taken)
        return Refused(SeedRefusal(written.Seed));
    return Number(written.Place);
}

// A signed-in member's user record.
TClubReply MemberReply(const TMemberRecord& m)
{
    // Twelve space-separated fields, the three numbers last, between "$" marks.
    const std::string record = Joined({m.City, m.Country1, m.Country2, m.Sex, m.EMail, m.DateR, m.R01, m.R02, m.R03,
                                       Decimal(m.R04), Decimal(m.R05), Decimal(m.R06)});
    return Text(Enclosed('$', record, '$'));
}

}  // namespace

const TRequestShape* TClubService::Parse(TClubServiceKind service, std::string_view body,
                                         std::map<std::string, std::string>& values) const
{
    // Steps: decode the body, recognise the shape from its names, then decode each value in the
    // charset of the shape's form. On nullptr `values` may hold part of the fields; callers
    // discard it.
    const auto decoded = DecodeFormBody(body);
    if (!decoded)
        return nullptr;
    std::vector<std::string_view> names;
    names.reserve(decoded->size());
    for (const TBodyField& field : *decoded)
        names.push_back(field.Name);
    const TRequestShape* shape = RecogniseRequest(service, std::move(names));
    if (shape == nullptr)
        return nullptr;
    for (const TBodyField& field : *decoded) {
        // One value that fails decoding refuses the whole request.
        auto value = shape->Form == TClubBodyForm::Raw ? RawFormValue(field.Value) : FieldListValue(field.Value);
        if (!value)
            return nullptr;
        // The first of a repeated name counts.
        values.emplace(field.Name, std::move(*value));
    }
    return shape;
}

TClubReply TClubService::Handle(TClubServiceKind service, std::string_view userAgent, std::string_view body,
                                std::string_view clientAddress)
{
    // Shared: the writer may still be inside set_value when this thread wakes and returns.
    auto answer = std::make_shared<std::promise<TClubReply>>();
    // Handle blocks until the callback runs, either inside HandleLater or later on a storage
    // thread.
    std::future<TClubReply> reply = answer->get_future();
    // The lambda holds its own share of the promise, so the promise outlives this frame even if
    // the writer is still inside set_value.
    HandleLater(service, userAgent, body, clientAddress, [answer](const TClubReply& r) { answer->set_value(r); });
    return reply.get();
}

void TClubService::HandleLater(TClubServiceKind service, std::string_view userAgent, std::string_view body,
                               std::string_view clientAddress, const TClubReplyTo& reply)
{
    // Holds a reply given at once; it stays empty when the storage has taken the callback and will
    // answer.
    std::optional<TClubReply> now;
    try {
        std::map<std::string, std::string> values;
        // The tag is checked before the body is parsed, so a foreign client costs no decoding.
        if (userAgent != FClientTag)
            now = kNotTheGame;
        else if (const TRequestShape* shape = Parse(service, body, values))
            now = Dispatch(*shape, TFields(std::move(values), clientAddress), reply);
        else
            now = kMalformed;
    } catch (...) {
        // Nothing throws once the reply has been handed to the storage.
        now = FailureReply(std::current_exception());
    }
    if (now)
        reply(*now);
}

bool TClubService::HandleQuickly(TClubServiceKind service, std::string_view userAgent, std::string_view body,
                                 std::string_view clientAddress, const TClubReplyTo& reply)
{
    // True only when this call has taken the request and will reply; on false the caller passes
    // the request to HandleLater, which parses it again. Statistics are never taken here.
    if (service == TClubServiceKind::Stats || userAgent != FClientTag)
        return false;
    std::map<std::string, std::string> values;
    const TRequestShape* shape = nullptr;
    try {
        shape = Parse(service, body, values);
    } catch (const std::exception&) {
        return false;  // HandleLater answers it, with the reply it gives to whatever went wrong
    }
    if (shape == nullptr)
        return false;
    // Reading points needs no password and no hash, so it goes straight to the storage; a bad nick
    // is left to HandleLater, which answers "no".
    if (shape->Request == TClubRequest::ReadPoints) {
        const std::string& nick = values["nick"];
        if (!IsAccountNick(nick))
            return false;
        // Whatever ReadPointsLater returns is passed up as whether the request was taken.
        return FStorage.ReadPointsLater(nick, [reply](std::optional<std::int64_t> points, std::exception_ptr error) {
            // A storage fault gives 500, an unknown nick "no", and a balance "$120$".
            reply(error ? kStorageFault : points ? Number(*points) : kNotFound);
        });
    }
    if (shape->Request == TClubRequest::Login) {
        const std::string& nick = values["nick"];
        const std::string& pw = values["pw"];
        // Only a repeat sign-in: any other costs a hash, and its limits, on a worker.
        if (!IsAccountNick(nick) || !IsPassword(pw, 1) || !FCache.Knows(nick, pw, Now()))
            return false;
        // The member is still read, to build the reply; a member gone since the sign-in was cached
        // gets kBadLogin.
        return FStorage.ReadMemberLater(nick, [reply](std::optional<TMemberRecord> m, std::exception_ptr error) {
            reply(error ? kStorageFault : m ? MemberReply(*m) : kBadLogin);
        });
    }
    // This write plays no replay, so it is answered here; its reply comes now on a refusal or
    // later from the storage, and the request always counts as taken.
    if (shape->Request == TClubRequest::WriteRecordWithoutReplay) {
        std::optional<TClubReply> now;
        try {
            now = WriteRecordWithoutReplay(TFields(std::move(values), clientAddress), reply);
        } catch (...) {
            now = FailureReply(std::current_exception());
        }
        if (now)
            reply(*now);
        return true;
    }
    return false;
}

// Photos come on their own path: the body holds exactly "pw" and "photo", and the nick comes from
// the caller. Everything cheap is checked before Authenticated, so a bad photo costs no hash.
TClubReply TClubService::SavePhoto(std::string_view userAgent, const std::string& nick, std::string_view body,
                                   std::string_view clientAddress, const std::string& picturesDir)
{
    try {
        if (userAgent != FClientTag)
            return kNotTheGame;
        const auto decoded = DecodeFormBody(body);
        // Two decoded fields and, below, two distinct names: a repeated name collapses in the map
        // to one entry and the request is malformed.
        if (!decoded || decoded->size() != 2)
            return kMalformed;
        std::map<std::string, std::string> values;
        for (const TBodyField& field : *decoded)
            values.emplace(field.Name, field.Value);
        if (values.size() != 2 || !values.count("pw") || !values.count("photo"))
            return kMalformed;
        // The password is decoded as a UTF-8 value, as in FieldList bodies.
        const auto pw = FieldListValue(values["pw"]);
        if (!pw)
            return kMalformed;
        // The same one-text base64url as a replay's.
        const auto photo = ReplayFromText(values["photo"]);
        if (!photo)
            return Refused("photo", "not base64url");
        // A view over the decoded bytes, with no copy.
        const std::string_view bytes(reinterpret_cast<const char*>(photo->data()), photo->size());
        if (const std::string problem = PhotoProblem(bytes); !problem.empty())
            return Refused("photo", problem);
        // A TFields with no values, holding only the address that the sign-in limit counts by.
        if (!Authenticated(TFields({}, clientAddress), nick, *pw))
            return kBadLogin;
        return WritePhotoFile(picturesDir, nick, bytes) ? kOk : kStorageFault;
    } catch (...) {
        return FailureReply(std::current_exception());
    }
}

// SaveGame tells a start from an end by the "replay" field, and WriteRecord tells an awarded write
// by "member". Only the record writes return nullopt, after handing `reply` to the storage.
std::optional<TClubReply> TClubService::Dispatch(const TRequestShape& shape, const TFields& f,
                                                 const TClubReplyTo& reply)
{
    switch (shape.Request) {
    case TClubRequest::CreateAccount: return CreateAccount(f);
    case TClubRequest::Login: return Login(f);
    case TClubRequest::CountMembers: return CountMembers();
    case TClubRequest::ReadPoints: return ReadPoints(f);
    case TClubRequest::AddPoints: return AddPoints(f);
    case TClubRequest::TransferPoints: return TransferPoints(f);
    case TClubRequest::ReadInfo: return ReadInfo(f);
    case TClubRequest::SaveInfo: return SaveInfo(f);
    case TClubRequest::ReadGame: return ReadGame(f);
    case TClubRequest::SaveGame:
    case TClubRequest::SaveGameWithReplay: return SaveGame(f);
    case TClubRequest::ReadTopTen: return ReadTopTen();
    case TClubRequest::ReadPlace: return ReadPlace(f);
    case TClubRequest::ReadRecords: return ReadRecords(f);
    case TClubRequest::CountRecords: return CountRecords(f);
    case TClubRequest::WriteRecord:
    case TClubRequest::WriteAwardedRecord: return WriteRecord(f, reply);
    case TClubRequest::WriteRecordWithoutReplay: return WriteRecordWithoutReplay(f, reply);
    case TClubRequest::NewSeed: return NewSeed(f);
    case TClubRequest::ReadReplay: return ReadReplay(f);
    case TClubRequest::ReadStats: return ReadStats(f);
    case TClubRequest::SendStart:
    case TClubRequest::SendLike:
    case TClubRequest::SendGameStats: return SendStats(shape.Request, f);
    }
    // Reached only for a value outside the enumerators.
    return kMalformed;
}

bool TClubService::Authenticated(const TFields& f, const std::string& nick, const std::string& pw,
                                 const std::string* knownHash)
{
    // Form is checked first, so a malformed nick or password costs neither a limit nor a lookup.
    if (!IsAccountNick(nick) || !IsPassword(pw, 1))
        return false;
    const double now = Now();
    // A cached sign-in skips the hash and both limits.
    if (FCache.Knows(nick, pw, now))
        return true;
    // Only checks that cost a hash are limited: a nick guessed at too often waits, whoever asks.
    if (const double wait = FWrongPassword.Wait(nick, now); wait > 0)
        throw TBusy{wait};
    // The per-address limit is counted only for checks that reach the hash.
    Limit(FSignIn, f);
    std::optional<std::string> hash;
    // Login passes the hash from the member it has already read, which saves a second storage
    // read.
    if (knownHash)
        hash = *knownHash;
    else
        hash = FStorage.PasswordHash(nick);
    // An unknown nick is refused without counting against the wrong-password limit.
    if (!hash)
        return false;
    if (FHasher.Verify(*hash, pw)) {
        FCache.Remember(nick, pw, now);
        return true;
    }
    // Only a verified mismatch counts against the nick.
    FWrongPassword.Take(nick, now);
    return false;
}

// Every field is validated before the new-account limit, so a malformed request never counts
// against it. Then come the limit, a check for an existing nick, the hash and the insert; "is"
// answers a nick that is taken.
TClubReply TClubService::CreateAccount(const TFields& f)
{
    TMemberRecord m;
    m.Nick = Checked(f["nick"], IsAccountNick(f["nick"]));
    const std::string& pw = Checked(f["pw"], IsPassword(f["pw"], 4));
    m.City = Checked(f["city"], IsRecordToken(f["city"], 0, 15, false));
    m.Country1 = Checked(f["country1"], IsRecordToken(f["country1"], 0, 40, true));
    m.Country2 = Checked(f["country2"], IsCountryCode(f["country2"]));
    m.Sex = Checked(f["sex"], IsSex(f["sex"]));
    m.EMail = Checked(f["email"], IsRecordToken(f["email"], 0, 40, true));
    m.DateR = Checked(f["dater"], IsRecordToken(f["dater"], 0, 40, true));
    m.R01 = Checked(f["R01"], IsRecordToken(f["R01"], 0, 40, true));
    m.R02 = Checked(f["R02"], IsRecordToken(f["R02"], 0, 40, true));
    m.R03 = Checked(f["R03"], IsRecordToken(f["R03"], 0, 40, true));
    // The balance the client proposes is checked for form only: a new member starts with nothing.
    Integer(f["R04"], 0, kMaxPoints);
    m.R05 = Integer(f["R05"], 0, kMaxPoints);
    m.R06 = Integer(f["R06"], 0, kMaxPoints);
    Limit(FNewAccount, f);
    if (FStorage.PasswordHash(m.Nick))
        return {200, "is"};  // spares the hashing; the insert below still settles a race
    m.PasswordHash = FHasher.Hash(pw);
    // Any outcome other than Created, such as a nick inserted by a racing request, is answered
    // "is".
    return FStorage.CreateMember(m) == TCreateOutcome::Created ? kOk : TClubReply{200, "is"};
}

TClubReply TClubService::Login(const TFields& f)
{
    const std::string& nick = f["nick"];
    const std::string& pw = f["pw"];
    if (!IsAccountNick(nick) || !IsPassword(pw, 1))
        return kBadLogin;
    // The member is read first, so one read serves both the password check and the reply.
    const auto m = FStorage.ReadMember(nick);
    if (!m || !Authenticated(f, nick, pw, &m->PasswordHash))
        return kBadLogin;
    return MemberReply(*m);
}

TClubReply TClubService::CountMembers()
{
    return Number(FStorage.CountMembers());
}

// No password is needed to read a member's points.
TClubReply TClubService::ReadPoints(const TFields& f)
{
    if (!IsAccountNick(f["nick"]))
        return kNotFound;
    const auto points = FStorage.ReadPoints(f["nick"]);
    return points ? Number(*points) : kNotFound;
}

TClubReply TClubService::AddPoints(const TFields& f)
{
    // Points never come from an amount a client names: awards are credited with the verified record that
    // earns them, grants by an operator. The request is still checked for form, so a malformed one stays 400.
    Integer(f["R04"], -kMaxPoints, kMaxPoints);
    // Always refused, with 403 "no:award"; a value out of range still ends in 400 first.
    return Refused("award");
}

TClubReply TClubService::TransferPoints(const TFields& f)
{
    // The amount is 1 to kMaxPoints; zero or a negative amount is malformed.
    const std::int64_t amount = Integer(f["R04"], 1, kMaxPoints);
    const std::string& from = f["from"];
    const std::string& to = f["nick"];
    // Only the sender signs in; the receiver's nick is then checked for form, and sending to
    // oneself is refused.
    if (!Authenticated(f, from, f["pw"]))
        return kBadLogin;
    if (!IsAccountNick(to))
        return kNoSuchNick;
    if (to == from)
        return kSelfTransfer;
    switch (FStorage.TransferPoints(from, to, amount)) {
    case TTransferOutcome::Done: return kOk;
    case TTransferOutcome::UnknownSender: return kBadLogin;
    case TTransferOutcome::UnknownReceiver: return kNoSuchNick;
    // Too little to send and a total out of range get the same reply.
    case TTransferOutcome::TooLittle:
    case TTransferOutcome::OutOfRange: return kBalance;
    }
    return kStorageFault;
}

TClubReply TClubService::ReadInfo(const TFields& f)
{
    if (!IsAccountNick(f["nick"]))
        return kNotFound;
    const auto texts = FStorage.ReadInfo(f["nick"]);
    if (!texts)
        return kNotFound;
    // The texts joined with "~": {"Ann", "", "Hi", …} gives "$Ann~~Hi~…$".
    std::string reply = "$";
    for (std::size_t k = 0; k < texts->size(); ++k)
        reply += (k ? "~" : "") + (*texts)[k];
    return Text(reply + "$");
}

TClubReply TClubService::SaveInfo(const TFields& f)
{
    // Order must match TProfileTexts and the SaveInfo shape, since the texts are stored by
    // position.
    static const char* const kNames[] = {"namei", "name2", "about",    "telephone", "emailo",  "website",    "skype",
                                         "ok",    "vk",    "telegram", "facebook",  "twitter", "instagramm", "youtube"};
    TProfileTexts texts;
    // All texts are checked before Authenticated, so a malformed save costs no hash.
    for (std::size_t k = 0; k < texts.size(); ++k)
        texts[k] = Checked(f[kNames[k]], IsProfileText(f[kNames[k]]));
    if (!Authenticated(f, f["nick"], f["pw"]))
        return kBadLogin;
    // A failed save is answered as a failed sign-in.
    return FStorage.SaveInfo(f["nick"], texts) ? kOk : kBadLogin;
}

TClubReply TClubService::ReadGame(const TFields& f)
{
    if (!Authenticated(f, f["nick"], f["pw"]))
        return kBadLogin;
    const auto g = FStorage.ReadGame(f["nick"], std::string(kClubGamePrefix));
    if (!g)
        return kBadLogin;
    // Six fields: the counts, the rating as RatingText writes it, R1 and R2.
    const std::string record =
        Joined({Decimal(g->Kon), Decimal(g->Best), Decimal(g->Best5), RatingText(g->Rating), Decimal(g->R1), g->R2});
    return Text(Enclosed('$', record, '$'));
}

// Every value is parsed and the member signs in; then a test club saves a game without a replay as
// sent, an end with a replay goes to EndRatedGame, and any other save to StartRatedGame.
TClubReply TClubService::SaveGame(const TFields& f)
{
    const std::string prefix(kClubGamePrefix);
    TMemberGame g;
    g.Kon = Integer(f[prefix + "kon"], 0, kMaxPoints);
    g.Best = Integer(f[prefix + "best"], 0, kMaxPoints);
    g.Best5 = Integer(f[prefix + "best5"], 0, kMaxPoints);
    const auto rating = ParseRating(f[prefix + "rating"]);
    if (!rating)
        throw TBadField("rating");
    g.Rating = *rating;
    // R1 alone may be negative.
    g.R1 = Integer(f[prefix + "R1"], -kMaxPoints, kMaxPoints);
    g.R2 = Checked(f[prefix + "R2"], IsRecordToken(f[prefix + "R2"], 0, 40, true));
    if (!Authenticated(f, f["nick"], f["pw"]))
        return kBadLogin;
    // A test club takes chosen values, as it takes chosen scores.
    if (FRecordsWithoutReplay && f.Values().count("replay") == 0)
        return FStorage.SaveGame(f["nick"], prefix, g) ? kOk : kBadLogin;
    return f.Values().count("replay") != 0 ? EndRatedGame(f, g) : StartRatedGame(f, g);
}

namespace {

TNaxGame AsNaxGame(const TMemberGame& g)
{
    TNaxGame n;
    // Kon is clamped to 0..kMaxPoints before it narrows to int; Best and Best5 are cast as they
    // are.
    n.Kon = static_cast<int>(std::clamp<std::int64_t>(g.Kon, 0, kMaxPoints));
    n.Best = static_cast<int>(g.Best);
    n.Best5 = static_cast<int>(g.Best5);
    n.Rating = g.Rating;
    return n;
}

// The record the game sent is the one the club computed: the counts exactly, the rating to the digits it
// travels with.
bool SameRecord(const TMemberGame& sent, const TMemberGame& computed)
{
    // The tolerance is relative and never below 1e-9: a computed rating of 1500.0 allows a
    // difference of 1.5e-6.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(computed.Rating));
    return sent.Kon == computed.Kon && sent.Best == computed.Best && sent.Best5 == computed.Best5 &&
           sent.R1 == computed.R1 && sent.R2 == computed.R2 && std::fabs(sent.Rating - computed.Rating) <= tolerance;
}

std::string_view RatedRefusal(TRatedOutcome outcome)
{
    switch (outcome) {
    case TRatedOutcome::Saved: return {};
    case TRatedOutcome::UnknownMember: return "auth";
    case TRatedOutcome::Refused: return "values";
    case TRatedOutcome::NotOpen: return "rated";
    case TRatedOutcome::SeedNotIssued: return "seed-unknown";
    case TRatedOutcome::SeedOtherMode: return "seed-mode";
    case TRatedOutcome::SeedExpired: return "seed-expired";
    case TRatedOutcome::SeedBeforeStart: return "seed-early";
    case TRatedOutcome::SeedUsed: return "seed-used";
    }
    return "values";
}

}  // namespace

TClubReply TClubService::StartRatedGame(const TFields& f, const TMemberGame& sent)
{
    // Without its round a save can only be a start: the game enters the average with 0 points. A save that
    // keeps Kon is the end of a game that lost its round.
    bool endWithoutRound = false;
    // The storage calls the lambda with the stored game; the lambda computes the start with
    // RatingAtStart, and the save is made only if the game sent exactly that record.
    const TRatedOutcome outcome =
        FStorage.StartRatedGame(f["nick"], std::string(kClubGamePrefix), WallNow(),
                                [&](const TMemberGame& stored) -> std::optional<TMemberGame> {
                                    // A save whose Kon equals a positive stored Kon is the end of
                                    // a game with no replay: stored Kon 7 and sent Kon 7 turn a
                                    // refusal into "no:replay none" instead of "no:values".
                                    endWithoutRound = sent.Kon == stored.Kon && stored.Kon > 0;
                                    TNaxGame n = AsNaxGame(stored);
                                    if (!RatingAtStart(n))
                                        return std::nullopt;
                                    TMemberGame next = stored;
                                    next.Kon = n.Kon;
                                    next.Rating = n.Rating;
                                    return SameRecord(sent, next) ? std::optional(next) : std::nullopt;
                                });
    if (outcome == TRatedOutcome::Saved)
        return kOk;
    if (outcome == TRatedOutcome::UnknownMember)
        return kBadLogin;
    if (outcome == TRatedOutcome::Refused && endWithoutRound)
        return Refused("replay", "none");
    return Refused(RatedRefusal(outcome));
}

TClubReply TClubService::EndRatedGame(const TFields& f, const TMemberGame& sent)
{
    const auto replay = ReplayFromText(f["replay"]);
    if (!replay)
        return Refused("replay", "not base64url");
    // Playing the round again is the expensive part, limited as record writes are.
    Limit(FRecordWrite, f);
    // The replay is played here with 0 for the mode, and its own mode is checked next.
    const TReplayVerdict verdict = VerifyReplay(*replay, 0);
    if (!verdict.Ok)
        return Refused("replay", verdict.Reason);
    if (!IsSeededMode(verdict.Mode))
        return Refused("replay", "a mode without rating");
    const int lines = static_cast<int>(verdict.Result.Lines1);
    // The points the rating takes for a round of this mode with this many lines.
    const int points = RatedRoundPoints(verdict.Mode, lines);
    // The storage checks the seed (its issue, mode, lifetime, use and that it follows the start)
    // and passes the stored game to the lambda.
    const TRatedOutcome outcome =
        FStorage.EndRatedGame(f["nick"], std::string(kClubGamePrefix), verdict.Seed, verdict.Mode, WallNow(),
                              FSeedLifetime, [&](const TMemberGame& stored) -> std::optional<TMemberGame> {
                                  TNaxGame n = AsNaxGame(stored);
                                  if (!RatingAtEnd(n, points))
                                      return std::nullopt;
                                  TMemberGame next = stored;
                                  next.Rating = n.Rating;
                                  // Mode 1 raises Best and mode 3 raises Best5, never lowering
                                  // them: Best 40 with a round of 35 lines stays 40.
                                  if (verdict.Mode == 1)
                                      next.Best = std::max<std::int64_t>(next.Best, lines);
                                  else
                                      next.Best5 = std::max<std::int64_t>(next.Best5, lines);
                                  return SameRecord(sent, next) ? std::optional(next) : std::nullopt;
                              });
    if (outcome == TRatedOutcome::Saved)
        return kOk;
    if (outcome == TRatedOutcome::UnknownMember)
        return kBadLogin;
    return Refused(RatedRefusal(outcome));
}

TClubReply TClubService::ReadTopTen()
{
    std::string reply;
    int place = 0;
    // Places count from 1 in the storage's order; each member is "$1 nick city country1 country2
    // sex rating*".
    for (const TRatedMember& m : FStorage.ReadTopTen(std::string(kClubGamePrefix)))
        reply += Enclosed(
            '$', Joined({Decimal(++place), m.Nick, m.City, m.Country1, m.Country2, m.Sex, RatingText(m.Rating)}), '*');
    return Text(reply);
}

TClubReply TClubService::ReadPlace(const TFields& f)
{
    // The place a rating would take in the table of members' games.
    const auto rating = ParseRating(f[std::string(kClubGamePrefix) + "rating"]);
    if (!rating)
        throw TBadField("rating");
    return Number(FStorage.PlaceOfRating(std::string(kClubGamePrefix), *rating));
}

namespace {

std::int64_t RecordTable(const std::string& text)
{
    // The text must be a number from 1 to 1000 and one of kRecordTables: "81" passes, "82" gives
    // 400.
    const std::int64_t gid = Integer(text, 1, 1000);
    for (const std::int64_t table : kRecordTables)
        if (gid == table)
            return gid;
    throw TBadField("table");
}

}  // namespace

TClubReply TClubService::ReadRecords(const TFields& f)
{
    std::string reply;
    // Each record is "$place id score nick country city R7 R8 R9 R10*".
    for (const TWorldRecord& r : FStorage.ReadRecords(RecordTable(f["gid"]), kListLength))
        reply += Enclosed('$',
                          Joined({Decimal(r.Place), Decimal(r.Rid), Decimal(r.Score), r.Nick, r.Country, r.City, r.R07,
                                  r.R08, r.R09, r.R10}),
                          '*');
    return Text(reply);
}

TClubReply TClubService::CountRecords(const TFields& f)
{
    return Number(FStorage.CountRecords(RecordTable(f["rgid"])));
}

namespace {

// The record's own fields, checked.
TWorldRecord RecordOf(const std::map<std::string, std::string>& f)
{
    // Any field that fails its check throws, refusing the write with 400 before the replay is
    // touched.
    TWorldRecord r;
    r.Gid = RecordTable(f.at("gid"));
    r.Nick = Checked(f.at("nick"), IsRecordToken(f.at("nick"), 1, 12, false));
    r.City = Checked(f.at("city"), IsRecordToken(f.at("city"), 0, 15, false));
    r.Country = Checked(f.at("country"), IsCountryCode(f.at("country")));
    r.Score = Integer(f.at("score"), 0, kMaxPoints);
    r.R07 = Checked(f.at("R7"), IsSex(f.at("R7")));
    r.R08 = Checked(f.at("R8"), IsRecordToken(f.at("R8"), 0, 40, true));
    r.R09 = Checked(f.at("R9"), IsRecordToken(f.at("R9"), 0, 40, true));
    // The game ends the body with "*" straight after the last value.
    std::string r10 = f.at("R10");
    // "abc*" becomes "abc"; an empty value, or one without a trailing "*", is kept.
    if (!r10.empty() && r10.back() == '*')
        r10.pop_back();
    r.R10 = Checked(r10, IsRecordToken(r10, 0, 40, true));
    return r;
}

}  // namespace

std::optional<TClubReply> TClubService::WriteRecord(const TFields& f, const TClubReplyTo& reply)
{
    // The order is: the fields, the replay text, the limit, the table's mode, the optional
    // sign-in, the replay played, the score compared, and then the storage.
    const TWorldRecord r = RecordOf(f.Values());
    const std::string& replayText = f["replay"];
    const auto replay = ReplayFromText(replayText);
    if (!replay)
        return Refused("replay", "not base64url");
    // Playing a round again costs far more than any other request: the limit comes first.
    Limit(FRecordWrite, f);
    const int mode = ModeOfRecordTable(r.Gid);
    if (mode == 0)
        return Refused("table");
    // The member who played the round, signed in, earns the award of its place.
    const bool awarded = f.Values().count("member") != 0;
    if (awarded && !Authenticated(f, f["member"], f["pw"]))
        return kBadLogin;
    const TReplayVerdict verdict = VerifyReplay(*replay, mode);
    if (!verdict.Ok)
        return Refused("replay", verdict.Reason);
    // The score sent must equal the lines the replay makes: a score of 120 with a replay of 118
    // lines gets "no:score".
    if (static_cast<std::int64_t>(verdict.Result.Lines1) != r.Score)
        return Refused("score");
    // An empty member name means no award is due.
    TVerifiedRecordWrite write{
        r, replayText, verdict.Seed, mode, WallNow(), FSeedLifetime, awarded ? f["member"] : std::string()};
    FStorage.WriteVerifiedRecordLater(
        std::move(write),
        [reply](const TRecordWritten& written, std::exception_ptr error) { reply(WrittenReply(written, error)); });
    // The reply comes from the storage's callback.
    return std::nullopt;
}

std::optional<TClubReply> TClubService::WriteRecordWithoutReplay(const TFields& f, const TClubReplyTo& reply)
{
    // Off unless the club takes records without replays; then every such write, well-formed or
    // not, gets "no:replay none".
    if (!FRecordsWithoutReplay)
        return Refused("replay", "none");
    const TWorldRecord r = RecordOf(f.Values());
    Limit(FRecordWrite, f);
    FStorage.WriteRecordLater(
        r, [reply](const TRecordWritten& written, std::exception_ptr error) { reply(WrittenReply(written, error)); });
    return std::nullopt;
}

TClubReply TClubService::NewSeed(const TFields& f)
{
    // Parsed from 1 to 3 and then checked as a seeded mode, so "2" gives 400.
    const int mode = static_cast<int>(Integer(f["newseed"], 1, 3));
    if (!IsSeededMode(mode))
        throw TBadField("mode");
    Limit(FSeed, f);
    // 2^64 values drawn at random: a repeat is all but impossible, and the table refuses one anyway.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::uint64_t seed = DrawSeed();
        // IssueSeed is false, for example, on a seed already in the table; after four failed draws
        // the reply is 500.
        if (FStorage.IssueSeed(seed, mode, WallNow(), FSeedLifetime)) {
            std::string body = "$";
            // The seed is sent as unsigned decimal.
            body += std::to_string(seed);
            body += '$';
            return {200, body};
        }
    }
    return kStorageFault;
}

TClubReply TClubService::ReadReplay(const TFields& f)
{
    // A record id is any positive 64-bit value; 0 or text gives 400.
    const std::int64_t rid = Integer(f["watch"], 1, std::numeric_limits<std::int64_t>::max());
    const auto replay = FStorage.ReadRecordReplay(rid);
    // Not an error of the request: a record from before replays, or one gone, simply has none to watch.
    if (!replay)
        return {200, "no:replay none"};
    std::string body = "$";
    body += *replay;
    body += '$';
    return {200, body};
}

TClubReply TClubService::ReadStats(const TFields& f)
{
    const TGameStats s = FStorage.ReadStats(Integer(f["gid"], 1, 999));
    // "#" stands for an empty text in a statistics reply.
    auto text = [](const std::string& value) { return value.empty() ? std::string("#") : value; };
    // The layout is "$stat1 stat2 stat3 stat4 x… y z*", with "#" for an empty text.
    std::string reply(1, '$');
    reply += Joined({Decimal(s.Stat1), Decimal(s.Stat2), Decimal(s.Stat3), text(s.Stat4)});
    for (const std::int64_t x : s.StatX) {
        reply += ' ';
        reply += Decimal(x);
    }
    reply += ' ';
    reply += Joined({Decimal(s.StatY), text(s.StatZ)});
    reply += '*';
    return Text(reply);
}

TClubReply TClubService::SendStats(TClubRequest request, const TFields& f)
{
    const std::int64_t gid = Integer(f["gid"], 1, 999);
    TStatsIncrement inc;
    // Only the flags of this request are read from the body, each 0 or 1; a like also carries a
    // name of 1 to 12 characters.
    if (request == TClubRequest::SendStart) {
        inc.Stat1 = Flag(f["stat1"]);
        inc.Stat2 = Flag(f["stat2"]);
    } else if (request == TClubRequest::SendLike) {
        inc.Stat3 = Flag(f["stat3"]);
        inc.LastLike = Checked(f["stat4"], IsRecordToken(f["stat4"], 1, 12, false));
    } else {
        for (int k = 1; k <= 12; ++k)
            inc.StatX[k - 1] = Flag(f[FlagName(k)]);
    }
    // Values are checked before the limit, so a malformed send does not count against it.
    Limit(FStats, f);
    FStorage.AddStats(gid, inc);
    return kStatusOk;
}

}  // namespace zandrel
