/*
 * Checks how TNaxSuperButton paints and how it handles input. Render paints the face into an
 * off-screen image through PaintFace, and the pixels are compared with images built straight from
 * the resource sprites and palette rows, or counted by colour. ShiftButtonColour is tested on its
 * own first, then through the painted face. The event tests send synthetic enter, mouse and key
 * events with QApplication::sendEvent, so a QApplication must exist while they run.
 */
#include "ui/gui/super_button.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "gui_test_support.h"
#include "ui/gui/resources.h"

namespace zandrel {
namespace {

// Fill colour of every test image; any pixel the face leaves unpainted keeps exactly this value,
// which the last-row and last-column checks depend on.
const QRgb kBackground = qRgb(10, 200, 30);

// Paints the face at the button's current size; the default argument is a value-initialised draw
// state, used as the plain unpressed face.
QImage Render(TNaxSuperButton& b, const TButtonDrawState& state = {})
{
    QImage image(b.width(), b.height(), QImage::Format_ARGB32);
    image.fill(kBackground);
    QPainter p(&image);
    b.PaintFace(p, state);
    return image;
}

// The face as the design places it, built from the sprites and the palette numbers directly.
QImage Expected100x30(bool lit)
{
    QImage image(100, 30, QImage::Format_ARGB32);
    image.fill(kBackground);
    QPainter p(&image);
    // The left cap sits at x 0 and the right cap at x 83, so the body between them spans columns
    // 16 to 82.
    p.drawImage(0, 0, ResourceImage(lit ? "R29_LeftL" : "R29_Left"));
    p.drawImage(83, 0, ResourceImage(lit ? "R29_RightL" : "R29_Right"));
    for (int x = 16; x <= 82; x += 2)
        p.drawImage(x, 0, ResourceImage(lit ? "R29_TeloL1" : "R29_Telo1"));
    // The bottom strip sits on row 27 unlit and row 28 lit; the lit face reuses its top sprite for
    // this strip.
    for (int x = 16; x <= 82; x += 2)
        p.drawImage(x, lit ? 28 : 27, ResourceImage(lit ? "R29_TeloL1" : "R29_Telo2"));
    // Overwrites the body interior pixel by pixel with palette row y, rows 1 to 26 unlit or 1 to
    // 27 lit, on top of whatever the strips drew there.
    for (int y = 1; y <= (lit ? 27 : 26); ++y)
        for (int x = 16; x <= 82; ++x)
            image.setPixel(x, y, RowPaletteColour(1, lit, y).rgb());
    return image;
}

TEST(SuperButton, ShiftButtonColourSchemes)
{
    // Each case gives an input pixel, a scheme, a lightening percentage and the expected result.
    // Lightening moves each channel toward 255 by that percentage of the gap: 140 at 50 gives 140
    // + 115 * 0.5 = 197.5, then rounds half to even.
    const struct {
        QRgb in;
        TColorSB scheme;
        int light;
        QRgb out;
    } cases[] = {
        {qRgb(140, 0, 0), DRed, 0, qRgb(140, 0, 0)},
        {qRgb(140, 0, 0), DGreen, 0, qRgb(0, 140, 0)},
        {qRgb(140, 0, 0), DBlue, 0, qRgb(0, 140, 140)},
        {qRgb(140, 0, 0), DNavy, 0, qRgb(0, 0, 140)},
        {qRgb(140, 0, 0), DOrang, 0, qRgb(140, 56, 0)},
        {qRgb(140, 0, 0), DYellow, 0, qRgb(140, 140, 0)},
        {qRgb(140, 0, 0), DViolet, 0, qRgb(140, 0, 140)},
        {qRgb(140, 0, 0), DRed, 50, qRgb(198, 128, 128)},  // 197.5 and 127.5: halves to even
        {qRgb(222, 217, 217), DOrang, 0, qRgb(222, 180, 152)},
        {qRgb(100, 150, 90), DOrang, 0, qRgb(100, 150, 90)},  // red not the largest: unchanged
        {qRgb(0, 0, 0), DRed, 100, qRgb(255, 255, 255)},
        {qRgb(1, 3, 5), DRed, 1, qRgb(4, 6, 8)},  // 1 + 2.54, 3 + 2.52, 5 + 2.5 -> 4, 6 (5.52), 8 (7.5 -> 8)
    };
    for (const auto& c : cases) {
        const QRgb got = ShiftButtonColour(c.in, c.scheme, c.light);
        // Comparing colour names (#rrggbb) ignores alpha and prints readable values on failure.
        EXPECT_EQ(QColor(got).name(), QColor(c.out).name()) << int(c.scheme) << " light " << c.light;
    }
    // Alpha is not touched.
    EXPECT_EQ(qAlpha(ShiftButtonColour(qRgba(140, 0, 0, 77), DGreen, 20)), 77);
}

TEST(SuperButton, Face100x30PixelForPixel)
{
    for (const bool lit : {false, true}) {
        TNaxSuperButton b;
        ASSERT_EQ(b.width(), 100);
        ASSERT_EQ(b.height(), 30);
        // With LightRect set, focus alone decides between the lit and unlit face, so the loop
        // covers both looks.
        b.SetLightRect(true);
        TButtonDrawState state;
        state.Focus = lit;  // focused with LightRect: lit
        const QImage got = Render(b, state);
        const QImage want = Expected100x30(lit);
        // ASSERT stops at the first differing pixel, so one mismatch does not flood the output.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(QColor(got.pixel(x, y)).name(), QColor(want.pixel(x, y)).name())
                    << (lit ? "lit" : "unlit") << " at " << x << "," << y;
        // The palette rows as the design lists them, and the background left in the last row and column.
        EXPECT_EQ(QColor(got.pixel(16, 1)).name(), lit ? QColor(255, 192, 192).name() : QColor(18, 0, 0).name());
        EXPECT_EQ(QColor(got.pixel(82, 3)).name(), lit ? QColor(20, 0, 0).name() : QColor(222, 217, 217).name());
        EXPECT_EQ(QColor(got.pixel(50, 26)).name(), lit ? QColor(253, 144, 144).name() : QColor(237, 0, 0).name());
        // Row 29 and column 99 stay background, so the unpressed face covers only 99 by 29 pixels,
        // leaving room for the pressed offset.
        for (int x = 0; x < 100; ++x)
            EXPECT_EQ(got.pixel(x, 29), kBackground) << x;
        for (int y = 0; y < 30; ++y)
            EXPECT_EQ(got.pixel(99, y), kBackground) << y;
    }
}

TEST(SuperButton, SchemeAndLighteningRecolourTheFace)
{
    TNaxSuperButton b;
    b.SetColorSB(DGreen);
    b.SetKLightSB(50);
    const QImage got = Render(b);
    // (40, 3) lies in the body, where the default red scheme's unlit face has 222,217,217; green
    // with 50 lightening must give that colour shifted.
    EXPECT_EQ(QColor(got.pixel(40, 3)).name(), QColor(ShiftButtonColour(qRgb(222, 217, 217), DGreen, 50)).name());
    // The caps are shifted too: no pixel of the red scheme's strong red is left on the left cap.
    const QImage red = Render(*std::make_unique<TNaxSuperButton>());
    // (8, 15) lies inside the left cap, so this shows the caps are recoloured and not only the
    // body.
    EXPECT_NE(got.pixel(8, 15), red.pixel(8, 15));
}

TEST(SuperButton, HeightsPickTheirSprites)
{
    TNaxSuperButton b;
    b.SetHeightSB(D45);
    EXPECT_EQ(b.height(), 45);
    // 45 high: palette rows 1..41 of the 45 table.
    EXPECT_EQ(QColor(Render(b).pixel(50, 41)).name(), QColor(243, 0, 0).name());

    // 44 high: the stretched body sprite of the 31-45 range, caps of round(26 * 44 / 45) = 25.
    b.resize(100, 44);
    QImage want(100, 44, QImage::Format_ARGB32);
    want.fill(kBackground);
    {
        QPainter p(&want);
        p.drawImage(QRect(0, 0, 25, 43), ResourceImage("R44_Left"));
        p.drawImage(QRect(74, 0, 25, 43), ResourceImage("R44_Right"));
        p.drawImage(QRect(25, 0, 50, 43), ResourceImage("R44_Telo"));
    }
    const QImage got = Render(b);
    for (int y = 0; y < 44; ++y)
        EXPECT_EQ(QColor(got.pixel(50, y)).name(), QColor(want.pixel(50, y)).name()) << y;
}

TEST(SuperButton, PressedFaceMovesOnePixel)
{
    TNaxSuperButton b;
    TButtonDrawState pressed;
    pressed.Selected = true;
    const QImage up = Render(b);
    const QImage down = Render(b, pressed);
    // Every pressed pixel inside a one-pixel margin equals the unpressed pixel one up and one to
    // the left, so the face is offset by (1, 1).
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 99; ++x)
            ASSERT_EQ(down.pixel(x, y), up.pixel(x - 1, y - 1)) << x << "," << y;
}

// Counts pixels whose RGB equals the colour; masking with 0xFFFFFF drops alpha from both sides.
int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST(SuperButton, CaptionColourWhenDisabledAndUnderThePointer)
{
    TNaxSuperButton b;
    b.resize(100, 60);
    // A large bold caption without antialiasing is drawn in exactly the set colour, so more than
    // 50 matching pixels shows reliably that the caption used that colour.
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(40);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    b.setFont(f);
    b.setText(QStringLiteral("MM"));
    b.SetFontColor(QColor(0, 0, 255));
    b.SetColorMouse(QColor(0, 255, 0));
    TButtonDrawState disabled;
    disabled.Disabled = true;

    EXPECT_GT(CountColour(Render(b), qRgb(0, 0, 255)), 50);
    // With GrayDis on, a disabled caption turns gray 192,192,192 and no blue is left; with GrayDis
    // off, a disabled caption keeps its font colour.
    b.SetGrayDis(true);
    EXPECT_EQ(CountColour(Render(b, disabled), qRgb(0, 0, 255)), 0);
    EXPECT_GT(CountColour(Render(b, disabled), qRgb(192, 192, 192)), 50);
    b.SetGrayDis(false);
    EXPECT_GT(CountColour(Render(b, disabled), qRgb(0, 0, 255)), 50);

    // Under the pointer with LightFont the caption takes ColorMouse.
    b.SetLightFont(true);
    // The enter event is what sets the pointer-inside state that MouseInPos reports; the painting
    // then depends on that state.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    EXPECT_TRUE(b.MouseInPos());
    EXPECT_GT(CountColour(Render(b), qRgb(0, 255, 0)), 50);
    // Under the pointer the caption is drawn entirely in ColorMouse, so no pixel of the font
    // colour remains.
    EXPECT_EQ(CountColour(Render(b), qRgb(0, 0, 255)), 0);
}

TEST(SuperButton, FocusOutlineOnlyWithoutTheLitLook)
{
    TNaxSuperButton b;
    TButtonDrawState focused;
    focused.Focus = true;
    const QRgb outline = qRgb(255, 200, 200);
    // k = 1: rounded rectangle from (10, 4) to (90, 26); its straight top edge runs along y = 4.
    EXPECT_EQ(Render(b, focused).pixel(50, 4) & 0xFFFFFF, outline & 0xFFFFFF);
    EXPECT_NE(Render(b).pixel(50, 4) & 0xFFFFFF, outline & 0xFFFFFF);
    // Without Kontur, focus draws no outline.
    b.SetKontur(false);
    EXPECT_NE(Render(b, focused).pixel(50, 4) & 0xFFFFFF, outline & 0xFFFFFF);
    b.SetKontur(true);
    b.SetLightRect(true);  // lit instead of outlined
    EXPECT_NE(Render(b, focused).pixel(50, 4) & 0xFFFFFF, outline & 0xFFFFFF);
    // The lit look instead paints palette row 1 of the lit table, 255,192,192, at the top of the
    // body.
    EXPECT_EQ(QColor(Render(b, focused).pixel(50, 1)).name(), QColor(255, 192, 192).name());
}

TEST(SuperButton, DoubleClickGivesTwoClicks)
{
    TNaxSuperButton b;
    b.show();
    int clicks = 0;
    QObject::connect(&b, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPointF at(50, 15);
    // Press and double-click events carry the left button as held; the release carries no held
    // buttons, as a real release does.
    auto send = [&](QEvent::Type type) {
        QMouseEvent e(type, at, b.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &e);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // The double-click event acts as a second press, so press, release, double-click, release must
    // emit clicked twice.
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);

    // A disabled button does not react.
    b.setEnabled(false);
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 2);
}

// A dialog's first super button became its default, so Return typed into a field pressed it; Return on
// the button that has the focus still presses it.
TEST(SuperButton, NeverADefaultButtonButReturnPressesTheFocusedOne)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    auto* first = new TNaxSuperButton(&dialog);
    auto* second = new TNaxSuperButton(&dialog);
    second->move(0, 40);
    int firstClicks = 0, secondClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
    dialog.show();
    dialog.activateWindow();
    edit->setFocus();
    // With neither default nor autoDefault set, the dialog has no button to press when Return is
    // typed into the line edit.
    EXPECT_FALSE(first->isDefault());
    EXPECT_FALSE(first->autoDefault());
    const auto pressReturn = [](QWidget* w) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &e);
    };
    pressReturn(edit);
    EXPECT_EQ(firstClicks + secondClicks, 0);
    // Return in the edit must neither click a button nor close the dialog.
    EXPECT_TRUE(dialog.isVisible());
    second->setFocus();
    // Sent straight to the focused button, Return clicks that button once and leaves the other
    // alone.
    pressReturn(second);
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(firstClicks, 0);
}

}  // namespace
}  // namespace zandrel
