#pragma once
// TAboutBox: the about box with the version and date, the pictures, the scrolling credits and the
// maker's web page and e-mail address as links. Created once; every showing sets its texts in the
// current language and starts the credits again from the bottom edge.

#include <QDialog>
#include <QImage>
#include <QStringList>

class QLabel;
class QFrame;

namespace zandrel {

class TNaxSuperButton;
class TScrollingCredits;

// A picture control of the box: the background tile for its own place, then its picture at (0, 0).
class TAboutPicture : public QWidget {
public:
    using QWidget::QWidget;
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};

// Settings of the maker.
inline constexpr const char* kAboutLocation = "Tallinn, Estonia";
inline constexpr const char* kAboutSite1 = "https://zandrel.example.org/";
inline constexpr const char* kAboutSite2 = "https://www.zandrel.example.org/";
inline constexpr const char* kAboutMail = "zandrel@example.org";
inline constexpr const char* kAboutRightsHolder = "Torven Games";
inline constexpr const char* kAboutProgrammer = "The Zandrel team";
inline constexpr const char* kAboutIdeaOrigin = "The falling-block puzzles";
inline constexpr const char* kAboutIdeaAuthor = "of the 1980s";

// The fifteen credit lines with their formatting codes, in a language (0 English, 1 Russian).
QStringList AboutCredits(int language);

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    TAboutPicture* IconPicture = nullptr;
    QLabel* LabelVer = nullptr;
    QLabel* LabelDate = nullptr;
    QLabel* LabelPlace = nullptr;
    QFrame* Bevel1 = nullptr;
    TAboutPicture* PortraitPicture = nullptr;
    TAboutPicture* LogoPicture = nullptr;
    TAboutPicture* ImCap = nullptr;
    QLabel* AboutPicture = nullptr;
    TScrollingCredits* ScrollingCredits1 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* LabelSite0 = nullptr;
    QLabel* LabelSite = nullptr;
    QLabel* LabelMail0 = nullptr;
    QLabel* LabelMail = nullptr;
    QLabel* RxGIFAn1 = nullptr;
    QLabel* RxGIFAn2 = nullptr;
    TNaxSuperButton* OkButton = nullptr;

    // `FormActivate`: colours, fonts, texts, credits, pictures and the site address.
    void FormActivate();
    void LabelSiteClick();
    void LabelMailClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zandrel
