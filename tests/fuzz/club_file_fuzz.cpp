// libFuzzer target: the club files "Zandrel.clb" and "Zandrel.cl3" as they may lie on disk: the start-up
// check, taking a member out, storing a result and the reads of members, passwords and the top ten.
// A random file almost never carries a correct seal, so half of the inputs are first shaped into 17 lines
// of the right lengths and sealed, which lets the fuzzer reach the take-out and the store.
// Promises: a file that passed the check still passes it after a take-out or a store (the game never
// damages its own club), and it stays 17 lines.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "club/club_file.h"
#include "club/club_format.h"
#include "tests/fuzz/fuzz_check.h"

using namespace zandrel;
using zandrel::fuzz::Check;

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        // every store is flushed to disk; in memory that costs little, so the fuzzer gets further
        std::error_code ec;
        const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                        : std::filesystem::temp_directory_path();
        auto p = base / ("zandrel-club-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// 17 lines of the lengths a club file has, taken from the input's lines, then sealed.
std::vector<std::string> ShapedLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (int i = 0; i < kClubLineCount; ++i) {
        const std::size_t end = text.find('\n', at);
        std::string line(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        const std::size_t length = i < kMemberSlots                   ? kClubMemberLineLength
                                   : i < kMemberSlots + kTopTenPlaces ? kClubTopTenLineLength
                                                                      : kClubSealLineLength;
        for (char& c : line)
            if (c == '\r' || c == '\n')
                c = ' ';
        line.resize(length, ' ');
        lines.push_back(std::move(line));
    }
    // the tag the check looks for starts line 16
    lines[15].replace(0, kClubTag.size(), kClubTag);
    return lines;
}

void ExerciseReads(std::string_view name)
{
    for (int slot = 1; slot <= kMemberSlots; ++slot) {
        ReadMemberLine(Folder(), name, slot);
        ReadClubPassword(Folder(), slot, name);
    }
    ReadTopTen(Folder(), name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view name = (data[0] & 2) ? kClubFileMode3 : kClubFileMode1;
    const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::filesystem::path file = Folder() / std::string(name);
    TClubState state;
    if (data[0] & 1) {
        if (!WriteClubLines(file, ShapedLines(body), state).Ok)
            return 0;
    } else {
        WriteBytes(file, body);
    }

    const TClubCheck check = VerifyClubFile(Folder(), name, state);
    if (check.Result != TClubCheckResult::Ok)
        return 0;
    ExerciseReads(name);

    const int slot = 1 + data[1] % kMemberSlots;
    if (data[1] & 0x80) {
        Check(TakeOutMember(Folder(), name, slot, state).Ok);
    } else {
        const auto member = ReadMemberLine(Folder(), name, slot);
        if (member) {
            const std::string line = MemberLine(member->Name, (member->RoundNo % 10 + 10) % 10 + 1,
                                                member->TotalScore % 1000000, std::string(kPasswordDigitsLength, '1'));
            Check(StoreResult(Folder(), line, name, (data[1] & 0x40) != 0, state).Write.Ok);
        }
    }
    TClubState after;
    Check(VerifyClubFile(Folder(), name, after).Result == TClubCheckResult::Ok);
    const auto lines = ReadClubLines(file);
    Check(lines && lines->size() == kClubLineCount);
    ExerciseReads(name);
    return 0;
}
