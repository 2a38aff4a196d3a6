#pragma once
// The attention window: up to two lines of message and a link, a warning picture and "Ok". Shown modally;
// a new window for every call, freed when it closes.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace zandrel {

class TAttentionWindow : public QDialog {
    Q_OBJECT

public:
    explicit TAttentionWindow(QWidget* parent = nullptr);

    // Fills the labels and sizes the window for the texts (a text past 50 characters widens it).
    void SetTexts(const QString& line1, const QString& line2, const QString& link);

    QLabel* AttentionPicture;
    QLabel* Line1Label;
    QLabel* Line2Label;
    QLabel* LinkLabel;
    QPushButton* OkButton;

    void OnOkClicked();
    void OnLinkClicked();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The resource name of the warning picture.
inline constexpr const char* kAttentionPicture = "GWarning";

// Client widths of the window and its button, for short texts and for long ones.
inline constexpr int kAttentionWidth = 400;
inline constexpr int kAttentionWideWidth = 620;
inline constexpr int kAttentionLongText = 50;

// Shows the window modally over `parent` (the active window when null) and returns when it is closed.
void ShowAttention(const QString& line1, const QString& line2, const QString& link, QWidget* parent = nullptr);

// Whether the attention link may be handed to the system: only web and mail addresses, because the link
// can come from the service directory and must never start a program or open a local file.
bool IsOpenableLink(const QString& link);

}  // namespace zandrel
