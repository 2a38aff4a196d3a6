#pragma once
// TAccountWindow, the account window: the member's door to the online club. A header with the club title, the
// account icon with its lamp, six pages (the account itself, the member's results, the top ten by
// rating, the club points with the transfer, the member's profile and the chairman's) and "Ok". It is
// created for each opening, loads what its pages show, and is freed when it closes.
//
// The main window opens it with ShowAccountWindow (below): from the account icon with ratedPlayOffered
// false, and before a round of mode 1 or 3 with ratedPlayOffered true. AccountState (Online), the user
// record and UserFileSaved are what it leaves behind.

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "online/account_actions.h"
#include "online/account_rules.h"

namespace zandrel {

class TAccountComboBox;
class TAccountEdit;
class TAccountImage;
class TAccountPageControl;
class TNaxSuperButton;

// The flags of the game that the window respects: while a game runs the account page only shows.
struct TAccountGameFlags {
    bool GameInProgress = false;
    bool RatedGameActive = false;
};

class TAccountWindow : public QDialog {
    Q_OBJECT

public:
    // Runs the loads of creation at once (the requests of `context`, in order).
    TAccountWindow(TAccountContext context, bool ratedPlayOffered, TAccountGameFlags game, QWidget* parent = nullptr);
    ~TAccountWindow() override;

    // Frame.
    TAccountImage* ImageIco;
    TAccountImage* ImageCap;
    TAccountPageControl* PageControl1;
    TAccountImage* ImageN[7];  // ImageN[1] .. ImageN[6]
    TNaxSuperButton* ButtonOk;

    // Page 1.
    TAccountEdit* NickEdit;      // nick
    TAccountEdit* PasswordEdit;  // password
    QCheckBox* CheckBox1;
    TAccountComboBox* ComboBox1;      // continent
    TAccountComboBox* ComboBox2;      // country
    QLineEdit* CountryKeyEdit;        // country key
    TAccountEdit* CityEdit;           // city
    TAccountEdit* EmailEdit;          // e-mail
    TAccountComboBox* ComboBox3;      // sex
    QLineEdit* RegistrationDateEdit;  // registration date
    QCheckBox* CheckBox2;
    QLabel* RxGIFAn1;
    TNaxSuperButton* CreateAccountButton;
    TNaxSuperButton* LoginButton;
    TNaxSuperButton* SaveButton;
    TNaxSuperButton* DeleteButton;

    // Pages 2 to 6.
    TNaxSuperButton* ButtonRef2;
    TNaxSuperButton* ButtonRef3;
    TNaxSuperButton* ButtonRef4;
    QSpinBox* SpinNaxsAddUs;
    QLineEdit* EditNaxsAddUs;
    TNaxSuperButton* ButtonNaxsAddUs;
    QLabel* RxGIFAnD;
    TNaxSuperButton* ButtonAva1;

    // Frame and page 1.
    void FormShow();
    void DrawAccountIcon(int state);
    void PaintAccountPage();
    void SetupAccountControls();
    void FillCountryLists();
    void DrawFieldLamp(int x, int y, int code);
    void OnNickChanged();
    void OnPasswordChanged();
    void OnCityChanged();
    void OnEmailChanged();
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    void ComboBox3Change(int index);
    void CheckBox1Click();
    void CheckBox2Click();
    void OnCreateAccountClicked();
    void OnLoginClicked();
    void OnSaveClicked();
    void OnDeleteClicked();
    void ImageN1MouseMove();
    void PageControl1Change(int index);

    // Pages 2 to 6.
    void PaintResultsPage();
    void PaintTopTenPage();
    void PaintPointsPage();
    void PaintAboutMePage();
    void PaintChairmanPage();
    void ButtonRef2Click();
    void ButtonRef3Click();
    void ButtonRef4Click();
    void SpinNaxsAddUsChange(int value);
    void EditNaxsAddUsChange();
    void ButtonNaxsAddUsClick();
    void ButtonAva1Click();
    void ImageN6MouseMove(QPoint at);
    void ImageN6MouseUp(QPoint at);

    // Which star the page shows ("StarR0", "StarY0", "StarG0").
    QString StarName() const { return FStarName; }
    bool SaveArmed() const { return FSaveArmed; }
    const TFieldChecks& FieldChecks() const { return FChecks; }
    const std::vector<QImage>& FlagBitmaps() const { return FFlagBitmaps; }

    // Where the window reaches outside itself; tests put their own.
    std::function<void(QWidget* parent, TAccountContext& context)> OpenProfileEditor;
    std::function<void(const QUrl&)> OpenUrl;
    std::function<std::string()> Today;  // the registration date of a new account

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    void CreatePageOne();
    void CreateOtherPages();
    void SetStar(int state);
    void FieldChanged(int field);
    void ApplyEnablingRules();
    void DrawHeader();
    void FillPieceOfBackground(QImage& image, QPoint at);
    void RedrawLampOf(int field);

    TAccountContext FContext;
    bool FRatedPlayOffered;
    TAccountGameFlags FGame;
    bool FSaveArmed = false;
    bool FShown = false;
    TFieldChecks FChecks;
    QImage FBackground;
    std::vector<QImage> FFlagBitmaps;
    QString FStarName;
};

// The country key a page-1 list choice stores, as the window shows it.
QString CountryKeyText(std::string_view country2);

// The address a profile text of the chairman's page opens: a web or mail address as it stands, or a
// text without a scheme ("www.example.org", "vk.com/id1") as an http address. Anything else (a local
// file, a program, another scheme) gives an empty address and opens nothing: the text comes from
// another member.
QUrl ProfileLinkUrl(const QString& text);
// Hands the address to the system's browser.
void OpenProfileUrl(const QUrl& url);

// The registration date of a new account as it is sent and shown: "dd.mm.yyyy", the form of the empty
// date "00.00.0000".
std::string RegistrationDateText(const QDate& date);
std::string RegistrationDateToday();

// Opens the account window modally over `parent` on the program-wide values (Online, AccountData) and
// the shared client; returns when it has closed and been freed.
void ShowAccountWindow(QWidget* parent, bool ratedPlayOffered, TAccountGameFlags game = {});

// The flags of the game running in the window of `parent`. The main window sets it when it is created,
// so that the windows below it never need to know the main window; while it is empty, or for a parent
// in no game's window, the account window opens as outside a game.
inline std::function<TAccountGameFlags(QWidget* parent)> GameFlagsOfWindow;

// The account window over `parent` with the flags of the game running there (GameFlagsOfWindow).
void ShowAccountWindowForGame(QWidget* parent, bool ratedPlayOffered);

// How many account windows ShowAccountWindow has opened in this run. A sign-in that answers late checks
// it, so it never replaces what the member chose in a window opened meanwhile.
int AccountWindowsOpened();

}  // namespace zandrel
