// Pages 2 to 6 of the account window: the member's results, the top ten by rating, the club points with
// the transfer, the member's profile and the chairman's.

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMovie>
#include <QPainter>
#include <QSignalBlocker>

#include "online/gui/account_controls.h"
#include "online/gui/account_window.h"
#include "online/gui/avatar.h"
#include "online/gui/country_flags.h"
#include "ui/gui/attention.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"

namespace zandrel {

namespace {

// Shown in the value cells instead of figures when GameReadOk or TopTenReadOk is false; it is
// drawn as is, not through Tr.
const QString kNoConnect = QStringLiteral("No Connect");

// Builds the 54x45 refresh button used on sheets 1, 2 and 3. It has no caption, only the refresh
// glyph laid out at the bottom.
TNaxSuperButton* MakeRefreshButton(QWidget* parent, int left, int top)
{
    auto* b = new TNaxSuperButton(parent);
    b->SetHeightSB(D45);
    b->SetBounds(left, top, 54, 45);
    StyleAccountButton(b, QString(), false);
    b->SetGlyph(ResourceImage(QStringLiteral("GRefresh")));
    b->SetLayout(blGlyphBottom);
    return b;
}

// One table band: FillVerticalGradient gets the given colour and white for the rectangle x1,y1 to
// x2,y2; every striped row on these pages is drawn this way.
void Stripe(QPainter& p, const QColor& top, int x1, int y1, int x2, int y2)
{
    FillVerticalGradient(top, Qt::white, x1, y1, x2, y2, p);
}

// What a click on a row of the chairman's profile does.
enum class TRowAction { Copy, Open };
// Indexed by k - 1 for chairman row k, so it needs one entry for each of the 12 rows
// PaintChairmanPage draws. A Copy row puts its text on the clipboard; an Open row turns its text
// into a link.
constexpr TRowAction kChairmanActions[12] = {
    TRowAction::Copy, TRowAction::Copy, TRowAction::Copy, TRowAction::Open, TRowAction::Copy, TRowAction::Open,
    TRowAction::Open, TRowAction::Copy, TRowAction::Open, TRowAction::Open, TRowAction::Open, TRowAction::Open,
};
// Chairman row k shows profile row k + 2 (About .. YouTube).
constexpr int kChairmanRowOffset = 2;

}  // namespace

QUrl ProfileLinkUrl(const QString& text)
{
    QString link = text.trimmed();
    if (link.isEmpty())
        return {};
    if (!link.contains(QLatin1String("://")) && !link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        link = QStringLiteral("http://") + link;
    if (!IsOpenableLink(link))
        return {};
    return QUrl(link, QUrl::StrictMode);
}

// Hands the link to the desktop's default handler; the result of openUrl is dropped, so a failure
// shows nothing.
void OpenProfileUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

// Builds the controls of pages 2 to 5 on sheets 1 to 4 and wires them. It relies on PageControl1
// and ImageN[1..6] existing, which the constructor ensures by making them first. The spin, edit
// and button at x=500 lie inside the stripes PaintPointsPage draws from x=485 to 695.
void TAccountWindow::CreateOtherPages()
{
    ButtonRef2 = MakeRefreshButton(PageControl1->Sheet(1), 325, 400);
    ButtonRef3 = MakeRefreshButton(PageControl1->Sheet(2), 325, 400);

    QWidget* points = PageControl1->Sheet(3);
    ButtonRef4 = MakeRefreshButton(points, 200, 40);
    SpinNaxsAddUs = new QSpinBox(points);
    SpinNaxsAddUs->setGeometry(500, 95, 180, 35);
    SpinNaxsAddUs->setFont(WindowFont(QStringLiteral("Tahoma"), 21, true));
    SpinNaxsAddUs->setStyleSheet(QStringLiteral("QSpinBox { background: rgb(250,175,190); color: rgb(128,0,0); }"));
    SpinNaxsAddUs->setMinimum(0);
    EditNaxsAddUs = new QLineEdit(points);
    EditNaxsAddUs->setGeometry(500, 140, 180, 33);
    EditNaxsAddUs->setFont(WindowFont(QStringLiteral("Tahoma"), 21, true));
    EditNaxsAddUs->setStyleSheet(
        QStringLiteral("QLineEdit { background: rgb(250,248,204); color: rgb(255,0,0); padding: 0px; }"));
    ButtonNaxsAddUs = new TNaxSuperButton(points);
    ButtonNaxsAddUs->SetHeightSB(D30);
    ButtonNaxsAddUs->SetBounds(500, 187, 180, 30);
    StyleAccountButton(ButtonNaxsAddUs, QString(), true, WindowFont(QStringLiteral("Comic Sans MS"), 13));
    RxGIFAnD = new QLabel(points);
    RxGIFAnD->setGeometry(630, 365, 60, 75);
    RxGIFAnD->setAttribute(Qt::WA_TranslucentBackground);

    ButtonAva1 = new TNaxSuperButton(PageControl1->Sheet(4));
    ButtonAva1->SetHeightSB(D45);
    ButtonAva1->SetBounds(10, 364, 240, 45);
    StyleAccountButton(ButtonAva1, QString(), true);

    connect(ButtonRef2, &QPushButton::clicked, this, &TAccountWindow::ButtonRef2Click);
    connect(ButtonRef3, &QPushButton::clicked, this, &TAccountWindow::ButtonRef3Click);
    connect(ButtonRef4, &QPushButton::clicked, this, &TAccountWindow::ButtonRef4Click);
    connect(SpinNaxsAddUs, &QSpinBox::valueChanged, this, &TAccountWindow::SpinNaxsAddUsChange);
    connect(EditNaxsAddUs, &QLineEdit::textChanged, this, &TAccountWindow::EditNaxsAddUsChange);
    connect(ButtonNaxsAddUs, &QPushButton::clicked, this, &TAccountWindow::ButtonNaxsAddUsClick);
    connect(ButtonAva1, &QPushButton::clicked, this, &TAccountWindow::ButtonAva1Click);
    // ImageN[6] lies on sheet 5, the chairman page. Moving the mouse shows a hand over clickable
    // spots, and releasing any button acts on the row under the pointer.
    ImageN[6]->OnMouseMove = [this](QPoint at) { ImageN6MouseMove(at); };
    ImageN[6]->OnMouseUp = [this](QPoint at, Qt::MouseButton) { ImageN6MouseUp(at); };
}

// Repaints the whole results page into ImageN[2]'s canvas from FContext, then schedules the widget
// update. Seven 45-pixel rows start at y=60, row i spanning 60+45i to 105+45i, each split into a
// label cell and a value cell at x=350. Text sits 7 pixels below a row's top, so row 3 (place) has
// its text at y=202.
void TAccountWindow::PaintResultsPage()
{
    QImage& page = ImageN[2]->Canvas();
    PaintPageBackground(page);
    QPainter p(&page);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(AccountFont(36));
    DrawShadowText(Tr(Tx::InformationAboutYourGames), 10, 692, 'c', kAccountYellow, p, 10);
    p.setFont(AccountFont(30));
    p.setPen(kMaroon);
    for (int i = 0; i <= 6; ++i) {
        const int t = 60 + 45 * i;
        Stripe(p, i % 2 == 0 ? kStripeYellow : kStripeRed, 10, t, 692, t + 45);
        OutlineRect(p, 10, t, 351, t + 46);
        OutlineRect(p, 350, t, 693, t + 46);
    }
    const QString left[7] = {
        Tr(Tx::Game) + ':',
        Tr(Tx::Player) + ':',
        Tr(Tx::Rating) + ':',
        Tr(Tx::Place) + ':',
        Tr(Tx::PlayedGames) + ':',
        Tr(Tx::MyBestScore) + QStringLiteral(" (1):"),
        Tr(Tx::MyBestScore) + QStringLiteral(" (3):"),
    };
    for (int i = 0; i <= 6; ++i)
        DrawShadowText(left[i], 20, 20, 'l', kAccountRed, p, 60 + 45 * i + 7);
    DrawShadowText(QStringLiteral("Zandrel"), 682, 682, 'r', kAccountRed, p, 67);
    const TNaxUser& user = FContext.State.User;
    const TNaxGame& game = FContext.State.Game;
    // Figures appear only with a nick, a successful read and a state above kSignedOut. right[i -
    // 1] fills row i, so Nick lands on row 1 and Best5 on row 6; with a failed read, No Connect
    // fills the same cells instead.
    if (!user.Nick.empty() && FContext.Data.GameReadOk && FContext.State.AccountState > kSignedOut) {
        const QString right[6] = {
            FromCp1251(user.Nick),       QString::fromStdString(FormatRating(game.Rating)),
            QString::number(game.Place), QString::number(game.Kon),
            QString::number(game.Best),  QString::number(game.Best5),
        };
        for (int i = 1; i <= 6; ++i)
            DrawShadowText(right[i - 1], 682, 682, 'r', kAccountRed, p, 60 + 45 * i + 7);
    }
    if (!FContext.Data.GameReadOk)
        for (int i = 1; i <= 6; ++i)
            DrawShadowText(kNoConnect, 350, 692, 'c', kAccountRed, p, 60 + 45 * i + 7);
    DrawEditionPictures(p);
    p.end();
    ImageN[2]->update();
}

// Reads the results anew into FContext and repaints; the GameReadOk that RefreshResults leaves
// decides between figures and No Connect.
void TAccountWindow::ButtonRef2Click()
{
    RefreshResults(FContext);
    PaintResultsPage();
}

// Repaints the top-ten page into ImageN[3]. Eleven 30-pixel rows start at y=60: row 0 is the red
// header, and rows 1 to 10 are the entries, odd rows green and even rows yellow, each cut into the
// six columns. Entry row i has its top at 60+30i, so row 10 spans 360 to 390 with its text at 365.
void TAccountWindow::PaintTopTenPage()
{
    // Column c spans kLeft[c] to kRight[c]; each right edge is the next column's left edge, so the
    // columns tile x=10 to 692 without gaps.
    static constexpr int kLeft[6] = {10, 50, 250, 300, 350, 550};
    static constexpr int kRight[6] = {50, 250, 300, 350, 550, 692};
    QImage& page = ImageN[3]->Canvas();
    PaintPageBackground(page);
    QPainter p(&page);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(AccountFont(36));
    DrawShadowText(Tr(Tx::Top10BestRatedPlayers), 10, 692, 'c', kAccountYellow, p, 10);
    p.setFont(AccountFont(20));
    for (int i = 0; i <= 10; ++i) {
        const int t = 60 + 30 * i;
        Stripe(p, i == 0 ? kStripeRed : i % 2 == 1 ? kStripeGreen : kStripeYellow, 10, t, 692, t + 30);
        p.setPen(kMaroon);
        for (int c = 0; c < 6; ++c)
            OutlineRect(p, kLeft[c], t, kRight[c] + 1, t + 31);
    }
    const QString header[6] = {
        QStringLiteral("\u2116"), Tr(Tx::Nick), QStringLiteral("C"), Tr(Tx::Sex), Tr(Tx::City), Tr(Tx::Rating)};
    for (int c = 0; c < 6; ++c)
        DrawShadowText(header[c], kLeft[c], kRight[c], 'c', kAccountRed, p, 65);
    const TAccountData& data = FContext.Data;
    for (int i = 1; i <= 10; ++i) {
        const int t = 60 + 30 * i;
        // TopTenTable is read at 0 to 9 for rows 1 to 10; an entry with an empty nick leaves its
        // row blank even after a good read.
        const TNaxTop10& entry = data.TopTenTable[i - 1];
        if (data.TopTenReadOk && !entry.Nick.empty()) {
            DrawShadowText(QString::number(i) + '.', 10, 50, 'c', kAccountRed, p, t + 5);
            DrawShadowText(FromCp1251(entry.Nick), 55, 55, 'l', kAccountRed, p, t + 5);
            // The flag and the sex icon sit at fixed points inside the C column (250-300) and the
            // sex column (300-350); the one-character sex is wrapped in a string for DrawSexIcon.
            DrawCountryFlag(entry.Country, 268, t + 10, p);
            DrawSexIcon(std::string(1, entry.Sex), 318, t + 8, p);
            DrawShadowText(FromCp1251(entry.City), 355, 355, 'l', kAccountRed, p, t + 5);
            DrawShadowText(QString::fromStdString(FormatRating(entry.Rating)), 687, 687, 'r', kAccountRed, p, t + 5);
        }
        if (!data.TopTenReadOk)
            DrawShadowText(kNoConnect, 50, 250, 'c', kAccountRed, p, t + 5);
    }
    DrawEditionPictures(p);
    p.end();
    ImageN[3]->update();
}

void TAccountWindow::ButtonRef3Click()
{
    RefreshTopTen(FContext);
    PaintTopTenPage();
}

// Sets the transfer controls from FContext, then paints the balance and the stripes into
// ImageN[4]. The spin, edit and button handlers all end here, so TransferButtonEnabled is
// re-evaluated after every keystroke and value change.
void TAccountWindow::PaintPointsPage()
{
    const TNaxUser& user = FContext.State.User;
    const TAccountData& data = FContext.Data;
    const int state = FContext.State.AccountState;
    QImage& page = ImageN[4]->Canvas();
    PaintPageBackground(page);
    ButtonNaxsAddUs->setText(Tr(Tx::TransferNaxs));
    ButtonNaxsAddUs->setEnabled(
        TransferButtonEnabled(state, user.R04, data.TransferAmount, data.TransferRecipient, user.Nick));
    const bool fields = TransferFieldsEnabled(state, user.R04);
    EditNaxsAddUs->setEnabled(fields);
    SpinNaxsAddUs->setEnabled(fields);
    {
        // the window setting its own controls is not the member changing them
        const QSignalBlocker spin(SpinNaxsAddUs), edit(EditNaxsAddUs);
        // Without the blocker, setValue and setText would call SpinNaxsAddUsChange or
        // EditNaxsAddUsChange, which call this method again. A negative R04 gives a maximum of 0,
        // because QSpinBox would otherwise lower its minimum below 0 along with the maximum.
        SpinNaxsAddUs->setMaximum(user.R04 > 0 ? user.R04 : 0);
        SpinNaxsAddUs->setValue(data.TransferAmount);
        // Setting the same text again would put the caret at the end on every keystroke.
        const QString recipient = FromCp1251(data.TransferRecipient);
        if (EditNaxsAddUs->text() != recipient)
            EditNaxsAddUs->setText(recipient);
    }
    QPainter p(&page);
    p.setBackgroundMode(Qt::TransparentMode);
    p.drawImage(20, 20, ResourceImage(QStringLiteral("GNaxs128")));
    p.drawImage(287, 5, ResourceImage(QStringLiteral("GNaxsT128")));
    // BalanceFont picks the text height and vertical shift from R04; the number is centred between
    // x=287 and 415, over the picture drawn at 287.
    const TBalanceFont balance = BalanceFont(user.R04);
    p.setFont(AccountFont(balance.Height));
    DrawShadowText(QString::number(user.R04), 287, 415, 'c', kAccountYellow, p, 35 + balance.Shift);
    // Four 45-pixel stripes run from y=45 to 225. Stripe 1 (45-90) holds the Transfer title at
    // y=52; the spin at 95, the edit at 140 and the button at 187 fall in stripes 2, 3 and 4.
    for (int i = 1; i <= 4; ++i)
        Stripe(p, i % 2 == 1 ? kStripeYellow : kStripeRed, 485, 45 * i, 695, 45 * i + 45);
    p.setFont(AccountFont(30));
    DrawShadowText(Tr(Tx::Transfer), 485, 695, 'c', kAccountRed, p, 52);
    p.end();
    SpinNaxsAddUs->setToolTip(Tr(Tx::TransferAmount));
    EditNaxsAddUs->setToolTip(Tr(Tx::TransferToNick));
    ImageN[4]->update();
}

void TAccountWindow::ButtonRef4Click()
{
    RefreshPoints(FContext);
    PaintPointsPage();
}

// Keeps the chosen amount in FContext, then repaints so the transfer button's state follows it.
void TAccountWindow::SpinNaxsAddUsChange(int value)
{
    FContext.Data.TransferAmount = value;
    PaintPointsPage();
}

// Stores the recipient through ToCp1251; the repaint compares the edit with the stored recipient
// and leaves the edit alone when they match.
void TAccountWindow::EditNaxsAddUsChange()
{
    FContext.Data.TransferRecipient = ToCp1251(EditNaxsAddUs->text());
    PaintPointsPage();
}

// Sends the amount and nick as the controls show them, not as stored in FContext.Data, then
// repaints with whatever TransferPoints left in FContext.
void TAccountWindow::ButtonNaxsAddUsClick()
{
    TransferPoints(FContext, SpinNaxsAddUs->value(), ToCp1251(EditNaxsAddUs->text()));
    PaintPointsPage();
}

// Repaints the member's own profile into ImageN[5]: the framed photo and fourteen 31-pixel rows
// from y=10 to 444, row i showing profile icon i and profile field i. Field texts appear only when
// signed in, and the refresh button is enabled under the same condition.
void TAccountWindow::PaintAboutMePage()
{
    const int state = FContext.State.AccountState;
    const TNaxUser& user = FContext.State.User;
    ButtonAva1->setText(Tr(Tx::Refresh));
    ButtonAva1->setEnabled(state > kSignedOut);
    QImage& page = ImageN[5]->Canvas();
    PaintPageBackground(page);
    QPainter p(&page);
    p.setBackgroundMode(Qt::TransparentMode);
    DrawFramedPhoto(p, 10, 30, OwnPhoto, FContext.Data.OwnPhotoLoaded, user.Sex);
    p.setFont(AccountFont(22));
    for (int i = 1; i <= 14; ++i) {
        Stripe(p, i % 2 == 1 ? kStripeYellow : kStripeRed, 260, 31 * i - 21, 700, 31 * i + 10);
        p.drawImage(265, 31 * i - 19, SmallProfileIcon(i));
        if (state > kSignedOut)
            DrawShadowText(FromCp1251(InfoField(user.Info, i)), 300, 300, 'l', kAccountRed, p, 31 * i - 17);
    }
    p.end();
    ImageN[5]->update();
}

// Opens the profile editor through the OpenProfileEditor hook when one is set, reads the chairman
// data, then repaints this page.
void TAccountWindow::ButtonAva1Click()
{
    if (OpenProfileEditor)
        OpenProfileEditor(this, FContext);
    ReadChairman(FContext);
    PaintAboutMePage();
}

// Repaints the chairman page into ImageN[6]: the title, the framed photo with four lines under it
// at y=331 to 391, and twelve 31-pixel rows from y=40 to 412. Row k shows icon and field k +
// kChairmanRowOffset, so row 1 shows field 3 and row 12 shows field 14, the same as rows 3 to 14
// of the own-profile page.
void TAccountWindow::PaintChairmanPage()
{
    const TAccountData& data = FContext.Data;
    const TNaxTop10& chairman = data.Chairman();
    QImage& page = ImageN[6]->Canvas();
    PaintPageBackground(page);
    QPainter p(&page);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(AccountFont(24));
    DrawShadowText(Tr(Tx::ChairmanOfClub) + QStringLiteral(" \"") + TrTitle(TTitleText::Window) + '"', 0, 700, 'c',
                   kAccountYellow, p, 10);
    DrawFramedPhoto(p, 10, 40, ChairmanPhoto, data.ChairmanPhotoLoaded, chairman.Sex);
    p.setFont(AccountFont(22));
    DrawShadowText(FromCp1251(data.ChairmanInfo.Name1), 10, 250, 'c', kAccountRed, p, 331);
    DrawShadowText(FromCp1251(data.ChairmanInfo.Name2), 10, 250, 'c', kAccountRed, p, 351);
    DrawShadowText(FromCp1251(chairman.Nick), 10, 250, 'c', kAccountRed, p, 371);
    DrawShadowText(FromCp1251(chairman.City), 10, 250, 'c', kAccountRed, p, 391);
    for (int k = 1; k <= 12; ++k) {
        Stripe(p, k % 2 == 1 ? kStripeYellow : kStripeRed, 260, 31 * k + 9, 700, 31 * k + 40);
        p.drawImage(265, 31 * k + 11, SmallProfileIcon(k + kChairmanRowOffset));
        DrawShadowText(FromCp1251(InfoField(data.ChairmanInfo, k + kChairmanRowOffset)), 300, 300, 'l', kAccountRed, p,
                       31 * k + 13);
    }
    p.end();
    ImageN[6]->update();
}

void TAccountWindow::ImageN6MouseMove(QPoint at)
{
    // ChairmanHandAt decides from the point which spots get the hand cursor.
    ImageN[6]->setCursor(ChairmanHandAt(at.x(), at.y()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TAccountWindow::ImageN6MouseUp(QPoint at)
{
    // ChairmanRowAt gives 0 outside every row; any other value indexes kChairmanActions at k - 1,
    // so it has to lie between 1 and 12.
    const int k = ChairmanRowAt(at.x(), at.y());
    if (k == 0)
        return;
    const QString text = FromCp1251(InfoField(FContext.Data.ChairmanInfo, k + kChairmanRowOffset));
    if (kChairmanActions[k - 1] == TRowAction::Copy) {
        QGuiApplication::clipboard()->setText(text);
        FContext.Ui.ShowAttention(Text(Tx::CopiedToClipboard));
        return;
    }
    // On Open rows, text that yields no valid link, or an unset OpenUrl hook, makes the click do
    // nothing.
    const QUrl url = ProfileLinkUrl(text);
    if (url.isValid() && OpenUrl)
        OpenUrl(url);
}

}  // namespace zandrel
