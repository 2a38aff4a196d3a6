#pragma once
// The local user file "NaxUser.nax": the nick and the enciphered password of the member who asked to be
// remembered, so the program can sign the member in again when it starts. It lies in the parent of the
// program directory.

#include <string>

namespace zandrel {

inline constexpr const char* kUserFileName = "NaxUser.nax";
inline constexpr const char* kUserFileHeading = "Nax User File";

// The file's path for a program directory ("/games/zandrel/" gives "/games/NaxUser.nax"; a program in
// the root "/" gives "/NaxUser.nax"). A directory without a trailing "/" gets one first.
std::string UserFilePath(std::string programDir);

struct TUserFile {
    bool Ok = false;
    std::string Nick;
    std::string PwC;
};

// Reads the file: the first line must be exactly "Nax User File"; the nick and the enciphered password
// follow. A file that cannot be opened is tried once more. An over-long file is not the user file and
// fails rather than being read into memory.
TUserFile ReadUserFile(const std::string& path);

// The same rules on the file's bytes.
TUserFile ParseUserFile(const std::string& text);

// Writes the three lines anew, readable by its owner only (it holds the enciphered password). The old
// file is replaced only once the new one is complete on disk. False when it cannot be written.
bool WriteUserFile(const std::string& path, const std::string& nick, const std::string& pwC);

// Deletes the file. True when the file is gone afterwards (also when there was none).
bool DeleteUserFile(const std::string& path);

}  // namespace zandrel
