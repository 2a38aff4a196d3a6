/*
 * Shared drawing helpers for the record windows: fonts, background-tiled pictures, yellow shadowed
 * headers, the red header bar and fixed dialog frames.
 */
#include "online/gui/record_window_look.h"

#include <QDialog>
#include <QFrame>
#include <QPainter>

#include "ui/gui/drawing.h"
#include "ui/gui/window_font.h"

namespace zandrel {

QFont ComicFont(int height, bool bold)
{
    return WindowFont(QStringLiteral("Comic Sans MS"), height, bold);
}

QImage TiledPicture(const QRect& geometry)
{
    // The image is filled first so that any pixel the tile leaves uncovered is defined. The
    // geometry's left and top are passed on so the pattern lines up with the window's own
    // background.
    QImage picture(geometry.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    TileBackground(painter, geometry.left(), geometry.top(), geometry.width(), geometry.height());
    return picture;
}

void DrawLeftText(QPainter& canvas, const QString& text, int x, int y, const QColor& colour)
{
    canvas.setPen(colour);
    // drawText places text by its baseline, so adding the ascent puts the top of the text at `y`.
    canvas.drawText(QPoint(x, y + canvas.fontMetrics().ascent()), text);
}

QImage HeaderPicture(const QRect& geometry, const QString& text, int height, int x1, int y)
{
    QImage picture = TiledPicture(geometry);
    QPainter painter(&picture);
    painter.setFont(ComicFont(height, true));
    DrawShadowText(text, x1, geometry.width(), 'c', kRecordYellow, painter, y);
    return picture;
}

QFrame* MakeRedBar(QWidget* parent, const QRect& geometry)
{
    auto* bar = new QFrame(parent);
    bar->setGeometry(geometry);
    // Without auto-fill the frame would not paint its palette's Window colour, and the bar would
    // not show.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, kRecordRed);
    bar->setPalette(palette);
    return bar;
}

void MakeFixedDialog(QDialog* dialog, int width, int height)
{
    dialog->setFixedSize(width, height);
    // CustomizeWindowHint drops the default title-bar buttons, so only the ones listed here
    // appear.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

}  // namespace zandrel
