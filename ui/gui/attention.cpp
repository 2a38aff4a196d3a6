/*
 * Builds the attention dialog at fixed pixel positions: a 48-pixel picture on the left, three
 * plain-text labels stacked 16 pixels apart beside it, and a full-width Ok button below. SetTexts
 * is what sizes the window, so the constructor calls it with empty texts and ShowAttention calls
 * it again before exec(). A left-button release on the link label goes through eventFilter, which
 * hands the text to the system only when IsOpenableLink accepts it. When shown, the dialog centres
 * itself over its owner's window or the screen.
 */
#include "ui/gui/attention.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "ui/gui/resources.h"

namespace zandrel {

TAttentionWindow::TAttentionWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Attention"));
    // Removes the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    AttentionPicture = new QLabel(this);
    AttentionPicture->setGeometry(5, 5, 48, 48);
    AttentionPicture->setPixmap(ResourcePixmap(QString::fromLatin1(kAttentionPicture)));

    Line1Label = new QLabel(this);
    Line1Label->move(59, 5);
    Line2Label = new QLabel(this);
    Line2Label->move(59, 21);
    LinkLabel = new QLabel(this);
    LinkLabel->move(59, 37);
    QFont linkFont = font;
    linkFont.setUnderline(true);
    LinkLabel->setFont(linkFont);
    QPalette linkPalette = LinkLabel->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    LinkLabel->setPalette(linkPalette);
    LinkLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel emits no click signal, so the dialog filters the label's events and eventFilter
    // turns a left release into OnLinkClicked.
    LinkLabel->installEventFilter(this);
    for (QLabel* label : {Line1Label, Line2Label, LinkLabel})
        label->setTextFormat(Qt::PlainText);  // texts from the server are shown, never interpreted

    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &TAttentionWindow::OnOkClicked);

    // Empty texts hide all three labels and give the narrow width, so a window shown without a
    // later SetTexts is still laid out.
    SetTexts({}, {}, {});
}

void TAttentionWindow::SetTexts(const QString& line1, const QString& line2, const QString& link)
{
    // Lengths are counted in UTF-16 code units. A 51-character line gives 620 pixels and exactly
    // 50 keeps 400; the height stays 90 either way.
    const bool wide =
        line1.size() > kAttentionLongText || line2.size() > kAttentionLongText || link.size() > kAttentionLongText;
    const int width = wide ? kAttentionWideWidth : kAttentionWidth;
    setFixedSize(width, 90);
    OkButton->setGeometry(5, 58, width - 10, 27);
    const QString texts[] = {line1, line2, link};
    QLabel* labels[] = {Line1Label, Line2Label, LinkLabel};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setText(texts[i]);
        // After setText, each label grows to fit its new text instead of keeping its old size, and
        // an empty text is hidden rather than left as a blank label.
        labels[i]->adjustSize();
        labels[i]->setVisible(!texts[i].isEmpty());
    }
}

void TAttentionWindow::OnOkClicked()
{
    accept();
}

void TAttentionWindow::OnLinkClicked()
{
    // The label's text is checked again at click time, and a rejected link does nothing.
    if (IsOpenableLink(LinkLabel->text()))
        QDesktopServices::openUrl(QUrl(LinkLabel->text(), QUrl::StrictMode));
}

void TAttentionWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // centred on the main window (or the screen when there is none)
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Uses the frame of the owner's top-level window, so a dialog parented to a child widget still
    // centres on the whole window. With no owner and no screen, the dialog's own rectangle at the
    // origin puts it at the top-left corner.
    const QRect area =
        owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    // Centre minus half the size: a 400 x 90 dialog over a window centred at (500, 300) moves to
    // (300, 255).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

bool TAttentionWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the link label's left-button release is taken, and returning true keeps the label from
    // seeing it; every other event goes to the base class.
    if (watched == LinkLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnLinkClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool IsOpenableLink(const QString& link)
{
    // Strict mode rejects malformed text instead of repairing it, and trimming keeps surrounding
    // spaces from failing the check.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto link needs an address in its path: "mailto:a@b" has path "a@b" and an empty host,
    // so it could never pass the web test below.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    // Any other scheme is refused, and a web link also needs a host.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void ShowAttention(const QString& line1, const QString& line2, const QString& link, QWidget* parent)
{
    // With no parent, the active window becomes the owner so the dialog centres over it; when that
    // is null too, the screen is used.
    if (!parent)
        parent = QApplication::activeWindow();
    TAttentionWindow form(parent);
    form.SetTexts(line1, line2, link);
    // exec() blocks in a local event loop until Ok or close; the dialog lives on the stack and is
    // destroyed on return.
    form.exec();
}

}  // namespace zandrel
