#pragma once
// The texts of the main menu's member buttons and top-three panels, made from the club file lines the
// menu keeps, and the rule that fits a text to its control by cutting the name.

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace zandrel {

// Width limits (pixels, "Fixedsys" of height 11): a text must be narrower than these.
inline constexpr int kMemberTextLimit = 301;
inline constexpr int kPanelTextLimit = 221;

// The first nine lines of a club file as the menu keeps them: lines 1-5 the members, 6-8 the first
// three of the top ten (line 9 is kept but not shown). Missing lines are empty.
using TMenuClubLines = std::array<std::string, 9>;

// Characters 1-20 (name), four spaces, 31-33 (rounds played), four spaces, 35-40 (total score).
std::string MemberButtonText(std::string_view memberLine);
// Characters 1-20 (name), two spaces, 21-26 (score).
std::string TopTenPanelText(std::string_view topTenLine);

// Cuts a text until it is narrower than `limit`: characters are deleted one at a time from position 20
// down towards position 5; when a deleted character was neither a space nor "#", the three characters
// before the last deletion point become "...". `width` measures a text (8-bit bytes).
std::string FitMenuText(std::string text, int limit, const std::function<int(std::string_view)>& width);

// The first nine lines of a club file (8-bit bytes); all empty when the file cannot be read.
TMenuClubLines ReadMenuClubLines(const std::string& path);

}  // namespace zandrel
