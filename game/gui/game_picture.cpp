/*
 * Keeps a widget's picture in an image and repaints only what changed. Drawing code writes into
 * Canvas, then reports the rectangle through Changed, which adds it to a pending region and asks
 * for a paint. paintEvent copies each painted rectangle from the canvas and takes it off that
 * region, and Refresh forces the pending paint at once.
 */
#include "game/gui/game_picture.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/gui/drawing.h"

namespace zandrel {

TGamePicture::TGamePicture(QSize size, QWidget* parent, bool text)
    : QWidget(parent), FCanvas(text ? TextPicture(size, QImage::Format_RGB32) : QImage(size, QImage::Format_RGB32))
{
    FCanvas.fill(Qt::black);
    resize(size);
    // The picture covers its whole rectangle, so nothing under it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGamePicture::Changed(const QRect& rect)
{
    QRect clipped = rect & QRect(QPoint(0, 0), FCanvas.deviceIndependentSize().toSize());
    if (clipped.isEmpty()) {
        return;
    }
    FPending |= clipped;
    update(clipped);
}

void TGamePicture::Refresh()
{
    // Nothing is painted while hidden; the region stays pending.
    if (!FPending.isEmpty() && isVisible()) {
        repaint(FPending);
    }
}

void TGamePicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        DrawPicturePart(painter, rect.topLeft(), FCanvas, rect);
    }
    FPending -= event->region();
}

}  // namespace zandrel
