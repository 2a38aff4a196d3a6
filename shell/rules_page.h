#pragma once
// The rules page: a web page shipped beside the program in English and Russian. The program holds two
// addresses of it and opens one of them, each with an equal chance, every time. An address may be a
// web address or a file name beside the program; "{lang}" in it stands for "en" or "ru".

#include <string>
#include <string_view>

namespace zandrel {

// The two addresses (settings of the installation's builder).
inline constexpr std::string_view kRulesPageAddress1 = "rules_{lang}.html";
inline constexpr std::string_view kRulesPageAddress2 = "rules_{lang}.html";

// The address to open: "{lang}" replaced for the language (0 English, 1 Russian); an address without a
// scheme is a file in programDir (ending in "/") and becomes a file:// URL. Only http, https and file
// addresses are given out; anything else gives an empty string.
std::string RulesPageUrl(std::string_view address, int language, const std::string& programDir);

}  // namespace zandrel
