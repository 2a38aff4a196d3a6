/*
 * The title screen is drawn into an RGB32 layer image holding bevel boxes, texts and logos, with
 * six 52-pixel tiles drawn over it, and a row of title letters whose ten colours move on.
 * AnimateTitle advances FAnimation by the steps it is given, redraws the letters when the title or
 * colours changed, and collects the changed region. That region is then either copied within the X
 * server from server-side pictures of the layer, the tiles and the letter states, or repainted by
 * Qt. Once every letter state is held by the server, MoveByItself hands the ticks to a
 * TServerTicker, which calls ServerFrame and uses the clock function FDue to learn how many steps
 * are due. ShowTitleScreen must run before any tick, and ReleasePictures undoes everything until
 * it runs again.
 */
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
#include "ui/gui/server_pictures.h"
#include "ui/gui/server_ticker.h"
#include "ui/gui/window_font.h"
#include "ui/text8.h"
#include "ui/texts.h"

namespace zandrel {

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 500;
// Side of each square tile in pixels; in the server the six tiles lie in one row 312 pixels wide
// (6 × 52).
constexpr int kPictureSize = 52;
// More than the ten states of one title's letters (a change of language brings a second title).
constexpr std::size_t kKeptLetterStates = 24;

QColor ToColor(const TRgb& c)
{
    return QColor(c.Red, c.Green, c.Blue);
}

bool SameColours(const std::array<TRgb, 10>& a, const std::array<TRgb, 10>& b)
{
    // Only the three channels are compared, for all ten colours.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Red != b[i].Red || a[i].Green != b[i].Green || a[i].Blue != b[i].Blue)
            return false;
    return true;
}

// The server's picture of the letters of `title8` in `colours` at `rect`.
std::string LetterKey(const std::string& title8, const std::array<TRgb, 10>& colours, const QRect& rect)
{
    std::string key = title8;
    for (const TRgb& c : colours)
        key += {static_cast<char>(c.Red), static_cast<char>(c.Green), static_cast<char>(c.Blue)};
    for (const int v : {rect.x(), rect.y(), rect.width(), rect.height()})
        key += "," + std::to_string(v);
    return key;
}

}  // namespace

TTitleScreen::TTitleScreen(QWidget* parent) : QWidget(parent)
{
    // The paint event draws each requested rectangle from the layer, so Qt is told not to fill the
    // background first.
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

TTitleScreen::~TTitleScreen()
{
    // The ticker goes before any member is destroyed, since its callbacks capture this widget.
    FTicker.reset();
}

void TTitleScreen::SetClock(std::function<int()> due, std::chrono::nanoseconds period)
{
    // A running ticker is held before the clock function it calls is replaced.
    StopMovingByItself();
    FDue = std::move(due);
    FPeriod = period;
}

bool TTitleScreen::MovesItself() const
{
    return FTicker != nullptr && FTicker->Running();
}

void TTitleScreen::ShowTitleScreen(const std::string& title)
{
    Q_UNUSED(title);
    StopMovingByItself();
    // After ReleasePictures the layer is empty and is made again here.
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
    // The bare band under the letters is kept so that DrawLetters can wipe old letters by copying
    // it back; its edges are in device pixels, hence the ratio, and its bottom is clamped to the
    // layer's height.
    FLetterBand = FLayer.copy(0, FLetterBandTop, FLayer.width(), bottom - FLetterBandTop);
    FAnimation.Reset();
    FPicturesShown = false;
    FLetterTitle.clear();
    FLetterRect = QRect();
    // The server must take the rebuilt layer whole on the next tick, and FPainted lets
    // AnimateTitle run.
    FServerFilled = false;
    FPainted = true;
    update();
}

QRect TTitleScreen::DrawLetters(const std::string& title8, const std::array<TRgb, 10>& colours)
{
    // Copying the saved band back row by row erases the previous letters before the new ones go
    // on.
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
        // Each letter is one byte of code page 1251, turned into UTF-8 to be drawn.
        const QString ch = QString::fromUtf8(Cp1251ToUtf8(std::string(1, l.Character)));
        area |= QRect(l.X, kTitleLetterY, fm.horizontalAdvance(ch) + 8, fm.height());
        p.setPen(ToColor(colours[l.ColourIndex]));
        p.drawText(l.X, kTitleLetterY + fm.ascent(), ch);
    }
    // The old and new areas are returned together, so a shorter title also clears what a longer
    // one covered.
    const QRect changed = FLetterRect | area;
    FLetterRect = area;
    // The paint event compares FLayerColours with FLetterColours to tell whether the layer's
    // letters lag behind.
    FLayerColours = colours;
    return changed;
}

void TTitleScreen::AnimateTitle(const std::string& title, int steps)
{
    // Nothing happens before ShowTitleScreen built the layer, for fewer than one step, or while
    // the ticker moves the screen.
    if (!FPainted || steps < 1 || MovesItself())
        return;
    // Missed ticks are caught up without drawing: for steps = 3, two Step calls run here, that
    // state is drawn, and the Step after the drawing makes the third.
    for (int i = 1; i < steps; ++i)
        FAnimation.Step();
    QRegion changed;
    QRect letters;
    const std::string title8 = Utf8ToCp1251(title);
    // When neither title nor colours changed, letters stays empty and no letter copy is sent.
    if (title8 != FLetterTitle || !SameColours(FAnimation.Colours(), FLetterColours)) {
        letters = DrawLetters(title8, FAnimation.Colours());
        changed += letters;
        FLetterTitle = title8;
        FLetterColours = FAnimation.Colours();
    }

    // Each picture's old and new places: the picture one pixel on, and the still picture where it was.
    const auto& points = FAnimation.Points();
    for (int k = 0; k < 6; ++k) {
        changed += QRect(points[k].X, points[k].Y, kPictureSize, kPictureSize);
        // On the first tick there is no earlier place to clear.
        if (FPicturesShown)
            changed += QRect(FShownAt[k].X, FShownAt[k].Y, kPictureSize, kPictureSize);
    }
    FShownAt = points;
    FPicturesShown = true;
    FAnimation.Step();
    // When the server drew the frame, the ticker may take over from here on; otherwise Qt paints
    // the region.
    if (DrawOnServer(changed, letters)) {
        MoveByItself();
        return;
    }
    // Painted now, within the tick: a later update would cost the event loop a wake-up of its own for
    // each of the hundred ticks a second.
    repaint(changed);
}

bool TTitleScreen::DrawOnServer(const QRegion& changed, const QRect& letters)
{
    // The server is looked up only once; a null result keeps every tick on Qt painting until
    // ReleasePictures resets FServerTried.
    if (!FServerTried) {
        FServerTried = true;
        FServer = TServerPictures::For(this);
    }
    // Only at a device pixel ratio of 1 do layer pixels match the widget's one to one.
    if (FServer == nullptr || !FServer->CanDraw() || FLayer.devicePixelRatio() != 1.0)
        return false;
    if (FServerLayer < 0) {
        FServerLayer = FServer->Create(FLayer.size());
        // Tile k is sent to x = 52·k of the tile picture, the place SendCopies copies it from.
        FServerTiles = FServer->Create(QSize(kPictureSize * 6, kPictureSize));
        for (int k = 0; k < 6 && k < FTiles.size(); ++k)
            FServer->Upload(FServerTiles, FTiles[k], QPoint(kPictureSize * k, 0));
    }
    if (!FServerFilled) {
        FServer->Upload(FServerLayer, FLayer);
        FServerFilled = true;
        // The whole layer already holds the new letters, so the letter copy is skipped with an
        // empty rectangle.
        SendCopies(changed, QRect(), true);
    } else {
        SendCopies(changed, letters, true);
    }
    return true;
}

void TTitleScreen::SendCopies(const QRegion& changed, const QRect& letters, bool mayUpload)
{
    if (!letters.isEmpty()) {
        auto known = FServerLetters.find(LetterKey(FLetterTitle, FLetterColours, letters));
        // A state not yet stored is kept as its own picture while fewer than 24 are held;
        // otherwise the letters are uploaded straight into the layer picture. With mayUpload false
        // only stored states can be copied.
        if (known == FServerLetters.end() && mayUpload && FServerLetters.size() < kKeptLetterStates) {
            const int picture = FServer->Create(letters.size());
            FServer->Upload(picture, FLayer, letters, QPoint(0, 0));
            known = FServerLetters.emplace(LetterKey(FLetterTitle, FLetterColours, letters), picture).first;
        }
        if (known != FServerLetters.end())
            FServer->CopyBetween(known->second, QRect(QPoint(0, 0), letters.size()), FServerLayer, letters.topLeft());
        else if (mayUpload)
            FServer->Upload(FServerLayer, FLayer, letters, letters.topLeft());
    }
    // As the paint event draws it: the layer, then the pictures over it. Each pixel is written once (the
    // pictures never overlap), so no frame in between shows a picture's place bare.
    QRegion ground = changed;
    // The ground is what remains of the changed region once the tiles' present places are cut out.
    for (int k = 0; k < 6 && k < FTiles.size(); ++k)
        ground -= QRect(FShownAt[k].X, FShownAt[k].Y, kPictureSize, kPictureSize);
    for (const QRect& r : ground)
        FServer->Copy(FServerLayer, r, r.topLeft());
    for (int k = 0; k < 6 && k < FTiles.size(); ++k)
        FServer->Copy(FServerTiles, QRect(kPictureSize * k, 0, kPictureSize, kPictureSize),
                      QPoint(FShownAt[k].X, FShownAt[k].Y));
    // A single flush hands the whole frame over.
    FServer->Flush();
}

bool TTitleScreen::SendLetterStates()
{
    // Without drawn letters nothing is stored, and MoveByItself does not start the ticker.
    if (FLetterTitle.empty() || FLetterRect.isEmpty())
        return false;
    // The colours move on by one place at a time and come round after ten: these are all their states.
    std::array<TRgb, 10> colours = FLetterColours;
    bool drawn = false;
    for (std::size_t state = 0; state < colours.size(); ++state) {
        const std::string key = LetterKey(FLetterTitle, colours, FLetterRect);
        if (FServerLetters.count(key) == 0) {
            // Running out of room returns false, so the ticker is not started, since its frames
            // never upload letters.
            if (FServerLetters.size() >= kKeptLetterStates)
                return false;
            // A missing state is drawn into the layer only to be uploaded; the layer is set back
            // to the present colours afterwards.
            DrawLetters(FLetterTitle, colours);
            drawn = true;
            const int picture = FServer->Create(FLetterRect.size());
            FServer->Upload(picture, FLayer, FLetterRect, QPoint(0, 0));
            FServerLetters.emplace(key, picture);
        }
        // After ten left rotations the array is back where it began.
        std::rotate(colours.begin(), colours.begin() + 1, colours.end());
    }
    if (drawn)
        DrawLetters(FLetterTitle, FLetterColours);
    return true;
}

void TTitleScreen::MoveByItself()
{
    // The ticker starts only with a clock set, a positive period, no ticker running, and every
    // letter state held by the server.
    if (!FDue || FPeriod <= std::chrono::nanoseconds(0) || MovesItself() || !SendLetterStates())
        return;
    if (FTicker == nullptr) {
        // Made once and kept across Hold and Run: the first callback makes each frame, the second
        // is true only while the screen is painted and the server can draw into its filled layer,
        // and the third reports the end of self-motion.
        FTicker = std::make_unique<TServerTicker>(
            this, [this] { return ServerFrame(); },
            [this] { return FPainted && FServer != nullptr && FServer->CanDraw() && FServerFilled; },
            [this] {
                if (OnMovesItself)
                    OnMovesItself(false);
            });
    }
    // This tick's copies are flushed before the ticker's first frame, which is due one period from
    // now.
    FServer->Flush();
    FNextFrame = std::chrono::steady_clock::now() + FPeriod;
    FTicker->Run(FNextFrame);
    if (OnMovesItself)
        OnMovesItself(true);
}

void TTitleScreen::StopMovingByItself()
{
    if (!MovesItself())
        return;
    FTicker->Hold();
    if (OnMovesItself)
        OnMovesItself(false);
}

std::chrono::steady_clock::time_point TTitleScreen::ServerFrame()
{
    const auto now = std::chrono::steady_clock::now();
    // Fewer than one due step draws nothing, but the next frame is still scheduled.
    const int steps = FDue();
    if (steps >= 1) {
        // As a tick draws it (AnimateTitle), with the letters' states already in the server.
        for (int i = 1; i < steps; ++i)
            FAnimation.Step();
        QRegion changed;
        QRect letters;
        // The title cannot change while the ticker runs, because AnimateTitle returns early, so
        // only the colours are compared and the letters keep FLetterRect.
        if (!SameColours(FAnimation.Colours(), FLetterColours)) {
            letters = FLetterRect;
            changed += letters;
            FLetterColours = FAnimation.Colours();
        }
        const auto& points = FAnimation.Points();
        for (int k = 0; k < 6; ++k) {
            changed += QRect(points[k].X, points[k].Y, kPictureSize, kPictureSize);
            // FShownAt holds earlier places here, since the ticker starts only after a drawn tick.
            changed += QRect(FShownAt[k].X, FShownAt[k].Y, kPictureSize, kPictureSize);
        }
        FShownAt = points;
        FAnimation.Step();
        // mayUpload is false because every letter state was sent before the ticker started.
        SendCopies(changed, letters, false);
    }
    // Frames keep their pace from when they were due; after a stall, from now.
    FNextFrame += FPeriod;
    // With a 10 ms period, a frame due at 100 ms makes the next one due at 110 ms; if now is
    // already 125 ms, it becomes 135 ms.
    if (FNextFrame <= now)
        FNextFrame = now + FPeriod;
    return FNextFrame;
}

void TTitleScreen::ReleasePictures()
{
    // The ticker goes first, as in the destructor; clearing FServerTried and the picture numbers
    // makes the next DrawOnServer look up the server and create its pictures afresh.
    FTicker.reset();
    FLayer = QImage();
    FLetterBand = QImage();
    FTiles.clear();
    FServer.reset();
    FServerTried = false;
    FServerLetters.clear();
    FServerLayer = -1;
    FServerTiles = -1;
    FServerFilled = false;
    // AnimateTitle then does nothing until ShowTitleScreen builds a new layer.
    FPainted = false;
    FPicturesShown = false;
}

void TTitleScreen::PaintTiles(QPainter& p, const QRegion& region) const
{
    // Before the first tick the tiles have no places, so none is drawn.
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
    // The ticker holds until this paint has reached the server; the letters in the layer catch up with it.
    if (FTicker != nullptr)
        FTicker->Pause();
    // A ticker may have moved the colours on in the server alone; the layer's letters are redrawn
    // to match before they are painted.
    if (!FLetterTitle.empty() && !SameColours(FLayerColours, FLetterColours))
        DrawLetters(FLetterTitle, FLetterColours);
    QPainter p(this);
    for (const QRect& r : event->region())
        DrawPicturePart(p, r.topLeft(), FLayer, r);
    PaintTiles(p, event->region());
    // The first-paint report and OnFirstPainted happen once, and only for a paint after
    // ShowTitleScreen.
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
    // Only a left press with a handler set is taken; any other press goes on to QWidget.
    if (event->button() == Qt::LeftButton && OnClick) {
        event->accept();
        OnClick();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace zandrel
