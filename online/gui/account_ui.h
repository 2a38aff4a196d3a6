#pragma once
// The account steps' view of the windows: the attention window, a Yes/No question and the member
// pictures of the picture store, over a parent window.

#include "online/account_actions.h"

class QWidget;

namespace zandrel {

class TQtAccountUi : public TAccountUi {
public:
    explicit TQtAccountUi(QWidget* parent = nullptr) : FParent(parent) {}
    void SetParent(QWidget* parent) { FParent = parent; }

    void ShowAttention(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool LoadAvatar(const std::string& nick, int slot) override;

private:
    QWidget* FParent;
};

}  // namespace zandrel
