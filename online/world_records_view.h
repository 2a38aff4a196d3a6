#pragma once
// What the world records windows show: which table, where its rows go, and the viewer's choice of table,
// which stays as it was left for the rest of the run.

#include <string>

#include "online/records.h"

namespace zandrel {

// The viewer's choice: the table of mode 1 or 3, and the desktop tables (3, 81) or the phone table (103).
inline int WorldTableMode = 1;
inline bool WorldTableDesktop = true;

// The records table the viewer reads for its choice.
inline int WorldTableGid(int mode, bool desktop)
{
    if (!desktop)
        return kRecordsPhone;
    return mode == 3 ? kRecordsMode3 : kRecordsMode1;
}

// The table a finished round of `gameMode` is written to.
inline int SubmitGid(int gameMode)
{
    return gameMode == 3 ? kRecordsMode3 : kRecordsMode1;
}

// The top of the k-th row of a table (k = 1 to 10) in the viewer's table picture.
inline int WorldRowTop(int k)
{
    return 22 * k + 80;
}

// The row (1 to 10) under a press at (x, y) of the viewer's table picture, 0 when none: a row is a band as
// high as the gap between rows, from the place to the score.
int WorldRowAt(int x, int y);

// The two edition icons in the viewer's table picture, and what a press on the picture asks for.
enum class TTableIconHit { None, Desktop, Phone };
TTableIconHit WorldTableIconAt(int x, int y);

// The table choice after a press at (x, y): only the icon of the table not shown switches.
// True when the choice changed.
bool PressWorldTableIcon(int x, int y, bool& desktop);

// Whether the pointer at (x, y) is over the icon of the table not shown (the hand cursor).
bool OverOtherTableIcon(int x, int y, bool desktop);

}  // namespace zandrel
