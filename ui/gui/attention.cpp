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

TFormLink::TFormLink(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Attention"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    Image1 = new QLabel(this);
    Image1->setGeometry(5, 5, 48, 48);
    Image1->setPixmap(ResourcePixmap(QString::fromLatin1(kAttentionPicture)));

    Label1 = new QLabel(this);
    Label1->move(59, 5);
    Label2 = new QLabel(this);
    Label2->move(59, 21);
    Label3 = new QLabel(this);
    Label3->move(59, 37);
    QFont linkFont = font;
    linkFont.setUnderline(true);
    Label3->setFont(linkFont);
    QPalette linkPalette = Label3->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label3->setPalette(linkPalette);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);
    for (QLabel* label : {Label1, Label2, Label3})
        label->setTextFormat(Qt::PlainText);  // texts from the server are shown, never interpreted

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TFormLink::Button1Click);

    SetTexts({}, {}, {});
}

void TFormLink::SetTexts(const QString& line1, const QString& line2, const QString& link)
{
    const bool wide =
        line1.size() > kAttentionLongText || line2.size() > kAttentionLongText || link.size() > kAttentionLongText;
    const int width = wide ? kAttentionWideWidth : kAttentionWidth;
    setFixedSize(width, 90);
    Button1->setGeometry(5, 58, width - 10, 27);
    const QString texts[] = {line1, line2, link};
    QLabel* labels[] = {Label1, Label2, Label3};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setText(texts[i]);
        labels[i]->adjustSize();
        labels[i]->setVisible(!texts[i].isEmpty());
    }
}

void TFormLink::Button1Click()
{
    accept();
}

void TFormLink::Label3Click()
{
    if (IsOpenableLink(Label3->text()))
        QDesktopServices::openUrl(QUrl(Label3->text(), QUrl::StrictMode));
}

void TFormLink::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // centred on the main window (or the screen when there is none)
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area =
        owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height()));
    move(area.center() - QPoint(width() / 2, height() / 2));
}

bool TFormLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label3Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool IsOpenableLink(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void ShowAttention(const QString& line1, const QString& line2, const QString& link, QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    TFormLink form(parent);
    form.SetTexts(line1, line2, link);
    form.exec();
}

}  // namespace zandrel
