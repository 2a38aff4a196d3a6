/*
 * Checks the drawing helpers pixel by pixel on canvases filled with magenta, so any pixel a helper
 * never touched still shows that colour. It covers half-to-even rounding, bevelled and preview
 * frames, shadow colours, the text placement modes, background tiling, ResizePng's mixing and
 * input checks, and loading JPEG resources. The text tests turn off antialiasing so that every
 * pixel is one exact colour. Each helper's output is then compared with the same text drawn by
 * hand at the expected place.
 */
#include "ui/gui/drawing.h"

#include <gtest/gtest.h>
#include <QPainter>

#include <stdexcept>

#include "gui_test_support.h"
#include "ui/gui/resources.h"

namespace zandrel {
namespace {

// No helper draws in this colour, so finding it marks a pixel left alone.
const QRgb kUntouched = qRgb(255, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kSilver = qRgb(192, 192, 192);

QImage Canvas(int w, int h, QRgb fill = kUntouched)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

struct Probe {
    int x, y;
    QRgb colour;
    const char* what;
};

// Only the low 24 colour bits are compared, so the alpha byte of an RGB32 pixel makes no
// difference.
void ExpectProbes(const QImage& image, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, p.colour & 0xFFFFFF) << p.what << " at " << p.x << "," << p.y;
}

TEST(Drawing, RoundHalfEvenTable)
{
    // Halves go to the nearest even value: 2.5 becomes 2, 3.5 becomes 4 and -1.5 becomes -2.
    // Values just off a half round the usual way.
    const std::pair<double, int> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},     {3.5, 4},     {2.4999, 2}, {2.5001, 3},
                                            {-0.5, 0}, {-1.5, -2}, {126.5, 126}, {127.5, 128}, {7.0, 7}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(Drawing, BevelBoxIsRaisedOutsideAndSunkenInsideWithInclusiveCorners)
{
    QImage image = Canvas(80, 60);
    {
        QPainter p(&image);
        // Setting a green pen shows that DrawBevelBox sets its own colours and ignores the
        // painter's current pen.
        p.setPen(QColor(0, 255, 0));  // the current pen never shows
        // The box covers (10,10) through (60,40) with both ends included, as the probe at the end
        // pixel shows.
        DrawBevelBox(10, 10, 60, 40, p);
    }
    // The outer frame is raised, white at the top and left and black at the bottom and right. The
    // frame five pixels in is sunken, with the colours the other way round.
    ExpectProbes(image, {
                            {9, 10, kUntouched, "left of the box"},
                            {61, 41, kUntouched, "past the bottom-right corner"},
                            {10, 10, kWhite, "top-left corner"},
                            {59, 10, kWhite, "top row next to the right edge"},
                            {60, 10, kBlack, "top-right corner"},
                            {10, 40, kWhite, "bottom-left corner"},
                            {11, 40, kBlack, "bottom edge starts one in"},
                            {11, 39, kWhite, "second white row"},
                            {12, 39, kBlack, "second bottom edge starts two in"},
                            {59, 11, kBlack, "second right edge"},
                            {60, 40, kBlack, "bottom-right corner, the end pixel"},
                            {12, 12, kSilver, "between the frames"},
                            {15, 15, kBlack, "inner frame top-left"},
                            {15, 35, kBlack, "inner frame bottom-left stays black"},
                            {16, 35, kWhite, "inner bottom edge"},
                            {16, 34, kBlack, "second inner bottom row starts one further"},
                            {17, 34, kWhite, "second inner bottom edge"},
                            {55, 15, kBlack, "inner frame top-right stays black"},
                            {55, 16, kWhite, "inner right edge"},
                            {54, 16, kBlack, "second inner right column starts one lower"},
                            {54, 17, kWhite, "second inner right edge"},
                            {55, 35, kWhite, "inner bottom-right, the end pixel"},
                            {30, 25, kSilver, "middle"},
                        });
}

TEST(Drawing, PreviewFrameOnAPicture)
{
    QImage image = Canvas(40, 40);
    // This helper draws straight into the image instead of through a painter. Its inner frame sits
    // three pixels in.
    DrawPreviewFrame(2, 2, 30, 30, image);
    const QRgb face = kButtonFaceColour.rgb();
    ExpectProbes(image, {
                            {1, 1, kUntouched, "outside"},
                            {2, 2, kWhite, "outline"},
                            {2, 30, kWhite, "bottom-left corner"},
                            {3, 30, kBlack, "bottom edge"},
                            {30, 2, kBlack, "right edge"},
                            {30, 30, kBlack, "end pixel"},
                            {4, 4, face, "fill between the frames"},
                            {5, 5, kBlack, "inner outline"},
                            {5, 27, kBlack, "inner bottom-left stays black"},
                            {6, 27, kWhite, "inner bottom edge"},
                            {27, 27, kWhite, "inner bottom edge end"},
                            {27, 5, kBlack, "inner top-right stays black"},
                            {27, 6, kWhite, "inner right edge"},
                            {15, 15, face, "inside"},
                        });
}

TEST(Drawing, ShadowColourHalvesEachComponentToEven)
{
    // Each component is halved and rounded half to even: 255 gives 127.5, so 128; 253 gives 126.5,
    // so 126; 1 gives 0; 3 gives 2; 5 gives 2; 7 gives 4; 9 gives 4.
    const std::pair<QColor, QColor> cases[] = {
        {QColor(255, 255, 255), QColor(128, 128, 128)},
        {QColor(253, 1, 3), QColor(126, 0, 2)},
        {QColor(5, 7, 9), QColor(2, 4, 4)},
        {QColor(0, 0, 0), QColor(0, 0, 0)},
    };
    for (const auto& [colour, shadow] : cases)
        EXPECT_EQ(ShadowColour(colour), shadow) << colour.name().toStdString();
}

class TextDrawing : public ::testing::Test {
protected:
    QFont Font() const
    {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(20);
        f.setBold(true);
        // Without antialiasing, a pixel can only be the text colour, the shadow colour or white.
        f.setStyleStrategy(QFont::NoAntialias);  // pure colours, so pixels can be compared
        return f;
    }
    template <typename Draw>
    QImage Render(Draw draw)
    {
        QImage image = Canvas(200, 40, kWhite);
        QPainter p(&image);
        p.setFont(Font());
        draw(p);
        return image;
    }
};

TEST_F(TextDrawing, ShadowLiesOnePixelRightAndDownInTheHalvedColour)
{
    const QColor colour(201, 50, 101);
    // Halving (201, 50, 101) gives 100.5, 25 and 50.5, which round to 100, 25 and 50.
    const QRgb shadow = qRgb(100, 25, 50);
    const QImage image =
        Render([&](QPainter& p) { DrawShadowText(QStringLiteral("HLX"), 10, 190, 'l', colour, p, 5); });
    int textPixels = 0;
    int shadowPixels = 0;
    // The scan stops one short of the right and bottom edges, so the neighbour at x+1, y+1 always
    // exists.
    for (int y = 0; y + 1 < image.height(); ++y)
        for (int x = 0; x + 1 < image.width(); ++x) {
            const QRgb px = image.pixel(x, y) & 0xFFFFFF;
            if (px == (colour.rgb() & 0xFFFFFF)) {
                ++textPixels;
                const QRgb below = image.pixel(x + 1, y + 1) & 0xFFFFFF;
                // A text pixel's lower-right neighbour is text or shadow. This means the shadow is
                // drawn one pixel right and down, underneath the text.
                EXPECT_TRUE(below == (colour.rgb() & 0xFFFFFF) || below == (shadow & 0xFFFFFF)) << x << "," << y;
            } else if (px == (shadow & 0xFFFFFF)) {
                ++shadowPixels;
            } else {
                EXPECT_EQ(px, kWhite & 0xFFFFFF) << "only text, shadow and background at " << x << "," << y;
            }
        }
    // The lower bounds make sure the text and the shadow were both actually drawn.
    EXPECT_GT(textPixels, 50);
    EXPECT_GT(shadowPixels, 10);
}

TEST_F(TextDrawing, ModesPlaceTheTextByItsWidth)
{
    const QString text = QStringLiteral("Zandrel");
    const QColor c(0, 0, 200);
    const int width = QFontMetrics(Font()).horizontalAdvance(text);
    // Centring uses left + (right - left - width) / 2 with integer division. A text 77 pixels wide
    // would start at 10 + 100 / 2 = 60.
    const int centred = 10 + (187 - 10 - width) / 2;
    auto at = [&](int x) { return Render([&](QPainter& p) { DrawShadowText(text, x, 0, 'l', c, p, 5); }); };
    EXPECT_EQ(Render([&](QPainter& p) { DrawShadowText(text, 10, 187, 'c', c, p, 5); }), at(centred));
    EXPECT_EQ(Render([&](QPainter& p) { DrawShadowText(text, 0, 180, 'r', c, p, 5); }), at(180 - width));
    // An unknown mode letter draws nothing, so the canvas stays plain white.
    EXPECT_EQ(Render([&](QPainter& p) { DrawShadowText(text, 10, 180, 'x', c, p, 5); }), Canvas(200, 40, kWhite));

    // the same placements without a shadow, in the pen's colour
    auto plain = [&](int x) {
        return Render([&](QPainter& p) {
            p.setPen(c);
            p.drawText(QPoint(x, 5 + p.fontMetrics().ascent()), text);
        });
    };
    EXPECT_EQ(Render([&](QPainter& p) {
                  p.setPen(c);
                  DrawCentredText(text, 10, 187, p, 5);
              }),
              plain(centred));
    EXPECT_EQ(Render([&](QPainter& p) {
                  p.setPen(c);
                  DrawRightText(text, 180, p, 5);
              }),
              plain(180 - width));
}

TEST_F(TextDrawing, DoubleTextDrawsTheFrontCopyShiftedOverTheBack)
{
    const QString text = QStringLiteral("42");
    const QColor back(10, 10, 10);
    const QColor front(250, 200, 0);
    const int width = QFontMetrics(Font()).horizontalAdvance(text);
    // The hand-drawn reference draws the back copy at x and then the front copy shift pixels
    // further right, both on the same baseline.
    auto manual = [&](int x, int shift) {
        return Render([&](QPainter& p) {
            for (auto [dx, colour] : {std::pair{0, back}, std::pair{shift, front}}) {
                p.setPen(colour);
                p.drawText(QPoint(x + dx, 3 + p.fontMetrics().ascent()), text);
            }
        });
    };
    // In these cases the seventh argument picks the placement. With 2 the text starts at the first
    // x, with 1 it is centred between the two x values, and with 3 it ends at the first x.
    EXPECT_EQ(Render([&](QPainter& p) { DrawDoubleText(text, 20, 0, back, front, 2, 2, p, 3); }), manual(20, 2));
    EXPECT_EQ(Render([&](QPainter& p) { DrawDoubleText(text, 20, 121, back, front, 3, 1, p, 3); }),
              manual(20 + (121 - 20 - width) / 2, 3));
    EXPECT_EQ(Render([&](QPainter& p) { DrawDoubleText(text, 150, 0, back, front, 1, 3, p, 3); }),
              manual(150 - width, 1));
}

TEST(Drawing, TileBackgroundContinuesTheWindowPattern)
{
    const QImage tile = ResourceImage(QStringLiteral("ImFon"));
    ASSERT_FALSE(tile.isNull());
    ASSERT_EQ(tile.size(), QSize(115, 85));
    QImage window = Canvas(760, 500);
    {
        QPainter p(&window);
        // The tiles are laid from the window's origin and not from the painted rectangle. That is
        // why a control can pass its own position and match the window.
        TileBackground(p, 0, 0, 760, 500);
    }
    // a picture control at (137, 203) of 300 x 100 continues the window's tiles
    QImage control = Canvas(300, 100);
    {
        QPainter p(&control);
        TileBackground(p, 137, 203, 300, 100);
    }
    // Every seventh pixel is sampled, and the window pixel must equal the tile pixel at (x mod
    // 115, y mod 85).
    for (int y = 0; y < 500; y += 7)
        for (int x = 0; x < 760; x += 7)
            ASSERT_EQ(window.pixel(x, y), tile.convertToFormat(QImage::Format_RGB32).pixel(x % 115, y % 85))
                << x << "," << y;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(control.pixel(x, y), window.pixel(137 + x, 203 + y)) << x << "," << y;
}

TEST(Drawing, ResizePngMixesFourPixelsAndRoundsHalvesToEven)
{
    QImage source(2, 2, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(0, 10, 100));
    source.setPixel(1, 0, qRgb(253, 10, 100));
    source.setPixel(0, 1, qRgb(0, 30, 200));
    source.setPixel(1, 1, qRgb(253, 30, 200));
    QImage picture = source;
    ResizePng(picture, 4, 4);
    ASSERT_EQ(picture.size(), QSize(4, 4));
    // sx = x / 4: red mixes 0 and 253 with weights 0, .25, .5, .75
    const int reds[] = {0, 63, 126, 190};  // 63.25, 126.5 -> 126 (even), 189.75
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(qRed(picture.pixel(x, 0)), reds[x]) << x;
    // sy = y / 4: green mixes 10 and 30
    const int greens[] = {10, 15, 20, 25};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(qGreen(picture.pixel(0, y)), greens[y]) << y;
    // At (2,2) the weights are both one half, so blue mixes 100 and 200 into 150.
    EXPECT_EQ(qBlue(picture.pixel(2, 2)), 150);
    EXPECT_EQ(qAlpha(picture.pixel(3, 3)), 255) << "an opaque source stays opaque";
    const QImage templ = ResourceImage(QStringLiteral("GFree"));
    // The check on the output format is made only when the GFree template resource loads.
    if (!templ.isNull()) {
        EXPECT_EQ(picture.format(), templ.format());
    }
}

TEST(Drawing, ResizePngKeepsAlphaAndCopesWithOnePixel)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(255, 0, 0, 0));
    source.setPixel(1, 0, qRgba(255, 0, 0, 255));
    ResizePng(source, 2, 3);
    // Column 1 of the new width 2 falls halfway between alpha 0 and alpha 255. That gives 127.5,
    // which rounds to 128.
    EXPECT_EQ(qAlpha(source.convertToFormat(QImage::Format_ARGB32).pixel(1, 2)), 128);  // 127.5 -> 128

    QImage dot(1, 1, QImage::Format_RGB32);
    dot.setPixel(0, 0, qRgb(1, 2, 3));
    // A single source pixel has nothing to mix with, yet it still fills all 27 by 27 pixels with
    // its own colour.
    ResizePng(dot, 27, 27);
    ASSERT_EQ(dot.size(), QSize(27, 27));
    EXPECT_EQ(dot.pixel(26, 26) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
}

TEST(Drawing, ResizePngRefusesPicturesWithoutRgbColour)
{
    QImage palette(4, 4, QImage::Format_Indexed8);
    palette.setColorCount(2);
    palette.fill(0);
    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(0);
    // Palette, greyscale and null images are each refused.
    for (QImage image : {palette, grey, QImage()}) {
        const QImage before = image;
        try {
            ResizePng(image, 8, 8);
            ADD_FAILURE() << "no exception for format " << before.format();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Only COLOR_RGBALPHA and COLOR_RGB formats are supported");
        }
        // A refused image must come back unchanged.
        EXPECT_EQ(image, before);
    }
}

TEST(Drawing, LoadJpegResource)
{
    QImage picture(3, 3, QImage::Format_RGB32);
    // A successful load replaces the 3 by 3 placeholder with the real picture.
    EXPECT_TRUE(LoadJpegResource(QStringLiteral("BG"), picture));
    EXPECT_GT(picture.width(), 3);
    const QImage before = picture;
    EXPECT_FALSE(LoadJpegResource(QStringLiteral("NoSuchPicture"), picture));
    EXPECT_FALSE(LoadJpegResource(QStringLiteral("ImFon"), picture)) << "a PNG is not a JPEG resource";
    // Neither the missing name nor the PNG name changes the picture loaded before.
    EXPECT_EQ(picture, before);
}

}  // namespace
}  // namespace zandrel
