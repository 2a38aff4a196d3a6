#include "game/gui/game_picture.h"

#include <QPaintEvent>
#include <QPainter>

namespace zandrel {

TGamePicture::TGamePicture(QSize size, QWidget* parent) : QWidget(parent), FCanvas(size, QImage::Format_RGB32)
{
    FCanvas.fill(Qt::black);
    resize(size);
    // The picture covers its whole rectangle, so nothing under it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGamePicture::Changed(const QRect& rect)
{
    QRect clipped = rect & FCanvas.rect();
    if (clipped.isEmpty()) {
        return;
    }
    FPending |= clipped;
    update(clipped);
}

void TGamePicture::Refresh()
{
    if (!FPending.isEmpty() && isVisible()) {
        repaint(FPending);
    }
}

void TGamePicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& rect : event->region()) {
        painter.drawImage(rect.topLeft(), FCanvas, rect);
    }
    FPending -= event->region();
}

}  // namespace zandrel
