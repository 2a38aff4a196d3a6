// libFuzzer target: the installation settings file "zandrel-settings.ini" beside the program.
// Promise: whatever the file says, every service address the game ends up with is http or https, so a
// damaged or hostile file never points the game at another scheme.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "ui/codec.h"
#include "ui/install_settings.h"

using namespace zandrel;
using zandrel::fuzz::Check;

namespace {

bool WebAddress(const std::string& enciphered, std::uint16_t key)
{
    // a scheme is the same in any case ("HTTPS://" is https)
    std::string url = DecipherText(enciphered, key).substr(0, 8);
    for (char& c : url)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const TInstallSettings s = ApplyInstallSettings(BuiltInInstallSettings(), text, &problems);
    Check(WebAddress(s.ServiceDirectory, ServiceKey));
    Check(WebAddress(s.AccountEndpoint, AccountKey));
    Check(WebAddress(s.RecordsEndpoint, ServiceKey));
    Check(WebAddress(s.StatsEndpoint, ServiceKey));
    Check(WebAddress(s.AvatarBase, AccountKey));
    return 0;
}
