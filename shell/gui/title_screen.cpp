#include "shell/gui/title_screen.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/window_font.h"
#include "ui/text8.h"
#include "ui/texts.h"

namespace zandrel {

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 500;
constexpr int kPictureSize = 52;

QColor ToColor(const TRgb& c)
{
    return QColor(c.Red, c.Green, c.Blue);
}

}  // namespace

TTitleScreen::TTitleScreen(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kWidth, kHeight);
    FLayer = TextPicture(QSize(kWidth, kHeight), QImage::Format_RGB32);
    // The pictures stand on silver, the image list's background colour.
    for (const QImage& item : ResourceImageList(QStringLiteral("ImageList1"))) {
        QImage tile(kPictureSize, kPictureSize, QImage::Format_RGB32);
        tile.fill(QColor(192, 192, 192));
        QPainter p(&tile);
        p.drawImage(0, 0, item);
        p.end();
        FTiles << tile;
    }
}

void TTitleScreen::ShowTitleScreen(const std::string& title)
{
    Q_UNUSED(title);
    if (FLayer.isNull())
        FLayer = TextPicture(QSize(kWidth, kHeight), QImage::Format_RGB32);
    FLayer.fill(Qt::black);
    {
        QPainter p(&FLayer);
        DrawBevelBox(130, 50, 630, 450, p);
        DrawBevelBox(230, 150, 530, 350, p);
        p.setFont(WindowFont(QStringLiteral("Comic Sans MS"), 24));
        p.setPen(Qt::red);
        DrawCentredText(QString::fromUtf8(TitleText(TTitleText::ReleaseDate)), 230, 530, p, 240);
        p.setPen(Qt::blue);
        DrawCentredText(QString::fromUtf8(TitleText(TTitleText::CreditLine)), 230, 530, p, 265);
        p.setPen(QColor(0, 100, 100));
        DrawCentredText(QString::fromLatin1(kVersionText), 230, 530, p, 315);
        const QImage logo = ResourceImage(QStringLiteral("Logo"));
        p.drawImage(250, 270, logo);
        p.drawImage(445, 270, logo);
    }
    const int letterHeight = QFontMetrics(WindowFont(QStringLiteral("Arial"), 48, true)).height();
    const qreal ratio = FLayer.devicePixelRatio();
    FLetterBandTop = static_cast<int>(std::floor(kTitleLetterY * ratio));
    const int bottom = std::min(FLayer.height(), static_cast<int>(std::ceil((kTitleLetterY + letterHeight) * ratio)));
    FLetterBand = FLayer.copy(0, FLetterBandTop, FLayer.width(), bottom - FLetterBandTop);
    FAnimation.Reset();
    FPicturesShown = false;
    FLetterTitle.clear();
    FLetterRect = QRect();
    FPainted = true;
    update();
}

QRect TTitleScreen::DrawLetters(const std::string& title8)
{
    for (int y = 0; y < FLetterBand.height(); ++y)
        std::memcpy(FLayer.scanLine(FLetterBandTop + y), FLetterBand.constScanLine(y),
                    static_cast<std::size_t>(FLayer.bytesPerLine()));
    const std::vector<TTitleLetter> letters = TitleLetters(title8);
    QPainter p(&FLayer);
    const QFont font = WindowFont(QStringLiteral("Arial"), 48, true);
    p.setFont(font);
    const QFontMetrics fm(font);
    QRect area;
    for (const TTitleLetter& l : letters) {
        const QString ch = QString::fromUtf8(Cp1251ToUtf8(std::string(1, l.Character)));
        area |= QRect(l.X, kTitleLetterY, fm.horizontalAdvance(ch) + 8, fm.height());
        p.setPen(ToColor(FAnimation.Colours()[l.ColourIndex]));
        p.drawText(l.X, kTitleLetterY + fm.ascent(), ch);
    }
    const QRect changed = FLetterRect | area;
    FLetterRect = area;
    return changed;
}

void TTitleScreen::AnimateTitle(const std::string& title)
{
    if (!FPainted)
        return;
    QRegion changed;
    const std::string title8 = Utf8ToCp1251(title);
    const auto sameColours = [this] {
        for (std::size_t i = 0; i < FLetterColours.size(); ++i) {
            const TRgb& a = FAnimation.Colours()[i];
            const TRgb& b = FLetterColours[i];
            if (a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue)
                return false;
        }
        return true;
    };
    if (title8 != FLetterTitle || !sameColours()) {
        changed += DrawLetters(title8);
        FLetterTitle = title8;
        FLetterColours = FAnimation.Colours();
    }

    // Each picture's old and new places: the picture one pixel on, and the still picture where it was.
    const auto& points = FAnimation.Points();
    for (int k = 0; k < 6; ++k) {
        changed += QRect(points[k].X, points[k].Y, kPictureSize, kPictureSize);
        if (FPicturesShown)
            changed += QRect(FShownAt[k].X, FShownAt[k].Y, kPictureSize, kPictureSize);
    }
    FShownAt = points;
    FPicturesShown = true;
    FAnimation.Step();
    // Painted now, within the tick: a later update would cost the event loop a wake-up of its own for
    // each of the hundred ticks a second.
    repaint(changed);
}

void TTitleScreen::ReleasePictures()
{
    FLayer = QImage();
    FLetterBand = QImage();
    FTiles.clear();
    FPainted = false;
    FPicturesShown = false;
}

void TTitleScreen::PaintTiles(QPainter& p, const QRegion& region) const
{
    if (!FPicturesShown)
        return;
    for (int k = 0; k < 6 && k < FTiles.size(); ++k) {
        const QRect r(FShownAt[k].X, FShownAt[k].Y, kPictureSize, kPictureSize);
        if (region.intersects(r))
            p.drawImage(r.topLeft(), FTiles[k]);
    }
}

void TTitleScreen::paintEvent(QPaintEvent* event)
{
    if (FLayer.isNull())
        return;
    QPainter p(this);
    for (const QRect& r : event->region())
        DrawPicturePart(p, r.topLeft(), FLayer, r);
    PaintTiles(p, event->region());
    if (!FPainted || FFirstPaintDone)
        return;
    FFirstPaintDone = true;
    // The start-up benchmark times the program up to here.
    if (std::getenv("ZANDREL_REPORT_FIRST_PAINT") != nullptr) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(stderr, "first-paint %lld\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    }
    // Out of the paint, after the picture was handed to the screen.
    QTimer::singleShot(0, this, [this] {
        if (OnFirstPainted)
            OnFirstPainted();
    });
}

void TTitleScreen::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick) {
        event->accept();
        OnClick();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace zandrel
