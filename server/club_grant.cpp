/*
 * Runs the grant command: it checks the nick and the amount, reads the remaining arguments as club
 * settings, then opens the configured storage and asks it to add the points. Status 2 means the
 * arguments or settings were rejected before any storage was opened; 1 means the storage refused
 * the grant or threw.
 */
#include "server/club_grant.h"

#include <chrono>
#include <filesystem>

#include "server/club_config.h"
#include "server/club_storage.h"
#include "server/field_rules.h"

namespace zandrel {

int RunGrant(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() < 2) {
        err << "usage: zandrel-club grant NICK AMOUNT [--data DIR | --database URL | --config FILE ...]\n";
        return 2;
    }
    const std::string& nick = arguments[0];
    // The range is symmetric, so negative amounts pass this parse; an unparsable or out-of-range
    // text comes back empty and zero is refused below.
    const auto amount = ParseInteger(arguments[1], -kMaxPoints, kMaxPoints);
    if (!IsAccountNick(nick)) {
        err << "zandrel-club: grant: \"" << nick << "\" is not a nick\n";
        return 2;
    }
    if (!amount || *amount == 0) {
        err << "zandrel-club: grant: the amount must be a whole number of points other than 0, at most " << kMaxPoints
            << " either way\n";
        return 2;
    }
    // Only the arguments after NICK and AMOUNT are settings: {"ann", "50", "--data", "d"} parses
    // {"--data", "d"}.
    const TClubCommandLine commandLine =
        ParseClubCommandLine(std::vector<std::string>(arguments.begin() + 2, arguments.end()));
    for (const std::string& problem : commandLine.Problems)
        err << "zandrel-club: " << problem << "\n";
    if (!commandLine.Problems.empty())
        return 2;
    const TClubConfig& config = commandLine.Config;
    // The same file name the HTTP server opens, so a grant reaches the same SQLite club.
    const std::string sqliteFile = (std::filesystem::path(config.DataDir) / "club.sqlite3").string();
    // A grant goes to an existing club: a missing database is a wrong setting, not a new club.
    if (config.DatabaseUrl.empty() && !std::filesystem::exists(sqliteFile)) {
        err << "zandrel-club: grant: no club database at " << sqliteFile << "\n";
        return 2;
    }
    try {
        // One connection is enough for the single grant.
        const auto storage = OpenClubStorage(config.DatabaseUrl, sqliteFile, 1);
        const std::int64_t now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::int64_t balance = 0;
        // `balance` is filled by GrantPoints and printed only on Done.
        switch (storage->GrantPoints(nick, *amount, now, balance)) {
        case TPointsOutcome::Done:
            out << "zandrel-club: granted " << *amount << " points to " << nick << "; balance " << balance << "\n";
            return 0;
        case TPointsOutcome::UnknownNick: err << "zandrel-club: grant: " << nick << " is not a member\n"; return 1;
        case TPointsOutcome::OutOfRange:
            err << "zandrel-club: grant: the balance of " << nick << " would leave 0.." << kMaxPoints
                << "; nothing changed\n";
            return 1;
        }
    } catch (const std::exception& e) {
        err << "zandrel-club: grant: " << e.what() << "\n";
    }
    // Reached after a caught exception, or when GrantPoints returns an outcome the switch does not
    // list.
    return 1;
}

}  // namespace zandrel
