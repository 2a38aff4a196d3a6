/*
 * Forwards the main window's online steps to the online club's functions, so the window reaches
 * the online windows and services only through these calls. Most functions pass their arguments on
 * as they are. MainWindowGameFlags also reads the main window's game state. ReportGameEnd first
 * turns its arguments into statistics flags.
 */
#include "shell/gui/online_hooks.h"

#include <QWidget>

#include "game/round_end.h"
#include "online/gui/account_window.h"
#include "online/gui/online_session.h"
#include "online/gui/statistics_window.h"
#include "online/gui/world_top_ten.h"
#include "shell/gui/main_window.h"

namespace zandrel {

void OpenAccountWindow(QWidget* parent, bool ratedPlayOffered)
{
    ShowAccountWindowForGame(parent, ratedPlayOffered);
}

TAccountGameFlags MainWindowGameFlags(QWidget* parent)
{
    TAccountGameFlags flags;
    // The parent's top-level window decides. A null parent, or a window that is not a TMainWindow,
    // leaves the flags as default-constructed.
    if (const auto* form = qobject_cast<const TMainWindow*>(parent != nullptr ? parent->window() : nullptr)) {
        flags.GameInProgress = form->Game().GameInProgress;
        flags.RatedGameActive = form->Game().RatedGameActive;
    }
    return flags;
}

void OpenStatisticsWindow(QWidget* parent)
{
    ShowStatistics(parent);
}

void OpenWorldTopTen(QWidget* parent)
{
    ShowWorldTopTen(parent);
}

bool StartRatedGame(QWidget* parent, int gameMode)
{
    return OnlineRatedGameStart(parent, gameMode);
}

void ReportGameEnd(QWidget* parent, int gameMode, int lines1, int roundNo, int finalScore, bool& ratedGameActive)
{
    // The statistics go out before the rated-game end, which gets ratedGameActive by reference so
    // it can clear it.
    OnlineSendGameStatistics(GameStatsFlags(gameMode, lines1, roundNo, finalScore));
    OnlineRatedGameEnd(parent, gameMode, lines1, ratedGameActive);
}

void OfferRecordAndEndRatedPlay(QWidget* parent, int gameMode, int lines1)
{
    OnlineOfferWorldRecord(parent, gameMode, lines1);
    EndRatedPlay(Online);
}

}  // namespace zandrel
