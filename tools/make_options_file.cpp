// Writes the options file that comes with the game, so that a first start already has the passport and
// the built-in records and statistics addresses and consults the service directory at once. Made with
// the program's own options writer and checked with its reader.
//
//   make_options_file <output folder>     (the repository keeps it in resources/shipped/)

#include <cstdio>
#include <filesystem>
#include <string>

#include "club/atomic_file.h"
#include "shell/options.h"
#include "ui/install_settings.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const zandrel::TInstallSettings builtIn = zandrel::BuiltInInstallSettings();
    zandrel::TOptionValues v = zandrel::FirstOptionDefaults();
    // Not yet reported: the first start of each installation counts.
    v.UniqueStartSent = false;
    v.LikeSent = false;
    v.RecordsEndpoint = builtIn.RecordsEndpoint;
    v.PassportNick = "Incognito";
    v.PassportCountry = "1-001";
    v.PassportCity = "Moscow";
    v.PassportSex = "M";
    v.StatsEndpoint = builtIn.StatsEndpoint;

    const std::filesystem::path file = std::filesystem::path(argv[1]) / zandrel::kOptionsFileName;
    std::string error;
    if (!zandrel::WriteFileAtomically(file, zandrel::BuildOptionsText(v), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string bytes;
    zandrel::TOptionValues back;
    if (!zandrel::ReadWholeFile(file, bytes) ||
        zandrel::ReadOptionValues(&bytes, {builtIn.RecordsEndpoint, builtIn.StatsEndpoint}, back) !=
            zandrel::TOptionsStop::Complete) {
        std::fprintf(stderr, "%s is not read to its end\n", file.c_str());
        return 1;
    }
    std::printf("wrote %s\n", file.c_str());
    return 0;
}
