/*
 * Shows the result of the round just played on a drawn card, together with the passport it will be
 * sent under, and writes it to the world records service. Each non-spontaneous show runs FormShow,
 * which paints the pictures and the card and decides whether Send starts enabled. Send writes the
 * record and, on success, stores the returned place in the shared online state, locks Send and
 * redraws the card. Passport opens the passport dialog and then redraws the card from the passport
 * values. The passport dialog and the message box are function members, so another caller can
 * replace them.
 */
#include "online/gui/submit_record.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include "online/client.h"
#include "online/gui/country_flags.h"
#include "online/gui/online_session.h"
#include "online/gui/passport_dialog.h"
#include "online/gui/record_window_look.h"
#include "online/passport.h"
#include "online/world_records_view.h"
#include "ui/gui/drawing.h"
#include "ui/gui/help.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

const QRect kEarthRect{5, 5, 48, 48};
const QRect kTitleRect{55, 5, 265, 48};
const QRect kCardRect{5, 65, 315, 400};

// Every button of the window is dark red and turns gray while it is disabled.
TNaxSuperButton* MakeButton(QWidget* parent, const QRect& geometry)
{
    auto* button = new TNaxSuperButton(parent);
    button->setGeometry(geometry);
    button->SetColorSB(DRed);
    button->SetGrayDis(true);
    return button;
}

}  // namespace

TSubmitRecordWindow::TSubmitRecordWindow(TOnlineClient& client, TOnlineState& state, int gameMode, QWidget* parent)
    : QDialog(parent), FClient(client), FState(state), FGameMode(gameMode)
{
    MakeFixedDialog(this, 325, 572);
    setWindowTitle(QStringLiteral("World Top Ten"));
    EarthPicture = new QLabel(this);
    EarthPicture->setGeometry(kEarthRect);
    TitlePicture = new QLabel(this);
    TitlePicture->setGeometry(kTitleRect);
    Panel1 = MakeRedBar(this, QRect(5, 55, 315, 6));
    ResultCard = new QLabel(this);
    ResultCard->setGeometry(kCardRect);
    SendButton = MakeButton(this, QRect(5, 470, 316, 30));
    PassportButton = MakeButton(this, QRect(4, 505, 316, 30));
    CloseButton = MakeButton(this, QRect(4, 540, 316, 30));
    connect(SendButton, &QPushButton::clicked, this, &TSubmitRecordWindow::OnSendClicked);
    connect(PassportButton, &QPushButton::clicked, this, &TSubmitRecordWindow::OnPassportClicked);
    connect(CloseButton, &QPushButton::clicked, this, &TSubmitRecordWindow::OnCloseClicked);

    // These are only defaults: OpenPassport and ShowMessage are public members, and every use goes
    // through them, so a replacement takes effect everywhere.
    OpenPassport = [](QWidget* owner) { ShowPassportDialog(owner); };
    ShowMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    InstallHelpKey(this, kHelpContextWorldRecords);
}

void TSubmitRecordWindow::FormShow()
{
    setFont(ComicFont(16, false));
    for (TNaxSuperButton* button : {SendButton, PassportButton, CloseButton})
        button->setFont(ComicFont(22, true));
    SendButton->setText(Tr(Tx::Send));
    PassportButton->setText(Tr(Tx::Passport));
    CloseButton->setText(Tr(Tx::Close));

    QImage earth = TiledPicture(kEarthRect);
    QPainter(&earth).drawImage(0, 0, ResourceImage(QStringLiteral("Earth48")));
    EarthPicture->setPixmap(QPixmap::fromImage(earth));
    TitlePicture->setPixmap(QPixmap::fromImage(HeaderPicture(kTitleRect, QStringLiteral("WORLD TOP TEN"), 40, 0, 0)));
    DrawSubmitCard();
    // The rule for enabling Send comes from SubmitAllowedOnShow, given the current passport nick
    // and city.
    SendButton->setEnabled(SubmitAllowedOnShow(PassportNick, PassportCity));

    // The flag is per window object, so the passport prompt comes at most once, however often the
    // window is shown again.
    if (FSubmitFirstShow) {
        FSubmitFirstShow = false;
        // A player still called "Incognito" is asked for a passport once, after the window is up.
        if (PassportNick == kIncognitoNick)
            QTimer::singleShot(0, this, &TSubmitRecordWindow::FirstShowPassport);
    }
}

// Runs from a zero-delay single-shot timer, so it starts only after showEvent has returned and the
// window is on screen. The card is redrawn because the dialog may have changed the passport.
void TSubmitRecordWindow::FirstShowPassport()
{
    OpenPassport(this);
    DrawSubmitCard();
}

// Rebuilds FCard from scratch on each call: the tiled background, the scroll image, then centred
// lines at fixed heights. The sex icon and the country flag go into the gaps between those lines.
// The finished image stays in FCard, so CardPicture returns what the label shows.
void TSubmitRecordWindow::DrawSubmitCard()
{
    const int width = kCardRect.width();
    FCard = TiledPicture(kCardRect);
    QPainter canvas(&FCard);
    canvas.drawImage(0, 0, ResourceImage(QStringLiteral("SvitokSm")));
    canvas.setFont(ComicFont(22, true));
    // Each line sets its own pen and is centred across the whole card width of 315 pixels.
    const auto line = [&](const QString& text, const QColor& colour, int y) {
        canvas.setPen(colour);
        DrawCentredText(text, 0, width, canvas, y);
    };
    line(Tr(Tx::Nick), kRecordMaroon, 64);
    line(FromCp1251(PassportNick), kRecordRed, 113);
    DrawSexIcon(PassportSex, 149, 93, canvas);
    line(Tr(Tx::Country) + QStringLiteral(" & ") + Tr(Tx::City), kRecordMaroon, 151);
    line(FromCp1251(PassportCity), kRecordRed, 195);
    DrawCountryFlag(PassportCountry, 150, 180, canvas);
    line(Tr(Tx::YourScore) + QStringLiteral(":"), kRecordMaroon, 232);
    line(QString::number(FState.SubmitScore), kRecordRed, 254);
    // A SubmitPlace of -1 means no place yet, so the card draws no place lines until a write has
    // succeeded.
    if (FState.SubmitPlace != -1) {
        line(Tr(Tx::YourPlace) + QStringLiteral(":"), kRecordMaroon, 290);
        line(QString::number(FState.SubmitPlace), kRecordRed, 312);
    }
    canvas.end();
    ResultCard->setPixmap(QPixmap::fromImage(FCard));
}

void TSubmitRecordWindow::OnSendClicked()
{
    // A member playing rated earns the club points of the place: the club credits them with the record.
    const bool rated = FState.AccountState == kPlayingRated;
    // The account nick and password are passed only when the state is kPlayingRated; otherwise
    // both are empty views.
    const TSrvResult<int> place = FClient.SrvWriteRecord(
        SubmitGid(FGameMode), PassportNick, PassportCity, PassportCountry, FState.SubmitScore, PassportSex, "#", "#",
        FState.RoundReplay, rated ? std::string_view(FState.User.Nick) : std::string_view(),
        rated ? std::string_view(FState.User.Pw) : std::string_view());
    // On failure nothing changes: Send stays enabled and FSubmitDone stays false, so the player
    // can try again.
    if (!place.Ok) {
        ShowMessage(Tr(Tx::UnableToWriteResult));
        return;
    }
    FState.SubmitPlace = place.Value;
    // Disabling Send and setting FSubmitDone keeps the record from being written twice, including
    // after a later passport edit.
    SendButton->setEnabled(false);
    DrawSubmitCard();
    FSubmitDone = true;
}

void TSubmitRecordWindow::OnPassportClicked()
{
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
    OpenPassport(this);
    DrawSubmitCard();
    // After a passport edit, Send is enabled again only if SubmitAllowedAfterPassport allows it;
    // FSubmitDone is passed so it can take a completed write into account.
    SendButton->setEnabled(SubmitAllowedAfterPassport(PassportNick, PassportCity, FSubmitDone));
}

void TSubmitRecordWindow::OnCloseClicked()
{
    accept();
}

void TSubmitRecordWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored, so they do not redraw or reset anything.
    if (!event->spontaneous())
        FormShow();
}

void TSubmitRecordWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileBackground(painter, 0, 0, width(), height());
}

void TSubmitRecordWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape must not close the window by accident while a result waits to be sent.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RunSubmitWindow(QWidget* parent, TOnlineState& state, int gameMode)
{
    // The window lives on the stack, and exec blocks until it closes, so the caller sees the
    // updated state as soon as this returns.
    TSubmitRecordWindow form(SharedOnlineClient(), state, gameMode, parent);
    form.exec();
}

void InstallSubmitWindow(std::function<int()> currentGameMode)
{
    OpenSubmitWindowHook = [mode = std::move(currentGameMode)](QWidget* parent, TOnlineState& state) {
        // If the supplied function is empty, mode 1 is used.
        RunSubmitWindow(parent, state, mode ? mode() : 1);
    };
}

}  // namespace zandrel
