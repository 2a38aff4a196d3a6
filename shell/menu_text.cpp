/*
 * Builds the menu's button and panel texts by cutting fixed character columns out of club file
 * lines, shortens a text against a caller's width measure, and loads a club file's first lines.
 */
#include "shell/menu_text.h"

#include "club/atomic_file.h"

namespace zandrel {

namespace {

// Characters first..last (1-based) of a line, as far as the line reaches.
std::string_view Chars(std::string_view line, std::size_t first, std::size_t last)
{
    // A start past the end gives an empty piece and an end past it is clipped: a 32-character line
    // gives only characters 31-32 for columns 31-33.
    if (first > line.size())
        return {};
    return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

}  // namespace

std::string MemberButtonText(std::string_view line)
{
    std::string s(Chars(line, 1, 20));
    s += "    ";
    s += Chars(line, 31, 33);
    s += "    ";
    s += Chars(line, 35, 40);
    return s;
}

std::string TopTenPanelText(std::string_view line)
{
    std::string s(Chars(line, 1, 20));
    s += "  ";
    s += Chars(line, 21, 26);
    return s;
}

std::string FitMenuText(std::string text, int limit, const std::function<int(std::string_view)>& width)
{
    if (width(text) < limit)
        return text;
    bool visibleRemoved = false;
    std::size_t position = 20;  // 1-based
    std::size_t lastDeleted = 0;
    // Each deletion pulls the later characters left; a text shorter than 20 characters is returned
    // unchanged, however wide.
    while (position >= 5 && position <= text.size()) {
        const char c = text[position - 1];
        if (c != ' ' && c != '#')
            visibleRemoved = true;
        text.erase(position - 1, 1);
        lastDeleted = position;
        --position;
        if (width(text) < limit)
            break;
    }
    // If deletions at 20, 19 and 18 made the text fit, lastDeleted is 18 and characters 15-17
    // become "...".
    if (visibleRemoved && lastDeleted >= 4) {
        for (std::size_t p = lastDeleted - 3; p < lastDeleted; ++p)
            text[p - 1] = '.';
    }
    return text;
}

TMenuClubLines ReadMenuClubLines(const std::string& path)
{
    TMenuClubLines lines;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return lines;
    std::size_t i = 0;
    // Lines past the end of the file stay empty; CR LF, a lone CR or a lone LF each end one line.
    for (std::string& line : lines) {
        if (i >= bytes.size())
            break;
        std::size_t j = i;
        while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n')
            ++j;
        line.assign(bytes, i, j - i);
        if (j < bytes.size() && bytes[j] == '\r')
            ++j;
        if (j < bytes.size() && bytes[j] == '\n')
            ++j;
        i = j;
    }
    return lines;
}

}  // namespace zandrel
