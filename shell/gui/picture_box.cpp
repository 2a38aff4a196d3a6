#include "shell/gui/picture_box.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include "ui/gui/resources.h"

namespace zandrel {

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPictureBox::SetPicture(const QImage& picture)
{
    FPicture = picture;
    update();
}

void TPictureBox::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, FPicture);
}

void TPictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick) {
        event->accept();
        OnClick();
        return;
    }
    QWidget::mousePressEvent(event);
}

TAnimatedPicture::TAnimatedPicture(const QString& resourceName, QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    FMovie = ResourceMovie(resourceName, this);
    setMovie(FMovie);
    FMovie->jumpToFrame(0);
}

void TAnimatedPicture::Start()
{
    if (FMovie->state() == QMovie::NotRunning)
        FMovie->start();
    else
        FMovie->setPaused(false);
}

void TAnimatedPicture::Stop()
{
    FMovie->stop();
}

void TAnimatedPicture::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick) {
        event->accept();
        OnClick();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TAnimatedPicture::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (OnEnter)
        OnEnter();
}

}  // namespace zandrel
