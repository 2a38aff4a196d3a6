#pragma once
// A picture control of the game screen: it keeps what was drawn into its image, and repaints only the
// rectangles that drawing changed.

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace zandrel {

class TGamePicture : public QWidget {
    Q_OBJECT

public:
    // `text`: the picture holds text, so it is made at the screens' pixel ratio (ui/gui/drawing.h); its
    // image is then larger than `size` by that ratio, and is drawn on in logical pixels all the same.
    TGamePicture(QSize size, QWidget* parent = nullptr, bool text = false);

    QImage& Canvas() { return FCanvas; }
    const QImage& Canvas() const { return FCanvas; }

    // The rectangle has changed: it is repainted at the next paint.
    void Changed(const QRect& rect);
    // `Refresh`: paints what has changed now, not at the next turn of the event loop.
    void Refresh();
    // The region still waiting to be painted (for the tests and benchmarks).
    const QRegion& Pending() const { return FPending; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FCanvas;
    QRegion FPending;
};

}  // namespace zandrel
