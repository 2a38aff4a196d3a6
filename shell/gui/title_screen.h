#pragma once
// The title screen: one picture over the whole client area, with the bevelled boxes, the date,
// the credit line, the version and the logos drawn once, and the title's letters and six running
// pictures animated on every tick of the main timer. Only what a tick changes is repainted, straight
// from pictures made beforehand.

#include <QImage>
#include <QList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/title_animation.h"

class QPainter;
class QRegion;

namespace zandrel {

class TServerPictures;
class TServerTicker;

class TTitleScreen : public QWidget {
    Q_OBJECT

public:
    explicit TTitleScreen(QWidget* parent = nullptr);
    ~TTitleScreen() override;

    // Paints the still parts and resets the animation. `title` is the capital title (UTF-8).
    void ShowTitleScreen(const std::string& title);
    // One tick: the letters (redrawn only when their colours moved), the six pictures at their points,
    // then the animation's step. What changed is painted and handed to the screen at once, in one go.
    // With `steps` above one, the states before the last are passed over unpainted.
    void AnimateTitle(const std::string& title, int steps = 1);
    // Frees the pictures once the title has gone for good (it shows once, at the start); it paints and
    // animates nothing after that.
    void ReleasePictures();

    // The title's clock: how many steps are due now, and the time between two pictures on the screen.
    // With it, once a tick has been drawn by the X server, the title moves itself there on a thread of
    // its own (no tick of the window is needed meanwhile), for as long as nothing covers it;
    // OnMovesItself says when it starts (true) and stops (false) doing so.
    void SetClock(std::function<int()> due, std::chrono::nanoseconds period);
    bool MovesItself() const;
    std::function<void(bool)> OnMovesItself;

    // Read while it moves itself only after a paint (which holds it until the event loop runs again).
    const TTitleAnimation& Animation() const { return FAnimation; }
    bool Painted() const { return FPainted; }

    // `OnTitleClicked`.
    std::function<void()> OnClick;
    // Called once, right after the first paint of a finished title has reached the screen.
    std::function<void()> OnFirstPainted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Redraws the letters in `colours` over the still picture; returns the area that changed.
    QRect DrawLetters(const std::string& title8, const std::array<TRgb, 10>& colours);
    void PaintTiles(QPainter& p, const QRegion& region) const;
    // Has the X server draw what changed from the pictures it holds; false when it cannot, and Qt paints.
    bool DrawOnServer(const QRegion& changed, const QRect& letters);
    // The server's copies for a tick; without `mayUpload`, letters the server does not hold are left.
    void SendCopies(const QRegion& changed, const QRect& letters, bool mayUpload);
    // The letters in each of their ten colour states, sent to the server; false when it cannot hold them.
    bool SendLetterStates();
    // Hands the ticks over to the ticker's thread, if there is a clock.
    void MoveByItself();
    void StopMovingByItself();
    // One picture, on the ticker's thread; returns when the next is due.
    std::chrono::steady_clock::time_point ServerFrame();

    // The still picture with the letters: everything but the running pictures.
    QImage FLayer;
    // The rows of the still picture the letters stand on (in the layer's pixels), to draw them afresh on:
    // drawn again and again over themselves, their smoothed edges would thicken.
    QImage FLetterBand;
    int FLetterBandTop = 0;
    // Each running picture already on its silver ground, so that a tick only copies pixels.
    QList<QImage> FTiles;
    TTitleAnimation FAnimation;
    std::array<TTitlePoint, 6> FShownAt{};
    bool FPicturesShown = false;
    // The letters' colours on the screen, and in FLayer (behind while the ticker moves them).
    std::array<TRgb, 10> FLetterColours{};
    std::array<TRgb, 10> FLayerColours{};
    std::string FLetterTitle;
    QRect FLetterRect;
    bool FPainted = false;
    bool FFirstPaintDone = false;
    // The layer and the six tiles in the X server (none: the title is painted through Qt).
    std::unique_ptr<TServerPictures> FServer;
    bool FServerTried = false;
    bool FServerFilled = false;
    int FServerLayer = -1;
    int FServerTiles = -1;
    // The letters' rectangle in each of its states (the colours come round every 110 ticks), sent once
    // each: key (title, colours, rectangle) -> picture.
    std::map<std::string, int> FServerLetters;
    std::function<int()> FDue;
    std::chrono::nanoseconds FPeriod{0};
    std::chrono::steady_clock::time_point FNextFrame;
    // Declared after the pictures it copies: it ends first.
    std::unique_ptr<TServerTicker> FTicker;
};

}  // namespace zandrel
