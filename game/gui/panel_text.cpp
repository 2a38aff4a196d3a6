/*
 * Draws and sizes text on the game screen's panels. Callers give the top of the text cell, and
 * each draw adds the font's ascent to reach Qt's baseline. Centred and right-aligned text is
 * measured in the painter's current font, so the font must be set first. SplitPanelName and
 * PanelNameHeight together fit a member name into two lines.
 */
#include "game/gui/panel_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "ui/gui/drawing.h"
#include "ui/gui/window_font.h"

namespace zandrel {

namespace {

constexpr int kNameHeights[] = {24, 21, 18, 15, 12, 9, 6};

}  // namespace

QFont PanelFont(int height, bool bold)
{
    return WindowFont(QStringLiteral("Comic Sans MS"), height, bold);
}

int CentredX(int a, int b, int width)
{
    // Halves round to even: a=0, b=100, width 41 gives 29.5 → 30, and width 43 gives 28.5 → 28.
    return a + RoundHalfEven((b - a - width) / 2.0);
}

void DrawTextAt(QPainter& painter, int x, int y, const QString& text, const QColor& colour)
{
    painter.setPen(colour);
    // QPainter::drawText(x, y) puts the baseline at y, so the ascent moves the cell's top to y.
    painter.drawText(x, y + QFontMetrics(painter.font()).ascent(), text);
}

void DrawTextCentred(QPainter& painter, int a, int b, int y, const QString& text, const QColor& colour)
{
    int width = QFontMetrics(painter.font()).horizontalAdvance(text);
    DrawTextAt(painter, CentredX(a, b, width), y, text, colour);
}

void DrawTextRight(QPainter& painter, int x, int y, const QString& text, const QColor& colour)
{
    DrawTextAt(painter, x - QFontMetrics(painter.font()).horizontalAdvance(text), y, text, colour);
}

std::pair<QString, QString> SplitPanelName(const QString& name)
{
    int end = name.size();
    // Only trailing spaces are cut; leading and inner ones stay.
    while (end > 0 && name[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    QString cut = name.left(end);
    // For "Ann Marie Lee" (13 characters), half is 6.5 → 6. The spaces at positions 4 and 10 lie 2
    // and 4 away, so the split gives "Ann" and "Marie Lee".
    int half = RoundHalfEven(cut.size() / 2.0);
    int best = -1;  // 1-based position of the chosen space
    for (int i = 0; i < cut.size(); ++i) {
        if (cut[i] != QLatin1Char(' ')) {
            continue;
        }
        int position = i + 1;
        // The strict < keeps the first space on a tie.
        if (best < 0 || std::abs(position - half) < std::abs(best - half)) {
            best = position;
        }
    }
    if (best < 0) {
        return {cut, QString()};
    }
    // left(best - 1) and mid(best) skip the chosen space itself.
    return {cut.left(best - 1), cut.mid(best)};
}

int PanelNameHeight(const std::pair<QString, QString>& lines, int maxWidth)
{
    // Heights are tried largest first, and the wider line must be strictly narrower than maxWidth.
    for (int height : kNameHeights) {
        QFontMetrics metrics(PanelFont(height, false));
        int wider = std::max(metrics.horizontalAdvance(lines.first), metrics.horizontalAdvance(lines.second));
        if (wider < maxWidth) {
            return height;
        }
    }
    return 0;
}

}  // namespace zandrel
