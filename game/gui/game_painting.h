#pragma once
// The drawing of the game screen's pictures, as plain operations on images. Each returns the rectangle
// it changed, so that the screen repaints only that.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "game/well.h"

namespace zandrel {

inline constexpr QSize kWellPictureSize{197, 449};
inline constexpr QSize kNextPictureSize{80, 80};
inline constexpr QSize kLevelPanelSize{130, 150};
inline constexpr QSize kInfoPanelSize{140, 187};
inline constexpr QSize kDecorationSize{270, 170};
inline constexpr int kCellSize = 20;
inline constexpr int kCellPitch = 21;
// The play area of a well picture, (15, 15) to (183, 435).
inline constexpr QRect kPlayArea{15, 15, 168, 420};
// The part of a well picture the pause covers and saves, (35, 35) to (161, 411).
inline constexpr QRect kPauseArea{35, 35, 126, 376};

// Colours of the panels, as red, green, blue.
namespace panel_colour {
inline const QColor Navy{0, 0, 128};
inline const QColor LightBlue{150, 150, 255};
inline const QColor Purple{128, 0, 128};
inline const QColor Pink{255, 150, 255};
inline const QColor Blue{0, 0, 200};
inline const QColor Red{255, 0, 0};
inline const QColor Maroon{128, 0, 0};
inline const QColor LightRed{255, 150, 150};
inline const QColor Green{0, 128, 0};
inline const QColor LightGreen{150, 255, 150};
}  // namespace panel_colour

// Top-left pixel of the cell of column x, row y of a well picture.
QPoint CellCorner(int x, int y);

// The 20 x 20 picture of a piece type's cells (from the image list "ImageList3Add").
const QImage& CellSprite(TPieceType type);

// A picture whose pure green (0, 128, 0) pixels are transparent, as the platform drew such pictures.
QImage GreenKeyed(const QImage& picture);

// `DrawPiece` into a well: the type's sprite at its three cells with reference cell (x, y).
QRect DrawWellPiece(QImage& well, TPieceType type, int x, int y);
// Black 20 x 20 squares at the given cells.
QRect EraseWellCells(QImage& well, const TCellList& cells);
// A cleared row: rows 1..row-1 with their gaps move 21 pixels down over it, and row 1 turns black.
QRect MoveWellRowsDown(QImage& well, int row);

// The next-piece picture: the empty one (button-face fill, a bevelled frame, the black square), and a
// piece in it (the black square painted again, then the cells at the type's anchor).
QRect DrawEmptyPreview(QImage& next);
QPoint PreviewAnchor(TPieceType type);
QRect DrawPreview(QImage& next, TPieceType type);

// A level panel at `position` of the window: its backdrop cut from the background, then "Level:", the
// level, "Lines:" and the line count as light texts with a dark shadow to the left.
void DrawLevelPanel(QImage& panel, const QImage& background, QPoint position, int level, int lines);

// The info panel's backdrop: the background under the panel, then the panel picture ("ImageSv3",
// green-keyed).
void DrawInfoBackdrop(QImage& panel, const QImage& background, const QImage& backdrop, QPoint position);

// The info panel of modes 1 and 3: label, member name (two lines, the largest height that fits),
// round and score, and the account lamp (accountState 1, 2, 3).
void DrawMemberInfo(QImage& panel, int gameMode, const QString& memberName, int roundNo, int totalScore,
                    int accountState);

// The info panel of one player in mode 2: "Score:", the rounds won, and when the match is decided
// "You win!" or "You lose!" (outcome 1 win, 2 lose, 0 undecided).
void DrawMatchInfo(QImage& panel, int wins, int outcome);

// The pause picture over a well: the top-left 126 x 376 of the pause picture at (35, 35) and "Pause".
void DrawPausePicture(QImage& well, const QImage& pausePicture);

}  // namespace zandrel
