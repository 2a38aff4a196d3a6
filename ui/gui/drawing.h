#pragma once
// The drawing helpers behind the game's look: the tiled background, bevelled boxes, aligned and shadowed
// text, pictures from resources and PNG rescaling. Texts are drawn with the painter's current font, their
// top at y (as the platform's text output places them), over a transparent background.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace zandrel {

// High-density screens. A picture that holds text is made with the screens' pixels per logical pixel,
// so that its letters are as sharp as the window's own; it is drawn on in logical pixels like any other.
// Pictures of pixel art stay at one pixel each and are enlarged when painted (sharp at whole factors).
qreal ScreenPixelRatio();
// A picture of `size` logical pixels at ScreenPixelRatio(), filled with `fill`.
QImage TextPicture(QSize size, QImage::Format format, const QColor& fill = Qt::black);
// Draws the part `source` (logical pixels) of `picture` at `at`, whatever the picture's pixel ratio.
void DrawPicturePart(QPainter& painter, QPoint at, const QImage& picture, const QRect& source);

// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double value);

// The main window's background tile "ImFon", 115 x 85, repeated so that a picture at (left, top) of its
// window continues the window's own pattern. Draws nothing while the tile is missing.
void TileBackground(QPainter& canvas, int left, int top, int width, int height);

// A raised silver box with a sunken inner frame; every corner is inclusive.
void DrawBevelBox(int x1, int y1, int x2, int y2, QPainter& canvas);

// The frame of a next-piece picture.
void DrawPreviewFrame(int x1, int y1, int x2, int y2, QPainter& canvas);
void DrawPreviewFrame(int x1, int y1, int x2, int y2, QImage& picture);

// The button-face colour of the preview frame's fill.
inline const QColor kButtonFaceColour{240, 240, 240};

void DrawCentredText(const QString& text, int x1, int x2, QPainter& canvas, int y);
void DrawRightText(const QString& text, int x, QPainter& canvas, int y);

// The colour with each component halved, halves rounded to even.
QColor ShadowColour(const QColor& colour);

// Text with its shadow one pixel right and down. mode 'l': at x1; 'c': centred between x1 and x2;
// 'r': right-aligned at x2.
void DrawShadowText(const QString& text, int x1, int x2, char mode, const QColor& colour, QPainter& canvas, int y);

// Text in the back colour, then again in the front colour `shift` pixels to the right. mode 1: centred
// between x1 and x2; 2: starting at x1; 3: right-aligned at x1.
void DrawDoubleText(const QString& text, int x1, int x2, const QColor& back, const QColor& front, int shift, int mode,
                    QPainter& canvas, int y);

// Loads the JPEG resource `name` into `picture`; false (and the picture unchanged) when it is missing or
// does not decode.
bool LoadJpegResource(const QString& name, QImage& picture);

// The error ResizePng raises for a picture that is not RGB or RGB with alpha.
inline constexpr const char* kResizePngFormatError = "Only COLOR_RGBALPHA and COLOR_RGB formats are supported";

// Rescales `picture` to width x height by the bilinear mix of the four nearest source pixels, each
// channel rounded to the nearest. The result takes the pixel format of the "GFree" template (with alpha).
// Throws std::invalid_argument(kResizePngFormatError) for a picture without RGB colour (palette, grey).
void ResizePng(QImage& picture, int width, int height);

}  // namespace zandrel
