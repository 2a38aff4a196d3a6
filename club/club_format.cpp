#include "club/club_format.h"

#include <algorithm>
#include <charconv>

#include "ui/text8.h"

namespace zandrel {

namespace {

constexpr int kFirstTopTenLine = 6;  // 1-based file line of place 1

// A value wider than width is returned whole, not cut, so callers clamp it first.
std::string RightAligned(long long value, std::size_t width)
{
    std::string digits = std::to_string(value);
    if (digits.size() >= width) {
        return digits;
    }
    return std::string(width - digits.size(), ' ') + digits;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::size_t ExpectedLength(int lineNo)  // 1-based
{
    if (lineNo <= kMemberSlots) {
        return kClubMemberLineLength;
    }
    if (lineNo <= kMemberSlots + kTopTenPlaces) {
        return kClubTopTenLineLength;
    }
    return kClubSealLineLength;
}

}  // namespace

std::string_view ClubFileName(int gameMode)
{
    // Any mode other than 3 gets the mode-1 file.
    return gameMode == 3 ? kClubFileMode3 : kClubFileMode1;
}

std::string_view Positions(std::string_view line, std::size_t first, std::size_t last)
{
    // Out-of-range requests give an empty view, and a range past the end is clipped:
    // Positions("abcdef", 3, 10) is "cdef".
    if (first == 0 || first > line.size() || last < first) {
        return {};
    }
    return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

std::string PadName(std::string_view name)
{
    std::string out(name.substr(0, kMemberNameLength));
    out.resize(kMemberNameLength, ' ');
    return out;
}

std::string TrimName(std::string_view name)
{
    std::size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(name.substr(0, end + 1));
}

int FieldNumber(std::string_view field, int fallback)
{
    // Spaces on both sides are ignored, but the rest must parse whole: "12 3" gives fallback, "
    // -5" gives -5 since from_chars accepts a minus sign.
    std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return fallback;
    }
    std::size_t last = field.find_last_not_of(' ');
    std::string_view core = field.substr(first, last - first + 1);
    int value = 0;
    auto [end, ec] = std::from_chars(core.data(), core.data() + core.size(), value);
    if (ec != std::errc() || end != core.data() + core.size()) {
        return fallback;
    }
    return value;
}

// Layout: name 1-20, ten '#' at 21-30, round 31-33, a space at 34, total 35-40, password digits
// from 41; round 3 and total 1234 give "  3" then a space then "  1234". Clamping keeps each
// number inside its columns.
std::string MemberLine(std::string_view name, int roundNo, int total, std::string_view passwordDigits)
{
    std::string line = PadName(name);
    line += "##########";
    line += RightAligned(std::clamp(roundNo, 0, 999), 3);
    line += ' ';
    line += RightAligned(std::clamp(total, 0, 999999), 6);
    std::string digits(passwordDigits.substr(0, kPasswordDigitsLength));
    // Missing password digits are filled with '0' and extra ones cut, so the line length never
    // varies.
    digits.resize(kPasswordDigitsLength, '0');
    line += digits;
    return line;
}

std::string TopTenLine(std::string_view name, std::string_view totalText)
{
    std::string total(totalText.substr(0, 6));
    if (total.size() < 6) {
        total.insert(0, 6 - total.size(), ' ');
    }
    return PadName(name) + total;
}

std::string EmptySlotTakenOut()
{
    // 33 '#', a space at 34, then 21 '#': the same 55 columns and separator as a member line, but
    // with '#' at position 33, so IsEmptyMemberSlot holds for it as for EmptySlotDropped.
    return std::string(33, '#') + ' ' + std::string(21, '#');
}

std::string EmptySlotDropped()
{
    return std::string(kClubMemberLineLength, '#');
}

bool IsEmptyMemberSlot(std::string_view line)
{
    // Position 33 is the last digit of the round number, which RightAligned always fills in a real
    // member line.
    return line.size() >= 33 && line[32] == '#';
}

TMemberInfo ParseMemberLine(std::string_view line)
{
    TMemberInfo info;
    info.Name = PadName(Positions(line, 1, 20));
    info.RoundsText = std::string(Positions(line, 31, 33));
    info.TotalText = std::string(Positions(line, 35, 40));
    info.PasswordDigits = std::string(Positions(line, 41, 55));
    info.RoundNo = FieldNumber(info.RoundsText);
    info.TotalScore = FieldNumber(info.TotalText);
    return info;
}

TClubSums ComputeClubSums(const std::vector<std::string>& lines)
{
    TClubSums sums;
    long long position = 0;
    // The position runs on across lines without counting line breaks, and the seal line itself is
    // never summed; bytes are summed as Windows-1251 code points, every one into A and every
    // kClubStepB-th and kClubStepC-th into B and C.
    for (std::size_t i = 0; i < lines.size() && i < 16; ++i) {
        for (unsigned char byte : lines[i]) {
            ++position;
            long long code = static_cast<long long>(Cp1251ToCodePoint(byte));
            sums.A += code;
            if (position % kClubStepB == 0) {
                sums.B += code;
            }
            if (position % kClubStepC == 0) {
                sums.C += code;
            }
        }
    }
    return sums;
}

std::string SealField(long long sum)
{
    // 42 gives "000042"; 1234567 keeps its first six digits, "123456".
    std::string digits = std::to_string(sum);
    if (digits.size() > 6) {
        return digits.substr(0, 6);
    }
    return std::string(6 - digits.size(), '0') + digits;
}

void SealClubLines(std::vector<std::string>& lines)
{
    if (lines.size() < kClubLineCount) {
        lines.resize(kClubLineCount);
    }
    TClubSums sums = ComputeClubSums(lines);
    std::string head = lines[16].substr(0, std::min<std::size_t>(10, lines[16].size()));
    head.resize(10, ' ');
    lines[16] = head + SealField(sums.A) + SealField(sums.B) + SealField(sums.C);
}

TClubDefect CheckClubLines(const std::vector<std::string>& lines)
{
    if (lines.size() != kClubLineCount) {
        return TClubDefect::LineCount;
    }
    for (int i = 0; i < kClubLineCount; ++i) {
        if (lines[i].size() != ExpectedLength(i + 1)) {
            return TClubDefect::LineLength;
        }
    }
    const std::string& seal = lines[16];
    std::string_view stored[3] = {Positions(seal, 11, 16), Positions(seal, 17, 22), Positions(seal, 23, 28)};
    for (std::string_view field : stored) {
        if (!AllDigits(field)) {
            return TClubDefect::SumsUnreadable;
        }
    }
    TClubSums sums = ComputeClubSums(lines);
    // A sum past six digits is written as its first six, so the comparison is made on that written
    // form: otherwise the program would reject a file it had just sealed itself.
    long long computed[3] = {sums.A, sums.B, sums.C};
    for (int k = 0; k < 3; ++k) {
        // The fallbacks differ so that two failed parses cannot count as a match.
        if (FieldNumber(stored[k], -1) != FieldNumber(SealField(computed[k]), -2)) {
            return TClubDefect::SumsWrong;
        }
    }
    if (lines[15].compare(0, kClubTag.size(), kClubTag) != 0) {
        return TClubDefect::TagMissing;
    }
    return TClubDefect::None;
}

bool IsClubPasswordChar(char32_t c)
{
    // Printable characters whose code plus the offset still has three digits; control characters
    // are never part of a password.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        return false;
    }
    // The encoded code must still fit in three decimal digits, or the groups that
    // DecodeClubPassword reads would shift.
    return static_cast<long>(c) + kClubPasswordOffset <= 999;
}

std::u32string PadPassword(std::u32string_view password)
{
    // A longer password is returned unchanged; EncodeClubPassword rejects it before padding.
    std::u32string out(password);
    if (out.size() < kPasswordLength) {
        out.resize(kPasswordLength, U' ');
    }
    return out;
}

std::optional<std::string> EncodeClubPassword(std::u32string_view password)
{
    if (password.size() > kPasswordLength) {
        return std::nullopt;
    }
    std::string digits;
    for (char32_t c : PadPassword(password)) {
        if (!IsClubPasswordChar(c)) {
            return std::nullopt;
        }
        digits += std::to_string(static_cast<long>(c) + kClubPasswordOffset);
    }
    return digits;
}

std::u32string DecodeClubPassword(std::string_view digits)
{
    std::u32string out;
    for (std::size_t k = 0; k < kPasswordLength; ++k) {
        // Group k sits at positions 3k+1 to 3k+3; a missing, short or non-digit group, or a code
        // below the offset, becomes U+FFFD, so the result always has kPasswordLength characters.
        std::string_view group = Positions(digits, 3 * k + 1, 3 * k + 3);
        if (group.size() != 3 || !AllDigits(group)) {
            out += U'\uFFFD';
            continue;
        }
        int code = FieldNumber(group) - kClubPasswordOffset;
        out += code < 0 ? U'\uFFFD' : static_cast<char32_t>(code);
    }
    return out;
}

std::vector<std::string> SplitClubText(std::string_view text, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // CR, LF and CRLF each end a line, and a final terminator adds no empty line: "a\r\n\r\nb"
    // gives "a", "", "b".
    while (pos < text.size() && lines.size() < maxLines) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    return lines;
}

std::string JoinClubLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        // Every line, the last one too, ends with CRLF, so SplitClubText of the result gives the
        // same lines back.
        text += "\r\n";
    }
    return text;
}

void PlaceMemberLine(std::vector<std::string>& lines, const std::string& memberLine)
{
    lines[4] = EmptySlotDropped();
    int s = FieldNumber(Positions(memberLine, 35, 40));
    int place = 5;
    for (int k = 1; k <= 4; ++k) {
        const std::string& line = lines[k - 1];
        // The new line goes above the first member whose total it equals or beats, or into the
        // first empty slot; on a tie it goes above the older line.
        if (IsEmptyMemberSlot(line) || s >= FieldNumber(Positions(line, 35, 40))) {
            place = k;
            break;
        }
    }
    for (int k = 4; k >= place; --k) {
        lines[k] = lines[k - 1];  // file line k moves to line k+1
    }
    lines[place - 1] = memberLine;
}

int PlaceTopTenLine(std::vector<std::string>& lines, const std::string& memberLine)
{
    int s = FieldNumber(Positions(memberLine, 35, 40));
    std::array<int, kTopTenPlaces> t{};
    for (int k = 1; k <= kTopTenPlaces; ++k) {
        t[k - 1] = FieldNumber(Positions(lines[kFirstTopTenLine - 2 + k], 21, 26));
    }
    int place = 0;
    for (int k = 1; k <= kTopTenPlaces; ++k) {
        // With stored totals 900, 800, 700 and a new 850, place is 2; a total below all ten places
        // returns 0 and leaves the lines untouched.
        if (s >= t[k - 1]) {
            place = k;
            break;
        }
    }
    if (place == 0) {
        return 0;
    }
    // Lines from the new place down move one place lower, and the last place's line falls off.
    for (int k = kTopTenPlaces; k > place; --k) {
        lines[kFirstTopTenLine - 2 + k] = lines[kFirstTopTenLine - 3 + k];
    }
    lines[kFirstTopTenLine - 2 + place] = TopTenLine(Positions(memberLine, 1, 20), Positions(memberLine, 35, 40));
    return place;
}

}  // namespace zandrel
