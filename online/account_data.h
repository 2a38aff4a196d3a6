#pragma once
// What the account window loads and its pages show, kept for the whole run beside the member's records
// (online/online_state.h): the top ten by rating, whose first entry is the chairman of the club, the
// chairman's profile, the member count, the success flags of those reads, and the two values of the
// points transfer. The pictures themselves live with the picture loader (online/gui/avatar.h).

#include <array>
#include <string>

#include "online/records.h"

namespace zandrel {

struct TAccountData {
    std::array<TNaxTop10, 10> TopTenTable{};  // entries 1..10 at 0..9; entry 1 is the chairman
    bool TopTenReadOk = false;
    bool GameReadOk = false;  // also the flag of every place query, so a failed one marks the game unread
    bool MembersReadOk = false;
    int ClubMembersCount = 0;
    TInfo14 ChairmanInfo;
    bool OwnPhotoLoaded = false;
    bool ChairmanPhotoLoaded = false;
    int TransferAmount = 0;
    std::string TransferRecipient;  // Windows-1251

    const TNaxTop10& Chairman() const { return TopTenTable[0]; }
};

// The one instance the windows share.
inline TAccountData AccountData;

}  // namespace zandrel
