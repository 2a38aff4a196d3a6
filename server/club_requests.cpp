/*
 * Builds the table of every request the club answers and recognises an incoming request by the set
 * of its field names. MakeShapes lists each request with its service, its body form and its field
 * names in the order the game writes them. RequestShapes keeps that list in a function-local
 * static, built on the first call and shared afterwards. RecogniseRequest keeps a second static
 * with each shape's names sorted, sorts the incoming names, refuses any repeat, and returns the
 * shape on the same service whose sorted names are equal. A returned pointer points into the
 * RequestShapes static, so it stays valid for the program's life.
 */
#include "server/club_requests.h"

#include <algorithm>

namespace zandrel {

namespace {

// A field name of this game on the account service: Game("best") gives "anyzlbest".
std::string Game(std::string_view name)
{
    return std::string(kClubGamePrefix) + std::string(name);
}

std::vector<TRequestShape> MakeShapes()
{
    using S = TClubServiceKind;
    using R = TClubRequest;
    using F = TClubBodyForm;
    // The profile texts in the order SaveInfo reads them; they sit between "nick", "labelinfosave"
    // and "pw", so the SaveInfo shape has 17 names.
    const std::vector<std::string> profile = {"namei",    "name2",   "about",      "telephone", "emailo",
                                              "website",  "skype",   "ok",         "vk",        "telegram",
                                              "facebook", "twitter", "instagramm", "youtube"};
    std::vector<std::string> saveInfo = {"nick", "labelinfosave"};
    saveInfo.insert(saveInfo.end(), profile.begin(), profile.end());
    saveInfo.push_back("pw");
    std::vector<std::string> gameStats = {"gid"};
    // "gid" then "R1" to "R12", 13 names in all; the service's SendStats reads the same names
    // through its FlagName.
    for (int k = 1; k <= 12; ++k) {
        std::string flag = "R";
        flag += std::to_string(k);
        gameStats.push_back(flag);
    }
    // Each entry is {service, request, body form, field names}. The form decides how each value is
    // decoded: Raw as Windows-1251, FieldList as UTF-8.
    return {
        {S::Account,
         R::CreateAccount,
         F::Raw,
         {"nick", "pw", "city", "country1", "country2", "sex", "email", "dater", "R01", "R02", "R03", "R04", "R05",
          "R06"}},
        {S::Account, R::Login, F::FieldList, {"nick", "pw", "label0"}},
        {S::Account, R::CountMembers, F::Raw, {"label1"}},
        {S::Account, R::ReadPoints, F::FieldList, {"nick", "labelnaxread"}},
        {S::Account, R::AddPoints, F::Raw, {"nick", "labelnaxsave", "R04", "pw"}},
        {S::Account, R::TransferPoints, F::Raw, {"nick", "labelnaxsave", "R04", "from", "pw"}},
        {S::Account, R::ReadInfo, F::FieldList, {"nick", "labelinforead"}},
        {S::Account, R::SaveInfo, F::Raw, saveInfo},
        {S::Account, R::ReadGame, F::FieldList, {"nick", "pw", Game("best")}},
        {S::Account,
         R::SaveGame,
         F::Raw,
         {"nick", "pw", Game("kon"), Game("best"), Game("best5"), Game("rating"), Game("R1"), Game("R2")}},
        // The end of a rated game carries its round: the club computes the record from the replay.
        {S::Account,
         R::SaveGameWithReplay,
         F::Raw,
         {"nick", "pw", Game("kon"), Game("best"), Game("best5"), Game("rating"), Game("R1"), Game("R2"), "replay"}},
        {S::Account, R::ReadTopTen, F::FieldList, {Game("kon")}},
        {S::Account, R::ReadPlace, F::Raw, {Game("rating")}},
        {S::Records, R::ReadRecords, F::FieldList, {"gid"}},
        {S::Records, R::CountRecords, F::FieldList, {"rgid"}},
        {S::Records,
         R::WriteRecord,
         F::Raw,
         {"gid", "nick", "city", "country", "score", "R7", "R8", "R9", "R10", "replay"}},
        // The same write by the signed-in member who played the round: the record's place earns the member its
        // club points.
        {S::Records,
         R::WriteAwardedRecord,
         F::Raw,
         {"gid", "nick", "city", "country", "score", "R7", "R8", "R9", "R10", "replay", "member", "pw"}},
        // A write of a game from before replays: known, so it can be told why it is refused.
        {S::Records,
         R::WriteRecordWithoutReplay,
         F::Raw,
         {"gid", "nick", "city", "country", "score", "R7", "R8", "R9", "R10"}},
        {S::Records, R::NewSeed, F::FieldList, {"newseed"}},
        {S::Records, R::ReadReplay, F::FieldList, {"watch"}},
        {S::Stats, R::ReadStats, F::FieldList, {"gid"}},
        {S::Stats, R::SendStart, F::Raw, {"gid", "stat1", "stat2"}},
        {S::Stats, R::SendLike, F::Raw, {"gid", "stat3", "stat4"}},
        {S::Stats, R::SendGameStats, F::Raw, gameStats},
    };
}

}  // namespace

const std::vector<TRequestShape>& RequestShapes()
{
    // Built once, on the first call; C++ makes the initialisation of a function-local static safe
    // when threads race to it.
    static const std::vector<TRequestShape> shapes = MakeShapes();
    return shapes;
}

const TRequestShape* RecogniseRequest(TClubServiceKind service, std::vector<std::string_view> names)
{
    // Each shape's names sorted once: every request is matched against them.
    struct TSorted {
        const TRequestShape* Shape;
        std::vector<std::string_view> Fields;
    };
    // The views point into the strings of the RequestShapes static, which outlive them; the lambda
    // runs only once.
    static const std::vector<TSorted> sorted = [] {
        std::vector<TSorted> out;
        for (const TRequestShape& shape : RequestShapes()) {
            TSorted entry{&shape, {shape.Fields.begin(), shape.Fields.end()}};
            std::sort(entry.Fields.begin(), entry.Fields.end());
            out.push_back(std::move(entry));
        }
        return out;
    }();
    // `names` is taken by value, so sorting it leaves the caller's list untouched.
    std::sort(names.begin(), names.end());
    // After sorting, a repeated name lies next to its twin: {"pw", "nick", "nick"} sorts to
    // {"nick", "nick", "pw"}, so adjacent_find finds it and the request is refused before any
    // shape is compared.
    if (std::adjacent_find(names.begin(), names.end()) != names.end())
        return nullptr;
    // Equal sorted vectors mean exactly the same set: a missing or an extra name changes the size
    // or some element. Two shapes with the same names on different services, such as ReadRecords
    // and ReadStats ({"gid"}), are told apart by `service`.
    for (const TSorted& entry : sorted)
        if (entry.Shape->Service == service && entry.Fields == names)
            return entry.Shape;
    return nullptr;
}

}  // namespace zandrel
