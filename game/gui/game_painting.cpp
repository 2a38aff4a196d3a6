/*
 * Draws the game screen's pictures into plain QImages: well cells, cleared-row shifts, the
 * next-piece preview, the level, info and match panels, and the pause picture. The well and
 * preview functions go through PieceRect, which stamps a type's sprite from CellSprite at each of
 * its cells, placed by CellCorner or by the preview anchor. They return the rectangle they touched
 * so the caller can repaint only that. The panel functions redraw a whole panel, and the member
 * and match texts need DrawInfoBackdrop to have painted the panel first, since they only draw over
 * it.
 */
#include "game/gui/game_painting.h"

#include <QFontMetrics>
#include <QList>
#include <QPainter>
#include <array>

#include "game/gui/panel_text.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/texts_qt.h"

namespace zandrel {

namespace {

// Where the reference cell's corner sits in the next-piece picture, by type; the piece is drawn one
// pixel right and down of it.
constexpr std::array<QPoint, 7> kPreviewAnchors = {
    QPoint{20, 40}, QPoint{10, 30}, QPoint{30, 50}, QPoint{20, 40}, QPoint{20, 40}, QPoint{20, 40}, QPoint{20, 40},
};
// DrawPreview repaints this black square and reports it as its whole change, so a piece drawn at
// its anchor has to stay inside it.
const QRect kPreviewSquare{5, 5, 70, 70};
// Only the colour bits are compared against this, so a pixel of this green keys out whatever its
// alpha.
const QRgb kKeyGreen = qRgb(0, 128, 0);
// Indexed by accountState - 1, so states 1, 2 and 3 pick the first, second and third lamp.
const QString kLampNames[] = {QStringLiteral("LampR24"), QStringLiteral("LampY24"), QStringLiteral("LampG24")};

// Stamps the sprite at each cell of PieceCells(type, 0, 0), offset from the reference corner by
// kCellPitch per cell, and returns the union of the 20 x 20 squares; a type with no cells gives an
// empty rectangle.
QRect PieceRect(TPieceType type, QPoint referenceCorner, QImage& target)
{
    QPainter painter(&target);
    QRect changed;
    const QImage& sprite = CellSprite(type);
    for (const TCell& cell : PieceCells(type, 0, 0)) {
        QPoint corner = referenceCorner + QPoint(cell.X * kCellPitch, cell.Y * kCellPitch);
        painter.drawImage(corner, sprite);
        changed |= QRect(corner, QSize(kCellSize, kCellSize));
    }
    return changed;
}

}  // namespace

// Cells are 20 pixels wide with a 1-pixel gap and are counted from 1: column 1, row 1 is (15, 15),
// the play area's corner, and column 3, row 2 is (57, 36). The play area's 168 x 420 pixels hold 8
// columns and 20 rows of 21 pixels.
QPoint CellCorner(int x, int y)
{
    return {15 + (x - 1) * kCellPitch, 15 + (y - 1) * kCellPitch};
}

const QImage& CellSprite(TPieceType type)
{
    // Decoded once, on the first call, and kept for the program's life; the conversion to RGB32
    // makes every sprite opaque on the RGB32 pictures.
    static const QList<QImage> sprites = [] {
        QList<QImage> list = ResourceImageList(QStringLiteral("ImageList3Add"), kCellSize);
        for (QImage& image : list) {
            image = image.convertToFormat(QImage::Format_RGB32);
        }
        return list;
    }();
    static const QImage missing = [] {
        QImage image(kCellSize, kCellSize, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }();
    // An index outside the list, whether from an unknown type or a short image list, falls back to
    // the gray square instead of failing.
    int index = PieceSprite(type);
    return index >= 0 && index < sprites.size() ? sprites[index] : missing;
}

QImage GreenKeyed(const QImage& picture)
{
    // Converting to ARGB32 first gives each pixel an alpha channel; a keyed pixel becomes 0, fully
    // transparent black.
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((row[x] & 0x00FFFFFF) == (kKeyGreen & 0x00FFFFFF)) {
                row[x] = 0;
            }
        }
    }
    return keyed;
}

QRect DrawWellPiece(QImage& well, TPieceType type, int x, int y)
{
    return PieceRect(type, CellCorner(x, y), well);
}

QRect EraseWellCells(QImage& well, const TCellList& cells)
{
    QPainter painter(&well);
    QRect changed;
    for (const TCell& cell : cells) {
        QRect square(CellCorner(cell.X, cell.Y), QSize(kCellSize, kCellSize));
        painter.fillRect(square, Qt::black);
        changed |= square;
    }
    return changed;
}

QRect MoveWellRowsDown(QImage& well, int row)
{
    // Row 1 or less has no rows above it to move, so nothing is drawn and the rectangle is empty.
    if (row < 2) {
        return {};
    }
    int height = (row - 1) * kCellPitch;
    // The rows above are copied out first because they are drawn back over an overlapping part of
    // the same image. Example: row 3 gives height 42, y 15..56 is drawn at y 36..77 over row 3, y
    // 15..35 turns black, and the returned rectangle is 63 pixels high.
    QImage above = well.copy(kPlayArea.left(), kPlayArea.top(), kPlayArea.width(), height);
    QPainter painter(&well);
    painter.drawImage(kPlayArea.left(), kPlayArea.top() + kCellPitch, above);
    painter.fillRect(QRect(kPlayArea.left(), kPlayArea.top(), kPlayArea.width(), kCellPitch), Qt::black);
    return QRect(kPlayArea.left(), kPlayArea.top(), kPlayArea.width(), height + kCellPitch);
}

QRect DrawEmptyPreview(QImage& next)
{
    // The frame takes inclusive corner pixels, hence width and height minus one; the temporary
    // painter below ends with its statement.
    DrawPreviewFrame(0, 0, next.width() - 1, next.height() - 1, next);
    QPainter(&next).fillRect(kPreviewSquare, Qt::black);
    return next.rect();
}

QPoint PreviewAnchor(TPieceType type)
{
    return IsPieceType(type) ? kPreviewAnchors[type] : kPreviewAnchors[0];
}

QRect DrawPreview(QImage& next, TPieceType type)
{
    {
        QPainter painter(&next);
        painter.fillRect(kPreviewSquare, Qt::black);
    }
    // The piece's own rectangle is dropped: the whole square counts as changed, since it was just
    // painted black.
    PieceRect(type, PreviewAnchor(type) + QPoint(1, 1), next);
    return kPreviewSquare;
}

void DrawLevelPanel(QImage& panel, const QImage& background, QPoint position, int level, int lines)
{
    QPainter painter(&panel);
    panel.fill(Qt::black);
    // The backdrop is the background's part at the panel's window position, taken in logical size
    // because text panels are larger by the pixel ratio.
    painter.drawImage(QPoint(0, 0), background, QRect(position, panel.deviceIndependentSize().toSize()));
    painter.setFont(PanelFont(32, true));
    // Each text is drawn dark at x 0 and light at x 3 within a 130-pixel width, so the dark copy
    // shows as a shadow on the left.
    auto twice = [&](int y, const QString& text, const QColor& dark, const QColor& light) {
        DrawTextCentred(painter, 0, 130, y, text, dark);
        DrawTextCentred(painter, 3, 130, y, text, light);
    };
    twice(10, Tr(Tx::LevelColon), panel_colour::Navy, panel_colour::LightBlue);
    twice(45, QString::number(level), panel_colour::Navy, panel_colour::LightBlue);
    twice(80, Tr(Tx::LinesColon), panel_colour::Purple, panel_colour::Pink);
    twice(115, QString::number(lines), panel_colour::Purple, panel_colour::Pink);
}

void DrawInfoBackdrop(QImage& panel, const QImage& background, const QImage& backdrop, QPoint position)
{
    QPainter painter(&panel);
    panel.fill(Qt::black);
    painter.drawImage(QPoint(0, 0), background, QRect(position, panel.deviceIndependentSize().toSize()));
    // The backdrop is green-keyed, so its keyed pixels leave the background cut above visible.
    painter.drawImage(QPoint(0, 0), backdrop, QRect(QPoint(0, 0), kInfoPanelSize));
}

void DrawMemberInfo(QImage& panel, int gameMode, const QString& memberName, int roundNo, int totalScore,
                    int accountState)
{
    QPainter painter(&panel);
    painter.setFont(PanelFont(18, true));
    QString label = Tr(Tx::Players);
    // In mode 1 the three characters before the colon are cut: with the colon at index 10, indices
    // 7 to 9 go. A label without a colon, or with it before index 3, stays whole.
    if (gameMode == 1) {
        // One player: the three characters in parentheses before the colon go.
        int colon = label.indexOf(QLatin1Char(':'));
        if (colon >= 3) {
            label.remove(colon - 3, 3);
        }
    }
    DrawTextCentred(painter, 0, 140, 20, label, panel_colour::Red);
    DrawTextAt(painter, 20, 90, Tr(Tx::RoundLabel), panel_colour::Red);
    DrawTextAt(painter, 20, 120, Tr(Tx::ScoreColon), panel_colour::Red);

    painter.setFont(PanelFont(24, false));
    DrawTextRight(painter, 120, 82, QString::number(roundNo), panel_colour::Blue);
    DrawTextRight(painter, 120, 112, QString::number(totalScore), panel_colour::Blue);

    auto lines = SplitPanelName(memberName);
    // A height of 0 means the name does not fit, and no name is drawn.
    if (int height = PanelNameHeight(lines)) {
        painter.setFont(PanelFont(height, false));
        DrawTextCentred(painter, 4, 140, 40, lines.first, panel_colour::Blue);
        DrawTextCentred(painter, 4, 140, 60, lines.second, panel_colour::Blue);
    }

    // Any other account state draws no lamp.
    if (accountState >= 1 && accountState <= 3) {
        painter.drawImage(QPoint(16, 12), ResourceImage(kLampNames[accountState - 1]));
    }
}

void DrawMatchInfo(QImage& panel, int wins, int outcome)
{
    QPainter painter(&panel);
    painter.setFont(PanelFont(30, true));
    // Here the light copy sits one pixel right of the centred dark one, placed from the font's
    // advance of the text.
    auto twice = [&](int a, int y, const QString& text, const QColor& dark, const QColor& light) {
        DrawTextCentred(painter, a, 140, y, text, dark);
        int x = CentredX(a, 140, QFontMetrics(painter.font()).horizontalAdvance(text));
        DrawTextAt(painter, x + 1, y, text, light);
    };
    twice(10, 20, Tr(Tx::ScoreColon), panel_colour::Navy, panel_colour::LightBlue);
    twice(10, 55, QString::number(wins), panel_colour::Navy, panel_colour::LightBlue);
    // Any outcome other than 1 or 2 leaves the result line empty.
    if (outcome == 1) {
        twice(8, 90, Tr(Tx::YouWin), panel_colour::Maroon, panel_colour::LightRed);
    } else if (outcome == 2) {
        twice(8, 90, Tr(Tx::YouLose), panel_colour::Green, panel_colour::LightGreen);
    }
}

void DrawPausePicture(QImage& well, const QImage& pausePicture)
{
    QPainter painter(&well);
    // Only the pause picture's top-left part, the size of the pause area, is used; "Pause" is
    // centred over the 0 to 153 span at y 166.
    painter.drawImage(kPauseArea.topLeft(), pausePicture, QRect(QPoint(0, 0), kPauseArea.size()));
    painter.setFont(PanelFont(30, false));
    DrawTextCentred(painter, 0, 153, 166, Tr(Tx::Pause), panel_colour::Navy);
}

}  // namespace zandrel
