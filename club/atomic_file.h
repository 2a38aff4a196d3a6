#pragma once
// Replacing a file so that a crash, a kill or a full disk leaves either the old file or the new one,
// never a mixture: the new text goes to a temporary file in the same folder, is flushed to the disk,
// and is renamed over the old file.

#include <filesystem>
#include <string>
#include <string_view>

namespace zandrel {

// Writes data as the new content of target. A symbolic link is followed, so the file it points to is
// replaced and the link stays. The old file's permissions are kept. On failure the old file is
// untouched, the temporary file is removed, and error (when given) says what failed.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data, std::string* error = nullptr);

// Reads a whole file; an open that fails is tried once more. Nothing when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);

}  // namespace zandrel
