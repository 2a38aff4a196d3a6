#pragma once
// The records exchanged with the club's services. Every text is Windows-1251 bytes, as on the wire.

#include <array>
#include <cstdint>
#include <string>

namespace zandrel {

// AccountState: whether a member is signed in and whether the coming game counts for the global rating.
inline constexpr std::uint8_t kSignedOut = 1;
inline constexpr std::uint8_t kSignedIn = 2;
inline constexpr std::uint8_t kPlayingRated = 3;

// The member's profile texts, in the order the program keeps them (the wire has WebSite before Skype).
struct TInfo14 {
    std::string Name1;
    std::string Name2;
    std::string About;
    std::string Telephone;
    std::string EMailO;
    std::string Skype;
    std::string WebSite;
    std::string OK;
    std::string VK;
    std::string Telegram;
    std::string FaceBook;
    std::string Twitter;
    std::string Instagramm;
    std::string YouTube;

    friend bool operator==(const TInfo14&, const TInfo14&) = default;
};

// The member's user record. The values here are those of a login reply that carried nothing.
struct TNaxUser {
    std::string Nick;
    std::string Pw;  // the password as typed; memory only, never written anywhere in the clear
    std::string City = "#";
    std::string Country1 = "#";
    std::string Country2 = "#";
    char Sex = '#';
    std::string EMail = "#";
    std::string DateR = "00.00.0000";
    std::string R01 = "#";
    std::string R02 = "#";
    std::string R03 = "#";
    int R04 = 0;  // the balance of club points ("Naxs") as last read
    int R05 = 0;
    int R06 = 0;
    std::string PwC;  // Pw enciphered with AccountKey: what the user file holds
    TInfo14 Info;

    friend bool operator==(const TNaxUser&, const TNaxUser&) = default;
};

// The member's record for this game on the account service. A cleared record, as a read starts from.
struct TNaxGame {
    int Kon = 0;  // rated games played
    int Score = 0;
    int Sessions = 0;
    double Rating = 0.0;
    char PlayNow = 'N';
    int R1 = 0;            // carried back unchanged
    std::string R2 = "#";  // carried back unchanged
    int Place = -1;        // place of Rating among all players; -1 while unknown
    int Best = 0;          // best round of mode 1 (lines)
    int Best5 = 0;         // best round of mode 3 (lines)
    // Declared by the record but left at zero and never sent by this game.
    int Best6 = 0, Best7 = 0, Best8 = 0, KonL = 0, Bank = 0, Win = 0, WinL = 0, Won = 0, WonL = 0;
    int Nih = 0, NihL = 0, Sco = 0, ScoL = 0;
    char WindA = 0, WindB = 0;
    std::uint8_t WhoL = 0, SkL = 0, DoBank = 0;

    friend bool operator==(const TNaxGame&, const TNaxGame&) = default;
};

// One entry of the top ten by rating; an unfilled slot.
struct TNaxTop10 {
    std::string Nick;
    std::string City;
    std::string Country;  // c-nnn
    char Sex = 'M';
    double Rating = 0.0;

    friend bool operator==(const TNaxTop10&, const TNaxTop10&) = default;
};

// World records tables.
inline constexpr int kRecordsMode1 = 3;
inline constexpr int kRecordsMode3 = 81;
inline constexpr int kRecordsPhone = 103;

// One entry of a world records table; an unfilled slot (Nick "#" marks it empty).
struct TNaxRecord {
    int RID = 0;
    int GID = 0;
    int Score = 0;
    std::string Nick = "#";
    std::string Country = "#";
    std::string City = "#";
    std::string R07 = "#";  // passport sex
    std::string R08 = "#";  // version of the writing program
    std::string R09 = "#";
    std::string R10 = "#*";
    int Place = 0;

    bool Empty() const { return Nick == "#"; }
    friend bool operator==(const TNaxRecord&, const TNaxRecord&) = default;
};

// The game number of this game on the statistics service.
inline constexpr int kStatsGame = 3;

struct TNaxStat {
    int GID = 0;
    int Stat1 = 0;                // starts
    int Stat2 = 0;                // unique starts
    int Stat3 = 0;                // likes
    std::string Stat4;            // nick of the last like
    std::array<int, 12> StatX{};  // StatX[k - 1] counts the rounds sent with outcome flag k
    int StatY = 0;
    std::string StatZ;

    friend bool operator==(const TNaxStat&, const TNaxStat&) = default;
};

// A request's success indication beside its result; on failure Value keeps the request's default.
template <typename T>
struct TSrvResult {
    bool Ok = false;
    T Value{};
};

}  // namespace zandrel
