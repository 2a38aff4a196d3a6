#pragma once
// The title screen: one picture over the whole client area, with the bevelled boxes, the date,
// the credit line, the version and the logos drawn once, and the title's letters and six running
// pictures animated on every tick of the main timer. Only what a tick changes is repainted.

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>
#include <string>

#include "shell/title_animation.h"

namespace zandrel {

class TTitleScreen : public QWidget {
    Q_OBJECT

public:
    explicit TTitleScreen(QWidget* parent = nullptr);

    // Paints the still parts and resets the animation. `title` is the capital title (UTF-8).
    void ShowTitleScreen(const std::string& title);
    // One tick: the letters (redrawn only when their colours moved), the six pictures at their points,
    // then the animation's step.
    void AnimateTitle(const std::string& title);
    // Frees the pictures once the title has gone for good (it shows once, at the start); it paints and
    // animates nothing after that.
    void ReleasePictures();

    const QImage& Canvas() const { return FCanvas; }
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
    void DrawLetters(const std::string& title8);

    QImage FCanvas;
    QImage FBase;  // the still picture, to restore what the moving parts leave
    QList<QImage> FPictures;
    TTitleAnimation FAnimation;
    std::array<TTitlePoint, 6> FDrawnAt{};
    bool FPictureDrawn = false;
    std::array<TRgb, 10> FLetterColours{};
    std::string FLetterTitle;
    QRect FLetterRect;
    bool FPainted = false;
    bool FFirstPaintDone = false;
};

}  // namespace zandrel
