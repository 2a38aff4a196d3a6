/*
 * Carries out the account steps' messages to the member with Qt over FParent: attention texts and
 * Yes/No questions arrive as UTF-8, and picture loads go straight to SrvLoadAvatar.
 */
#include "online/gui/account_ui.h"

#include <QMessageBox>
#include <QWidget>

#include "online/gui/avatar.h"
#include "ui/gui/attention.h"

namespace zandrel {

void TQtAccountUi::ShowAttention(const std::string& text)
{
    zandrel::ShowAttention(QString::fromUtf8(text), QString(), QString(), FParent);
}

bool TQtAccountUi::AskYesNo(const std::string& text)
{
    // The question's title is the title of FParent's top-level window, or empty when there is no
    // parent.
    const QString title = FParent != nullptr ? FParent->window()->windowTitle() : QString();
    return QMessageBox::question(FParent, title, QString::fromUtf8(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool TQtAccountUi::LoadAvatar(const std::string& nick, int slot)
{
    return SrvLoadAvatar(nick, slot);
}

}  // namespace zandrel
