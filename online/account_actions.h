#pragma once
// The account window's requests and what follows from their replies, in the order the window takes
// them: the loads when it opens, creating an account, signing in and out, the user file, the rated play
// switch, the refreshes of the pages, the points transfer and the profile save. Windows only paint the
// outcome; the messages, the Yes/No question and the member pictures go through TAccountUi.

#include <string>
#include <string_view>

#include "online/account_data.h"
#include "online/client.h"
#include "online/online_state.h"

namespace zandrel {

class TAccountUi {
public:
    virtual ~TAccountUi() = default;
    // The attention window with one line (UTF-8), waiting for "Ok".
    virtual void ShowAttention(const std::string& text) = 0;
    // A question with Yes and No (UTF-8); true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // `SrvLoadAvatar`: the picture of `nick` into slot 1 (the member) or 2 (the chairman); its success.
    virtual bool LoadAvatar(const std::string& nick, int slot) = 0;
};

// Everything a step works on.
struct TAccountContext {
    TOnlineClient& Client;
    TOnlineState& State;
    TAccountData& Data;
    TAccountUi& Ui;
    std::string UserFileDir;  // the folder of the user file, ending in '/'
};

// Opening the window: the top ten, the member's game record and place, the member count, the member's
// photo and profile, the chairman's profile and photo; then a signed-out member's record gets the
// defaults of a new account.
void LoadAccountWindowData(TAccountContext& c);

// `SrvReadGame` with the member's nick and password, then `SrvReadPlace` for its rating; GameReadOk
// ends as the place query's success (or false when the game could not be read).
void ReadGameAndPlace(TAccountContext& c);

// The chairman (entry 1 of the top ten): profile and photo.
void ReadChairman(TAccountContext& c);

// "Create an account": `today` is the registration date. Returns the service's answer (0 created, 1 nick
// taken, 2 not created) after its message; on 0 the member is signed in and the new account's data read.
int CreateAccount(TAccountContext& c, const std::string& today);

// "Login to account" with the nick and password of the user record. False, after "Login failed!", when
// the service refused; the record and the state are then unchanged. On success the member is signed in
// and the window redraws its controls before LoadAfterLogin reads the rest.
bool Login(TAccountContext& c);
// After a successful login: game record and place, member count, photo, profile and the chairman.
void LoadAfterLogin(TAccountContext& c);

// "Sign out": nothing is sent.
void SignOut(TAccountContext& c);

// "Save" and "Delete" of the user file; each returns UserFileSaved afterwards.
bool SaveUserFile(TAccountContext& c);
bool DeleteUserFileOfMember(TAccountContext& c);

// The refreshes of pages 2, 3 and 4.
void RefreshResults(TAccountContext& c);
void RefreshTopTen(TAccountContext& c);
void RefreshPoints(TAccountContext& c);

// How "Transfer Naxs" ended.
enum class TTransferOutcome {
    Refused,    // too little balance or nothing to move: said so, nothing sent
    Declined,   // the member answered No
    NoConnect,  // the balance could not be read, or the service did not confirm
    NotEnough,  // the balance read back (or the service) says it is too small
    NoSuchMember,
    Done,
};

// The transfer of `amount` points to `recipient` (Windows-1251), with its messages. The service moves
// the points in one request: the receiver is credited and the sender debited together, or not at all.
TTransferOutcome TransferPoints(TAccountContext& c, int amount, const std::string& recipient);

// "Update info" of the profile editor: the texts made fit for the wire, stored, and on success the
// member's profile read back from the service. Returns the store's success.
bool SaveProfile(TAccountContext& c, const TInfo14& info);

}  // namespace zandrel
