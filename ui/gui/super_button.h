#pragma once
// TNaxSuperButton: the program's own push button. Its face is built from small PNG sprites (the caps and
// the top and bottom rows) and a table of row colours, recoloured into one of seven schemes, with a lit
// look under the pointer or with the focus, a one-pixel press offset, a silver caption when disabled and
// an optional focus outline. The main window also uses disabled instances with a fixed caption as
// coloured labels.

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QRgb>
#include <functional>

class QPainter;

namespace zandrel {

enum TColorSB { DRed = 0, DGreen, DBlue, DNavy, DYellow, DViolet, DOrang };
enum THeightSB { D30 = 0, D45, D60 };
// Where the glyph sits relative to the caption.
enum TButtonLayout { blGlyphLeft = 0, blGlyphRight, blGlyphTop, blGlyphBottom };

// The owner-draw state of one paint.
struct TButtonDrawState {
    bool Selected = false;  // pressed
    bool Disabled = false;
    bool Focus = false;  // the control has the keyboard focus
};

class TNaxSuperButton;
// Called after the face is drawn, with the (pressed-offset) item rectangle.
using TDrawButtonEvent =
    std::function<void(TNaxSuperButton* sender, QPainter& painter, const QRect& rect, const TButtonDrawState& state)>;

// The colour transform of the schemes: a channel permutation by scheme, then `light` percent toward
// white, rounding halves to the even neighbour. DRed with light 0 returns the colour unchanged.
QRgb ShiftButtonColour(QRgb colour, TColorSB scheme, int light);

// A copy of a sprite with ShiftButtonColour applied to every pixel; alpha is kept.
QImage ShiftSpriteColours(const QImage& sprite, TColorSB scheme, int light);

// Row colour `row` (1-based) of the face palettes for standard height k (1 = 30, 2 = 45, 3 = 60), lit or
// not, in the red scheme; an invalid QColor outside the table.
QColor RowPaletteColour(int k, bool lit, int row);
// Number of rows in that palette (26, 27, 41, 42, 56, 57), 0 for an unknown k.
int RowPaletteSize(int k, bool lit);

class TNaxSuperButton : public QPushButton {
    Q_OBJECT

public:
    explicit TNaxSuperButton(QWidget* parent = nullptr);
    ~TNaxSuperButton() override;

    // Published properties.
    TColorSB ColorSB() const { return FColorSB; }
    void SetColorSB(TColorSB value);
    QColor ColorMouse() const { return FColorMouse; }
    void SetColorMouse(const QColor& value) { FColorMouse = value; }
    bool LightFont() const { return FLightFont; }
    void SetLightFont(bool value)
    {
        FLightFont = value;
        update();
    }
    bool LightRect() const { return FLightRect; }
    void SetLightRect(bool value)
    {
        FLightRect = value;
        update();
    }
    bool GrayDis() const { return FGrayDis; }
    void SetGrayDis(bool value)
    {
        FGrayDis = value;
        update();
    }
    THeightSB HeightSB() const { return FHeightSB; }
    void SetHeightSB(THeightSB value);  // also sets the height to 30, 45 or 60
    int KLightSB() const { return FKLightSB; }
    void SetKLightSB(int value);
    bool Kontur() const { return FKontur; }
    void SetKontur(bool value)
    {
        FKontur = value;
        update();
    }
    void SetOnDrawButton(TDrawButtonEvent handler) { FOnDrawButton = std::move(handler); }

    // The platform button's own properties that Qt lacks.
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& value)
    {
        FFontColor = value;
        update();
    }
    // A glyph picture; as with the platform's bitmap buttons, its bottom-left pixel's colour is its
    // transparent colour (a glyph with an alpha channel keeps its own).
    void SetGlyph(const QImage& glyph);
    const QImage& Glyph() const { return FGlyph; }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value)
    {
        FLayout = value;
        update();
    }
    int Margin() const { return FMargin; }  // -1: caption centred
    void SetMargin(int value)
    {
        FMargin = value;
        update();
    }

    bool MouseInPos() const { return FMouseInPos; }
    // Position and size in one call, the form designer's way.
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    // Paints the face for the given state into `painter` whose origin is the button's top-left corner;
    // what is already under the painter is the background the face is composed over.
    void PaintFace(QPainter& painter, const TButtonDrawState& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsLit(const TButtonDrawState& state) const;

    TDrawButtonEvent FOnDrawButton;
    QColor FColorMouse = Qt::black;
    bool FLightFont = false;
    bool FLightRect = false;
    TColorSB FColorSB = DRed;
    int FKLightSB = 0;
    THeightSB FHeightSB = D30;
    bool FGrayDis = false;
    bool FMouseInPos = false;
    bool FKontur = true;

    QColor FFontColor = Qt::black;
    QImage FGlyph;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
};

}  // namespace zandrel
