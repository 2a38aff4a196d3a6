#include "online/gui/watch_record.h"

#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

#include "game/game_screen_layout.h"
#include "game/gui/game_screen.h"
#include "game/replay_player.h"
#include "online/gui/record_window_look.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

constexpr int kScreenHeight = 500;
constexpr int kBarHeight = 40;
// The game's landing-sound timer; it only decides whether that sound may play again.
constexpr int kQuietIntervalMs = 55;

TNaxSuperButton* MakeButton(QWidget* parent, int index)
{
    auto* b = new TNaxSuperButton(parent);
    b->SetColorSB(DRed);
    b->SetGrayDis(true);
    b->setFont(WindowFont(QStringLiteral("Comic Sans MS"), 18, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setGeometry(5 + index * 189, kScreenHeight + 5, 183, 30);
    return b;
}

}  // namespace

TWatchRecordWindow::TWatchRecordWindow(TReplay replay, const QString& holder, QWidget* parent)
    : QDialog(parent), FReplay(std::move(replay))
{
    MakeFixedDialog(this, 760, kScreenHeight + kBarHeight);
    setWindowTitle(QStringLiteral("World Top Ten"));
    FBackground = ResourceImage(QStringLiteral("BG"));

    Screen = new TGameScreen(this);
    FQuietTimer = new QTimer(this);
    FQuietTimer->setInterval(kQuietIntervalMs);
    TGameScreen::THost host;
    // The watch drives its own timer from the replay, so the rules' timer calls change nothing here.
    host.SetTickInterval = [](int) {};
    host.EnableTick = [](bool) {};
    host.EnablePauseItem = [](bool) {};
    host.EnableQuietTimer = [this](bool on) { on ? FQuietTimer->start() : FQuietTimer->stop(); };
    // Never waits: the level-up sound holds a live game, but a watch goes on painting and taking clicks.
    host.PlaySound = [](std::string_view name, bool) {
        PlayResourceSound(QString::fromUtf8(name.data(), static_cast<int>(name.size())), false, SoundOn);
    };
    Screen->SetHost(std::move(host));
    Screen->PlaceForMode(FReplay.Mode, GameScreenLayout(FReplay.Mode));
    // The round is the record's, begun already: nothing here to begin or to end.
    Screen->StartButton->hide();
    Screen->ExitToMenuButton->hide();

    FPlayer = std::make_unique<TReplayPlayer>(Screen->Painter(), FReplay);
    FPlayer->Core().State().MemberName = ToCp1251(holder);
    connect(FQuietTimer, &QTimer::timeout, this, [this] { FPlayer->Core().OnQuietTimer(); });

    NormalButton = MakeButton(this, 0);
    FasterButton = MakeButton(this, 1);
    PauseButton = MakeButton(this, 2);
    BackButton = MakeButton(this, 3);
    connect(NormalButton, &QPushButton::clicked, this, &TWatchRecordWindow::OnNormalClicked);
    connect(FasterButton, &QPushButton::clicked, this, &TWatchRecordWindow::OnFasterClicked);
    connect(PauseButton, &QPushButton::clicked, this, &TWatchRecordWindow::OnPauseClicked);
    connect(BackButton, &QPushButton::clicked, this, &QDialog::accept);

    StepTimer = new QTimer(this);
    StepTimer->setSingleShot(true);
    connect(StepTimer, &QTimer::timeout, this, [this] {
        if (StepOnce())
            Schedule();
    });

    // The begin: the empty wells, the first pieces and the panels, as "To begin" shows them.
    FPlayer->Step();
    PlanGap();
    ShowButtons();
}

TWatchRecordWindow::~TWatchRecordWindow() = default;

bool TWatchRecordWindow::Finished() const
{
    return FPlayer->Done();
}

// The keys between two ticks share the wait for the second tick evenly with it.
void TWatchRecordWindow::PlanGap()
{
    FSlotMs = FPlayer->NextTickMs() / (FPlayer->KeysBeforeNextTick() + 1);
    FDelayMs = static_cast<int>(std::max<long>(1, FSlotMs / FSpeed));
}

bool TWatchRecordWindow::StepOnce()
{
    const bool keyNext = FPlayer->KeysBeforeNextTick() > 0;
    if (!FPlayer->Done() && FPlayer->Step() && !keyNext)
        PlanGap();  // a tick: the next gap begins
    if (!FPlayer->Done())
        return true;
    // The round has ended (or cannot be played on): its last picture stays until "Back".
    FQuietTimer->stop();
    ShowButtons();
    return false;
}

void TWatchRecordWindow::Schedule()
{
    if (FPaused || FPlayer->Done())
        return;
    FDelayMs = static_cast<int>(std::max<long>(1, FSlotMs / FSpeed));
    StepTimer->start(FDelayMs);
}

void TWatchRecordWindow::ShowButtons()
{
    NormalButton->setText(Tr(Tx::NormalSpeed));
    FasterButton->setText(Tr(Tx::Faster));
    PauseButton->setText(Tr(FPaused ? Tx::Resume : Tx::Pause));
    BackButton->setText(Tr(Tx::BackToTable));
    const bool playing = !FPlayer->Done();
    NormalButton->setEnabled(playing && FSpeed != 1);
    FasterButton->setEnabled(playing && FSpeed == 1);
    PauseButton->setEnabled(playing);
}

void TWatchRecordWindow::OnNormalClicked()
{
    FSpeed = 1;
    ShowButtons();
    if (StepTimer->isActive())
        Schedule();
}

void TWatchRecordWindow::OnFasterClicked()
{
    FSpeed = kWatchFasterFactor;
    ShowButtons();
    if (StepTimer->isActive())
        Schedule();
}

void TWatchRecordWindow::OnPauseClicked()
{
    FPaused = !FPaused;
    // The game's own pause picture covers the wells, as in a paused round.
    Screen->ShowPause(FPaused);
    if (FPaused) {
        StepTimer->stop();
        FQuietTimer->stop();
    } else {
        Schedule();
    }
    ShowButtons();
}

void TWatchRecordWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || FStarted)
        return;
    FStarted = true;
    Schedule();
}

void TWatchRecordWindow::done(int result)
{
    StepTimer->stop();
    FQuietTimer->stop();
    QDialog::done(result);
}

void TWatchRecordWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The bar below the screen on the tile every window of the club has; the screen on the game's "BG".
    TileBackground(painter, 0, 0, width(), height());
    painter.drawImage(0, 0, FBackground);
}

}  // namespace zandrel
