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

// The folder of the program file, always ending in '/'. The club files and the options file live here.
inline std::string ProgramDir;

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
