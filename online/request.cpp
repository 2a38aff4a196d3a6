/*
 * Builds TRequest values for the account, records and statistics services without sending
 * anything. Every builder goes through Make with a service, a body form and a field list whose
 * order is the wire order. Optional trailing fields are appended afterwards only when their value
 * is not empty. Integers become decimal text through std::to_string and reals through RealToText,
 * and per-game account fields take the "anyzl" prefix from Prefixed.
 */
#include "online/request.h"

#include "online/real_text.h"

namespace zandrel {

namespace {

constexpr const char* kPrefix = "anyzl";

// "best" becomes "anyzlbest".
std::string Prefixed(const char* name)
{
    return std::string(kPrefix) + name;
}

TRequest Make(TService service, TBodyForm form, std::vector<TField> fields)
{
    TRequest r;
    r.Service = service;
    r.Form = form;
    r.Fields = std::move(fields);
    return r;
}

// TField holds owned std::string values, so each view passed in is copied here.
std::string Str(std::string_view s)
{
    return std::string(s);
}

std::string Int(int v)
{
    return std::to_string(v);
}

}  // namespace

// A linear scan in field order, so with duplicate names the earliest field wins. The returned
// pointer stays usable only while this request's Fields is not changed.
const std::string* TRequest::Find(std::string_view name) const
{
    for (const TField& f : Fields)
        if (f.Name == name)
            return &f.Value;
    return nullptr;
}

TRequest BuildCreateAccount(const TNaxUser& u)
{
    // The whole profile as fourteen fields: Sex is sent as a one-character string, and R04 to R06
    // as decimal text.
    return Make(TService::Account, TBodyForm::Raw,
                {{"nick", u.Nick},
                 {"pw", u.Pw},
                 {"city", u.City},
                 {"country1", u.Country1},
                 {"country2", u.Country2},
                 {"sex", std::string(1, u.Sex)},
                 {"email", u.EMail},
                 {"dater", u.DateR},
                 {"R01", u.R01},
                 {"R02", u.R02},
                 {"R03", u.R03},
                 {"R04", Int(u.R04)},
                 {"R05", Int(u.R05)},
                 {"R06", Int(u.R06)}});
}

TRequest BuildLogin(std::string_view nick, std::string_view pw)
{
    // Each read builder adds one label field with the value "0" after its data; the label name is
    // what separates login, member count, points and info reads.
    return Make(TService::Account, TBodyForm::FieldList, {{"nick", Str(nick)}, {"pw", Str(pw)}, {"label0", "0"}});
}

TRequest BuildCountMembers()
{
    return Make(TService::Account, TBodyForm::Raw, {{"label1", "0"}});
}

TRequest BuildReadPoints(std::string_view nick)
{
    return Make(TService::Account, TBodyForm::FieldList, {{"nick", Str(nick)}, {"labelnaxread", "0"}});
}

TRequest BuildAddPoints(std::string_view nick, int amount, std::string_view pw)
{
    // Built the same way as a transfer, with "labelnaxsave" and R04, but with no "from" field:
    // nick is the account changed and pw is its password.
    return Make(TService::Account, TBodyForm::Raw,
                {{"nick", Str(nick)}, {"labelnaxsave", "0"}, {"R04", Int(amount)}, {"pw", Str(pw)}});
}

TRequest BuildTransferPoints(std::string_view from, std::string_view pw, std::string_view to, int amount)
{
    // The receiver goes in "nick", where BuildAddPoints puts the account changed, and the sender
    // follows in "from" with its password.
    return Make(TService::Account, TBodyForm::Raw,
                {{"nick", Str(to)}, {"labelnaxsave", "0"}, {"R04", Int(amount)}, {"from", Str(from)}, {"pw", Str(pw)}});
}

TRequest BuildReadInfo(std::string_view nick)
{
    return Make(TService::Account, TBodyForm::FieldList, {{"nick", Str(nick)}, {"labelinforead", "0"}});
}

TRequest BuildSaveInfo(std::string_view nick, std::string_view pw, const TInfo14& i)
{
    // "namei" is the service's own spelling of the first-name field
    return Make(TService::Account, TBodyForm::Raw,
                {{"nick", Str(nick)},
                 {"labelinfosave", "0"},
                 {"namei", i.Name1},
                 {"name2", i.Name2},
                 {"about", i.About},
                 {"telephone", i.Telephone},
                 {"emailo", i.EMailO},
                 {"website", i.WebSite},
                 {"skype", i.Skype},
                 {"ok", i.OK},
                 {"vk", i.VK},
                 {"telegram", i.Telegram},
                 {"facebook", i.FaceBook},
                 {"twitter", i.Twitter},
                 {"instagramm", i.Instagramm},
                 {"youtube", i.YouTube},
                 {"pw", Str(pw)}});
}

TRequest BuildReadGame(std::string_view nick, std::string_view pw)
{
    // The prefixed best field goes with the value "0", as in "anyzlbest=0".
    return Make(TService::Account, TBodyForm::FieldList,
                {{"nick", Str(nick)}, {"pw", Str(pw)}, {Prefixed("best"), "0"}});
}

TRequest BuildSaveGame(std::string_view nick, std::string_view pw, const TNaxGame& g, std::string_view replay)
{
    // The rating goes through RealToText rather than std::to_string, so its text form is whatever
    // that function writes.
    TRequest request = Make(TService::Account, TBodyForm::Raw,
                            {{"nick", Str(nick)},
                             {"pw", Str(pw)},
                             {Prefixed("kon"), Int(g.Kon)},
                             {Prefixed("best"), Int(g.Best)},
                             {Prefixed("best5"), Int(g.Best5)},
                             {Prefixed("rating"), RealToText(g.Rating)},
                             {Prefixed("R1"), Int(g.R1)},
                             {Prefixed("R2"), g.R2}});
    // The replay is appended after all the game fields, so when present it is always the last
    // field.
    if (!replay.empty())
        request.Fields.push_back({"replay", Str(replay)});
    return request;
}

TRequest BuildReadTopTen()
{
    return Make(TService::Account, TBodyForm::FieldList, {{Prefixed("kon"), "0"}});
}

TRequest BuildReadPlace(double rating)
{
    return Make(TService::Account, TBodyForm::Raw, {{Prefixed("rating"), RealToText(rating)}});
}

TRequest BuildReadRecords(int gid)
{
    return Make(TService::Records, TBodyForm::FieldList, {{"gid", Int(gid)}});
}

TRequest BuildCountRecords(int gid)
{
    return Make(TService::Records, TBodyForm::FieldList, {{"rgid", Int(gid)}});
}

TRequest BuildWriteRecord(int gid, std::string_view nick, std::string_view city, std::string_view country, int score,
                          std::string_view r7, std::string_view r9, std::string_view r10, std::string_view replay,
                          std::string_view member, std::string_view pw)
{
    // The body ends with "*" straight after the R10 value; the service drops that one "*" from R10.
    TRequest request = Make(TService::Records, TBodyForm::Raw,
                            {{"gid", Int(gid)},
                             {"nick", Str(nick)},
                             {"city", Str(city)},
                             {"country", Str(country)},
                             {"score", Int(score)},
                             {"R7", Str(r7)},
                             {"R8", Str(kRecordVersion)},
                             {"R9", Str(r9)},
                             {"R10", Str(r10) + "*"}});
    // Replay, then member and pw, follow the fixed fields. pw is sent only with a non-empty
    // member, so an empty member leaves pw out even when one is given.
    if (!replay.empty())
        request.Fields.push_back({"replay", Str(replay)});
    if (!member.empty()) {
        request.Fields.push_back({"member", Str(member)});
        request.Fields.push_back({"pw", Str(pw)});
    }
    return request;
}

TRequest BuildNewSeed(int mode)
{
    return Make(TService::Records, TBodyForm::FieldList, {{"newseed", Int(mode)}});
}

TRequest BuildReadStats(int gid)
{
    return Make(TService::Stats, TBodyForm::FieldList, {{"gid", Int(gid)}});
}

TRequest BuildSendStart(int gid, std::string_view stat1, std::string_view stat2)
{
    return Make(TService::Stats, TBodyForm::Raw, {{"gid", Int(gid)}, {"stat1", Str(stat1)}, {"stat2", Str(stat2)}});
}

TRequest BuildSendLike(int gid, std::string_view stat3, std::string_view stat4)
{
    return Make(TService::Stats, TBodyForm::Raw, {{"gid", Int(gid)}, {"stat3", Str(stat3)}, {"stat4", Str(stat4)}});
}

TRequest BuildSendGameStats(int gid, const std::array<bool, 12>& flags)
{
    // "gid" comes first, then R1 to R12 in flag order: flags[0] becomes R1 and flags[11] becomes
    // R12, each "1" or "0".
    std::vector<TField> fields{{"gid", Int(gid)}};
    for (int k = 0; k < 12; ++k)
        fields.push_back({"R" + Int(k + 1), flags[k] ? "1" : "0"});
    return Make(TService::Stats, TBodyForm::Raw, std::move(fields));
}

}  // namespace zandrel
