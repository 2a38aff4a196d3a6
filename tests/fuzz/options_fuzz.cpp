// libFuzzer target: the options file "Zandrel.ini" as any bytes on disk may hold it.
// Promise: what the reader took from a file reads back the same once written again, so a start after a
// damaged file never finds different options than the ones it played with.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/options.h"
#include "tests/fuzz/fuzz_check.h"

using namespace zandrel;
using zandrel::fuzz::Check;

namespace {

bool SameValues(const TOptionValues& a, const TOptionValues& b)
{
    return a.Language == b.Language && a.SoundOn == b.SoundOn && a.MusicOn == b.MusicOn &&
           a.UniqueStartSent == b.UniqueStartSent && a.LikeSent == b.LikeSent && a.PlayerName == b.PlayerName &&
           a.RecordsEndpoint == b.RecordsEndpoint && a.PassportNick == b.PassportNick &&
           a.PassportCountry == b.PassportCountry && a.PassportCity == b.PassportCity &&
           a.PassportSex == b.PassportSex && a.StatsEndpoint == b.StatsEndpoint;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TOptionDefaults defaults{"records-default", "stats-default"};
    TOptionValues values;
    const TOptionsStop stop = ReadOptionValues(&bytes, defaults, values);
    Check(stop != TOptionsStop::NoFile);
    Check(values.Language == 0 || values.Language == 1);

    const std::string written = BuildOptionsText(values);
    TOptionValues again;
    const TOptionsStop stopAgain = ReadOptionValues(&written, defaults, again);
    if (stop == TOptionsStop::Complete) {
        Check(stopAgain == TOptionsStop::Complete);
        Check(SameValues(values, again));
    }
    // A written file is always twelve lines, each ended by CR LF.
    std::size_t lines = 0;
    for (std::size_t i = 0; i + 1 < written.size(); ++i)
        if (written[i] == '\r' && written[i + 1] == '\n')
            ++lines;
    Check(lines == 12);
    return 0;
}
