/*
 * Links a round of modes 1 and 3 to the club file. At round start, a listed member's line fills
 * the game state's name, password digits, round number and total, and the member is taken out of
 * the file. At round end, a member line is rebuilt from the state and stored. SeriesFinished
 * decides whether it goes to the member list or the top ten. For mode 2, and for a new player at
 * start, the calls return without touching the file.
 */
#include "club/round_club.h"

namespace zandrel {

namespace {

constexpr int kSeriesRounds = 10;

bool HasClub(const TGameState& state)
{
    return state.GameMode == 1 || state.GameMode == 3;
}

}  // namespace

TMemberFields ReadMemberLine(std::string_view line)
{
    const TMemberInfo info = ParseMemberLine(line);
    TMemberFields f;
    f.Name = info.Name;
    f.RoundNo = info.RoundNo;
    f.TotalScore = info.TotalScore;
    f.Password = info.PasswordDigits;
    // A short or missing password field becomes blanks, and a long one is cut, so Password always
    // has kPasswordDigitsLength characters.
    f.Password.resize(kPasswordDigitsLength, ' ');
    return f;
}

std::string BuildMemberLine(std::string_view name, int roundNo, int finalScore, std::string_view password)
{
    return MemberLine(name, roundNo, finalScore, password);
}

void ApplyPlayerFields(TGameState& state, const TPlayerFields& fields)
{
    state.MemberName = fields.PlayerName;
    state.MemberPassword = fields.PasswordDigits;
}

TMemberLoad LoadMemberForRound(TGameState& state, const std::filesystem::path& programDir, const TClubState& club)
{
    TMemberLoad result;
    // The defaults report success, so mode 2 or a new player's slot returns a load that reads as
    // nothing gone wrong.
    if (!HasClub(state) || state.PlayerSlot < 1 || state.PlayerSlot > kMemberSlots) {
        return result;
    }
    std::string_view file = ClubFileName(state.GameMode);
    auto member = ReadMemberLine(programDir, file, state.PlayerSlot);
    if (!member) {
        result.Read = false;
        result.Ok = false;
        result.Error = "cannot read " + (programDir / std::string(file)).string();
        return result;
    }
    // The state is filled before the take-out. If TakeOutMember fails, the state already holds the
    // member's data and Ok is false.
    state.MemberName = member->Name;
    state.MemberPassword = member->PasswordDigits;
    state.RoundNo = member->RoundNo;
    state.TotalScore = member->TotalScore;
    const TClubWrite taken = TakeOutMember(programDir, file, state.PlayerSlot, club);
    result.Ok = taken.Ok;
    result.Error = taken.Error;
    return result;
}

std::string RoundMemberLine(const TGameState& state)
{
    return MemberLine(state.MemberName, state.RoundNo, state.FinalScore, state.MemberPassword);
}

bool SeriesFinished(const TGameState& state)
{
    // RoundNo counts the round just played, because StartRound adds 1 before play. The end of the
    // tenth round therefore finishes the series.
    return HasClub(state) && state.RoundNo >= kSeriesRounds;
}

TStoreOutcome StoreRoundResult(const TGameState& state, const std::filesystem::path& programDir, const TClubState& club)
{
    if (!HasClub(state)) {
        return {};
    }
    return StoreResult(programDir, RoundMemberLine(state), ClubFileName(state.GameMode), SeriesFinished(state), club);
}

}  // namespace zandrel
