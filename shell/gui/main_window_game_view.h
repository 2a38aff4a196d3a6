#pragma once
// The rules' view as the main window answers it: drawing and the game buttons go to the game screen,
// sounds to the audio glue, `PauseItem` and the timers are the window's own. Only the window makes one.

#include "game/game_view.h"
#include "shell/gui/main_window.h"

namespace zandrel {

class TMainWindow::TFormGameView : public TGameView {
public:
    explicit TFormGameView(TMainWindow& form) : FForm(form) {}

    void DrawEmptyScreen(const TGameState& state) override;
    void DrawPiece(TWellPicture picture, TPieceType type, int x, int y) override;
    void EraseCells(TWellPicture picture, const TCellList& cells) override;
    void MoveRowsDown(TWellPicture picture, int row) override;
    void RefreshWell(TWellPicture picture) override;
    void DrawPreview(TNextPicture picture, TPieceType type) override;
    void DrawLevelPanels(const TGameState& state) override;
    void DrawInfoPanels(const TGameState& state) override;
    void ShowPause(bool on) override;
    void PlaySound(std::string_view name, bool wait) override;
    void PlayMoveClick() override;
    void EnableStartButton(bool on) override;
    void EnableExitToMenuButton(bool on) override;
    void EnablePauseItem(bool on) override;
    void SetTickInterval(int ms) override;
    void EnableTick(bool on) override;
    void EnableQuietTimer(bool on) override;

private:
    TGameView* Painter();
    TMainWindow& FForm;
};

}  // namespace zandrel
