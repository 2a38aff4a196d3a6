// The game screen's paint cost: one tick of a falling piece (the cells left blacked out, the piece drawn,
// the changed rectangle painted to the widget), and a landing that clears two rows (two block copies,
// the level panel, the well's changed rectangle painted). No main here: the gui benchmark program's
// main lives in one other gui bench file and creates the QApplication.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "game/game_screen_layout.h"
#include "game/game_state.h"
#include "game/gui/game_painting.h"
#include "game/gui/game_screen.h"

namespace {

using namespace zandrel;

struct PaintBench {
    PaintBench()
    {
        State.GameMode = 1;
        Screen.PlaceForMode(1, GameScreenLayout(1));
        Screen.DrawEmptyScreen(State);
        Target = QImage(kWellPictureSize, QImage::Format_RGB32);
    }
    // What the widget does for the region that changed: copy it from the picture to the screen.
    void PaintChanged(TGamePicture* picture, const QRegion& region)
    {
        picture->render(&Target, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    }
    TGameState State;
    TGameScreen Screen;
    QImage Target;
};

void BM_PaintOneTick(benchmark::State& state)
{
    PaintBench bench;
    int y = 3;
    for (auto _ : state) {
        // A type 2 piece falls one row: one cell left, three drawn, then the changed rectangle painted.
        y = y >= 20 ? 3 : y + 1;
        bench.Screen.EraseCells(TWellPicture::Tab1, CellsLeftAfterDown(2, 5, y));
        bench.Screen.DrawPiece(TWellPicture::Tab1, 2, 5, y);
        QRegion changed = bench.Screen.ImageTab1->Pending();
        bench.PaintChanged(bench.Screen.ImageTab1, changed);
    }
}
BENCHMARK(BM_PaintOneTick)->Unit(benchmark::kMicrosecond);

void BM_PaintTwoRowClear(benchmark::State& state)
{
    PaintBench bench;
    for (auto _ : state) {
        bench.Screen.MoveRowsDown(TWellPicture::Tab1, 20);
        bench.Screen.MoveRowsDown(TWellPicture::Tab1, 20);
        bench.State.Lines1 += 2;
        bench.Screen.DrawLevelPanels(bench.State);
        bench.PaintChanged(bench.Screen.ImageTab1, QRegion(kPlayArea));
    }
}
BENCHMARK(BM_PaintTwoRowClear)->Unit(benchmark::kMicrosecond);

// For scale: the whole well drawn again, which the game never does during play.
void BM_PaintWholeWell(benchmark::State& state)
{
    PaintBench bench;
    for (auto _ : state) {
        bench.Screen.DrawEmptyScreen(bench.State);
        bench.PaintChanged(bench.Screen.ImageTab1, QRegion(bench.Screen.ImageTab1->rect()));
    }
}
BENCHMARK(BM_PaintWholeWell)->Unit(benchmark::kMicrosecond);

}  // namespace
