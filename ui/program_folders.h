#pragma once
// Where the game reads what it ships and writes what it keeps. A portable copy (its folder writable: the
// build folder, `make run`, an unpacked archive) keeps everything beside the program, as it always has.
// An installed game cannot write there, so what it writes goes to the player's data folder and the
// shipped files are read from the folder the install put them in.

#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// The files a player's data folder starts with, copied from the shipped ones on the first start so the
// clubs' seals and the options' addresses are there from the first game on.
inline constexpr std::string_view kFirstStartFiles[] = {"Zandrel.clb", "Zandrel.cl3", "Zandrel.ini"};

struct TProgramFolders {
    std::string ShippedDir;   // help and rules pages, the shipped club and options files; ends in '/'
    std::string DataDir;      // options, club files, downloads, the music file; ends in '/'
    std::string UserFileDir;  // the online user file; ends in '/'
    bool PerUser = false;     // DataDir is the player's data folder, not the program's
};

// Where the environment says the player's data lives: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; empty when neither is usable.
std::string UserDataHome(const char* xdgDataHome, const char* home);

// Decides the folders. programDir is the executable's folder (ending in '/'), shippedFromProgram the
// install's relative path from it to the shipped files, portable what IsPortableCopy says. Without a
// usable data home the game stays beside the program. Pure: nothing on disk is touched.
TProgramFolders ChooseProgramFolders(const std::string& programDir, std::string_view shippedFromProgram, bool portable,
                                     const std::string& userDataHome);

// Makes DataDir (mode 0700, parents as needed) and copies in every first-start file that is missing
// there, each atomically. Returns the problems met (empty when all is well); a file that cannot be copied
// never stops the game, which then behaves as with a missing file.
std::vector<std::string> PrepareDataFolder(const TProgramFolders& folders);

// True when the game runs as a portable copy: it may write in its folder, and that folder is where its
// shipped files are (or no install folder of shipped files exists). Checking for the shipped files as
// well as the permission keeps an installed game per-user when run by root, whom permissions do not stop.
bool IsPortableCopy(const std::string& programDir, std::string_view shippedFromProgram);

}  // namespace zandrel
