/*
 * Carries out the account window's actions against the club server: reading the top ten, the
 * member count, the member's game record and place, and the chairman's info; creating an account;
 * logging in and out; saving the user file; and moving points. Each action takes a
 * TAccountContext. Server calls go through its Client; messages, questions and avatars go through
 * its Ui; results are written into its State and Data. The top ten, member count and game reads
 * record their success as flags in Data, while the create, login and transfer actions show their
 * own messages.
 */
#include "online/account_actions.h"

#include "online/account_rules.h"
#include "online/user_file.h"
#include "ui/codec.h"
#include "ui/texts.h"

namespace zandrel {

namespace {

constexpr const char* kNoConnectMessage = "No Connect!";

// The table is replaced whether or not the read succeeded; TopTenReadOk tells the pages whether it
// can be shown.
void ReadTopTen(TAccountContext& c)
{
    const TSrvResult<std::array<TNaxTop10, 10>> top = c.Client.SrvReadTopTen();
    c.Data.TopTenTable = top.Value;
    c.Data.TopTenReadOk = top.Ok;
}

void CountMembers(TAccountContext& c)
{
    const TSrvResult<int> count = c.Client.SrvCountMembers();
    c.Data.ClubMembersCount = count.Value;
    c.Data.MembersReadOk = count.Ok;
}

// Any AccountState ordered above kSignedOut counts as signed in.
bool SignedIn(const TAccountContext& c)
{
    return c.State.AccountState > kSignedOut;
}

}  // namespace

// When the game read fails, State.Game keeps its previous record and only the flag changes. The
// place is asked for with the new rating, and GameReadOk then follows the place read: a good game
// with a failed place still gives false.
void ReadGameAndPlace(TAccountContext& c)
{
    const TSrvResult<TNaxGame> game = c.Client.SrvReadGame(c.State.User.Nick, c.State.User.Pw);
    if (!game.Ok) {
        // The place of a record that was never read means nothing: the pages show "No Connect" instead of
        // a cleared record passed off as the member's.
        c.Data.GameReadOk = false;
        return;
    }
    c.State.Game = game.Value;
    const TSrvResult<int> place = c.Client.SrvReadPlace(c.State.Game.Rating);
    c.State.Game.Place = place.Value;
    c.Data.GameReadOk = place.Ok;
}

void ReadChairman(TAccountContext& c)
{
    const std::string nick = c.Data.Chairman().Nick;
    if (nick.empty()) {
        // nobody has played a rated game yet: there is no chairman to ask about
        c.Data.ChairmanInfo = {};
        c.Data.ChairmanPhotoLoaded = false;
        return;
    }
    c.Data.ChairmanInfo = c.Client.SrvReadInfo(nick);
    c.Data.ChairmanPhotoLoaded = c.Ui.LoadAvatar(nick, 2);
}

// The member's own reads run only when signed in. The chairman's info is read in either case. A
// signed-out member gets the new-account defaults at the end, after every server read.
void LoadAccountWindowData(TAccountContext& c)
{
    ReadTopTen(c);
    if (SignedIn(c))
        ReadGameAndPlace(c);
    CountMembers(c);
    if (SignedIn(c)) {
        c.Data.OwnPhotoLoaded = c.Ui.LoadAvatar(c.State.User.Nick, 1);
        c.State.User.Info = c.Client.SrvReadInfo(c.State.User.Nick);
    }
    ReadChairman(c);
    if (c.State.AccountState == kSignedOut)
        ApplyNewAccountDefaults(c.State.User);
}

int CreateAccount(TAccountContext& c, const std::string& today)
{
    TNaxUser& user = c.State.User;
    user.DateR = today;
    user.R01 = user.R02 = user.R03 = "xxx";
    user.R04 = user.R05 = user.R06 = 0;
    const int result = c.Client.SrvCreateAccount(user);
    c.Ui.ShowAttention(Text(result == 0   ? Tx::AccountCreated
                            : result == 1 ? Tx::NickTaken
                                          : Tx::CouldNotCreateAccount));
    if (result != 0) {
        c.State.AccountState = kSignedOut;
        // DateR does not keep today's date after a failed creation.
        user.DateR = "00.00.0000";
        return result;
    }
    c.State.AccountState = kSignedIn;
    CountMembers(c);
    const std::string pw = user.Pw;
    user = c.Client.SrvLogin(user.Nick, pw).Value;
    user.PwC = EncipherText(user.Pw, AccountKey);
    ReadGameAndPlace(c);
    // No avatar is loaded for a new account; the flag is simply cleared.
    c.Data.OwnPhotoLoaded = false;
    user.Info = c.Client.SrvReadInfo(user.Nick);
    return result;
}

// PwC is filled in from the typed password before the check, but it is kept only on success,
// because the login result is moved into State only then. On failure the typed Nick and Pw stay in
// State.User and AccountState does not change.
bool Login(TAccountContext& c)
{
    TSrvResult<TNaxUser> login = c.Client.SrvLogin(c.State.User.Nick, c.State.User.Pw);
    login.Value.PwC = EncipherText(c.State.User.Pw, AccountKey);
    if (!login.Ok) {
        c.Ui.ShowAttention(Text(Tx::LoginFailed));
        c.Data.GameReadOk = false;
        c.Data.MembersReadOk = false;
        return false;
    }
    c.State.AccountState = kSignedIn;
    c.State.User = std::move(login.Value);
    return true;
}

void LoadAfterLogin(TAccountContext& c)
{
    ReadGameAndPlace(c);
    CountMembers(c);
    c.Data.OwnPhotoLoaded = c.Ui.LoadAvatar(c.State.User.Nick, 1);
    c.State.User.Info = c.Client.SrvReadInfo(c.State.User.Nick);
    ReadChairman(c);
}

// Nick and Pw stay in State.User, so a later Login can use them again; only the flag and R04, R05
// and R06 are cleared.
void SignOut(TAccountContext& c)
{
    c.State.AccountState = kSignedOut;
    c.Data.OwnPhotoLoaded = false;
    c.State.User.R04 = c.State.User.R05 = c.State.User.R06 = 0;
}

bool SaveUserFile(TAccountContext& c)
{
    if (!WriteUserFile(c.UserFileDir + kUserFileName, c.State.User.Nick, c.State.User.PwC))
        return false;
    c.State.UserFileSaved = true;
    return true;
}

// Returns whether a saved user file is still recorded. True means the deletion failed and the
// earlier file remains.
bool DeleteUserFileOfMember(TAccountContext& c)
{
    if (DeleteUserFile(c.UserFileDir + kUserFileName))
        c.State.UserFileSaved = false;
    return c.State.UserFileSaved;
}

void RefreshResults(TAccountContext& c)
{
    if (SignedIn(c))
        ReadGameAndPlace(c);
}

void RefreshTopTen(TAccountContext& c)
{
    ReadTopTen(c);
}

// R04 changes only on a good read; otherwise it keeps its previous value.
void RefreshPoints(TAccountContext& c)
{
    if (!SignedIn(c))
        return;
    const TSrvResult<int> points = c.Client.SrvReadPoints(c.State.User.Nick);
    if (points.Ok)
        c.State.User.R04 = points.Value;
}

// First checks the cached R04. With R04 50, amount 80 is refused as not enough, and amount 0 is
// refused as empty. After the member confirms, the balance is read again from the server, because
// it may have changed meanwhile. Only then is the transfer asked for.
TTransferOutcome TransferPoints(TAccountContext& c, int amount, const std::string& recipient)
{
    // These are stored before any check, so they are kept whatever the outcome.
    c.Data.TransferAmount = amount;
    c.Data.TransferRecipient = recipient;
    TNaxUser& user = c.State.User;
    if (user.R04 < amount || amount <= 0) {
        c.Ui.ShowAttention(Text(user.R04 < amount ? Tx::NotEnoughNaxs : Tx::EmptyTransfer));
        return TTransferOutcome::Refused;
    }
    if (!c.Ui.AskYesNo(TransferQuestion(recipient, amount)))
        return TTransferOutcome::Declined;
    const TSrvResult<int> before = c.Client.SrvReadPoints(user.Nick);
    if (!before.Ok) {
        c.Ui.ShowAttention(kNoConnectMessage);
        return TTransferOutcome::NoConnect;
    }
    user.R04 = before.Value;
    if (user.R04 < amount) {
        c.Ui.ShowAttention(Text(Tx::NotEnoughNaxs));
        return TTransferOutcome::NotEnough;
    }
    const TTransferResult moved = c.Client.SrvTransferPoints(user.Nick, user.Pw, recipient, amount);
    // After Done or NotEnough the balance is read once more, so R04 matches the server. After any
    // other result it stays at the value read at 1107.
    if (moved == TTransferResult::Done || moved == TTransferResult::NotEnough) {
        const TSrvResult<int> after = c.Client.SrvReadPoints(user.Nick);
        if (after.Ok)
            user.R04 = after.Value;
    }
    switch (moved) {
    case TTransferResult::Done: c.Ui.ShowAttention(Text(Tx::TransferSuccessful)); return TTransferOutcome::Done;
    case TTransferResult::NoSuchMember:
        c.Ui.ShowAttention(Text(Tx::NoSuchMember));
        return TTransferOutcome::NoSuchMember;
    case TTransferResult::NotEnough: c.Ui.ShowAttention(Text(Tx::NotEnoughNaxs)); return TTransferOutcome::NotEnough;
    case TTransferResult::ToSelf: c.Ui.ShowAttention(Text(Tx::EmptyTransfer)); return TTransferOutcome::Refused;
    // Failed falls out of the switch to the No Connect message below.
    case TTransferResult::Failed: break;
    }
    c.Ui.ShowAttention(kNoConnectMessage);
    return TTransferOutcome::NoConnect;
}

// On success the info is read back from the server instead of being taken from `info`, so
// State.User.Info holds the server's copy.
bool SaveProfile(TAccountContext& c, const TInfo14& info)
{
    if (!c.Client.SrvSaveInfo(c.State.User.Nick, c.State.User.Pw, InfoForSaving(info)))
        return false;
    c.State.User.Info = c.Client.SrvReadInfo(c.State.User.Nick);
    return true;
}

}  // namespace zandrel
