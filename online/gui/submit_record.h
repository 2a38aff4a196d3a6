#pragma once
// TSubmitRecordWindow, the world records submit window: the round's result on a card with the passport it
// will be written under; Send writes it once, Passport edits the passport first.

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <functional>

#include "online/online_state.h"

class QFrame;

namespace zandrel {

class TNaxSuperButton;
class TOnlineClient;

class TSubmitRecordWindow : public QDialog {
    Q_OBJECT

public:
    // `state` carries SubmitScore in and SubmitPlace out; `gameMode` chooses the table (3 or 81).
    TSubmitRecordWindow(TOnlineClient& client, TOnlineState& state, int gameMode, QWidget* parent = nullptr);

    QLabel* EarthPicture;
    QLabel* TitlePicture;
    QFrame* Panel1;
    QLabel* ResultCard;               // the result card
    TNaxSuperButton* SendButton;      // Send
    TNaxSuperButton* PassportButton;  // Passport
    TNaxSuperButton* CloseButton;     // Close

    void FormShow();
    void DrawSubmitCard();
    void OnSendClicked();
    void OnPassportClicked();
    void OnCloseClicked();

    bool SubmitDone() const { return FSubmitDone; }
    const QImage& CardPicture() const { return FCard; }

    // The passport dialog, modal (ShowPassportDialog); tests put a stand-in here.
    std::function<void(QWidget* parent)> OpenPassport;
    // A modal message box with OK; tests record the text instead.
    std::function<void(const QString& text)> ShowMessage;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FirstShowPassport();

    TOnlineClient& FClient;
    TOnlineState& FState;
    int FGameMode;
    bool FSubmitDone = false;
    bool FSubmitFirstShow = true;
    QImage FCard;
};

// Opens the submit window modally over `parent` with the program's shared client; returns when it is
// closed, with state.SubmitPlace set when the record was written.
void RunSubmitWindow(QWidget* parent, TOnlineState& state, int gameMode);

// Lets the end of a round open the submit window (OpenSubmitWindowHook of online/gui/online_session.h).
// `currentGameMode` tells the mode of the round that just ended.
void InstallSubmitWindow(std::function<int()> currentGameMode);

}  // namespace zandrel
