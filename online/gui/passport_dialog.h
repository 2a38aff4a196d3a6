#pragma once
// TPassportDialog, the passport dialog: nick, country (continent, then country with its flag), city and
// sex. It edits the program-wide passport values directly; there is no cancel, and it closes only while
// both texts are valid.

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <array>

class QFrame;

namespace zandrel {

class TNaxSuperButton;

// A list drawn by its owner: every item, and the closed box's current one, through DrawItem.
class TPassportComboBox : public QComboBox {
    Q_OBJECT

public:
    TPassportComboBox(QWidget* parent, int itemHeight);

    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    // Item pictures, 14 x 12 with pure red for the list's own colour; an item without one shows only text.
    void SetItemBitmaps(const std::vector<QImage>* bitmaps) { FBitmaps = bitmaps; }

    // Paints item `index` into `rect`: the rectangle filled with `brush`, the item's picture at
    // (left + 2, top + 2) with `brush` in place of its pure red pixels, the text at left + picture
    // width + 8, at the rectangle's top.
    void DrawItem(QPainter& canvas, int index, const QRect& rect, const QColor& brush, const QColor& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FItemHeight;
    const std::vector<QImage>* FBitmaps = nullptr;
};

class TPassportDialog : public QDialog {
    Q_OBJECT

public:
    explicit TPassportDialog(QWidget* parent = nullptr);

    QLabel* EarthPicture;
    QLabel* TitlePicture;
    QFrame* Panel1;
    QLabel* NickLabel;
    QLineEdit* NickEdit;      // nick
    QLabel* NickLampPicture;  // the nick's lamp
    QLabel* CountryLabel;
    TPassportComboBox* ComboBox1;  // continent
    TPassportComboBox* ComboBox2;  // country
    QLabel* CityLabel;
    QLineEdit* CityEdit;      // city
    QLabel* CityLampPicture;  // the city's lamp
    QLabel* SexLabel;
    TPassportComboBox* ComboBox3;  // sex
    TNaxSuperButton* OkButton;

    void FormShow();
    void FillPassportCountries();
    void OnNickChanged();
    void OnCityChanged();
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    void ComboBox3Change(int index);
    // Whether the dialog may close now; when not, the focus goes to the text to mend.
    bool FormCloseQuery();

    bool PassportOk() const { return FPassportOk; }
    // The verdict the lamp of an edit shows (1, 2 or 3).
    int NickLamp() const { return FNickLamp; }
    int CityLamp() const { return FCityLamp; }

    // A character typed into an edit that the passport may hold (Backspace and other keys aside).
    static bool AcceptsTypedCharacter(QChar c);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditChanged(bool nickChanged);
    void DrawLamp(QLabel* lamp, int verdict);

    bool FPassportOk = false;
    bool FFilling = false;
    int FNickLamp = 0;
    int FCityLamp = 0;
    std::vector<QImage> FFlags;  // one per entry of the largest table, made with the dialog
};

// The passport check of a text typed in a window: a character the code page lacks is never valid.
int CheckPassportQText(const QString& text, int kind);

// Opens the passport dialog modally over `parent`; returns when it is closed.
void ShowPassportDialog(QWidget* parent);

}  // namespace zandrel
