// libFuzzer target: every reader of the services' replies, the number texts and the user file, on
// arbitrary bytes.
// Besides the sanitizers' checks it traps when a reader breaks a promise its callers rely on.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/real_text.h"
#include "online/replies.h"
#include "online/reply_grammar.h"
#include "online/user_file.h"

using namespace zandrel;

namespace {

void Check(bool promise)
{
    if (!promise)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    const int created = ReadCreateAccountReply(reply);
    Check(created >= 0 && created <= 2);

    const auto login = ReadLoginReply(reply, "nick", "pw");
    Check(login.Value.Nick == "nick" && login.Value.Pw == "pw");
    if (!login.Ok)
        Check(login.Value.City == "#" && login.Value.R04 == 0);

    const auto count = ReadCountReply(reply);
    Check(count.Ok ? count.Value >= 0 : count.Value == -1);
    const auto records = ReadRecordCountReply(reply);
    Check(records.Ok ? records.Value >= 0 : records.Value == 0);

    const auto points = ReadPointsReply(reply);
    Check(points.Ok || points.Value == 0);

    ReadOkReply(reply);
    ReadInfoReply(reply);

    const auto game = ReadGameReply(reply);
    if (!game.Ok)
        Check(game.Value == TNaxGame{});

    const auto top = ReadTopTenReply(reply);
    if (!top.Ok)
        Check(top.Value[0] == TNaxTop10{});

    const auto table = ReadRecordsReply(reply, 81);
    for (const TNaxRecord& r : table.Value)
        Check(r.GID == 81);

    const auto stats = ReadStatsReply(reply, 3);
    Check(stats.Value.GID == 3);

    if (ReadStatusReply(reply))
        Check(HasMarker(reply, "ok"));
    ReadTransferReply(reply);

    Check(ReadRecordList(reply, 10, 10).size() <= 10);
    if (const auto fields = ReadSingleRecord(reply, '$', ' ', 12))
        Check(!fields->empty() && fields->size() <= 12);

    if (const auto real = TextToReal(reply)) {
        // a number in the range of ratings is written without an exponent, so it reads back as itself
        // (to the 15 digits written); outside it the general form may use an exponent, which the wire's
        // number rule does not read
        const double v = *real;
        if (std::fabs(v) >= 0.0001 && std::fabs(v) < 1e15) {
            const auto back = TextToReal(RealToText(v));
            Check(back.has_value() && std::fabs(*back - v) <= std::fabs(v) * 1e-14);
        }
    }
    TextToInt(reply);

    const TUserFile file = ParseUserFile(std::string(reply));
    if (file.Ok)
        Check(reply.starts_with("Nax User File"));
    return 0;
}
