// libFuzzer target: the service directory as a server may send it, every look-up over it, and the
// decipherment of the addresses it carries.
// Promises: a value never runs past its "#"; enciphering is undone by deciphering with the same key.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "ui/codec.h"
#include "ui/service_directory.h"

using namespace zandrel;
using zandrel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::string text = DirectoryTextFromBody(body);

    for (std::string_view key : {kDirectoryRecordsKey, kDirectoryPauseKey, kDirectoryStatsKey, kDirectoryAccountKey,
                                 kDirectoryNewsKey, kDirectoryStoreLinkKey, kDirectoryApkLinkKey}) {
        const auto value = DirectoryValue(text, key);
        if (value)
            Check(value->find('#') == std::string_view::npos);
    }
    const std::optional<std::string_view> fetched(text);
    ServicePathFrom(fetched);
    StatPathFrom(fetched);
    AccountPathFrom(fetched);
    ServicePathFrom(std::nullopt);
    TDirectoryNews news;
    ApplyAnnouncement(fetched, news);

    for (std::uint16_t key : {ServiceKey, AccountKey}) {
        DecipherText(body, key);
        DecipherBytes(body, key);
        Check(DecipherText(EncipherText(body, key), key) == body);
        Check(DecipherBytes(EncipherBytes(body, key), key) == body);
    }
    Check(DecodeText64(EncodeText64(body)) == body);
    DecodeText64(body);
    return 0;
}
