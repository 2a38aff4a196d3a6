// The main window's repeated painting: one step of the title animation (the letters when their colours
// move, the six running pictures, painted into the window's offscreen backing store) and one paint of a super button
// face. This file also holds the gui benchmark program's main, which creates the QApplication the other gui benchmarks
// need.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "shell/gui/title_screen.h"
#include "ui/gui/app_init.h"
#include "ui/gui/super_button.h"

namespace {

using namespace zandrel;

void BM_AnimateTitleStep(benchmark::State& state)
{
    TTitleScreen screen;
    screen.show();
    screen.ShowTitleScreen("ZANDREL");
    QApplication::processEvents();
    for (auto _ : state) {
        screen.AnimateTitle("ZANDREL");
        benchmark::DoNotOptimize(screen.Animation().Counter());
    }
}
BENCHMARK(BM_AnimateTitleStep);

void BM_SuperButtonPaint(benchmark::State& state)
{
    TNaxSuperButton button;
    button.resize(330, static_cast<int>(state.range(0)));
    button.setText(QStringLiteral("Magister Vlad           71      1184"));
    button.SetColorSB(DNavy);
    QImage target(330, button.height(), QImage::Format_RGB32);
    target.fill(Qt::darkGreen);
    for (auto _ : state) {
        QPainter p(&target);
        button.PaintFace(p, TButtonDrawState{});
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_SuperButtonPaint)->Arg(30)->Arg(45)->Arg(60)->Arg(40);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zandrel::InitApplicationResources();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
