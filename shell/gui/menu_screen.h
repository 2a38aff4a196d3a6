#pragma once
// The main menu: the caption picture, the mode labels and the mode 2 button, the members of both club
// files on their buttons, the top three of both top tens, the new player and exit buttons, the
// animations and the icons of the online services. The controls keep the names of the window's design;
// the actions that reach beyond the menu go through the main window (TForm1).

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <array>
#include <string>

#include "shell/menu_text.h"

namespace zandrel {

class TForm1;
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
    explicit TMainMenuScreen(TForm1& form, QWidget* parent = nullptr);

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
    void MemberClick(int mode, int k);  // Button1Click..Button5Click, Button1nClick..Button5nClick
    void Button6Click();
    void Button6nClick();
    void BitBtn1Click();
    void Button11Click();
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
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TNaxSuperButton* BitBtn1 = nullptr;
    std::array<TNaxSuperButton*, 5> Buttons1{};  // Button1..Button5
    std::array<TNaxSuperButton*, 5> Buttons3{};  // Button1n..Button5n
    TNaxSuperButton* Button6 = nullptr;
    TNaxSuperButton* Button6n = nullptr;
    TNaxSuperButton* Button11 = nullptr;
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

    TForm1& FForm;
    TMenuClubLines FLines1;
    TMenuClubLines FLines3;
};

}  // namespace zandrel
