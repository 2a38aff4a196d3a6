/*
 * Builds and runs the modal account window of six tabbed pages. ShowAccountWindow packs
 * SharedOnlineClient(), Online, AccountData, a TQtAccountUi and UserFileDir into a
 * TAccountContext. The constructor loads the window data and makes the page images and every
 * control; the first showEvent centres the window and calls FormShow to paint the header, icon,
 * country lists and current tab. All member data lives in FContext: page-1 edits write the
 * member's fields through ToCp1251 and rerun CheckAccountFields, whose results drive the field
 * lamps and the Create and Login buttons, while the lists rewrite Country2 and Country1. Each tab
 * change repaints only that page from FContext.
 */
#include "online/gui/account_window.h"

#include <QDate>
#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>

#include "online/country_tables.h"
#include "online/gui/account_controls.h"
#include "online/gui/account_ui.h"
#include "online/gui/online_session.h"
#include "online/gui/profile_editor.h"
#include "ui/codec.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

// The look of the page-1 controls.
const QColor kFieldBackground{255, 255, 200};
constexpr int kFlagBitmapCount = 55;  // the largest continent

// Which of the four edits changed, for its lamp.
enum { kNickField, kPasswordField, kCityField, kEMailField };

// Shared by the editable and the display edits; a disabled edit draws gray text, which is how the
// display fields and the locked fields look.
QString FieldStyle()
{
    return QStringLiteral(
        "QLineEdit { background: rgb(255,255,200); color: rgb(255,0,0); border: 1px solid gray;"
        " padding: 0px; lineedit-password-character: 35; }"
        " QLineEdit:disabled { color: rgb(128,128,128); }");
}

// An editable 170x21 field with a length cap; its Accept key filter is set afterwards in
// CreatePageOne.
TAccountEdit* MakeEdit(QWidget* parent, int left, int top, int maxLength)
{
    auto* e = new TAccountEdit(parent);
    e->setGeometry(left, top, 170, 21);
    e->setFont(AccountFont(20));
    e->setStyleSheet(FieldStyle());
    e->setMaxLength(maxLength);
    return e;
}

// A display field is a plain QLineEdit kept disabled, so the member cannot type in it;
// SetupAccountControls disables it again on every repaint of page 1.
QLineEdit* MakeDisplayEdit(QWidget* parent, int left, int top)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(left, top, 170, 21);
    e->setFont(AccountFont(20));
    e->setStyleSheet(FieldStyle());
    e->setEnabled(false);
    return e;
}

// autoFillBackground makes the box paint kFieldBackground behind itself instead of letting the
// page image show through.
QCheckBox* MakeCheckBox(QWidget* parent, int left, int top, int width)
{
    auto* c = new QCheckBox(parent);
    c->setGeometry(left, top, width, 17);
    c->setFont(AccountFont(20));
    c->setAutoFillBackground(true);
    QPalette pal = c->palette();
    pal.setColor(QPalette::Window, kFieldBackground);
    pal.setColor(QPalette::WindowText, kAccountRed);
    c->setPalette(pal);
    c->setCursor(Qt::PointingHandCursor);
    return c;
}

// A 45-pixel-high account button; grayDis goes to StyleAccountButton and is false only for the Ok
// button.
TNaxSuperButton* MakeButton(QWidget* parent, int left, int top, int width, bool grayDis)
{
    auto* b = new TNaxSuperButton(parent);
    b->SetHeightSB(D45);
    b->SetBounds(left, top, width, 45);
    StyleAccountButton(b, QString(), grayDis);
    return b;
}

QString Label(Tx id)
{
    return Tr(id) + QLatin1Char(':');
}

}  // namespace

// The key CountryKeyOf gives for country2, converted to a QString through FromCp1251.
QString CountryKeyText(std::string_view country2)
{
    return FromCp1251(CountryKeyOf(country2));
}

// For years 1000 to 9999 the result has ten characters: two-digit day, two-digit month and
// four-digit year, joined by dots.
std::string RegistrationDateText(const QDate& date)
{
    // Fixed digits, not the user's locale: a locale's short form ("15 Dec 2026", "12/15/26") would not
    // match the empty form "00.00.0000" and may hold spaces, which the service's replies cannot carry.
    return date.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

// The constructor stores this as Today, so OnCreateAccountClicked takes its date from a
// replaceable source.
std::string RegistrationDateToday()
{
    return RegistrationDateText(QDate::currentDate());
}

// The order matters. LoadAccountWindowData fills FContext before the Save and Delete enabling
// reads it. ImageN[1..6] exist before CreatePageOne and CreateOtherPages hook their mouse
// callbacks, and FFlagBitmaps is filled before ComboBox2 gets a pointer to it. ImageN[0] stays
// null so that ImageN[i] is page i. OnChange is set last, so nothing during construction reaches
// PageControl1Change; the first page paint comes from FormShow.
TAccountWindow::TAccountWindow(TAccountContext context, bool ratedPlayOffered, TAccountGameFlags game, QWidget* parent)
    : QDialog(parent), FContext(context), FRatedPlayOffered(ratedPlayOffered), FGame(game)
{
    // Replaceable hooks: ButtonAva1Click and ImageN6MouseUp test theirs before calling, and
    // OnCreateAccountClicked falls back when Today is empty.
    OpenProfileEditor = [](QWidget* owner, TAccountContext& c) { ShowProfileEditor(owner, c); };
    OpenUrl = [](const QUrl& url) { OpenProfileUrl(url); };
    Today = RegistrationDateToday;

    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(730, 610);
    setFont(WindowFont(QStringLiteral("Tahoma"), 11));

    // creation, in order
    FSaveArmed = false;
    LoadAccountWindowData(FContext);

    ImageIco = new TAccountImage(this, 5, 5, 48, 48);
    ImageCap = new TAccountImage(this, 58, 5, 605, 48);
    PageControl1 = new TAccountPageControl(this, 5, 60, 710, 480, 6);
    ImageN[0] = nullptr;
    for (int i = 1; i <= 6; ++i)
        ImageN[i] = new TAccountImage(PageControl1->Sheet(i - 1), 0, 0, 702, 452);
    ButtonOk = MakeButton(this, 5, 550, 710, false);
    ButtonOk->setText(QStringLiteral("Ok"));
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);

    CreatePageOne();
    CreateOtherPages();

    PageControl1->SetActivePageIndex(0);
    LoadJpegResource(QStringLiteral("BGAccount"), FBackground);
    // Checked matches the Password echo mode set on the next line, because CheckBox1Click maps
    // checked to Password.
    CheckBox1->setChecked(true);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // Save starts enabled when the member is signed in or beyond and no user file is saved; Delete
    // starts enabled only when the file is saved.
    SaveButton->setEnabled(FContext.State.AccountState >= kSignedIn && !FContext.State.UserFileSaved);
    DeleteButton->setEnabled(FContext.State.UserFileSaved);
    // Fifty-five blank 14x12 images. FillCountryLists paints the current continent's flags into
    // the first ones and stops at 55, so countries past that get no picture.
    FFlagBitmaps.assign(kFlagBitmapCount, QImage(14, 12, QImage::Format_RGB32));
    ComboBox2->SetItemPictures(&FFlagBitmaps);

    PageControl1->OnChange = [this](int index) { PageControl1Change(index); };
}

TAccountWindow::~TAccountWindow() = default;

// Builds page 1's edits, lists, check boxes, star label and four buttons at fixed spots on sheet
// 0, then sets the key filters and connects every control. The lamps that RedrawLampOf draws sit
// at x=180 and 410, just right of the 170-wide edits at x=10 and 240.
void TAccountWindow::CreatePageOne()
{
    QWidget* sheet = PageControl1->Sheet(0);
    NickEdit = MakeEdit(sheet, 10, 89, kNickMax);
    PasswordEdit = MakeEdit(sheet, 10, 163, kPasswordMax);
    CheckBox1 = MakeCheckBox(sheet, 10, 198, 170);
    ComboBox1 = new TAccountComboBox(sheet, 20, kFieldBackground, kAccountRed);
    ComboBox1->setGeometry(10, 250, 170, 26);
    ComboBox2 = new TAccountComboBox(sheet, 20, kFieldBackground, kAccountRed);
    ComboBox2->setGeometry(10, 283, 170, 26);
    CountryKeyEdit = MakeDisplayEdit(sheet, 10, 313);
    CityEdit = MakeEdit(sheet, 240, 89, kCityMax);
    EmailEdit = MakeEdit(sheet, 240, 163, kEMailMax);
    ComboBox3 = new TAccountComboBox(sheet, 20, kFieldBackground, kAccountRed);
    ComboBox3->setGeometry(240, 250, 170, 26);
    RegistrationDateEdit = MakeDisplayEdit(sheet, 240, 313);
    CheckBox2 = MakeCheckBox(sheet, 255, 378, 271);
    for (TAccountComboBox* box : {ComboBox1, ComboBox2, ComboBox3})
        box->setFont(AccountFont(20));
    RxGIFAn1 = new QLabel(sheet);
    RxGIFAn1->setGeometry(194, 365, 55, 45);
    RxGIFAn1->setAttribute(Qt::WA_TranslucentBackground);
    CreateAccountButton = MakeButton(sheet, 455, 80, 240, true);
    LoginButton = MakeButton(sheet, 455, 155, 240, true);
    SaveButton = MakeButton(sheet, 455, 240, 240, true);
    DeleteButton = MakeButton(sheet, 455, 305, 240, true);

    // the key filters: Russian letters in the nick and the city only, as their checks allow
    const auto typed = [](int kind) {
        return [kind](QChar c) {
            // Each typed character goes through CheckableText. Only a character that gives exactly
            // one byte reaches AcceptTypedAccountChar, so characters that give none or several
            // bytes are refused.
            const std::string b = CheckableText(QString(c));
            return b.size() == 1 && AcceptTypedAccountChar(b[0], kind);
        };
    };
    NickEdit->Accept = typed(fkNick);
    CityEdit->Accept = typed(fkCity);
    PasswordEdit->Accept = typed(fkPassword);
    EmailEdit->Accept = typed(fkEMail);

    // Any mouse move over page 1 arms Save for later nick and password edits.
    ImageN[1]->OnMouseMove = [this](QPoint) { ImageN1MouseMove(); };
    connect(NickEdit, &QLineEdit::textChanged, this, &TAccountWindow::OnNickChanged);
    connect(PasswordEdit, &QLineEdit::textChanged, this, &TAccountWindow::OnPasswordChanged);
    connect(CityEdit, &QLineEdit::textChanged, this, &TAccountWindow::OnCityChanged);
    connect(EmailEdit, &QLineEdit::textChanged, this, &TAccountWindow::OnEmailChanged);
    // a list's change is the member's choice, never the window filling it
    connect(ComboBox1, &QComboBox::activated, this, &TAccountWindow::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TAccountWindow::ComboBox2Change);
    connect(ComboBox3, &QComboBox::activated, this, &TAccountWindow::ComboBox3Change);
    connect(CheckBox1, &QCheckBox::clicked, this, &TAccountWindow::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TAccountWindow::CheckBox2Click);
    connect(CreateAccountButton, &QPushButton::clicked, this, &TAccountWindow::OnCreateAccountClicked);
    connect(LoginButton, &QPushButton::clicked, this, &TAccountWindow::OnLoginClicked);
    connect(SaveButton, &QPushButton::clicked, this, &TAccountWindow::OnSaveClicked);
    connect(DeleteButton, &QPushButton::clicked, this, &TAccountWindow::OnDeleteClicked);
}

// FShown limits centring and FormShow to the first show; later show events only run the base
// handler.
void TAccountWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

// Calling ComboBox2Change with the list's current index after FillCountryLists makes Country2,
// Country1 and the key field match the shown selection before any page paints.
void TAccountWindow::FormShow()
{
    DrawAccountIcon(FContext.State.AccountState);
    DrawHeader();
    FillCountryLists();
    ComboBox2Change(ComboBox2->currentIndex());
    setWindowTitle(Tr(Tx::ClubTorvenGames));
    const Tx tabs[] = {Tx::MyAccount, Tx::MyResults, Tx::Top10Tab, Tx::NaxsTab, Tx::AboutMe, Tx::TheChairman};
    for (int i = 0; i < 6; ++i)
        PageControl1->SetTabCaption(i, Tr(tabs[i]));
    PageControl1Change(PageControl1->ActivePageIndex());
}

void TAccountWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FBackground);
}

void TAccountWindow::done(int result)
{
    // "Ok", Escape and the close box all end here
    ComboBox2->SetItemPictures(nullptr);
    // The list's pointer is dropped first, so it never refers to the vector while the vector is
    // emptied; FillCountryLists resizes the vector back to 55 if the lists are filled again.
    FFlagBitmaps.clear();
    QDialog::done(result);
}

// Draws FBackground shifted back by the widget's position, so the image continues the window
// background; the palette colour fills wherever FBackground does not reach.
void TAccountWindow::FillPieceOfBackground(QImage& image, QPoint at)
{
    image.fill(palette().color(QPalette::Window));
    QPainter p(&image);
    p.drawImage(-at.x(), -at.y(), FBackground);
}

// A red lamp when signed out, yellow when signed in, green for any other state; the base icon is
// loaded once and kept.
void TAccountWindow::DrawAccountIcon(int state)
{
    static const QImage icon = ResourceImage(QStringLiteral("Account48"));
    QImage& image = ImageIco->Canvas();
    FillPieceOfBackground(image, ImageIco->pos());
    QPainter p(&image);
    p.drawImage(0, 0, icon);
    const char* lamp = state == kSignedOut ? "LampR24" : state == kSignedIn ? "LampY24" : "LampG24";
    p.drawImage(24, 0, ResourceImage(QString::fromLatin1(lamp)));
    p.end();
    ImageIco->update();
}

void TAccountWindow::DrawHeader()
{
    QImage& image = ImageCap->Canvas();
    FillPieceOfBackground(image, ImageCap->pos());
    QPainter p(&image);
    p.setFont(AccountFont(40));
    p.setPen(kAccountYellow);
    p.setBackgroundMode(Qt::TransparentMode);
    DrawCentredText(Tr(Tx::ClubTorvenGames), 0, ImageCap->width(), p, 5);
    p.end();
    ImageCap->update();
}

// Uses the same colour rule as DrawAccountIcon. The new movie is set before the old one is
// deleted, so the label never holds a deleted movie.
void TAccountWindow::SetStar(int state)
{
    FStarName = state == kSignedOut  ? QStringLiteral("StarR0")
                : state == kSignedIn ? QStringLiteral("StarY0")
                                     : QStringLiteral("StarG0");
    QMovie* old = RxGIFAn1->movie();
    QMovie* star = ResourceMovie(FStarName, RxGIFAn1);
    RxGIFAn1->setMovie(star);
    star->start();
    delete old;
}

void TAccountWindow::PageControl1Change(int index)
{
    switch (index) {
    case 0: PaintAccountPage(); break;
    case 1: PaintResultsPage(); break;
    case 2: PaintTopTenPage(); break;
    // Each visit to tab 3 swaps in a fresh globe movie, so the animation starts over.
    case 3: {
        QMovie* old = RxGIFAnD->movie();
        QMovie* globe = ResourceMovie(QStringLiteral("GGlobusD"), RxGIFAnD);
        RxGIFAnD->setMovie(globe);
        globe->start();
        delete old;
        PaintPointsPage();
        break;
    }
    case 4: PaintAboutMePage(); break;
    case 5: PaintChairmanPage(); break;
    default: break;
    }
}

// Refills page 1's controls from FContext through SetupAccountControls, then draws the titles and
// labels into ImageN[1]; the club member count appears only after a successful members read.
void TAccountWindow::PaintAccountPage()
{
    QImage& page = ImageN[1]->Canvas();
    PaintPageBackground(page);
    SetupAccountControls();
    QPainter p(&page);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(AccountFont(36));
    DrawShadowText(Tr(Tx::YourAccountInformation), 10, 692, 'c', kAccountYellow, p, 10);
    p.setFont(AccountFont(24));
    const struct {
        QString Text;
        int X, Y;
    } labels[] = {
        {Label(Tx::Nick), 10, 60},           {Label(Tx::Password), 10, 135}, {Label(Tx::Country), 10, 222},
        {Label(Tx::City), 240, 60},          {Tr(Tx::EMailLabel), 240, 135}, {Label(Tx::Sex), 240, 222},
        {Label(Tx::Registration), 240, 285},
    };
    for (const auto& l : labels)
        DrawShadowText(l.Text, l.X, l.X, 'l', kAccountYellow, p, l.Y);
    CheckBox1->setText(Tr(Tx::HidePassword));
    CheckBox2->setText(Tr(Tx::PlayGlobalRating));
    if (FContext.Data.MembersReadOk)
        DrawShadowText(Tr(Tx::ClubMembers) + QString::number(FContext.Data.ClubMembersCount), 10, 692, 'c', kAccountRed,
                       p, 420);
    p.drawImage(180, 360, ResourceImage(QStringLiteral("RamkaAc")));
    SetStar(FContext.State.AccountState);
    DrawEditionPictures(p);
    p.end();
    ImageN[1]->update();
}

// The order matters. The lists are refilled with signals blocked, but setText on the edits is not
// blocked, so each text that changes runs its handler, which writes the same value back and
// rechecks. The full recheck, all four lamps and ApplyEnablingRules follow. A running game then
// disables every control, and this has to come last so it overrides the rules.
void TAccountWindow::SetupAccountControls()
{
    const TNaxUser& user = FContext.State.User;
    const int state = FContext.State.AccountState;
    {
        const QSignalBlocker b1(ComboBox1), b3(ComboBox3);
        ComboBox1->clear();
        for (Tx continent : {Tx::Europe, Tx::Asia, Tx::NorthAmerica, Tx::SouthAmerica, Tx::Oceania, Tx::Africa})
            ComboBox1->addItem(Tr(continent));
        ComboBox3->clear();
        ComboBox3->addItem(Tr(Tx::Male));
        ComboBox3->addItem(Tr(Tx::Female));
    }
    CountryKeyEdit->setEnabled(false);
    RegistrationDateEdit->setEnabled(false);

    const bool signedOut = state == kSignedOut;
    for (QWidget* w :
         std::initializer_list<QWidget*>{NickEdit, PasswordEdit, CityEdit, EmailEdit, ComboBox1, ComboBox2, ComboBox3})
        w->setEnabled(signedOut);
    NickEdit->setText(FromCp1251(user.Nick));
    PasswordEdit->setText(FromCp1251(user.Pw));
    CityEdit->setText(FromCp1251(user.City));
    EmailEdit->setText(FromCp1251(user.EMail));
    // Signed out shows the empty form date; otherwise the stored registration date is shown.
    RegistrationDateEdit->setText(signedOut ? QStringLiteral("00.00.0000") : FromCp1251(user.DateR));
    CheckBox2->setEnabled(!signedOut && FRatedPlayOffered);
    LoginButton->setText(Tr(signedOut ? Tx::LoginToAccount : Tx::SignOut));
    CreateAccountButton->setText(Tr(Tx::CreateAnAccount));
    SaveButton->setText(Tr(Tx::Save));
    DeleteButton->setText(Tr(Tx::Delete));

    // Any Sex other than 'M' selects the second entry.
    ComboBox3->setCurrentIndex(user.Sex == 'M' ? 0 : 1);
    FillCountryLists();
    CheckBox2->setChecked(state == kPlayingRated);
    if (!signedOut)
        CountryKeyEdit->setText(FromCp1251(user.Country1));

    FChecks = CheckAccountFields(CheckableText(NickEdit->text()), CheckableText(CityEdit->text()),
                                 CheckableText(PasswordEdit->text()), CheckableText(EmailEdit->text()));
    // All four lamps are redrawn because PaintAccountPage has just painted the page background
    // over them.
    for (int field : {kNickField, kCityField, kPasswordField, kEMailField})
        RedrawLampOf(field);
    ApplyEnablingRules();
    if (FGame.GameInProgress || FGame.RatedGameActive) {
        for (QWidget* w : std::initializer_list<QWidget*>{NickEdit, PasswordEdit, CityEdit, EmailEdit, ComboBox1,
                                                          ComboBox2, ComboBox3, CheckBox2, CreateAccountButton,
                                                          LoginButton, SaveButton, DeleteButton})
            w->setEnabled(false);
    }
}

void TAccountWindow::ApplyEnablingRules()
{
    const int state = FContext.State.AccountState;
    const bool gameRunning = FGame.GameInProgress || FGame.RatedGameActive;
    // AccountPageView decides both buttons from the state, the rated-play offer, a running game
    // and the current field checks.
    const TAccountPageView view = AccountPageView(state, FRatedPlayOffered, gameRunning, FChecks);
    CreateAccountButton->setEnabled(view.Create);
    LoginButton->setEnabled(view.Login);
}

void TAccountWindow::DrawFieldLamp(int x, int y, int code)
{
    // kFieldRussian gives a yellow lamp, kFieldGood a green one and any other code a red one. The
    // lamp is painted straight onto the page image, so the next page repaint wipes it until it is
    // redrawn.
    const char* lamp = code == kFieldRussian ? "LampY24" : code == kFieldGood ? "LampG24" : "LampR24";
    QPainter p(&ImageN[1]->Canvas());
    p.drawImage(x, y, ResourceImage(QString::fromLatin1(lamp)));
    p.end();
    ImageN[1]->update();
}

// Each lamp sits just right of its 170-wide edit and two pixels lower: the nick edit at 10,89 has
// its lamp at 180,91.
void TAccountWindow::RedrawLampOf(int field)
{
    switch (field) {
    case kNickField: DrawFieldLamp(180, 91, FChecks.Nick); break;
    case kCityField: DrawFieldLamp(410, 91, FChecks.City); break;
    case kPasswordField: DrawFieldLamp(180, 165, FChecks.Password); break;
    case kEMailField: DrawFieldLamp(410, 165, FChecks.EMail); break;
    default: break;
    }
}

// All four fields are rechecked, but only the changed field's lamp is redrawn. Nick or password
// edits re-enable Save only once FSaveArmed is set.
void TAccountWindow::FieldChanged(int field)
{
    FChecks = CheckAccountFields(CheckableText(NickEdit->text()), CheckableText(CityEdit->text()),
                                 CheckableText(PasswordEdit->text()), CheckableText(EmailEdit->text()));
    RedrawLampOf(field);
    ApplyEnablingRules();
    if ((field == kNickField || field == kPasswordField) && FSaveArmed)
        SaveButton->setEnabled(true);
}

void TAccountWindow::OnNickChanged()
{
    FContext.State.User.Nick = ToCp1251(NickEdit->text());
    FieldChanged(kNickField);
}

void TAccountWindow::OnPasswordChanged()
{
    TNaxUser& user = FContext.State.User;
    user.Pw = ToCp1251(PasswordEdit->text());
    // PwC is recomputed from Pw with AccountKey on every change, so the two stay in step.
    user.PwC = EncipherText(user.Pw, AccountKey);
    FieldChanged(kPasswordField);
}

void TAccountWindow::OnCityChanged()
{
    FContext.State.User.City = ToCp1251(CityEdit->text());
    FieldChanged(kCityField);
}

void TAccountWindow::OnEmailChanged()
{
    FContext.State.User.EMail = ToCp1251(EmailEdit->text());
    FieldChanged(kEMailField);
}

// Rebuilds the lists for Country2's continent. Flags are painted into FFlagBitmaps first.
// ComboBox1 then selects Continent - 1, which in the order SetupAccountControls adds the items
// makes continent 1 Europe. ComboBox2 is refilled with signals blocked. An Index at or past the
// list's end leaves no selection (-1).
void TAccountWindow::FillCountryLists()
{
    const TCountryChoice choice = CountryChoiceOf(FContext.State.User.Country2);
    const std::span<const TCountry> table = CountryTable(choice.Continent);
    const QString list = QString::fromLatin1(ContinentFlagList(choice.Continent));
    const int n = static_cast<int>(table.size());
    FFlagBitmaps.resize(kFlagBitmapCount, QImage(14, 12, QImage::Format_RGB32));
    for (int i = 0; i < n && i < kFlagBitmapCount; ++i) {
        FFlagBitmaps[i].fill(Qt::white);
        QPainter p(&FFlagBitmaps[i]);
        p.drawImage(0, 0, ResourceImageListItem(list, i));
    }
    const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
    ComboBox1->setCurrentIndex(choice.Continent - 1);
    ComboBox2->clear();
    ComboBox2->SetItemHeight(18);
    for (int i = 0; i < n; ++i)
        ComboBox2->addItem(QString::fromUtf8(table[i].Name));
    ComboBox2->setCurrentIndex(choice.Index < n ? choice.Index : -1);
}

void TAccountWindow::ComboBox1Change(int index)
{
    TNaxUser& user = FContext.State.User;
    // A continent choice replaces the country with the code CountryCodeForContinent gives for that
    // index; the lists are rebuilt from it before the key is derived.
    user.Country2 = CountryCodeForContinent(index);
    FillCountryLists();
    user.Country1 = CountryKeyOf(user.Country2);
    CountryKeyEdit->setText(FromCp1251(user.Country1));
}

void TAccountWindow::ComboBox2Change(int index)
{
    TNaxUser& user = FContext.State.User;
    // No selection (-1) is read as the first country.
    user.Country2 = CountryCodeForIndex(user.Country2, index < 0 ? 0 : index);
    user.Country1 = CountryKeyOf(user.Country2);
    CountryKeyEdit->setText(FromCp1251(user.Country1));
}

void TAccountWindow::ComboBox3Change(int index)
{
    FContext.State.User.Sex = index == 0 ? 'M' : 'W';
}

void TAccountWindow::CheckBox1Click()
{
    PasswordEdit->setEchoMode(CheckBox1->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void TAccountWindow::CheckBox2Click()
{
    TOnlineState& state = FContext.State;
    // RatedPlayClicked gives the new state from the old one and the tick; the icon and the star
    // then follow it.
    state.AccountState = RatedPlayClicked(state.AccountState, CheckBox2->isChecked());
    DrawAccountIcon(state.AccountState);
    SetStar(state.AccountState);
}

void TAccountWindow::OnCreateAccountClicked()
{
    // Uses the Today hook when it is set, otherwise the system date in the fixed form.
    CreateAccount(FContext, Today ? Today() : RegistrationDateToday());
    DrawAccountIcon(FContext.State.AccountState);
    PaintAccountPage();
}

// One button both signs in and signs out: any state other than kSignedOut signs out and resets the
// page. A failed Login returns with the window unchanged; on success the controls are refilled
// before LoadAfterLogin runs.
void TAccountWindow::OnLoginClicked()
{
    if (FContext.State.AccountState != kSignedOut) {
        SignOut(FContext);
        SetupAccountControls();
        DrawAccountIcon(kSignedOut);
        SetStar(kSignedOut);
        return;
    }
    if (!Login(FContext))
        return;
    SetupAccountControls();
    DrawAccountIcon(kSignedIn);
    LoadAfterLogin(FContext);
    SetStar(kSignedIn);
}

void TAccountWindow::OnSaveClicked()
{
    // Save is disabled only when saving succeeds; Delete follows UserFileSaved either way.
    if (SaveUserFile(FContext))
        SaveButton->setEnabled(false);
    DeleteButton->setEnabled(FContext.State.UserFileSaved);
}

void TAccountWindow::OnDeleteClicked()
{
    // The buttons change only when DeleteUserFileOfMember returns false: Save is then enabled and
    // Delete disabled. A true result leaves both as they were.
    if (!DeleteUserFileOfMember(FContext)) {
        SaveButton->setEnabled(true);
        DeleteButton->setEnabled(false);
    }
}

void TAccountWindow::ImageN1MouseMove()
{
    // Arms Save: from now on FieldChanged re-enables Save after nick or password edits.
    FSaveArmed = true;
}

void ShowAccountWindowForGame(QWidget* parent, bool ratedPlayOffered)
{
    // Without a GameFlagsOfWindow hook, default-constructed game flags are used.
    ShowAccountWindow(parent, ratedPlayOffered, GameFlagsOfWindow ? GameFlagsOfWindow(parent) : TAccountGameFlags{});
}

namespace {
// Counts ShowAccountWindow calls. The unnamed namespace keeps it to this file, where it is only
// incremented.
int OpenedAccountWindows = 0;
}  // namespace

int AccountWindowsOpened()
{
    return OpenedAccountWindows;
}

void ShowAccountWindow(QWidget* parent, bool ratedPlayOffered, TAccountGameFlags game)
{
    ++OpenedAccountWindows;
    // ui starts over the caller's window and is pointed at the account window once that exists, so
    // its dialogs sit over the account window; ui is declared before the window and outlives it.
    TQtAccountUi ui(parent);
    TAccountContext context{SharedOnlineClient(), Online, AccountData, ui, UserFileDir};
    auto* window = new TAccountWindow(context, ratedPlayOffered, game, parent);
    ui.SetParent(window);
    // Delete-on-close is off, so the explicit delete after exec is the one deletion.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->exec();
    delete window;
}

}  // namespace zandrel
