#pragma once
// Program-wide values that live for the whole run: the language, the program directory and the values
// the options file keeps (player name, statistics flags, passport, server addresses). Plain values, set
// at start-up and changed by the windows that own them; 8-bit texts are Windows-1251 bytes.
//
// The sound and music switches live with the audio glue (ui/gui/sound.h).

#include <string>

#include "ui/install_settings.h"
#include "ui/service_directory.h"

namespace zandrel {

// 0 English, 1 Russian: the column of the text table (ui/texts.h).
inline int Language = 0;

// Where the game keeps what it writes, always ending in '/': the club files, the options file and the
// downloads. The program's own folder for a portable copy, the player's data folder for an installed game
// (ui/program_folders.h).
inline std::string ProgramDir;
// Where the shipped rules and help pages are read from, ending in '/'.
inline std::string ShippedDir;
// The folder of the online user file, ending in '/': the parent of the program's folder for a portable
// copy, the player's data folder for an installed game.
inline std::string UserFileDir;
// The folder of the music file, ending in '/'; empty for the temporary folder.
inline std::string MusicDir;

// The name last entered in the player dialog (8-bit text, as the options file keeps it).
inline std::string PlayerName = "Incognito";

// Statistics flags kept in the options file.
inline bool UniqueStartSent = true;
inline bool LikeSent = true;

// The passport under which results enter the world records (8-bit texts).
inline std::string PassportNick;
inline std::string PassportCountry;  // "c-nnn"
inline std::string PassportCity;
inline std::string PassportSex;  // "M" or "W"

// A server address kept twice: enciphered as stored (options file, service directory) and deciphered
// for requests.
struct TEndpoint {
    std::string Enciphered;
    std::string Address;
};
inline TEndpoint RecordsEndpoint;
inline TEndpoint StatsEndpoint;
// The account address stays enciphered; its users decipher it before each request.
inline std::string AccountEndpoint;
// False while the service directory has paused the world records.
inline bool RecordsAvailable = false;

// The club's addresses for this installation: built in, or from the settings file beside the program.
// Loaded when the main window is created.
inline TInstallSettings InstallSettings;

// What the service directory announced at start-up: the announcement and the two download links.
inline TDirectoryNews DirectoryNews;

// A colour of the windows, as red, green, blue.
struct TRgb {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};
// The background of input fields and panels in the password window, the about box and the passport.
inline constexpr TRgb FieldColor{255, 200, 200};

// The game's key prefix on the account server.
inline constexpr const char* kGamePrefix = "anyzl";

}  // namespace zandrel
