#pragma once
// The club file format: seventeen lines of Windows-1251 text holding five members in the middle of a
// series, the top ten of finished series and a seal of three sums. Everything here works on lines in
// memory; club_file.h reads and writes the files.
//
// Every value that must agree between the program and the club files it ships with lives in this
// header: change one and the shipped files no longer verify.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// The two characters every club file starts its line 16 with.
inline constexpr std::string_view kClubTag = "Zd";
// Sums B and C add the characters whose positions are multiples of these steps.
inline constexpr int kClubStepB = 3;
inline constexpr int kClubStepC = 7;
// Added to a password character's code point so that each character takes exactly three digits.
inline constexpr int kClubPasswordOffset = 100;
// Positions 7-9 of line 17 holding this marker keep the start-up report from being sent.
inline constexpr std::string_view kDeveloperMarker = "ZDM";

inline constexpr std::string_view kClubFileMode1 = "Zandrel.clb";
inline constexpr std::string_view kClubFileMode3 = "Zandrel.cl3";

inline constexpr int kClubLineCount = 17;
inline constexpr std::size_t kClubMemberLineLength = 55;
inline constexpr std::size_t kClubTopTenLineLength = 26;
inline constexpr std::size_t kClubSealLineLength = 28;
inline constexpr std::size_t kMemberNameLength = 20;
inline constexpr std::size_t kPasswordLength = 5;
inline constexpr std::size_t kPasswordDigitsLength = 15;
inline constexpr int kMemberSlots = 5;
inline constexpr int kTopTenPlaces = 10;

// The club file of a one-player mode (1 or 3).
std::string_view ClubFileName(int gameMode);

// The 55-character member line: name padded to 20, "#####", "#####", the rounds right-aligned in 3,
// a space, the total right-aligned in 6, the fifteen password digits. A total too large for its six
// places is held at 999999 so that the line keeps its length and the file stays valid.
std::string MemberLine(std::string_view name, int roundNo, int total, std::string_view passwordDigits);

// The 26-character top-ten line: name padded to 20 and the total right-aligned in 6.
std::string TopTenLine(std::string_view name, std::string_view totalText);

// The two forms of an empty member slot: freed by a member taken out (with the space at 34), and
// freed when the list was full and a line was inserted.
std::string EmptySlotTakenOut();
std::string EmptySlotDropped();
bool IsEmptyMemberSlot(std::string_view line);

// The name padded (or cut) to 20 characters; and the name without its trailing spaces.
std::string PadName(std::string_view name);
std::string TrimName(std::string_view name);

// A field of fixed width read as a number: spaces around it are allowed; anything else gives the
// fallback.
int FieldNumber(std::string_view field, int fallback = 0);

// Positions first..last (1-based, inclusive) of a line, shorter when the line ends early.
std::string_view Positions(std::string_view line, std::size_t first, std::size_t last);

// The fields of a member line.
struct TMemberInfo {
    std::string Name;            // positions 1-20, padded
    std::string RoundsText;      // positions 31-33
    std::string TotalText;       // positions 35-40
    std::string PasswordDigits;  // positions 41-55
    int RoundNo = 0;
    int TotalScore = 0;
};
TMemberInfo ParseMemberLine(std::string_view line);

// The seal: the code point sums over lines 1-16 and their six-digit form.
struct TClubSums {
    long long A = 0;
    long long B = 0;
    long long C = 0;
};
TClubSums ComputeClubSums(const std::vector<std::string>& lines);
// Zero-padded to six digits; of a longer sum only its first six digits.
std::string SealField(long long sum);
// Replaces line 17 by its first ten characters followed by the three sums.
void SealClubLines(std::vector<std::string>& lines);

// Why a set of lines is not a valid club file.
enum class TClubDefect { None, LineCount, LineLength, SumsUnreadable, SumsWrong, TagMissing };
TClubDefect CheckClubLines(const std::vector<std::string>& lines);

// The password coding. A password is up to five characters (given as code points, since it need not
// be 8-bit text); each character must have a code that fits three digits with the offset.
bool IsClubPasswordChar(char32_t c);
// The fifteen digits, or nothing when a character does not fit the coding or the password is longer
// than five characters.
std::optional<std::string> EncodeClubPassword(std::u32string_view password);
// The five characters (trailing spaces kept). A group that is not three digits decodes to U+FFFD,
// which no typed password can match.
std::u32string DecodeClubPassword(std::string_view digits);
// The typed password padded with spaces to five characters.
std::u32string PadPassword(std::u32string_view password);

// Parts of a file's text: lines split the way the program has always read them (CR LF, LF or CR end
// a line; a line break at the very end starts no further line); and the text written for 17 lines.
std::vector<std::string> SplitClubText(std::string_view text, std::size_t maxLines);
std::string JoinClubLines(const std::vector<std::string>& lines);

// The member list after a round, when the series goes on: the new line placed by its total (ties
// above), the old line 5 lost.
void PlaceMemberLine(std::vector<std::string>& lines, const std::string& memberLine);
// The top ten after a finished series: returns the place 1..10, or 0 when the total is below them all.
int PlaceTopTenLine(std::vector<std::string>& lines, const std::string& memberLine);

}  // namespace zandrel
