#pragma once
// The main menu: the caption picture, the mode labels and the mode 2 button, the members of both club
// files on their buttons, the top three of both top tens, the new player and exit buttons, the
// animations and the icons of the online services. The controls keep the names of the window's design;
// the actions that reach beyond the menu go through the main window (TMainWindow).

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <array>
#include <string>

#include "shell/menu_text.h"

namespace zandrel {

class TMainWindow;
class TNaxSuperButton;
class TPictureBox;
class TAnimatedPicture;

// "Fixedsys" as the menu measures and shows it: the raster font's 8-pixel cells.
QFont MenuFixedsysFont();
// Width of an 8-bit text in that font: its characters times the 8-pixel cell.
int MenuTextWidth(std::string_view text8);

class TMainMenuScreen : public QWidget {
    Q_OBJECT

public:
    explicit TMainMenuScreen(TMainWindow& form, QWidget* parent = nullptr);

    // The controls' places and contents; reads the first nine lines of both club files.
    void ShowMainMenu();
    // Hides every control of the menu (the game screen takes over).
    void HideMenuControls();
    // Stops the animations and clears their pictures (the window closes).
    void StopAnimations();
    // The captions that depend on the language (`SetCaptions`' share of the menu).
    void SetCaptions();
    // `DrawCaptionPicture`: the part of "BG2" under `ImageTr`, then "CapEng" or "CapRus".
    void DrawCaptionPicture();
    // `DrawMenuAccountIcon`.
    void DrawMenuAccountIcon(int state);

    const TMenuClubLines& ClubLines(int mode) const { return mode == 3 ? FLines3 : FLines1; }

    // --- Handlers of the menu's controls.
    void MemberClick(int mode, int k);  // the button of member k (1..5) of mode 1 or 3
    void OnNewPlayer1Clicked();
    void OnNewPlayer3Clicked();
    void BitBtn1Click();
    void OnExitClicked();
    void RxGIFAnLClick();
    void RxGIFAnRClick();
    void ImAndroidClick();
    void ImGPClick();
    void ImHelpClick();
    void ImStatClick();
    void ImWTClick();
    void ImAcClick();

    // --- Controls.
    TPictureBox* ImageTr = nullptr;
    QLabel* Mode1Label = nullptr;
    QLabel* Mode3Label = nullptr;
    TNaxSuperButton* BitBtn1 = nullptr;
    std::array<TNaxSuperButton*, 5> Buttons1{};  // the members of mode 1's club
    std::array<TNaxSuperButton*, 5> Buttons3{};  // the members of mode 3's club
    TNaxSuperButton* NewPlayer1Button = nullptr;
    TNaxSuperButton* NewPlayer3Button = nullptr;
    TNaxSuperButton* ExitButton = nullptr;
    std::array<TNaxSuperButton*, 4> Panels1{};  // Panel1..Panel4 (Panel4: the members' header)
    std::array<TNaxSuperButton*, 4> Panels3{};  // Panel1n..Panel4n
    TAnimatedPicture* RxGIFAnL = nullptr;
    TAnimatedPicture* RxGIFAnR = nullptr;
    TAnimatedPicture* RxGIFAnT = nullptr;
    TAnimatedPicture* RxGIFAnCube = nullptr;
    TPictureBox* ImAndroid = nullptr;
    TPictureBox* ImAc = nullptr;
    TPictureBox* ImGP = nullptr;
    TPictureBox* ImHelp = nullptr;
    TPictureBox* ImStat = nullptr;
    TPictureBox* ImWT = nullptr;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void NewPlayerClick(int mode);
    void TopTenClick(int mode);
    void HoverEnter(TAnimatedPicture* animation);
    void DownloadPhoneVersion();
    void FillTexts();

    TMainWindow& FForm;
    TMenuClubLines FLines1;
    TMenuClubLines FLines3;
};

}  // namespace zandrel
