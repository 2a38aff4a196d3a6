/*
 * Parses the formatting prefix of each credit line once, in SetCredits, then paints the parsed
 * lines from a vertical offset that a timer lowers one pixel per tick. SetAnimate(true) puts the
 * first line at the bottom edge and starts the timer. Step wraps the offset back to the height
 * once the whole block has passed the top. paintEvent fills the background itself and draws only
 * the lines that overlap the control, each in the widget font plus the line's styles, and in its
 * own colour or the text colour.
 */
#include "ui/gui/credits.h"

#include <QFontMetrics>
#include <QPainter>

namespace zandrel {

TCreditLine ParseCreditLine(const QString& line)
{
    TCreditLine out;
    int i = 0;
    // Codes are read only while the text at i begins with "&" followed by another character. The
    // first thing that is not a known code ends the prefix, so codes in mid-line stay as text.
    while (i + 1 < line.size() && line[i] == QLatin1Char('&')) {
        const QChar code = line[i + 1].toLower();
        if (code == QLatin1Char('c')) {
            const int end = line.indexOf(QLatin1Char(';'), i + 2);
            // A colour code without its ";" ends the prefix here, leaving "&c..." as visible text.
            if (end < 0)
                break;
            const QStringList parts = line.mid(i + 2, end - i - 2).split(QLatin1Char(','));
            // Exactly three comma-separated integers from 0 to 255 are needed, with spaces around
            // each allowed. "&c255, 0,128;Hi" gives colour (255, 0, 128) and text "Hi", while
            // "&c300,0,0;Hi" stops parsing and shows the whole line.
            bool ok = parts.size() == 3;
            int rgb[3] = {0, 0, 0};
            for (int k = 0; ok && k < 3; ++k) {
                rgb[k] = parts[k].trimmed().toInt(&ok);
                ok = ok && rgb[k] >= 0 && rgb[k] <= 255;
            }
            if (!ok)
                break;
            // A later colour code replaces an earlier one.
            out.Colour = QColor(rgb[0], rgb[1], rgb[2]);
            i = end + 1;
        } else if (code == QLatin1Char('b')) {
            out.Bold = true;
            i += 2;
        } else if (code == QLatin1Char('i')) {
            out.Italic = true;
            i += 2;
        } else if (code == QLatin1Char('u')) {
            out.Underline = true;
            i += 2;
        } else {
            break;  // "&&" or an unknown code: text from here on
        }
    }
    out.Text = line.mid(i);
    // Every "&&" in the rest becomes "&", so "&b&&Co" reads as bold and shows "&Co".
    out.Text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return out;
}

TScrollingCredits::TScrollingCredits(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills every pixel itself, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // 55 ms per one-pixel step, about 18 pixels a second, until SetInterval changes it.
    FTimer.setInterval(55);
    connect(&FTimer, &QTimer::timeout, this, [this] { Step(); });
}

void TScrollingCredits::SetCredits(const QStringList& lines)
{
    FLines.clear();
    for (const QString& l : lines)
        FLines.push_back(ParseCreditLine(l));
    update();
}

void TScrollingCredits::SetBackgroundColour(const QColor& colour)
{
    FBackground = colour;
    update();
}

void TScrollingCredits::SetAnimate(bool on)
{
    if (on) {
        // Starting at the height puts the first line just below the visible area.
        FOffset = height();
        FTimer.start();
    } else {
        FTimer.stop();
    }
    update();
}

int TScrollingCredits::LineHeight() const
{
    return QFontMetrics(font()).height();
}

void TScrollingCredits::Step()
{
    --FOffset;
    const int total = LineHeight() * static_cast<int>(FLines.size());
    // Wraps once the bottom of the last line reaches the top. With 10 lines of 16 pixels, the
    // offset returns to the height when it reaches -160.
    if (FOffset + total <= 0)
        FOffset = height();
    update();
}

void TScrollingCredits::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), FBackground);
    const int h = LineHeight();
    int y = FOffset;
    for (const TCreditLine& line : FLines) {
        // Only lines overlapping 0..height are drawn, but y advances for every line so the
        // positions stay right.
        if (y + h > 0 && y < height()) {
            QFont f = font();
            // A line's styles can only add to the widget font, never remove its bold, italic or
            // underline.
            f.setBold(line.Bold || f.bold());
            f.setItalic(line.Italic || f.italic());
            f.setUnderline(line.Underline || f.underline());
            p.setFont(f);
            p.setPen(line.Colour.isValid() ? line.Colour : FTextColour);
            p.drawText(QRect(0, y, width(), h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line.Text);
        }
        y += h;
    }
}

void TScrollingCredits::hideEvent(QHideEvent* event)
{
    // A hidden control stops scrolling. Showing it again needs SetAnimate(true), which also
    // restarts the text from the bottom.
    FTimer.stop();
    QWidget::hideEvent(event);
}

}  // namespace zandrel
