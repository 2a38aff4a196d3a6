/*
 * Passes the rules' view calls on to the window: drawing, the pause panel and the Start and
 * Exit-to-menu buttons go to the painter of whatever game screen is in the window's slot, and are
 * dropped while the slot is empty. Sounds go straight to the audio functions. The pause item and
 * the tick and quiet timers are set on the window itself.
 */
#include "shell/gui/main_window_game_view.h"

#include <QAction>
#include <QString>
#include <QTimer>

#include "game/gui/game_screen.h"
#include "ui/gui/sound.h"

namespace zandrel {

// Every drawing method has this shape. Painter() is looked up on each call, so a screen that
// SetGameScreen puts in the slot takes over from the next call.
void TMainWindow::TFormGameView::DrawEmptyScreen(const TGameState& state)
{
    if (auto* p = Painter())
        p->DrawEmptyScreen(state);
}

void TMainWindow::TFormGameView::DrawPiece(TWellPicture picture, TPieceType type, int x, int y)
{
    if (auto* p = Painter())
        p->DrawPiece(picture, type, x, y);
}

void TMainWindow::TFormGameView::EraseCells(TWellPicture picture, const TCellList& cells)
{
    if (auto* p = Painter())
        p->EraseCells(picture, cells);
}

void TMainWindow::TFormGameView::MoveRowsDown(TWellPicture picture, int row)
{
    if (auto* p = Painter())
        p->MoveRowsDown(picture, row);
}

void TMainWindow::TFormGameView::RefreshWell(TWellPicture picture)
{
    if (auto* p = Painter())
        p->RefreshWell(picture);
}

void TMainWindow::TFormGameView::DrawPreview(TNextPicture picture, TPieceType type)
{
    if (auto* p = Painter())
        p->DrawPreview(picture, type);
}

void TMainWindow::TFormGameView::DrawLevelPanels(const TGameState& state)
{
    if (auto* p = Painter())
        p->DrawLevelPanels(state);
}

void TMainWindow::TFormGameView::DrawInfoPanels(const TGameState& state)
{
    if (auto* p = Painter())
        p->DrawInfoPanels(state);
}

void TMainWindow::TFormGameView::ShowPause(bool on)
{
    if (auto* p = Painter())
        p->ShowPause(on);
}

// The name is copied as Latin-1 with its explicit length, so the string view needs no terminating
// zero. Passing SoundOn makes playback follow the sound option.
void TMainWindow::TFormGameView::PlaySound(std::string_view name, bool wait)
{
    PlayResourceSound(QString::fromLatin1(name.data(), int(name.size())), wait, SoundOn);
}

void TMainWindow::TFormGameView::PlayMoveClick()
{
    // The namespace qualifier selects the free function; an unqualified call would recurse into
    // this method.
    zandrel::PlayMoveClick();
}

void TMainWindow::TFormGameView::EnableStartButton(bool on)
{
    if (auto* p = Painter())
        p->EnableStartButton(on);
}

void TMainWindow::TFormGameView::EnableExitToMenuButton(bool on)
{
    if (auto* p = Painter())
        p->EnableExitToMenuButton(on);
}

// Unlike the drawing calls, these reach the window's own controls with no null check, so the menus
// and timers must exist before the rules call them.
void TMainWindow::TFormGameView::EnablePauseItem(bool on)
{
    FForm.PauseItem->setEnabled(on);
}

void TMainWindow::TFormGameView::SetTickInterval(int ms)
{
    FForm.TickTimer->setInterval(ms);
}

// QTimer::start restarts the timer with its current interval, so a SetTickInterval made before
// EnableTick(true) applies from the first tick.
void TMainWindow::TFormGameView::EnableTick(bool on)
{
    if (on)
        FForm.TickTimer->start();
    else
        FForm.TickTimer->stop();
}

void TMainWindow::TFormGameView::EnableQuietTimer(bool on)
{
    if (on)
        FForm.QuietTimer->start();
    else
        FForm.QuietTimer->stop();
}

TGameView* TMainWindow::TFormGameView::Painter()
{
    return FForm.FGameScreen ? &FForm.FGameScreen->Painter() : nullptr;
}

}  // namespace zandrel
