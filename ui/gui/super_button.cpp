/*
 * Paints a custom push-button face from cached, recoloured sprites and per-row palette colours,
 * and makes Return in a dialog press the focused button. Sprite decodes a named resource once for
 * each scheme and light and keeps the ShiftSpriteColours result. ShiftButtonColour is the
 * per-pixel rule shared by the sprites and the palette rows. PaintFace picks a standard layout
 * (30, 45 or 60 pixels) or a stretched layout from the widget's actual height, then draws the
 * caps, the strips or body, the rows, the glyph, the caption, the owner-draw callback and the
 * focus outline, in that order. The event handlers keep the hover flag and schedule repaints, and
 * paintEvent gathers the pressed, disabled and focus flags into a TButtonDrawState.
 */
#include "ui/gui/super_button.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <array>
#include <cmath>

#include "ui/gui/resources.h"

namespace zandrel {

namespace {

// Rounds num / den to the nearest integer, halves to the even neighbour (den > 0).
int RoundRatioHalfEven(long long num, long long den)
{
    // C++ division truncates toward zero, so a negative num leaves a negative remainder. It is
    // moved into 0..den-1 by lowering q. For example, -5 / 2 gives q = -2 and r = -1, which become
    // q = -3 and r = 1.
    long long q = num / den;
    long long r = num % den;
    if (r < 0) {
        r += den;
        --q;
    }
    // Rounds up past the half, and on an exact half only when q is odd. So 5/2 gives 2, 7/2 gives
    // 4, and -5/2 gives -2 (q = -3 is odd, so it steps to -2).
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        ++q;
    return static_cast<int>(q);
}

int RoundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));  // the default rounding mode ties to even
}

int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Row colours of the face in the red scheme: {red, green-and-blue} per row, rows 1, 2, 3 ...
struct TRowColour {
    unsigned char Red;
    unsigned char GreenBlue;
};

// Entry i is row i + 1 of the face counted from the top. PaintFace and RowPaletteColour build the
// colour as (Red, GreenBlue, GreenBlue).
constexpr TRowColour kPal30[] = {{18, 0},    {132, 118}, {222, 217}, {208, 199}, {196, 181}, {185, 163}, {175, 144},
                                 {167, 128}, {160, 110}, {153, 91},  {149, 73},  {145, 55},  {143, 37},  {136, 9},
                                 {140, 0},   {149, 0},   {158, 0},   {167, 0},   {176, 0},   {184, 0},   {193, 0},
                                 {202, 0},   {211, 0},   {220, 0},   {229, 0},   {237, 0}};
constexpr TRowColour kPal30Lit[] = {{255, 192}, {194, 144}, {20, 0},    {133, 117}, {218, 211}, {202, 190}, {190, 170},
                                    {176, 147}, {167, 128}, {159, 107}, {150, 85},  {145, 64},  {141, 43},  {133, 11},
                                    {137, 0},   {147, 0},   {157, 0},   {166, 0},   {176, 0},   {186, 0},   {196, 0},
                                    {206, 0},   {216, 0},   {225, 0},   {235, 0},   {253, 144}, {255, 192}};
constexpr TRowColour kPal45[] = {{12, 0},    {130, 121}, {232, 230}, {221, 217}, {212, 205}, {203, 193}, {194, 181},
                                 {187, 170}, {179, 157}, {172, 144}, {166, 133}, {162, 122}, {156, 110}, {152, 98},
                                 {147, 85},  {144, 73},  {141, 61},  {139, 49},  {136, 37},  {135, 24},  {131, 6},
                                 {133, 0},   {139, 0},   {144, 0},   {150, 0},   {156, 0},   {162, 0},   {168, 0},
                                 {174, 0},   {179, 0},   {185, 0},   {191, 0},   {197, 0},   {203, 0},   {208, 0},
                                 {214, 0},   {220, 0},   {226, 0},   {232, 0},   {238, 0},   {243, 0}};
constexpr TRowColour kPal45Lit[] = {{255, 192}, {193, 144}, {12, 0},    {131, 121}, {231, 228}, {221, 216}, {211, 204},
                                    {201, 190}, {192, 177}, {184, 164}, {177, 152}, {170, 139}, {165, 128}, {159, 115},
                                    {154, 102}, {151, 90},  {147, 77},  {143, 64},  {141, 51},  {139, 38},  {138, 26},
                                    {134, 7},   {137, 0},   {143, 0},   {149, 0},   {155, 0},   {161, 0},   {168, 0},
                                    {174, 0},   {180, 0},   {186, 0},   {193, 0},   {199, 0},   {205, 0},   {211, 0},
                                    {218, 0},   {224, 0},   {230, 0},   {236, 0},   {243, 0},   {254, 144}, {255, 192}};
constexpr TRowColour kPal60[] = {{9, 0},     {130, 123}, {237, 236}, {230, 238}, {223, 219}, {215, 210}, {208, 201},
                                 {201, 192}, {195, 183}, {190, 175}, {184, 166}, {178, 157}, {173, 148}, {168, 139},
                                 {164, 131}, {162, 124}, {158, 115}, {154, 106}, {151, 97},  {148, 88},  {145, 80},
                                 {143, 71},  {141, 62},  {139, 53},  {138, 44},  {136, 35},  {135, 27},  {135, 18},
                                 {132, 5},   {134, 0},   {138, 0},   {142, 0},   {147, 0},   {151, 0},   {155, 0},
                                 {160, 0},   {164, 0},   {168, 0},   {173, 0},   {177, 0},   {181, 0},   {186, 0},
                                 {190, 0},   {194, 0},   {199, 0},   {203, 0},   {207, 0},   {212, 0},   {216, 0},
                                 {220, 0},   {225, 0},   {229, 0},   {233, 0},   {238, 0},   {242, 0},   {246, 0}};
constexpr TRowColour kPal60Lit[] = {
    {255, 192}, {193, 144}, {9, 0},     {130, 123}, {236, 235}, {229, 226}, {220, 216}, {213, 207}, {205, 197},
    {199, 188}, {192, 178}, {187, 170}, {180, 160}, {174, 150}, {169, 140}, {164, 131}, {161, 123}, {157, 114},
    {153, 104}, {150, 95},  {146, 85},  {143, 76},  {141, 66},  {139, 57},  {137, 47},  {135, 38},  {134, 29},
    {133, 19},  {130, 5},   {132, 0},   {137, 0},   {141, 0},   {145, 0},   {150, 0},   {154, 0},   {159, 0},
    {164, 0},   {168, 0},   {173, 0},   {177, 0},   {182, 0},   {186, 0},   {191, 0},   {196, 0},   {200, 0},
    {205, 0},   {209, 0},   {214, 0},   {218, 0},   {223, 0},   {228, 0},   {232, 0},   {237, 0},   {241, 0},
    {246, 0},   {254, 144}, {255, 192}};

struct TPalette {
    const TRowColour* Rows;
    int Size;
};

// k is the standard height index computed in PaintFace (1, 2 or 3). Any other k gives an empty
// palette with a null pointer, which callers must not index.
TPalette Palette(int k, bool lit)
{
    switch (k) {
    case 1: return lit ? TPalette{kPal30Lit, int(std::size(kPal30Lit))} : TPalette{kPal30, int(std::size(kPal30))};
    case 2: return lit ? TPalette{kPal45Lit, int(std::size(kPal45Lit))} : TPalette{kPal45, int(std::size(kPal45))};
    case 3: return lit ? TPalette{kPal60Lit, int(std::size(kPal60Lit))} : TPalette{kPal60, int(std::size(kPal60))};
    default: return {nullptr, 0};
    }
}

// The sprites of one height range and look.
struct TSpriteRow {
    const char* Left;
    const char* Right;
    const char* Top;
    const char* Bottom;
    const char* Body;
};

// Indexed [lit][range], where range is the height bucket chosen in PaintFace. The names are
// resource names resolved by ResourceImage.
constexpr TSpriteRow kSprites[2][3] = {
    {{"R29_Left", "R29_Right", "R29_Telo1", "R29_Telo2", "R29_Telo"},
     {"R44_Left", "R44_Right", "R29_Telo1", "R44_Telo2", "R44_Telo"},
     {"R59_Left", "R59_Right", "R29_Telo1", "R59_Telo2", "R59_Telo"}},
    {{"R29_LeftL", "R29_RightL", "R29_TeloL1", "R29_TeloL1", "R29_TeloL"},
     {"R44_LeftL", "R44_RightL", "R29_TeloL1", "R29_TeloL1", "R44_TeloL"},
     {"R59_LeftL", "R59_RightL", "R29_TeloL1", "R29_TeloL1", "R59_TeloL"}},
};
// Cap width in pixels at each bucket's nominal height. PaintFace scales it to the real height.
constexpr int kEdgeWidth[3] = {16, 26, 34};
constexpr int kNominalHeight[3] = {30, 45, 60};
// Glyph and caption offsets of the standard heights k = 1, 2, 3.
constexpr int kStandardOffset[4] = {0, 15, 18, 20};

// A sprite in a scheme. The shifted copies are kept: a paint then costs no decoding and no per-pixel
// work, and the result is the same as shifting anew.
const QImage& Sprite(const char* name, TColorSB scheme, int light)
{
    // One entry per name, scheme and light; entries are never evicted. A missing resource is
    // cached as the null image that ShiftSpriteColours returns for it. Each returned reference is
    // used before the next Sprite call, because an insert may rehash the table and move entries.
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(QLatin1String(name)).arg(int(scheme)).arg(light);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QImage image = ResourceImage(QString::fromLatin1(name));
        // Converting before shifting makes the cached copy ARGB32 even for the red scheme at light
        // 0, where ShiftSpriteColours returns its input unchanged.
        if (!image.isNull())
            image = image.convertToFormat(QImage::Format_ARGB32);
        it = cache.insert(key, ShiftSpriteColours(image, scheme, light));
    }
    return *it;
}

// Colour of the focus outline. DRed, DYellow and any unlisted value share the last colour.
QColor OutlineColour(TColorSB scheme)
{
    switch (scheme) {
    case DGreen: return QColor(200, 200, 255);
    case DBlue:
    case DNavy: return QColor(200, 255, 200);
    case DViolet: return QColor(255, 255, 200);
    case DOrang: return QColor(255, 128, 64);
    case DRed:
    case DYellow:
    default: return QColor(255, 200, 200);
    }
}

}  // namespace

QRgb ShiftButtonColour(QRgb colour, TColorSB scheme, int light)
{
    int r = qRed(colour);
    int g = qGreen(colour);
    int b = qBlue(colour);
    const int a = qAlpha(colour);
    // The identity case returns the pixel untouched, so the red-scheme sprites and palette keep
    // their exact bytes.
    if (scheme == DRed && light == 0)
        return colour;
    switch (scheme) {
    case DRed: break;
    case DGreen: std::swap(r, g); break;
    // Sets blue to the old red and moves blue into red. For example, (200, 50, 50) becomes (50,
    // 200, 200).
    case DBlue: {
        const int r0 = r;
        r = b;
        g = r0;
        b = r0;
        break;
    }
    case DNavy: std::swap(r, b); break;
    case DYellow: g = r; break;
    case DViolet: b = r; break;
    case DOrang:
        // Only pixels whose red is strictly the largest channel change. For (200, 50, 50), blue
        // becomes round(35) = 35 and green becomes 35 + round(66.0) = 101, giving (200, 101, 35).
        if (r > g && r > b) {
            b = RoundRatioHalfEven(7LL * b, 10);
            g = b + RoundRatioHalfEven(4LL * (r - b), 10);
        }
        break;
    }
    if (light != 0) {
        // Moves each channel light percent of the way toward 255. With c = 100 and light 20, the
        // result is (10000 + 3100) / 100 = 131. A light outside 0..100 can leave the range, which
        // Clamp255 then cuts.
        auto lighten = [light](int c) { return RoundRatioHalfEven(100LL * c + (255LL - c) * light, 100); };
        r = lighten(r);
        g = lighten(g);
        b = lighten(b);
    }
    return qRgba(Clamp255(r), Clamp255(g), Clamp255(b), a);
}

QImage ShiftSpriteColours(const QImage& sprite, TColorSB scheme, int light)
{
    // Null sprites and the identity case are returned as given. Every other case works on an
    // ARGB32 copy, so alpha passes through ShiftButtonColour on its own channel.
    if (sprite.isNull() || (scheme == DRed && light == 0))
        return sprite;
    QImage out = sprite.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = ShiftButtonColour(line[x], scheme, light);
    }
    return out;
}

QColor RowPaletteColour(int k, bool lit, int row)
{
    const TPalette p = Palette(k, lit);
    // Rows are 1-based, so 0 and anything past the palette size give an invalid QColor, as does
    // any row for an unknown k.
    if (row < 1 || row > p.Size)
        return QColor();
    return QColor(p.Rows[row - 1].Red, p.Rows[row - 1].GreenBlue, p.Rows[row - 1].GreenBlue);
}

int RowPaletteSize(int k, bool lit)
{
    return Palette(k, lit).Size;
}

namespace {

// No super button is a dialog's default button, yet Return on the one that has the focus in a dialog still
// presses it, as it did when Qt made every dialog button an automatic default.
class TReturnPressesFocusedButton : public QObject {
public:
    using QObject::QObject;
    // Shared by every super button, so the cast at the next step relies on the filter being
    // installed only by the TNaxSuperButton constructor.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = static_cast<TNaxSuperButton*>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only a bare Return or Enter counts; the keypad flag is ignored so the keypad Enter key
        // works too. Return outside a QDialog window, or on a disabled button, passes through
        // untouched.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
            qobject_cast<QDialog*>(button->window()) == nullptr || !button->isEnabled())
            return false;
        button->click();
        // Returning true consumes the key press, so the button sees only the click.
        return true;
    }
};

// One filter serves all buttons and is owned by the application object. The QPointer turns null if
// that object destroys it, and the next button then creates a new one.
QObject* ReturnPressesFocusedButton()
{
    static QPointer<QObject> filter;
    if (filter.isNull())
        filter = new TReturnPressesFocusedButton(QCoreApplication::instance());
    return filter.data();
}

}  // namespace

TNaxSuperButton::TNaxSuperButton(QWidget* parent) : QPushButton(parent)
{
    // The face covers all but the last row and column, which show the parent through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    // Never a dialog's default button: Return typed into a field must not press the first button of the
    // window (it started rounds unrated and sent forms half typed).
    setAutoDefault(false);
    setDefault(false);
    installEventFilter(ReturnPressesFocusedButton());
    // The 30-pixel height matches the default FHeightSB of D30.
    resize(100, 30);
}

TNaxSuperButton::~TNaxSuperButton() = default;

void TNaxSuperButton::SetColorSB(TColorSB value)
{
    // Setting the current value again schedules no repaint.
    if (value == FColorSB)
        return;
    FColorSB = value;
    update();
}

void TNaxSuperButton::SetHeightSB(THeightSB value)
{
    if (value == FHeightSB)
        return;
    FHeightSB = value;
    static constexpr int kHeights[3] = {30, 45, 60};
    // Only the height changes. PaintFace reads the real height, so a later resize to any other
    // height uses the stretched layout whatever FHeightSB says.
    resize(width(), kHeights[value]);
    update();
}

void TNaxSuperButton::SetKLightSB(int value)
{
    if (value == FKLightSB)
        return;
    // The light is a percentage for ShiftButtonColour. Each distinct value adds its own sprite
    // copies to the Sprite cache.
    FKLightSB = value;
    update();
}

void TNaxSuperButton::SetGlyph(const QImage& glyph)
{
    if (glyph.isNull() || glyph.hasAlphaChannel()) {
        FGlyph = glyph;
    } else {
        QImage g = glyph.convertToFormat(QImage::Format_ARGB32);
        // The bottom-left pixel's colour is the key colour. Every pixel whose RGB equals it,
        // ignoring alpha, becomes fully transparent (0). For example, a glyph with a magenta
        // corner loses all its magenta pixels.
        const QRgb transparent = g.pixel(0, g.height() - 1);
        for (int y = 0; y < g.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(g.scanLine(y));
            for (int x = 0; x < g.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF))
                    line[x] = 0;
        }
        FGlyph = g;
    }
    update();
}

bool TNaxSuperButton::IsLit(const TButtonDrawState& state) const
{
    // The lit look exists only in LightRect mode; there it follows either the keyboard focus or
    // the hover flag.
    return FLightRect && (state.Focus || FMouseInPos);
}

void TNaxSuperButton::PaintFace(QPainter& painter, const TButtonDrawState& state)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    // k is nonzero only for the exact heights 30, 45 and 60. Any other height takes the stretched
    // path and the computed offsets.
    const int k = h == 30 ? 1 : h == 45 ? 2 : h == 60 ? 3 : 0;
    const bool lit = IsLit(state);
    // Height bucket choosing the sprites and cap width: up to 30 is 0, up to 45 is 1, and above
    // that is 2.
    const int range = h <= 30 ? 0 : h <= 45 ? 1 : 2;
    const TSpriteRow& sprites = kSprites[lit ? 1 : 0][range];
    const int s = kEdgeWidth[range];
    // Cap width scaled to the real height. For example, h = 40 in bucket 1 gives round(26 * 40 /
    // 45) = 23. At a standard height q equals s.
    const int q = RoundRatioHalfEven(static_cast<long long>(s) * h, kNominalHeight[range]);

    // The face is composed straight over what the parent shows, one pixel right and down when pressed.
    const int f = state.Selected ? 1 : 0;
    {
        QPainter& p = painter;
        p.save();
        p.translate(f, f);
        // The caps are h - 1 tall, and the right cap ends one column short of w, leaving the last
        // row and column to the parent.
        p.drawImage(QRect(0, 0, q, h - 1), Sprite(sprites.Left, FColorSB, FKLightSB));
        p.drawImage(QRect(w - q - 1, 0, q, h - 1), Sprite(sprites.Right, FColorSB, FKLightSB));
        if (k == 0) {
            // The stretched path scales a single body sprite between the caps instead of tiling
            // strips and filling rows.
            p.drawImage(QRect(q, 0, w - 2 * q, h - 1), Sprite(sprites.Body, FColorSB, FKLightSB));
        } else {
            // Number of 2-pixel steps of the top and bottom strips across the middle. For w = 100
            // at height 30, this is round(68 / 2) = 34 tiles starting at x = 16.
            const int n = RoundRatioHalfEven(w - 2 * s, 2);
            const QImage& top = Sprite(sprites.Top, FColorSB, FKLightSB);
            for (int j = 0; j < n; ++j)
                p.drawImage(s + 2 * j, 0, top);
            // The lit bottom strip sits one row lower (a = 1) and leaves one more palette row. At
            // height 30 the rows run 1..26 unlit and 1..27 lit, which is each palette's whole
            // length.
            const int a = lit ? 1 : 2;
            const QImage& bottom = Sprite(sprites.Bottom, FColorSB, FKLightSB);
            for (int j = 0; j < n; ++j)
                p.drawImage(s + 2 * j, h - a - 1, bottom);
            const TPalette pal = Palette(k, lit);
            const int lineWidth = w - 2 * s - 1;  // from s up to, not including, w - s - 1
            // Palette rows are recoloured on every paint, not cached. The loop stops at the bottom
            // strip or the palette's end, whichever comes first.
            for (int y = 1; y <= h - a - 2 && y <= pal.Size; ++y) {
                // A button narrower than 2s + 2 gets caps and strips but no rows.
                if (lineWidth <= 0)
                    break;
                const QRgb c =
                    ShiftButtonColour(qRgb(pal.Rows[y - 1].Red, pal.Rows[y - 1].GreenBlue, pal.Rows[y - 1].GreenBlue),
                                      FColorSB, FKLightSB);
                p.fillRect(s, y, lineWidth, 1, QColor::fromRgb(c));
            }
        }
        if (!FGlyph.isNull() && FLayout != blGlyphTop) {
            // Glyph inset for stretched heights. For example, q = 23 gives round(13.8) = 14.
            const int qp = RoundHalfEven(q * 0.6);
            const int offset = k == 0 ? qp : kStandardOffset[k];
            // The glyph is centred vertically in the h - 1 rows the face covers.
            const int gy = RoundHalfEven((h - 1 - FGlyph.height()) / 2.0);
            int gx = offset;
            // A left layout keeps gx at the inset, a right layout mirrors it from the right edge,
            // and a bottom layout centres the glyph horizontally.
            if (FLayout == blGlyphRight)
                gx = w - FGlyph.width() - offset;
            else if (FLayout == blGlyphBottom)
                gx = RoundHalfEven((w - FGlyph.width()) / 2.0);
            p.drawImage(gx, gy, FGlyph);
        }
        p.restore();
    }

    QRect textRect(f, f, w, h);

    // The hover colour applies only with LightFont. A disabled button drops it, using silver with
    // GrayDis or the normal font colour otherwise.
    QColor colour = FFontColor;
    if (FLightFont && FMouseInPos)
        colour = FColorMouse;
    if (state.Disabled)
        colour = FGrayDis ? QColor(192, 192, 192) : FFontColor;
    painter.setPen(colour);
    painter.setFont(font());
    // With TextShowMnemonic, an '&' in the caption underlines the next letter instead of being
    // drawn.
    int flags = Qt::TextSingleLine | Qt::TextShowMnemonic;
    // Any Margin other than -1 only switches to left alignment. The text shift below comes from
    // the glyph width and the inset, not from the margin's value.
    if (FMargin == -1) {
        flags |= Qt::AlignCenter;
    } else {
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
        // Rounds the glyph inset back toward the cap width. For example, q = 23 gives round(14 /
        // 0.6) = 23.
        const int qpp = RoundHalfEven(RoundHalfEven(q * 0.6) / 0.6);
        const int shift = (FGlyph.isNull() ? 0 : FGlyph.width()) + (k == 0 ? qpp : kStandardOffset[k]) + 10;
        if (FLayout == blGlyphLeft)
            textRect.setLeft(textRect.left() + shift);
        else if (FLayout == blGlyphRight)
            textRect.setRight(textRect.right() - shift);
    }
    painter.drawText(textRect, flags, text());

    // The callback draws over the caption but under the focus outline, and gets the press-shifted
    // rectangle.
    if (FOnDrawButton)
        FOnDrawButton(this, painter, QRect(f, f, w, h), state);

    // The outline is drawn only when focus is not already shown by the lit look and Kontur is on.
    if (state.Focus && !FLightRect && FKontur) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(OutlineColour(FColorSB), 1));
        int left, top, right, bottom, corner;
        switch (k) {
        case 1:
            left = 10;
            top = 4;
            right = w - 10;
            bottom = h - 4;
            corner = 7;
            break;
        case 2:
            left = 20;
            top = 6;
            right = w - 20;
            bottom = h - 6;
            corner = 9;
            break;
        case 3:
            left = 25;
            top = 7;
            right = w - 25;
            bottom = h - 7;
            corner = 11;
            break;
        default: {
            // Stretched heights take the vertical inset e from the height band, for example 5 for
            // h = 40. The horizontal inset is 0.8 of the rounded cap width, for example round(0.8
            // * 23) = 18, and the corner diameter is 2e.
            const int e = h <= 20 ? 3 : h <= 30 ? 4 : h <= 45 ? 5 : h <= 60 ? 6 : 7;
            const int qpp = RoundHalfEven(RoundHalfEven(q * 0.6) / 0.6);
            const int q3 = RoundHalfEven(qpp * 0.8);
            left = q3;
            top = e;
            right = w - q3;
            bottom = h - e;
            corner = 2 * e;
            break;
        }
        }
        // The rounded rectangle of the platform covers left..right-1 and top..bottom-1.
        painter.drawRoundedRect(QRectF(left + f, top + f, right - left - 1, bottom - top - 1), corner / 2.0,
                                corner / 2.0);
    }
}

void TNaxSuperButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TButtonDrawState state;
    // Pressed, disabled and focus are read fresh at each paint, while hover comes from
    // FMouseInPos.
    state.Selected = isDown();
    state.Disabled = !isEnabled();
    state.Focus = hasFocus();
    PaintFace(painter, state);
}

void TNaxSuperButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    FMouseInPos = true;
    // The hover flag is set after the base handler runs, and repaint draws at once instead of
    // queueing an update.
    repaint();
}

void TNaxSuperButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    FMouseInPos = false;
    repaint();
}

void TNaxSuperButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // Enabled state drives the caption colour and the font drives the caption, so both need a
    // repaint.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
}

void TNaxSuperButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    // The pressed state shifts the face by one pixel, so press and release both repaint.
    update();
}

void TNaxSuperButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    update();
}

void TNaxSuperButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like the first, so a double click gives two clicks.
    mousePressEvent(event);
}

void TNaxSuperButton::focusInEvent(QFocusEvent* event)
{
    // Focus affects the lit look and the outline.
    QPushButton::focusInEvent(event);
    update();
}

void TNaxSuperButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    update();
}

}  // namespace zandrel
