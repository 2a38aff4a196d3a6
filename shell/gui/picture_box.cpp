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
    // Each frame is painted as it comes, within the movie's own timer event: an update would wake the
    // event loop once more for every frame.
    connect(FMovie, &QMovie::updated, this, [this] { repaint(); });
    FMovie->jumpToFrame(0);
}

void TAnimatedPicture::Start()
{
    FShowing = true;
    if (FMovie->state() == QMovie::NotRunning)
        FMovie->start();
    else
        FMovie->setPaused(false);
}

void TAnimatedPicture::Stop()
{
    FMovie->stop();
}

void TAnimatedPicture::Clear()
{
    FMovie->stop();
    FShowing = false;
    update();
}

void TAnimatedPicture::SetBackdrop(const QImage& backdrop)
{
    FBackdrop = backdrop;
    setAttribute(Qt::WA_OpaquePaintEvent, !FBackdrop.isNull());
    update();
}

void TAnimatedPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!FBackdrop.isNull())
        p.drawImage(0, 0, FBackdrop);
    if (!FShowing)
        return;
    const QPixmap frame = FMovie->currentPixmap();
    if (frame.isNull())
        return;
    // Where a label puts its movie: at the left, centred from top to bottom.
    p.drawPixmap(0, (height() - frame.deviceIndependentSize().toSize().height()) / 2, frame);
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
