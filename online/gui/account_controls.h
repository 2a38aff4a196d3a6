#pragma once
// The building blocks of the account window and the profile editor: the page control with its six
// sheets, the drawing surface of a page, the filtered edits, the owner-drawn lists, the look of their
// buttons, and the drawing routines every page shares.

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "ui/texts.h"

class QPainter;
class QTabBar;

namespace zandrel {

class TNaxSuperButton;

// The drawing surface of a page (ImageN1 .. ImageN6) and the photo area of the profile editor: a
// picture of its own size, drawn at (0, 0). Pointer moves are reported without a button held.
class TAccountImage : public QWidget {
    Q_OBJECT

public:
    TAccountImage(QWidget* parent, int left, int top, int width, int height);
    QImage& Canvas() { return FCanvas; }
    const QImage& Canvas() const { return FCanvas; }
    std::function<void(QPoint)> OnMouseMove;
    std::function<void(QPoint, Qt::MouseButton)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage FCanvas;
};

// The page control: a row of tabs over six sheets of 702 x 452, the sheets framed as the platform's
// page control frames them (sheet (0, 0) lies at (4, 24) of the control).
class TAccountPageControl : public QWidget {
    Q_OBJECT

public:
    TAccountPageControl(QWidget* parent, int left, int top, int width, int height, int sheets);
    QWidget* Sheet(int index) const { return FSheets[index]; }
    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    QTabBar* Tabs() const { return FTabs; }
    int ActivePageIndex() const;
    // Makes the sheet visible and, when it was not, calls OnChange.
    void SetActivePageIndex(int index);
    void SetTabCaption(int index, const QString& caption);
    std::function<void(int)> OnChange;

    static constexpr int kSheetLeft = 4;
    static constexpr int kSheetTop = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowSheet(int index);

    QTabBar* FTabs;
    std::vector<QWidget*> FSheets;
};

// An edit that takes a typed character only when Accept says so. Backspace always passes; other control
// characters, and with them the copy, paste and cut shortcuts, never do; nothing is dropped or pasted
// in by the mouse either.
class TAccountEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TAccountEdit(QWidget* parent = nullptr);
    std::function<bool(QChar)> Accept;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

// An owner-drawn list of fixed item height: the item's rectangle filled with the list's colour, the
// item's picture (if any) at (left + 2, top + 2) with pure red shown as that colour, and the text at
// left + picture width + 8 (or at left), at the item's top.
class TAccountComboBox : public QComboBox {
    Q_OBJECT

public:
    TAccountComboBox(QWidget* parent, int itemHeight, const QColor& colour, const QColor& textColour);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    // One picture per item; an item past the list has none.
    void SetItemPictures(const std::vector<QImage>* pictures) { FPictures = pictures; }
    void DrawItem(QPainter& canvas, int index, const QRect& rect, bool selected) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FItemHeight;
    QColor FColour;
    QColor FTextColour;
    const std::vector<QImage>* FPictures = nullptr;
};

// The caption font of the account window's super buttons: "Comic Sans MS" whose letters are 16 pixels
// tall (a pixel size, not a character cell: a cell of 16 left the captions tiny on their 45-pixel faces).
QFont AccountButtonFont();

// The look of every super button of these windows: red, `height` 45 (or 30), lime under the pointer,
// light font and rectangle, outlined, the hand cursor, a yellow "Comic Sans MS" caption.
void StyleAccountButton(TNaxSuperButton* button, const QString& caption, bool grayDis,
                        const QFont& captionFont = AccountButtonFont());

// `FillVerticalGradient`: rows y1 .. y2 - 1 from `from` at the top to `to` at the bottom, x1 .. x2 - 1.
void FillVerticalGradient(const QColor& from, const QColor& to, int x1, int y1, int x2, int y2, QPainter& canvas);

// The platform's Rectangle(x1, y1, x2, y2) outline: pixels x1 .. x2 - 1 and y1 .. y2 - 1, in the pen.
void OutlineRect(QPainter& canvas, int x1, int y1, int x2, int y2);

// The stripes' top colours and the page background's two colours.
inline const QColor kStripeRed{255, 100, 100};
inline const QColor kStripeYellow{255, 255, 100};
inline const QColor kStripeGreen{100, 255, 100};
inline const QColor kPageTop{100, 100, 255};
inline const QColor kPageBottom{100, 255, 255};
inline const QColor kMaroon{128, 0, 0};
inline const QColor kAccountYellow{255, 255, 0};
inline const QColor kAccountRed{255, 0, 0};

// The page background: the gradient over the whole page picture.
void PaintPageBackground(QImage& page);

// "GWindows" and "Android" near the bottom corners of a page, each in a red rounded frame.
void DrawEditionPictures(QPainter& canvas);

// "Comic Sans MS" bold at a design height.
QFont AccountFont(int height, bool italic = false);

// A window text as Windows-1251 bytes for the field checks; a character the code page lacks becomes a
// byte that no check accepts (rather than the '?' it would narrow to).
std::string CheckableText(const QString& text);

// A profile photo and its frame: `photo` when `loaded`, else the man's or the woman's stand-in by `sex`,
// at (x + 20, y + 20); then the frame "GAcFrame" at (x, y).
void DrawFramedPhoto(QPainter& canvas, int x, int y, const QImage& photo, bool loaded, char sex);

// The fourteen rows of a profile (1..14 at 0..13), in the editor's order: icon, hint of the editor's
// edit, longest text the editor takes.
struct TProfileRow {
    const char* Icon;
    Tx Hint;
    int MaxLength;
};
inline constexpr TProfileRow kProfileRows[14] = {
    {"GAcName1", Tx::YourName, 20},
    {"GAcName2", Tx::YourLastName, 20},
    {"GAcAbout", Tx::BriefInformation, 50},
    {"GAcTelephone", Tx::YourPhone, 20},
    {"GAcEMail", Tx::YourEMail, 50},
    {"GAcWebSite", Tx::YourWebSite, 50},
    {"GAcSkype", Tx::YourSkype, 50},
    {"GAcOK", Tx::YourOK, 50},
    {"GAcVK", Tx::YourVK, 50},
    {"GAcTelegram", Tx::YourTelegram, 50},
    {"GAcFaceBook", Tx::YourFacebook, 60},
    {"GAcTwitter", Tx::YourTwitter, 50},
    {"GAcInstagramm", Tx::YourInstagramm, 50},
    {"GAcYouTube", Tx::YourYouTube, 50},
};

// The icon of profile row 1..14 scaled to 27 x 27 for the pages' rows.
const QImage& SmallProfileIcon(int row);

}  // namespace zandrel
