#pragma once
// A view that shows and plays nothing, for programs that drive the rules without a screen (the simulator,
// the benchmarks); they override only what they watch.

#include "game/game_view.h"

namespace zandrel {

class TNullGameView : public TGameView {
public:
    void DrawEmptyScreen(const TGameState&) override {}
    void DrawPiece(TWellPicture, TPieceType, int, int) override {}
    void EraseCells(TWellPicture, const TCellList&) override {}
    void MoveRowsDown(TWellPicture, int) override {}
    void RefreshWell(TWellPicture) override {}
    void DrawPreview(TNextPicture, TPieceType) override {}
    void DrawLevelPanels(const TGameState&) override {}
    void DrawInfoPanels(const TGameState&) override {}
    void ShowPause(bool) override {}
    void PlaySound(std::string_view, bool) override {}
    void PlayMoveClick() override {}
    void EnableStartButton(bool) override {}
    void EnableExitToMenuButton(bool) override {}
    void EnablePauseItem(bool) override {}
    void SetTickInterval(int) override {}
    void EnableTick(bool) override {}
    void EnableQuietTimer(bool) override {}
};

}  // namespace zandrel
