#pragma once
// TWatchRecordWindow: a world record's round played back on the game screen, opened from the world top ten
// viewer. The wells, previews and panels are the game's own, drawn by the rules as they replay the round;
// below them a bar of buttons: normal speed, faster, pause, and back to the viewer. The round plays at the
// game's own pace: each tick after the interval the game's timer waited, the keys between two ticks spread
// evenly over that wait (the replay keeps their order, not their moments).

#include <QDialog>
#include <QImage>
#include <memory>

#include "game/replay.h"

class QTimer;

namespace zandrel {

class TGameScreen;
class TNaxSuperButton;
class TReplayPlayer;

// How much faster "Faster" plays.
inline constexpr int kWatchFasterFactor = 4;

class TWatchRecordWindow : public QDialog {
    Q_OBJECT

public:
    // `holder`: the record's nick as the table shows it, for the info panel.
    TWatchRecordWindow(TReplay replay, const QString& holder, QWidget* parent = nullptr);
    ~TWatchRecordWindow() override;

    TGameScreen* Screen;
    TNaxSuperButton* NormalButton;  // "Normal speed"
    TNaxSuperButton* FasterButton;  // "Faster"
    TNaxSuperButton* PauseButton;   // "Pause" / "Resume"
    TNaxSuperButton* BackButton;    // "Back": to the viewer
    QTimer* StepTimer;              // one firing per key or tick of the round

    void OnNormalClicked();
    void OnFasterClicked();
    void OnPauseClicked();

    // One firing of StepTimer: plays the next key or tick and sets the wait for the one after it. False when
    // the round has ended (or cannot be played on).
    bool StepOnce();
    // The wait before the next step at the current speed, in milliseconds.
    int NextDelayMs() const { return FDelayMs; }
    bool Finished() const;
    bool Paused() const { return FPaused; }
    int Speed() const { return FSpeed; }
    const TReplayPlayer& Player() const { return *FPlayer; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    void PlanGap();
    void Schedule();
    void ShowButtons();

    TReplay FReplay;
    std::unique_ptr<TReplayPlayer> FPlayer;
    QImage FBackground;
    QTimer* FQuietTimer;
    int FSpeed = 1;
    bool FPaused = false;
    bool FStarted = false;
    long FSlotMs = 0;  // the current gap between two ticks, shared by its keys and its tick
    int FDelayMs = 0;
};

}  // namespace zandrel
