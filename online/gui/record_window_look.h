#pragma once
// The look the world records, statistics and passport windows share: the main window's background
// pattern continued under every picture, the red bar under the header, the header text and the fonts.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QDialog;
class QFrame;
class QPainter;
class QWidget;

namespace zandrel {

inline const QColor kRecordRed{255, 0, 0};
inline const QColor kRecordMaroon{128, 0, 0};
inline const QColor kRecordYellow{255, 255, 0};

// "Comic Sans MS" at a design height.
QFont ComicFont(int height, bool bold);

// A picture of `geometry`'s size filled with the background tile, offset by its place in the window.
QImage TiledPicture(const QRect& geometry);

// Text with its top at y, starting at x, in the painter's font.
void DrawLeftText(QPainter& canvas, const QString& text, int x, int y, const QColor& colour);

// The header picture: the background, then `text` in yellow with a shadow, centred between x1 and the
// picture's width, its top at y.
QImage HeaderPicture(const QRect& geometry, const QString& text, int height, int x1, int y);

// The red bar under a window's header.
QFrame* MakeRedBar(QWidget* parent, const QRect& geometry);

// Fixed size, close icon only.
void MakeFixedDialog(QDialog* dialog, int width, int height);

}  // namespace zandrel
