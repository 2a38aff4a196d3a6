/*
 * Builds and draws the top-ten and end-of-game dialogs. Each dialog tiles its own background,
 * shows a scroll image in PictureLabel and owns TClubAnimation objects, each a GIF playing in its
 * own label. The scroll is drawn again in every showEvent from what SetTopTen or SetResult stored,
 * so those must be called before exec. Both dialogs stop their animations in done, whichever way
 * they close. The top ten is read from the mode's club file each time the window is shown.
 */
#include "club/gui/club_windows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>

#include "club/club_file.h"
#include "club/club_format.h"
#include "ui/gui/drawing.h"
#include "ui/gui/help.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"

namespace zandrel {

namespace {

const QColor kPurple{128, 0, 128};
const QColor kMaroon{128, 0, 0};
const QColor kRed{255, 0, 0};
const QColor kBlue{0, 0, 255};
// Both windows use this size for the scroll picture and for the label that shows it.
const QSize kScrollSize{315, 400};
const QPoint kPicturePosition{5, 5};

QFont ComicBold(int height)
{
    return WindowFont(QStringLiteral("Comic Sans MS"), height, true);
}

void MakePurple(QDialog* dialog)
{
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, kPurple);
    dialog->setPalette(palette);
}

// The scroll: the window's tiled pattern continued under the picture, then "SvitokSm".
QImage ScrollPicture()
{
    QImage picture(kScrollSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(kPurple);
    QPainter painter(&picture);
    TileBackground(painter, kPicturePosition.x(), kPicturePosition.y(), kScrollSize.width(), kScrollSize.height());
    painter.drawImage(QPoint(0, 0), ResourceImage(QStringLiteral("SvitokSm")));
    return picture;
}

void DrawTextAt(QPainter& painter, int x, int y, const QString& text, const QColor& colour)
{
    painter.setPen(colour);
    // drawText takes the baseline; adding the ascent makes y the top of the text.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

TNaxSuperButton* MakeOkButton(QDialog* dialog, QRect geometry)
{
    auto* button = new TNaxSuperButton(dialog);
    button->setGeometry(geometry);
    button->setText(QStringLiteral("Ok"));
    button->SetColorSB(DRed);
    return button;
}

}  // namespace

// --- TClubAnimation

TClubAnimation::TClubAnimation(QWidget* parent, const QString& resourceName, QRect geometry)
{
    // The label is a child of the dialog, so Qt deletes it with the dialog; the TClubAnimation
    // wrapper is deleted by the window's destructor.
    FLabel = new QLabel(parent);
    FLabel->setGeometry(geometry);
    FMovie = ResourceMovie(resourceName, FLabel);
    FLabel->setMovie(FMovie);
    // Clicks pass through the animation to whatever lies beneath it.
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TClubAnimation::Start()
{
    // A movie that failed to load is not started; its label simply stays empty.
    if (FMovie->isValid()) {
        FMovie->start();
    }
}

void TClubAnimation::Stop()
{
    FMovie->stop();
}

void TClubAnimation::ShowAt(QPoint position)
{
    FLabel->move(position);
    FLabel->show();
    // raise keeps the animation above its sibling widgets, including the scroll label.
    FLabel->raise();
}

void TClubAnimation::Hide()
{
    FLabel->hide();
}

// --- TTopTenWindow

TTopTenWindow::TTopTenWindow(QWidget* parent) : QDialog(parent)
{
    setFixedSize(600, 410);
    // No title-bar buttons: the window closes with its button or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    MakePurple(this);
    PictureLabel = new QLabel(this);
    PictureLabel->setGeometry(QRect(kPicturePosition, kScrollSize));
    // Both animations sit to the right of the scroll, above the Ok button at y 358.
    RxGIFAn1 = new TClubAnimation(this, QStringLiteral("GTopTenAn1"), QRect(390, 42, 156, 190));
    RxGIFAn2 = new TClubAnimation(this, QStringLiteral("GTopTenAn2"), QRect(330, 232, 260, 110));
    OkButton = MakeOkButton(this, QRect(330, 358, 264, 30));
    connect(OkButton, &QPushButton::clicked, this, &TTopTenWindow::OnOkClicked);
}

// Only the wrappers are deleted here; their labels belong to the dialog.
TTopTenWindow::~TTopTenWindow()
{
    delete RxGIFAn1;
    delete RxGIFAn2;
}

void TTopTenWindow::SetTopTen(int topTenMode, const std::filesystem::path& programDir)
{
    // Any mode other than 3 is shown as mode 1; for example 2 gives 1.
    FTopTenMode = topTenMode == 3 ? 3 : 1;
    FProgramDir = programDir;
}

void TTopTenWindow::DrawTable()
{
    setWindowTitle(Tr(Tx::TopTen));
    OkButton->setFont(WindowFont(QStringLiteral("Comic Sans MS"), 22));  // not bold: only the end-of-game "Ok" is
    FPicture = ScrollPicture();
    QPainter painter(&FPicture);
    painter.setFont(ComicBold(20));
    painter.setPen(kMaroon);
    DrawCentredText(Tr(Tx::MagistrsAndBachelors), 0, kScrollSize.width(), painter, 29);
    // The second title line ends with the mode number.
    DrawCentredText(Tr(Tx::ModeCaps) + QString::number(FTopTenMode), 0, kScrollSize.width(), painter, 90);

    // A file that cannot be read shows ten numbered empty places rather than nothing.
    TTopTen top = ReadTopTen(FProgramDir, ClubFileName(FTopTenMode)).value_or(TTopTen{});
    painter.setFont(ComicBold(16));
    for (int k = 1; k <= kTopTenPlaces; ++k) {
        // Rows are 18 pixels apart: place 1 at y 136, place 10 at y 298.
        int y = 118 + 18 * k;
        // Places 1 to 3 are red, 4 to 10 maroon.
        QColor colour = k <= 3 ? kRed : kMaroon;
        DrawTextAt(painter, 60, y, QString::number(k) + QStringLiteral(". "), colour);
        // Names and scores are stored as Windows-1251 bytes and converted for Qt.
        DrawTextAt(painter, 80, y, FromCp1251(top.Names[k - 1]), colour);
        painter.setPen(colour);
        // Scores are right-aligned at x 255, so totals of different widths line up.
        DrawRightText(FromCp1251(top.Scores[k - 1]), 255, painter, y);
    }
    // The painter is ended before FPicture is converted, so the pixmap holds the finished drawing.
    painter.end();
    PictureLabel->setPixmap(QPixmap::fromImage(FPicture));
    // F1 opens the page of the mode whose top ten is shown.
    InstallHelpKey(this, HelpContextOfMode(FTopTenMode));
}

void TTopTenWindow::showEvent(QShowEvent* event)
{
    // The table is drawn before the base showEvent, so it is current when the window first
    // appears.
    DrawTable();
    RxGIFAn1->Start();
    RxGIFAn2->Start();
    QDialog::showEvent(event);
}

void TTopTenWindow::OnOkClicked()
{
    accept();
}

// `FormClose`: however the window closes, its animations stop.
void TTopTenWindow::done(int result)
{
    RxGIFAn1->Stop();
    RxGIFAn2->Stop();
    // done covers accept, reject and Escape alike, so no animation keeps running while the window
    // is hidden.
    QDialog::done(result);
}

void TTopTenWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The tiled pattern fills the whole window behind the child labels and the button.
    TileBackground(painter, 0, 0, width(), height());
}

void TTopTenWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through OnOkClicked, so it accepts the dialog instead of rejecting it as QDialog
    // would.
    if (event->key() == Qt::Key_Escape) {
        OnOkClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- TEndGameWindow

TEndGameWindow::TEndGameWindow(QWidget* parent) : QDialog(parent)
{
    setFixedSize(325, 445);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MakePurple(this);
    PictureLabel = new QLabel(this);
    PictureLabel->setGeometry(QRect(kPicturePosition, kScrollSize));
    RxGIFAnGut1 = new TClubAnimation(this, QStringLiteral("RxGIFAnGut1"), QRect(20, 260, 84, 95));
    RxGIFAnGut2 = new TClubAnimation(this, QStringLiteral("RxGIFAnGut2"), QRect(110, 275, 82, 80));
    RxGIFAnBad = new TClubAnimation(this, QStringLiteral("RxGIFAnBad"), QRect(198, 285, 60, 70));
    // All three stay hidden until DrawMessage picks which of them to show.
    RxGIFAnGut1->Hide();
    RxGIFAnGut2->Hide();
    RxGIFAnBad->Hide();
    OkButton = MakeOkButton(this, QRect(5, 410, 316, 30));
    connect(OkButton, &QPushButton::clicked, this, &TEndGameWindow::OnOkClicked);
}

TEndGameWindow::~TEndGameWindow()
{
    delete RxGIFAnGut1;
    delete RxGIFAnGut2;
    delete RxGIFAnBad;
}

void TEndGameWindow::SetResult(int lastPlace, int lastTotal)
{
    FLastPlace = lastPlace;
    FLastTotal = lastTotal;
}

void TEndGameWindow::DrawMessage()
{
    OkButton->setFont(ComicBold(22));
    setWindowTitle(Tr(Tx::CompletionOfGame));
    FPicture = ScrollPicture();
    QPainter painter(&FPicture);
    auto line = [&](const QString& text, int height, const QColor& colour, int y) {
        painter.setFont(ComicBold(height));
        DrawShadowText(text, 0, kScrollSize.width(), 'c', colour, painter, y);
    };
    QString score = Tr(Tx::Score) + QStringLiteral(" :") + QString::number(FLastTotal);
    // Only places 1..10 count as a top-ten result; 0 or any other value takes the regrets branch.
    if (FLastPlace >= 1 && FLastPlace <= kTopTenPlaces) {
        PlayResourceSound(QStringLiteral("WavGut1"), false, SoundOn);
        // Gut1 is rewound so that it plays from its first frame on every show; Gut2 is not
        // rewound.
        RxGIFAnGut1->Movie()->jumpToFrame(0);
        RxGIFAnGut1->ShowAt({80, 245});
        RxGIFAnGut2->ShowAt({170, 255});
        RxGIFAnGut1->Start();
        RxGIFAnGut2->Start();
        // The window is reused, so the other branch's animation from an earlier show is hidden
        // here.
        RxGIFAnBad->Hide();
        line(Tr(Tx::Congratulations), 24, kRed, 90);
        // Place 1 gets the best-score line; places 2 to 10 get the good-score line.
        line(Tr(FLastPlace == 1 ? Tx::YourScoreIsBest : Tx::GoodScore), 22, kRed, 130);
        line(score + QStringLiteral("  ;  ") + Tr(Tx::PlaceLabel) + QString::number(FLastPlace), 22, kBlue, 170);
        // Places 1 to 3 make a magistr, places 4 to 10 a bachelor; place 4, for example, gives
        // bachelor.
        line(Tr(FLastPlace <= 3 ? Tx::BecomeMagistr : Tx::BecomeBachelor), 12, kMaroon, 215);
    } else {
        PlayResourceSound(QStringLiteral("WavBads"), false, SoundOn);
        RxGIFAnBad->ShowAt({135, 255});
        RxGIFAnBad->Start();
        RxGIFAnGut1->Hide();
        RxGIFAnGut2->Hide();
        line(Tr(Tx::OurRegrets), 24, kRed, 90);
        line(Tr(Tx::ScoreKeepsToWishBest), 16, kRed, 135);
        line(score, 22, kBlue, 170);
        line(Tr(Tx::NotInTopTen), 13, kMaroon, 212);
    }
    painter.end();
    PictureLabel->setPixmap(QPixmap::fromImage(FPicture));
}

void TEndGameWindow::showEvent(QShowEvent* event)
{
    // The message, sound and animations are prepared before the base showEvent.
    DrawMessage();
    QDialog::showEvent(event);
}

void TEndGameWindow::OnOkClicked()
{
    accept();
}

void TEndGameWindow::done(int result)
{
    // All three are stopped, hidden ones included, since either branch may have started some of
    // them.
    RxGIFAnGut1->Stop();
    RxGIFAnGut2->Stop();
    RxGIFAnBad->Stop();
    QDialog::done(result);
}

void TEndGameWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileBackground(painter, 0, 0, width(), height());
}

}  // namespace zandrel
