/*
 * The about dialog builds its child widgets at fixed pixel places in the constructor, and fills
 * them only when it is shown: showEvent calls FormActivate, which sets colours, fonts, texts in
 * the current Language and pictures, and starts the animations and the credits. done stops them
 * again. Clicks on the site and mail labels reach LabelSiteClick and LabelMailClick through the
 * event filter installed on those two labels.
 */
#include "ui/gui/about_box.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QUrl>
#include <random>

#include "ui/gui/credits.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"
#include "ui/program_state.h"

namespace zandrel {

// The image is made at the widget's current size, so geometry must be set first. The background is
// tiled from the widget's own place in its parent, so its tiles line up with the dialog's
// background. Any part of the picture beyond the widget's size is cut off.
void TAboutPicture::SetPicture(const QImage& picture)
{
    FPicture = QImage(size(), QImage::Format_RGB32);
    QPainter p(&FPicture);
    TileBackground(p, x(), y(), width(), height());
    p.drawImage(0, 0, picture);
    p.end();
    update();
}

void TAboutPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FPicture);
}

namespace {

QFont Comic(int height, bool bold)
{
    return WindowFont(QStringLiteral("Comic Sans MS"), height, bold);
}

// A transparent background lets the dialog's tiled background show through; the text colour is set
// by style sheet.
QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height, const QColor& colour,
                  Qt::Alignment align = Qt::AlignCenter)
{
    auto* l = new QLabel(parent);
    l->setGeometry(left, top, width, height);
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

QColor FieldQColor()
{
    return QColor(FieldColor.Red, FieldColor.Green, FieldColor.Blue);
}

// The movie is made with the label as its parent but is not started here; FormActivate starts it.
QLabel* MakeAnimation(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* l = new QLabel(parent);
    l->setGeometry(left, top, width, height);
    l->setMovie(ResourceMovie(QString::fromLatin1(name), l));
    return l;
}

}  // namespace

// The lines are built from the given language, not from the global Language. The spacer lines hold
// a single space rather than nothing.
QStringList AboutCredits(int language)
{
    const QString red = QStringLiteral("&c255,0,0;");
    const QString teal = QStringLiteral("&c0,128,128;");
    auto t = [language](Tx id) { return Tr(id, language); };
    return {red + QStringLiteral("&b") + t(Tx::Copyrights),
            teal + QString::fromUtf8(kAboutRightsHolder),
            QStringLiteral(" "),
            red + t(Tx::Programmer),
            teal + QString::fromUtf8(kAboutProgrammer) + QStringLiteral("."),
            QStringLiteral(" "),
            red + t(Tx::Idea),
            teal + QString::fromUtf8(kAboutIdeaOrigin),
            teal + QString::fromUtf8(kAboutIdeaAuthor),
            QStringLiteral(" "),
            red + t(Tx::SeparateThankYou),
            teal + t(Tx::CreditsThanks1),
            teal + t(Tx::CreditsThanks2),
            teal + t(Tx::CreditsThanks3),
            teal + t(Tx::CreditsThanks4)};
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(430, 455);
    setModal(true);

    IconPicture = new TAboutPicture(this);
    IconPicture->setGeometry(66, 2, 48, 48);
    LabelVer = MakeLabel(this, 5, 61, 170, 20, Qt::yellow);
    LabelDate = MakeLabel(this, 5, 82, 170, 20, Qt::white);
    LabelPlace = MakeLabel(this, 5, 103, 170, 20, QColor(0, 255, 0));
    Bevel1 = new QFrame(this);
    Bevel1->setGeometry(-3, 53, 430, 2);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    PortraitPicture = new TAboutPicture(this);
    PortraitPicture->setGeometry(5, 129, 170, 210);
    LogoPicture = new TAboutPicture(this);
    LogoPicture->setGeometry(65, 350, 64, 64);
    ImCap = new TAboutPicture(this);
    ImCap->setGeometry(185, 0, 240, 52);
    AboutPicture = new QLabel(this);
    AboutPicture->setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap fixed = ResourcePixmap(QStringLiteral("GAboutPic"));
    AboutPicture->setPixmap(fixed);
    // If the picture is missing, the label falls back to a 180 by 130 size.
    AboutPicture->setGeometry(217, 60, fixed.isNull() ? 180 : fixed.width(), fixed.isNull() ? 130 : fixed.height());

    ScrollingCredits1 = new TScrollingCredits(this);
    ScrollingCredits1->setGeometry(185, 192, 240, 90);
    ScrollingCredits1->SetInterval(55);

    Panel1 = new QFrame(this);
    Panel1->setGeometry(185, 285, 240, 126);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setLineWidth(2);
    // Filling its own background lets the palette colour that FormActivate sets show behind the
    // panel.
    Panel1->setAutoFillBackground(true);
    LabelSite0 = MakeLabel(Panel1, 5, 35, 230, 15, QColor(0, 0, 128));
    LabelSite = MakeLabel(Panel1, 5, 50, 230, 15, Qt::blue);
    LabelMail0 = MakeLabel(Panel1, 95, 81, 111, 13, QColor(128, 0, 0), Qt::AlignLeft | Qt::AlignVCenter);
    LabelMail = MakeLabel(Panel1, 95, 96, 111, 15, Qt::red, Qt::AlignLeft | Qt::AlignVCenter);
    // Both links are underlined and get a hand cursor. Their clicks are handled in eventFilter,
    // which is why this dialog filters their events.
    for (QLabel* link : {LabelSite, LabelMail}) {
        QFont f = WindowFont(QStringLiteral("MS Sans Serif"), 13);
        f.setUnderline(true);
        link->setFont(f);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    LabelMail->setText(QString::fromUtf8(kAboutMail));
    RxGIFAn1 = MakeAnimation(Panel1, "GAboutAn1", 55, 5, 130, 28);
    RxGIFAn2 = MakeAnimation(Panel1, "GAboutAn2", 51, 78, 35, 35);

    OkButton = new TNaxSuperButton(this);
    OkButton->SetBounds(5, 420, 420, 30);
    OkButton->setText(QStringLiteral("Ok"));
    OkButton->SetColorSB(DRed);
    OkButton->SetHeightSB(D30);
    OkButton->SetLightRect(true);
    OkButton->SetLightFont(false);
    OkButton->SetColorMouse(QColor(0, 255, 255));
    OkButton->SetFontColor(Qt::white);
    OkButton->setDefault(true);
    // The Ok button goes through done, which stops the animations.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::FormActivate()
{
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, FieldQColor());
    Panel1->setPalette(pal);
    ScrollingCredits1->SetBackgroundColour(FieldQColor());
    // A movie whose resource did not load is null, so it is skipped.
    for (QLabel* a : {RxGIFAn1, RxGIFAn2})
        if (a->movie() != nullptr)
            a->movie()->start();

    for (QLabel* l : {LabelVer, LabelDate, LabelPlace})
        l->setFont(Comic(20, true));
    LabelSite0->setFont(Comic(16, true));
    LabelMail0->setFont(Comic(16, true));
    OkButton->setFont(Comic(22, true));
    ScrollingCredits1->setFont(Comic(16, false));

    setWindowTitle(Tr(Tx::About));
    LabelVer->setText(QString::fromLatin1(kVersionText));
    LabelDate->setText(TrTitle(TTitleText::ReleaseDate));
    LabelPlace->setText(QString::fromUtf8(kAboutLocation));
    LabelSite0->setText(Tr(Tx::OfficialSite));
    LabelMail0->setText(Tr(Tx::EMail));

    ScrollingCredits1->SetAnimate(true);
    ScrollingCredits1->SetCredits(AboutCredits(Language));

    IconPicture->SetPicture(ResourceImage(QStringLiteral("GIcon48")));
    LogoPicture->SetPicture(ResourceImage(QStringLiteral("Logo")));
    QImage cap = ResourceImage(Language == 1 ? QStringLiteral("CapRus") : QStringLiteral("CapEng"));
    // Only a caption that loaded is resized to the place it has, 240 by 52.
    if (!cap.isNull())
        ResizePng(cap, 240, 52);
    ImCap->SetPicture(cap);
    PortraitPicture->SetPicture(ResourceImage(QStringLiteral("GPortrait")));

    // The generator is static: it is seeded once and then shared by every showing.
    static std::mt19937 random{std::random_device{}()};
    // Each showing picks one of the two site addresses with equal chance.
    LabelSite->setText(
        QString::fromUtf8(std::uniform_int_distribution<int>(0, 1)(random) == 0 ? kAboutSite1 : kAboutSite2));
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base handler runs first; then the texts and pictures are refreshed on every showing, so
    // a change of language appears the next time the box opens.
    FormActivate();
}

void TAboutBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TileBackground(p, 0, 0, width(), height());
}

// Accept, reject and closing all pass through done, so the movies and the credits always stop
// before the dialog closes.
void TAboutBox::done(int result)
{
    for (QLabel* a : {RxGIFAn1, RxGIFAn2})
        if (a->movie() != nullptr)
            a->movie()->stop();
    ScrollingCredits1->SetAnimate(false);
    QDialog::done(result);
}

void TAboutBox::LabelSiteClick()
{
    // Only an http or https address is opened.
    const QUrl url(LabelSite->text());
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
        QDesktopServices::openUrl(url);
}

void TAboutBox::LabelMailClick()
{
    // If no mail program takes the mailto address, a message says so.
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + LabelMail->text())))
        QMessageBox::information(this, windowTitle(), QStringLiteral("Auto method failed."));
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button press counts. It is consumed, since returning true keeps the label from
    // handling it. Every other event goes on to the base class.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == LabelSite) {
            LabelSiteClick();
            return true;
        }
        if (watched == LabelMail) {
            LabelMailClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace zandrel
