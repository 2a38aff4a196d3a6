#pragma once
// Text on the game screen's panels. Positions are those of the platform's text output: (x, y) is the
// top-left corner of the text's cell, not its baseline. Centring rounds halves to even.

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>
#include <utility>

class QPainter;

namespace zandrel {

// "Comic Sans MS" whose character cell is `height` pixels tall, bold or not.
QFont PanelFont(int height, bool bold);

// The x at which a text of the given width is centred between a and b:
// a + round((b - a - width) / 2), halves to even.
int CentredX(int a, int b, int width);

// Text with its cell's top-left corner at (x, y), in the painter's current font, no background.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text, const QColor& colour);
// Centred between a and b; right-aligned so that it ends at x.
void DrawTextCentred(QPainter& painter, int a, int b, int y, const QString& text, const QColor& colour);
void DrawTextRight(QPainter& painter, int x, int y, const QString& text, const QColor& colour);

// The member name in two lines for the info panel: cut after its last non-space character; split at
// the space whose 1-based position is nearest to half the length (rounded, halves to even; the first
// such space on a tie), the space dropped; without a space the whole name is the first line.
// Works on characters, so it takes the name as the window shows it.
std::pair<QString, QString> SplitPanelName(const QString& name);

// The first of the heights 24, 21, 18, 15, 12, 9, 6 at which the wider of the two lines is narrower
// than maxWidth pixels in "Comic Sans MS" (normal); 0 when none fits.
int PanelNameHeight(const std::pair<QString, QString>& lines, int maxWidth = 120);

}  // namespace zandrel
