#pragma once
// The title screen: one picture over the whole client area, with the bevelled boxes, the date,
// the credit line, the version and the logos drawn once, and the title's letters and six running
// pictures animated on every tick of the main timer. Only what a tick changes is repainted, straight
// from pictures made beforehand.

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "shell/title_animation.h"

class QPainter;
class QRegion;

namespace zandrel {

class TServerPictures;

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
    // Redraws the letters over the still picture; returns the area that changed.
    QRect DrawLetters(const std::string& title8);
    void PaintTiles(QPainter& p, const QRegion& region) const;
    // Has the X server draw what changed from the pictures it holds; false when it cannot, and Qt paints.
    bool DrawOnServer(const QRegion& changed, const QRect& letters);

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
    std::array<TRgb, 10> FLetterColours{};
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
};

}  // namespace zandrel
