// Writes the club files that come with the game: five empty member slots, a top ten to beat and a
// correct seal, made with the same code that checks them at start-up.
//
//   make_club_files <output folder>     (the repository keeps them in resources/shipped/)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "club/atomic_file.h"
#include "club/club_file.h"
#include "club/club_format.h"
#include "ui/text8.h"

namespace {

struct Entry {
    const char* NameUtf8;
    int Total;
};

// Mode 1 series run to about a hundred lines a round for a good player.
const Entry kTopMode1[zandrel::kTopTenPlaces] = {
    {"Magister Vlad", 1184}, {"Ирина", 1032},      {"RED FOX", 917}, {"Sergey K.", 843}, {"Alice", 760},
    {"Дед Мороз", 702},      {"Tom & Jerry", 655}, {"Nadia", 590},   {"Kolobok", 512},   {"Guest", 437},
};
// Mode 3 is played by two in one well and scores lower.
const Entry kTopMode3[zandrel::kTopTenPlaces] = {
    {"Brothers Grimm", 688}, {"Маша и Миша", 612}, {"Twin Peaks", 540}, {"Alex & Olga", 487}, {"Ёжики", 430},
    {"Team Rocket", 391},    {"Пётр, Павел", 344}, {"Mum & Dad", 298},  {"Lazy Cats", 241},   {"Newcomers", 180},
};

std::vector<std::string> ClubLines(const Entry (&top)[zandrel::kTopTenPlaces], const char* tagText)
{
    std::vector<std::string> lines;
    for (int i = 0; i < zandrel::kMemberSlots; ++i) {
        lines.push_back(zandrel::EmptySlotTakenOut());
    }
    for (const Entry& e : top) {
        lines.push_back(zandrel::TopTenLine(zandrel::Utf8ToCp1251(e.NameUtf8), std::to_string(e.Total)));
    }
    std::string tag = std::string(zandrel::kClubTag) + tagText;
    tag.resize(zandrel::kClubSealLineLength, ' ');
    lines.push_back(tag);
    lines.push_back("Seal: ZCL ");
    zandrel::SealClubLines(lines);
    return lines;
}

bool Write(const std::filesystem::path& folder, std::string_view name, const std::vector<std::string>& lines)
{
    std::filesystem::path file = folder / std::string(name);
    std::string error;
    if (!zandrel::WriteFileAtomically(file, zandrel::JoinClubLines(lines), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    zandrel::TClubState state;
    if (zandrel::VerifyClubFile(folder, name, state).Result != zandrel::TClubCheckResult::Ok) {
        std::fprintf(stderr, "%s does not pass the start-up check\n", file.c_str());
        return false;
    }
    std::printf("wrote %s\n", file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path folder = argv[1];
    bool ok = Write(folder, zandrel::kClubFileMode1, ClubLines(kTopMode1, " Zandrel club, mode 1")) &&
              Write(folder, zandrel::kClubFileMode3, ClubLines(kTopMode3, " Zandrel club, mode 3"));
    return ok ? 0 : 1;
}
