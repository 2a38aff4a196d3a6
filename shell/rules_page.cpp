/*
 * Expands the language tag in a rules page address and turns the result into a URL a caller can
 * open, or an empty string.
 */
#include "shell/rules_page.h"

namespace zandrel {

std::string RulesPageUrl(std::string_view address, int language, const std::string& programDir)
{
    std::string a(address);
    const std::string tag = "{lang}";
    for (std::size_t at = a.find(tag); at != std::string::npos; at = a.find(tag))
        a.replace(at, tag.size(), language == 1 ? "ru" : "en");
    const std::size_t colon = a.find("://");
    if (colon == std::string::npos) {
        if (a.empty() || a.find("..") != std::string::npos)
            return {};
        return "file://" + programDir + a;
    }
    const std::string scheme = a.substr(0, colon);
    if (scheme == "http" || scheme == "https" || scheme == "file")
        return a;
    return {};
}

}  // namespace zandrel
