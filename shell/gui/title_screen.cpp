#include "shell/gui/title_screen.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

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
    FCanvas = TextPicture(QSize(kWidth, kHeight), QImage::Format_RGB32);
    for (const QImage& item : ResourceImageList(QStringLiteral("ImageList1")))
        FPictures << item.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TTitleScreen::ShowTitleScreen(const std::string& title)
{
    Q_UNUSED(title);
    FCanvas.fill(Qt::black);
    {
        QPainter p(&FCanvas);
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
    FBase = FCanvas.copy();
    FAnimation.Reset();
    FPictureDrawn = false;
    FLetterTitle.clear();
    FLetterRect = QRect();
    FPainted = true;
    update();
}

void TTitleScreen::DrawLetters(const std::string& title8)
{
    const std::vector<TTitleLetter> letters = TitleLetters(title8);
    QPainter p(&FCanvas);
    const QFont font = WindowFont(QStringLiteral("Arial"), 48, true);
    p.setFont(font);
    const QFontMetrics fm(font);
    // The letters are drawn afresh over the still picture: drawn again and again over themselves, their
    // smoothed edges would thicken.
    QRect area;
    for (const TTitleLetter& l : letters) {
        const QString ch = QString::fromUtf8(Cp1251ToUtf8(std::string(1, l.Character)));
        area |= QRect(l.X, kTitleLetterY, fm.horizontalAdvance(ch) + 8, fm.height());
    }
    if (!FLetterRect.isNull())
        DrawPicturePart(p, FLetterRect.topLeft(), FBase, FLetterRect);
    DrawPicturePart(p, area.topLeft(), FBase, area);
    for (const TTitleLetter& l : letters) {
        const QString ch = QString::fromUtf8(Cp1251ToUtf8(std::string(1, l.Character)));
        p.setPen(ToColor(FAnimation.Colours()[l.ColourIndex]));
        p.drawText(l.X, kTitleLetterY + fm.ascent(), ch);
    }
    update(FLetterRect | area);
    FLetterRect = area;
}

void TTitleScreen::AnimateTitle(const std::string& title)
{
    if (!FPainted)
        return;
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
        DrawLetters(title8);
        FLetterTitle = title8;
        FLetterColours = FAnimation.Colours();
    }

    QPainter p(&FCanvas);
    const auto& points = FAnimation.Points();
    // The pictures stand on silver, the image list's background colour; what a picture leaves behind
    // when it moves on is put back from the still picture.
    if (FPictureDrawn) {
        for (const TTitlePoint& old : FDrawnAt) {
            const QRect r(old.X, old.Y, kPictureSize, kPictureSize);
            DrawPicturePart(p, r.topLeft(), FBase, r);
        }
    }
    for (int k = 0; k < 6; ++k) {
        const QRect r(points[k].X, points[k].Y, kPictureSize, kPictureSize);
        p.fillRect(r, QColor(192, 192, 192));
        if (k < FPictures.size())
            p.drawImage(r.topLeft(), FPictures[k]);
    }
    for (int k = 0; k < 6; ++k) {
        QRect r(points[k].X, points[k].Y, kPictureSize, kPictureSize);
        if (FPictureDrawn)
            r |= QRect(FDrawnAt[k].X, FDrawnAt[k].Y, kPictureSize, kPictureSize);
        update(r);
    }
    FDrawnAt = points;
    FPictureDrawn = true;
    FAnimation.Step();
}

void TTitleScreen::ReleasePictures()
{
    FCanvas = QImage();
    FBase = QImage();
    FPictures.clear();
    FPainted = false;
    FPictureDrawn = false;
}

void TTitleScreen::paintEvent(QPaintEvent* event)
{
    if (FCanvas.isNull())
        return;
    QPainter p(this);
    for (const QRect& r : event->region())
        DrawPicturePart(p, r.topLeft(), FCanvas, r);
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
