#pragma once
// The requests the game sends, each known by the exact set of its field names on its service, with the
// body form it comes in (which fixes the charset of its values).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

// The key of this game's fields on the account service: "anyzl" + "kon", "best", "rating" and so on.
inline constexpr std::string_view kClubGamePrefix = "anyzl";

enum class TClubServiceKind { Account, Records, Stats };

enum class TClubRequest {
    CreateAccount,
    Login,
    CountMembers,
    ReadPoints,
    AddPoints,
    TransferPoints,
    ReadInfo,
    SaveInfo,
    ReadGame,
    SaveGame,
    SaveGameWithReplay,
    ReadTopTen,
    ReadPlace,
    ReadRecords,
    CountRecords,
    WriteRecord,
    WriteAwardedRecord,
    WriteRecordWithoutReplay,
    NewSeed,
    ReadReplay,
    ReadStats,
    SendStart,
    SendLike,
    SendGameStats,
};

enum class TClubBodyForm {
    Raw,        // Windows-1251
    FieldList,  // UTF-8
};

struct TRequestShape {
    TClubServiceKind Service;
    TClubRequest Request;
    TClubBodyForm Form;
    std::vector<std::string> Fields;  // in the order the game writes them
};

// Every request the club answers.
const std::vector<TRequestShape>& RequestShapes();

// The request whose field names, in any order, are exactly `names` on `service`; nullptr for none
// (a missing, an extra or a repeated field included).
const TRequestShape* RecogniseRequest(TClubServiceKind service, std::vector<std::string_view> names);

}  // namespace zandrel
