#pragma once
// `zandrel-club grant NICK AMOUNT [settings]`: an operator credits a member points from the command line,
// on the club's own storage (the --data folder's SQLite file or the --database URL). Apart from the awards
// of verified records and the members' transfers, this is the only way points come into the club, so every
// grant is kept in the storage's grants table and reported on the standard output for the operator's log.

#include <ostream>
#include <string>
#include <vector>

namespace zandrel {

// `arguments` are those after "grant". Returns the exit status: 0 granted, 1 refused or failed, 2 bad
// arguments or settings.
int RunGrant(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace zandrel
