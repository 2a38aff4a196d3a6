#pragma once
// TScrollingCredits: lines of text scrolling upward, one pixel per tick, starting again from the bottom
// edge when the last line has left the top. A line may start with formatting codes: "&c" red, green and
// blue in decimal separated by commas and ended by ";" sets its colour; "&b" bold, "&i" italic,
// "&u" underline (either case); "&&" stands for one "&". Lines are centred, one line height apart.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace zandrel {

struct TCreditLine {
    QString Text;
    QColor Colour;  // invalid: the control's text colour
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

// Reads the formatting codes at the start of a line.
TCreditLine ParseCreditLine(const QString& line);

class TScrollingCredits : public QWidget {
    Q_OBJECT

public:
    explicit TScrollingCredits(QWidget* parent = nullptr);

    void SetCredits(const QStringList& lines);
    const std::vector<TCreditLine>& Credits() const { return FLines; }
    void SetBackgroundColour(const QColor& colour);
    void SetTextColour(const QColor& colour)
    {
        FTextColour = colour;
        update();
    }
    void SetInterval(int ms) { FTimer.setInterval(ms); }
    // On: the text starts just below the bottom edge and scrolls; off: it stands still.
    void SetAnimate(bool on);
    bool Animating() const { return FTimer.isActive(); }

    // The top of the first line, relative to the control; it starts at the control's height.
    int Offset() const { return FOffset; }
    int LineHeight() const;
    // One tick of the scroll.
    void Step();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::vector<TCreditLine> FLines;
    QColor FBackground = Qt::white;
    QColor FTextColour = Qt::black;
    QTimer FTimer;
    int FOffset = 0;
};

}  // namespace zandrel
