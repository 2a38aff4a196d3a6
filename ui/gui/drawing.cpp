/*
 * Draws the game's chrome with QPainter in inclusive pixel coordinates: every box and line goes
 * through Fill, so an edge from x1 to x2 covers x2 as well. The text helpers place the top of the
 * text at y by adding the font ascent to the baseline Qt expects. They measure with the painter's
 * current font, so the caller sets the font first. TextPicture makes text-bearing pictures at the
 * screen's pixel ratio, and DrawPicturePart maps logical source rectangles back to device pixels.
 * RoundHalfEven supplies the rounding for tile counts, shadow colours and the bilinear PNG
 * rescale.
 */
#include "ui/gui/drawing.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "ui/gui/resources.h"

namespace zandrel {

namespace {

// Size of one background tile; TileBackground steps by these amounts, so they must match the
// "ImFon" picture.
constexpr int kTileWidth = 115;
constexpr int kTileHeight = 85;

// Every rectangle and line of the helpers below covers its end pixels, as the platform's lines do when
// drawn on one pixel further; filling pixel rectangles keeps that exact under any pen or antialiasing.
void Fill(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    // An inverted range draws nothing, and (3,3)-(3,3) fills exactly one pixel.
    if (x2 >= x1 && y2 >= y1)
        p.fillRect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, c);
}

void HLine(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    Fill(p, x1, y, x2, y, c);
}

void VLine(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    Fill(p, x, y1, x, y2, c);
}

void Outline(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    HLine(p, x1, x2, y1, c);
    HLine(p, x1, x2, y2, c);
    VLine(p, x1, y1, y2, c);
    VLine(p, x2, y1, y2, c);
}

void TextAt(QPainter& p, int x, int y, const QString& text, const QColor& colour)
{
    p.setPen(colour);
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

int TextWidth(QPainter& p, const QString& text)
{
    return p.fontMetrics().horizontalAdvance(text);
}

int CentredX(QPainter& p, const QString& text, int x1, int x2)
{
    // A 30-pixel text between 10 and 51 starts at 10 + (41 - 30) / 2 = 15.
    return x1 + (x2 - x1 - TextWidth(p, text)) / 2;  // integer division truncates, as the layout expects
}

const QImage& BackgroundTile()
{
    // Loaded once and kept. While the resource is missing the tile stays null, so each later call
    // tries the load again.
    static QImage tile;
    if (tile.isNull())
        tile = ResourceImage(QStringLiteral("ImFon"));
    return tile;
}

bool HasRgbColour(const QImage& image)
{
    // Palette, one-bit, alpha-only and grey formats count as having no RGB colour, and every other
    // format counts as RGB.
    switch (image.format()) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: return false;
    default: return true;
    }
}

// A large picture's pages made present in one call before its first fill writes every one of them: a
// page first met by a write costs a fault of its own, and in a virtual machine each fault costs about
// 12 us, so the title's layer (1.5 MB) took 4-5 ms of the start where one call takes half that. Pictures
// of a few pages are left to the faults; a kernel without the call leaves them all so.
void Populate(QImage& picture)
{
#ifdef MADV_POPULATE_WRITE
    // Rounds the start up and the end down to whole pages, so madvise gets a page-aligned range
    // inside the picture's own memory; partial pages at either end are skipped.
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(picture.bits());
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + static_cast<std::uintptr_t>(picture.sizeInBytes())) & ~(page - 1);
    // The call is made only above 16 whole pages (64 KB with 4 KB pages). Its result is not
    // checked, so a refusal just leaves the pages to be made present on their first write.
    if (end > first + 16 * page)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(picture);
#endif
}

}  // namespace

qreal ScreenPixelRatio()
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a QGuiApplication the ratio is 1.
    return app != nullptr ? app->devicePixelRatio() : 1.0;
}

QImage TextPicture(QSize size, QImage::Format format, const QColor& fill)
{
    const qreal ratio = ScreenPixelRatio();
    // The device size rounds up: 101 x 20 logical pixels at ratio 1.5 gives 152 x 30 device
    // pixels.
    QImage picture(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)), format);
    picture.setDevicePixelRatio(ratio);
    // Populate runs before the fill, so the fill's writes meet pages that are already present.
    Populate(picture);
    picture.fill(fill);
    return picture;
}

void DrawPicturePart(QPainter& painter, QPoint at, const QImage& picture, const QRect& source)
{
    const qreal ratio = picture.devicePixelRatio();
    // At ratio 1 the source rectangle is used as it is. Otherwise it is scaled to device pixels
    // and drawn into a target of the logical size: source (10, 0, 20, 8) at ratio 2 reads (20, 0,
    // 40, 16).
    if (ratio == 1.0) {
        painter.drawImage(at, picture, source);
        return;
    }
    const QRectF from(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio);
    painter.drawImage(QRectF(at, source.size()), picture, from);
}

int RoundHalfEven(double value)
{
    // A tie needs a fraction of exactly 0.5. For -2.5 the floor is -3 and diff is 0.5; -3 % 2 is
    // -1, not 0, so the result is -2.
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return static_cast<int>(floor) + 1;
    if (diff < 0.5)
        return static_cast<int>(floor);
    const int f = static_cast<int>(floor);
    return (f % 2 == 0) ? f : f + 1;
}

void TileBackground(QPainter& canvas, int left, int top, int width, int height)
{
    const QImage& tile = BackgroundTile();
    if (tile.isNull())
        return;
    // Enough columns to cover the left offset plus the width, with two spare. Left 230 and width
    // 400 give 2 + 3 + 2 = 7, so tiles 0..7 land at x from -230 to 575.
    const int lastCol = RoundHalfEven(left / double(kTileWidth)) + RoundHalfEven(width / double(kTileWidth)) + 2;
    // Rows come from the height alone: height 300 gives 300 / 85 = 3.53, rounded to 4, so 2 * 4 +
    // 2 = 10 and rows 0..10 are drawn.
    const int lastRow = 2 * RoundHalfEven(height / double(kTileHeight)) + 2;
    for (int col = 0; col <= lastCol; ++col)
        for (int row = 0; row <= lastRow; ++row)
            canvas.drawImage(col * kTileWidth - left, row * kTileHeight - top, tile);
}

void DrawBevelBox(int x1, int y1, int x2, int y2, QPainter& canvas)
{
    const QColor silver(192, 192, 192);
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    // Layers are painted in order, each over the last. A silver fill and two white rings come
    // first, then black over their bottom and right edges for the raised look, then a two-pixel
    // black inner frame whose bottom and right are turned white so it looks sunken.
    Fill(canvas, x1, y1, x2, y2, silver);
    Outline(canvas, x1, y1, x2, y2, white);
    Outline(canvas, x1 + 1, y1 + 1, x2 - 1, y2 - 1, white);
    HLine(canvas, x1 + 1, x2, y2, black);
    HLine(canvas, x1 + 2, x2, y2 - 1, black);
    VLine(canvas, x2, y1, y2, black);
    VLine(canvas, x2 - 1, y1 + 1, y2, black);
    Outline(canvas, x1 + 5, y1 + 5, x2 - 5, y2 - 5, black);
    Outline(canvas, x1 + 6, y1 + 6, x2 - 6, y2 - 6, black);
    HLine(canvas, x1 + 6, x2 - 5, y2 - 5, white);
    HLine(canvas, x1 + 7, x2 - 5, y2 - 6, white);
    VLine(canvas, x2 - 5, y1 + 6, y2 - 6, white);
    VLine(canvas, x2 - 6, y1 + 7, y2 - 6, white);
}

void DrawPreviewFrame(int x1, int y1, int x2, int y2, QPainter& canvas)
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    // The same scheme as the bevel box with one-pixel rings: a raised outer edge and a sunken
    // frame 3 pixels in, on the button-face colour.
    Fill(canvas, x1, y1, x2, y2, kButtonFaceColour);
    Outline(canvas, x1, y1, x2, y2, white);
    HLine(canvas, x1 + 1, x2, y2, black);
    VLine(canvas, x2, y1, y2, black);
    Outline(canvas, x1 + 3, y1 + 3, x2 - 3, y2 - 3, black);
    HLine(canvas, x1 + 4, x2 - 3, y2 - 3, white);
    VLine(canvas, x2 - 3, y1 + 4, y2 - 4, white);
}

void DrawPreviewFrame(int x1, int y1, int x2, int y2, QImage& picture)
{
    // The painter ends when it goes out of scope, before the caller uses the picture again.
    QPainter p(&picture);
    DrawPreviewFrame(x1, y1, x2, y2, p);
}

void DrawCentredText(const QString& text, int x1, int x2, QPainter& canvas, int y)
{
    canvas.drawText(QPoint(CentredX(canvas, text, x1, x2), y + canvas.fontMetrics().ascent()), text);
}

void DrawRightText(const QString& text, int x, QPainter& canvas, int y)
{
    canvas.drawText(QPoint(x - TextWidth(canvas, text), y + canvas.fontMetrics().ascent()), text);
}

QColor ShadowColour(const QColor& colour)
{
    // (255, 5, 1) halves to 127.5, 2.5 and 0.5, which round to (128, 2, 0).
    return QColor(RoundHalfEven(colour.red() / 2.0), RoundHalfEven(colour.green() / 2.0),
                  RoundHalfEven(colour.blue() / 2.0));
}

void DrawShadowText(const QString& text, int x1, int x2, char mode, const QColor& colour, QPainter& canvas, int y)
{
    int x = 0;
    switch (mode) {
    case 'l': x = x1; break;
    case 'c': x = CentredX(canvas, text, x1, x2); break;
    case 'r': x = x2 - TextWidth(canvas, text); break;
    // An unknown mode draws nothing.
    default: return;
    }
    // save and restore keep the caller's pen and background mode. The shadow is drawn first so the
    // text covers it.
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    TextAt(canvas, x + 1, y + 1, text, ShadowColour(colour));
    TextAt(canvas, x, y, text, colour);
    canvas.restore();
}

void DrawDoubleText(const QString& text, int x1, int x2, const QColor& back, const QColor& front, int shift, int mode,
                    QPainter& canvas, int y)
{
    int x = 0;
    switch (mode) {
    case 1: x = CentredX(canvas, text, x1, x2); break;
    case 2: x = x1; break;
    // Mode 3 ends the text at x1, and x2 is not used.
    case 3: x = x1 - TextWidth(canvas, text); break;
    default: return;
    }
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    TextAt(canvas, x, y, text, back);
    TextAt(canvas, x + shift, y, text, front);  // shifting both bounds moves a centred text by the shift too
    canvas.restore();
}

bool LoadJpegResource(const QString& name, QImage& picture)
{
    const QByteArray data = ResourceData(name);
    if (!data.startsWith("\xFF\xD8\xFF"))  // only a JPEG resource, never another picture of that name
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format is named explicitly, so the data is read as JPEG.
    QImage loaded = DecodePicture(&buffer, "JPEG");
    if (loaded.isNull())
        return false;
    // The caller's picture changes only on success.
    picture = std::move(loaded);
    return true;
}

void ResizePng(QImage& picture, int width, int height)
{
    // The format check comes first, so even a resize to 0 x 0 throws for a grey picture.
    if (!HasRgbColour(picture))
        throw std::invalid_argument(kResizePngFormatError);
    const bool sourceAlpha = picture.hasAlphaChannel();
    const QImage free = ResourceImage(QStringLiteral("GFree"));
    // The result's format comes from "GFree" when that resource loads. Otherwise it is ARGB32 or
    // RGB32, depending on whether the source has alpha.
    const QImage::Format targetFormat =
        !free.isNull() ? free.format() : (sourceAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A width or height under 1 leaves a null picture.
    if (width < 1 || height < 1) {
        picture = QImage();
        return;
    }
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const int sw = source.width();
    const int sh = source.height();
    QImage target(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Destination rows map to source rows by (sh - 1) / height. Scaling 4 rows to 8, y = 7
        // reads sy = 2.625, mixing rows 2 and 3 with weights 0.375 and 0.625.
        const double sy = double(y) * (sh - 1) / height;
        const int iy = static_cast<int>(sy);
        const double fy = sy - iy;
        // a source one pixel high or wide has no second row or column to mix with
        const auto* row0 = reinterpret_cast<const QRgb*>(source.constScanLine(iy));
        const auto* row1 = reinterpret_cast<const QRgb*>(source.constScanLine(std::min(iy + 1, sh - 1)));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double sx = double(x) * (sw - 1) / width;
            const int ix = static_cast<int>(sx);
            const int ix1 = std::min(ix + 1, sw - 1);
            const double fx = sx - ix;
            const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
            // Each channel mixes the four pixels by weights that sum to 1, then rounds half to
            // even.
            auto mix = [&](int (*channel)(QRgb)) {
                return RoundHalfEven(w00 * channel(row0[ix]) + w10 * channel(row0[ix1]) + w01 * channel(row1[ix]) +
                                     w11 * channel(row1[ix1]));
            };
            // a source without alpha is opaque: its rescaled copy must not become transparent
            const int alpha = sourceAlpha ? mix(qAlpha) : 255;
            out[x] = qRgba(mix(qRed), mix(qGreen), mix(qBlue), alpha);
        }
    }
    // The mix is done in ARGB32, and only the finished picture is converted to the chosen format.
    picture = target.convertToFormat(targetFormat);
}

}  // namespace zandrel
