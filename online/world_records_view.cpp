/*
 * Hit-tests presses on the world records table picture: which of the ten rows lies under a press,
 * and whether an edition icon does, where only the icon of the table not shown flips the viewer's
 * desktop-or-phone choice.
 */
#include "online/world_records_view.h"

namespace zandrel {

namespace {

// The icons are drawn at (147, 350) and (435, 350), 48 x 48; a press counts on their whole square.
bool Inside(int x, int y, int left, int top)
{
    return x >= left && x <= left + 48 && y >= top && y <= top + 48;
}

}  // namespace

int WorldRowAt(int x, int y)
{
    if (x < 100 || x > 530 || y < WorldRowTop(1))
        return 0;
    // Rows start at y 102 and are 22 apart: y 130 gives (130 - 102) / 22 + 1 = 2. Presses below
    // the tenth row's band give 0.
    const int k = (y - WorldRowTop(1)) / (WorldRowTop(2) - WorldRowTop(1)) + 1;
    return k <= 10 ? k : 0;
}

TTableIconHit WorldTableIconAt(int x, int y)
{
    if (Inside(x, y, 147, 350))
        return TTableIconHit::Desktop;
    if (Inside(x, y, 435, 350))
        return TTableIconHit::Phone;
    return TTableIconHit::None;
}

bool PressWorldTableIcon(int x, int y, bool& desktop)
{
    const TTableIconHit hit = WorldTableIconAt(x, y);
    if (hit == TTableIconHit::Desktop && !desktop) {
        desktop = true;
        return true;
    }
    if (hit == TTableIconHit::Phone && desktop) {
        desktop = false;
        return true;
    }
    return false;
}

bool OverOtherTableIcon(int x, int y, bool desktop)
{
    const TTableIconHit hit = WorldTableIconAt(x, y);
    return desktop ? hit == TTableIconHit::Phone : hit == TTableIconHit::Desktop;
}

}  // namespace zandrel
