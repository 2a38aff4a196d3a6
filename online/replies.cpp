/*
 * Turns raw service replies into typed results, using the reply grammar's cutters and the
 * text-to-number conversions. Each reader sets up a default result, cuts the reply into fields and
 * fills a working copy. That copy is moved into the result, and Ok is set, only after every
 * numeric field has parsed. The Take helpers share one rule: a missing field leaves its target as
 * it was, while a present numeric field that does not parse makes the whole read fail.
 */
#include "online/replies.h"

#include "online/real_text.h"
#include "online/reply_grammar.h"

namespace zandrel {

namespace {

// Field k (1-based) of a cut record, when the record has it.
bool Has(const std::vector<std::string_view>& f, std::size_t k)
{
    return k >= 1 && k <= f.size();
}

// Fields are 1-based, so field k is element k-1; a missing field leaves `out` untouched.
void TakeText(const std::vector<std::string_view>& f, std::size_t k, std::string& out)
{
    if (Has(f, k))
        out = std::string(f[k - 1]);
}

// Only the field's first character is kept; an empty field, like a missing one, keeps the default.
void TakeChar(const std::vector<std::string_view>& f, std::size_t k, char& out)
{
    if (Has(f, k) && !f[k - 1].empty())
        out = f[k - 1].front();
}

// True when the field is absent, since there is nothing to read; false only when text is present
// and TextToInt rejects it.
bool TakeInt(const std::vector<std::string_view>& f, std::size_t k, int& out)
{
    if (!Has(f, k))
        return true;
    const auto v = TextToInt(f[k - 1]);
    if (!v)
        return false;
    out = *v;
    return true;
}

bool TakeReal(const std::vector<std::string_view>& f, std::size_t k, double& out)
{
    if (!Has(f, k))
        return true;
    const auto v = TextToReal(f[k - 1]);
    if (!v)
        return false;
    out = *v;
    return true;
}

}  // namespace

int ReadCreateAccountReply(std::string_view reply)
{
    // "is" is tested last, so it wins when both markers appear: a reply holding "ok" and "is"
    // gives 1.
    int result = 2;
    if (HasMarker(reply, "ok"))
        result = 0;
    if (HasMarker(reply, "is"))
        result = 1;
    return result;
}

TSrvResult<TNaxUser> ReadLoginReply(std::string_view reply, std::string_view nick, std::string_view pw)
{
    TSrvResult<TNaxUser> r;
    r.Value.Nick = std::string(nick);
    r.Value.Pw = std::string(pw);
    if (HasRefusal(reply))
        return r;
    const auto f = ReadSingleRecord(reply, '$', ' ', 12);
    if (!f)
        return r;
    // Filling a copy means a bad integer in fields 10 to 12 returns r as it was, holding only Nick
    // and Pw.
    TNaxUser u = r.Value;
    TakeText(*f, 1, u.City);
    TakeText(*f, 2, u.Country1);
    TakeText(*f, 3, u.Country2);
    TakeChar(*f, 4, u.Sex);
    TakeText(*f, 5, u.EMail);
    TakeText(*f, 6, u.DateR);
    TakeText(*f, 7, u.R01);
    TakeText(*f, 8, u.R02);
    TakeText(*f, 9, u.R03);
    if (!TakeInt(*f, 10, u.R04) || !TakeInt(*f, 11, u.R05) || !TakeInt(*f, 12, u.R06))
        return r;
    r.Value = std::move(u);
    r.Ok = true;
    return r;
}

TSrvResult<int> ReadCountReply(std::string_view reply)
{
    const auto n = ReadNumber(reply);
    // For "$57" the number after the last opening "$" is 57, giving {true, 57}; no digits there
    // gives {false, -1}.
    return n ? TSrvResult<int>{true, *n} : TSrvResult<int>{false, -1};
}

TSrvResult<int> ReadRecordCountReply(std::string_view reply)
{
    const auto n = ReadNumber(reply);
    return n ? TSrvResult<int>{true, *n} : TSrvResult<int>{false, 0};
}

TSrvResult<std::uint64_t> ReadSeedReply(std::string_view reply)
{
    // Strict: a seed read wrongly would make a round the club refuses at its end.
    if (reply.size() < 3 || reply.size() > 22 || reply.front() != '$' || reply.back() != '$')
        return {false, 0};
    // This strips the enclosing "$" signs, and the length cap of 22 leaves at most 20 digits. "$$"
    // is already refused by the size check, and "$$$" fails on its middle "$".
    const std::string_view digits = reply.substr(1, reply.size() - 2);
    std::uint64_t seed = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return {false, 0};
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Refuses before multiplying when seed*10+digit would pass UINT64_MAX.
        // "$18446744073709551615$" reads, but a last digit of 6 fails, because 1844674407370955161
        // > (UINT64_MAX-6)/10.
        if (seed > (UINT64_MAX - digit) / 10)
            return {false, 0};
        seed = seed * 10 + digit;
    }
    return {true, seed};
}

TSrvResult<int> ReadPointsReply(std::string_view reply)
{
    // A refusal fails the read even when its reply still has a "$" followed by a number.
    if (HasRefusal(reply))
        return {false, 0};
    const auto n = ReadEnclosedNumber(reply);
    return n ? TSrvResult<int>{true, *n} : TSrvResult<int>{false, 0};
}

bool ReadOkReply(std::string_view reply)
{
    return HasMarker(reply, "ok");
}

TInfo14 ReadInfoReply(std::string_view reply)
{
    TInfo14 info;
    if (HasRefusal(reply))
        return info;
    // Fields run to the next "$" and are cut at "~", so a profile text may hold spaces but not "~"
    // or "$".
    const auto f = ReadSingleRecord(reply, '$', '~', 14);
    if (!f)
        return info;
    // the wire order: WebSite before Skype
    TakeText(*f, 1, info.Name1);
    TakeText(*f, 2, info.Name2);
    TakeText(*f, 3, info.About);
    TakeText(*f, 4, info.Telephone);
    TakeText(*f, 5, info.EMailO);
    TakeText(*f, 6, info.WebSite);
    TakeText(*f, 7, info.Skype);
    TakeText(*f, 8, info.OK);
    TakeText(*f, 9, info.VK);
    TakeText(*f, 10, info.Telegram);
    TakeText(*f, 11, info.FaceBook);
    TakeText(*f, 12, info.Twitter);
    TakeText(*f, 13, info.Instagramm);
    TakeText(*f, 14, info.YouTube);
    return info;
}

TSrvResult<TNaxGame> ReadGameReply(std::string_view reply)
{
    TSrvResult<TNaxGame> r;
    const auto f = ReadSingleRecord(reply, '$', ' ', 6);
    if (!f)
        return r;
    // A fresh default record, moved into r only after fields 1 to 5 parse; field 4 is a real, the
    // rest of those are integers.
    TNaxGame g;
    if (!TakeInt(*f, 1, g.Kon) || !TakeInt(*f, 2, g.Best) || !TakeInt(*f, 3, g.Best5) || !TakeReal(*f, 4, g.Rating) ||
        !TakeInt(*f, 5, g.R1))
        return r;
    TakeText(*f, 6, g.R2);
    r.Value = std::move(g);
    r.Ok = true;
    return r;
}

TSrvResult<std::array<TNaxTop10, 10>> ReadTopTenReply(std::string_view reply)
{
    TSrvResult<std::array<TNaxTop10, 10>> r;
    // Slots past the number of records read stay default, and fields 1 and 4 of each record are
    // not read at all.
    std::array<TNaxTop10, 10> slots{};
    const auto records = ReadRecordList(reply, 10, 7);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& f = records[i];
        TNaxTop10& s = slots[i];
        TakeText(f, 2, s.Nick);
        TakeText(f, 3, s.City);
        TakeText(f, 5, s.Country);
        TakeChar(f, 6, s.Sex);
        // A bad rating returns r, whose Value never received the partly filled slots.
        if (!TakeReal(f, 7, s.Rating))
            return r;
    }
    r.Value = std::move(slots);
    r.Ok = true;
    return r;
}

TSrvResult<std::array<TNaxRecord, 10>> ReadRecordsReply(std::string_view reply, int gid)
{
    TSrvResult<std::array<TNaxRecord, 10>> r;
    // GID is set in r.Value before the copy, so both the working slots and a failure result carry
    // the table id.
    for (TNaxRecord& s : r.Value)
        s.GID = gid;
    auto slots = r.Value;
    const auto records = ReadRecordList(reply, 10, 10);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& f = records[i];
        TNaxRecord& s = slots[i];
        // Place (field 1) and score (field 3) must parse; returning r drops every slot filled so
        // far.
        if (!TakeInt(f, 1, s.Place) || !TakeInt(f, 3, s.Score))
            return r;
        // The record's id names its round for watching; a club that sends no number there keeps none.
        if (!TakeInt(f, 2, s.RID))
            s.RID = 0;
        TakeText(f, 4, s.Nick);
        TakeText(f, 5, s.Country);
        TakeText(f, 6, s.City);
        TakeText(f, 7, s.R07);
        TakeText(f, 8, s.R08);
        TakeText(f, 9, s.R09);
        TakeText(f, 10, s.R10);
    }
    r.Value = std::move(slots);
    r.Ok = true;
    return r;
}

TSrvResult<TNaxStat> ReadStatsReply(std::string_view reply, int gid)
{
    TSrvResult<TNaxStat> r;
    r.Value.GID = gid;
    // Statistics records close at "*" rather than "$" and hold up to 18 space-separated fields.
    const auto f = ReadSingleRecord(reply, '*', ' ', 18);
    // No record counts as an empty table: Ok, with zero counters and the GID set.
    if (!f) {
        r.Ok = true;
        return r;
    }
    TNaxStat s = r.Value;
    if (!TakeInt(*f, 1, s.Stat1) || !TakeInt(*f, 2, s.Stat2) || !TakeInt(*f, 3, s.Stat3))
        return r;
    TakeText(*f, 4, s.Stat4);
    // Fields 5 to 16 fill StatX[0] to StatX[11]; k = 11, for example, reads field 16.
    for (std::size_t k = 0; k < 12; ++k)
        if (!TakeInt(*f, 5 + k, s.StatX[k]))
            return r;
    if (!TakeInt(*f, 17, s.StatY))
        return r;
    TakeText(*f, 18, s.StatZ);
    r.Value = std::move(s);
    r.Ok = true;
    return r;
}

bool ReadStatusReply(std::string_view reply)
{
    return ReadStatus(reply);
}

TTransferResult ReadTransferReply(std::string_view reply)
{
    // "ok" is searched for anywhere, and first, so it decides before the "no:" prefixes, which
    // count only at the very start of the reply.
    if (HasMarker(reply, "ok"))
        return TTransferResult::Done;
    if (reply.starts_with("no:nick"))
        return TTransferResult::NoSuchMember;
    if (reply.starts_with("no:balance"))
        return TTransferResult::NotEnough;
    if (reply.starts_with("no:self"))
        return TTransferResult::ToSelf;
    return TTransferResult::Failed;
}

}  // namespace zandrel
