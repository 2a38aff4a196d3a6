#pragma once
// Pictures kept in the X server and copied by it onto a widget's place in its window.
//
// An animation that Qt paints pays, per frame, a paint into the window's backing store, a wait for the X
// server to finish reading the shared image it was last handed (a round trip) and the hand-over itself.
// With its frames already in the server, a frame is a few copy requests sent in one write: no pixels
// travel and nothing waits. The backing store is left as it was; the widget's own paint event must draw
// the same state, for Qt to paint the widget wherever the server's copy is lost (an expose) or covered.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class QWindow;

namespace zandrel {

class TServerPictures : public QObject {
public:
    // None unless the widget's window is on an X server with 32-bit true-colour pixels, at one device
    // pixel per pixel: the caller then paints through Qt as before.
    static std::unique_ptr<TServerPictures> For(QWidget* widget);
    ~TServerPictures() override;

    // A picture of `size` in the server, its pixels undefined until uploaded; returns its index.
    int Create(QSize size);
    // Writes `source` of `image` (opaque; converted to RGB32) at `at` in picture `index`.
    void Upload(int index, const QImage& image, const QRect& source, QPoint at);
    void Upload(int index, const QImage& image, QPoint at = {}) { Upload(index, image, image.rect(), at); }
    // Copies `source` of picture `index` to `to` in the widget, cut to the widget's rectangle, at its place
    // when CanDraw last said yes. Copy, CopyBetween and Flush may be called on another thread (the X
    // connection is thread-safe) while the widget's thread makes sure CanDraw would still say yes.
    void Copy(int index, const QRect& source, QPoint to);
    // What Copy sends, for another connection to the same server to send: the picture's pixmap, the
    // window, and the rectangle cut to the widget in each; false when nothing of it is in the widget.
    struct TCopyArea {
        std::uint32_t Pixmap = 0;
        std::uint32_t Window = 0;
        QPoint From;
        QRect To;  // in the window
    };
    bool CopyArea(int index, const QRect& source, QPoint to, TCopyArea& area) const;
    // Qt's xcb_connection_t and the window the copies go to.
    void* Connection() const { return FConnection; }
    std::uint32_t WindowId() const { return FWindowId; }
    // Copies `source` of picture `from` to `to` in picture `into`, within the server.
    void CopyBetween(int from, const QRect& source, int into, QPoint to);
    // Sends what was asked so far.
    void Flush();
    // Whether the widget may be drawn on straight now: shown in an exposed window, at the same place
    // and scale as when the pictures were made, and no other widget over any part of it.
    bool CanDraw();

    // No other widget covers any part of `widget`, and its parents hold it whole.
    static bool Unobscured(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TServerPictures() = default;

    QPointer<QWidget> FWidget;
    QPointer<QWindow> FWindow;
    void* FConnection = nullptr;  // xcb_connection_t
    std::uint32_t FWindowId = 0;
    std::uint32_t FGc = 0;
    std::uint8_t FDepth = 0;
    std::uint32_t FMaxRequestBytes = 0;
    QRect FRect;
    QPoint FOffset;
    std::vector<std::uint32_t> FPixmaps;
    std::vector<QSize> FSizes;
};

}  // namespace zandrel
