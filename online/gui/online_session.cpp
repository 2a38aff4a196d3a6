/*
 * Binds the online steps to the program. One HTTP client and one online client are function
 * statics that last for the run, and TQtOnlineUi puts Qt dialogs behind the steps' questions. Thin
 * wrappers hand the steps the program-wide Online, UniqueStartSent and UserFileDir. The
 * worker-thread variants build a non-responsive sender and a client over fixed endpoints on the
 * same shared HTTP client, so cookies from their sign-in carry over.
 */
#include "online/gui/online_session.h"

#include <QMessageBox>
#include <QWidget>

#include "online/gui/account_window.h"
#include "online/gui/net_sender.h"
#include "ui/gui/attention.h"
#include "ui/gui/sound.h"
#include "ui/program_state.h"

namespace zandrel {

THttpClient& SharedHttpClient()
{
    static THttpClient client;
    return client;
}

TOnlineClient& SharedOnlineClient()
{
    static TNetRequestSender sender(SharedHttpClient());
    // ProgramEndpoints is the endpoint source. Both are statics built in this order, so the sender
    // is destroyed after the client that uses it.
    static TOnlineClient client(sender, ProgramEndpoints);
    return client;
}

TQtOnlineUi::TQtOnlineUi(QWidget* parent) : FParent(parent)
{}

void TQtOnlineUi::ShowAttention(const std::string& line1, const std::string& line2)
{
    zandrel::ShowAttention(QString::fromStdString(line1), QString::fromStdString(line2), QString(), FParent);
}

bool TQtOnlineUi::AskYesNo(const std::string& line1, const std::string& line2)
{
    // The question takes the title of the parent's top-level window; without a parent it has no
    // title.
    const QString title = FParent != nullptr ? FParent->window()->windowTitle() : QString();
    return QMessageBox::question(FParent, title, QString::fromStdString(line1) + "\n" + QString::fromStdString(line2),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TQtOnlineUi::OpenAccountWindow(bool ratedPlayOffered)
{
    ShowAccountWindowForGame(FParent, ratedPlayOffered);
}

void TQtOnlineUi::OpenSubmitWindow(TOnlineState& state)
{
    // With no hook set nothing opens, and state is left as it was.
    if (OpenSubmitWindowHook)
        OpenSubmitWindowHook(FParent, state);
}

void TQtOnlineUi::PlayClick()
{
    PlayResourceSound(QStringLiteral("WavClck"), false, SoundOn);
}

void OnlineSendStartStatistics(QWidget*)
{
    SendStartStatistics(SharedOnlineClient(), UniqueStartSent);
}

void OnlineAutoSignIn(QWidget*)
{
    AutoSignIn(SharedOnlineClient(), Online, UserFileDir);
}

bool SendStartStatisticsTo(const TEndpoints& endpoints, bool uniqueStartSent)
{
    TNetRequestSender sender(SharedHttpClient(), false);
    TOnlineClient client(sender, [endpoints] { return endpoints; });
    SendStartStatistics(client, uniqueStartSent);
    // Only this local copy is returned; the program-wide UniqueStartSent is not touched here.
    return uniqueStartSent;
}

TOnlineState AutoSignInTo(const TEndpoints& endpoints, const std::string& userFileDir)
{
    TNetRequestSender sender(SharedHttpClient(), false);
    TOnlineClient client(sender, [endpoints] { return endpoints; });
    TOnlineState state;
    AutoSignIn(client, state, userFileDir);
    return state;
}

bool OnlineRatedGameStart(QWidget* parent, int gameMode)
{
    // Each step builds its own TQtOnlineUi over parent for this one call.
    TQtOnlineUi ui(parent);
    return RatedGameStart(SharedOnlineClient(), Online, ui, gameMode);
}

void OnlineSendGameStatistics(const std::array<bool, 12>& flags)
{
    SendGameStatistics(SharedOnlineClient(), flags);
}

void OnlineRatedGameEnd(QWidget* parent, int gameMode, int lines1, bool& ratedGameActive)
{
    TQtOnlineUi ui(parent);
    RatedGameEnd(SharedOnlineClient(), Online, ui, gameMode, lines1, ratedGameActive);
}

void OnlineOfferWorldRecord(QWidget* parent, int gameMode, int lines1)
{
    TQtOnlineUi ui(parent);
    OfferWorldRecord(SharedOnlineClient(), Online, ui, gameMode, lines1);
}

}  // namespace zandrel
