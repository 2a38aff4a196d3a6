#include "shell/gui/picture_box.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include "ui/gui/resources.h"
#include "ui/gui/server_pictures.h"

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
    connect(FMovie, &QMovie::updated, this, [this] {
        if (!DrawOnServer())
            repaint();
    });
    FMovie->jumpToFrame(0);
}

TAnimatedPicture::~TAnimatedPicture() = default;

QImage TAnimatedPicture::Composed() const
{
    QImage picture = FBackdrop.convertToFormat(QImage::Format_RGB32);
    const QPixmap frame = FMovie->currentPixmap();
    if (!frame.isNull()) {
        QPainter p(&picture);
        p.drawPixmap(0, (height() - frame.deviceIndependentSize().toSize().height()) / 2, frame);
    }
    return picture;
}

bool TAnimatedPicture::DrawOnServer()
{
    // Only an opaque animation: what shows through a transparent one is the window's to paint.
    if (FBackdrop.isNull() || FBackdrop.size() != size() || !FShowing || FMovie->frameCount() <= 0)
        return false;
    if (!FServerTried) {
        FServerTried = true;
        FServer = TServerPictures::For(this);
    }
    if (FServerFrames >= 0 && FServerSize != size()) {
        FServer.reset();
        FServerTried = false;
        FServerFrames = -1;
        return DrawOnServer();
    }
    const int frame = FMovie->currentFrameNumber();
    if (FServer == nullptr || frame < 0 || frame >= FMovie->frameCount() || !FServer->CanDraw())
        return false;
    if (FServerFrames < 0) {
        FServerFrames = FServer->Create(QSize(width() * FMovie->frameCount(), height()));
        FServerSize = size();
        FServerHas.assign(static_cast<std::size_t>(FMovie->frameCount()), false);
    }
    if (!FServerHas[static_cast<std::size_t>(frame)]) {
        FServer->Upload(FServerFrames, Composed(), QPoint(width() * frame, 0));
        FServerHas[static_cast<std::size_t>(frame)] = true;
    }
    FServer->Copy(FServerFrames, QRect(width() * frame, 0, width(), height()), QPoint(0, 0));
    FServer->Flush();
    return true;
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
    // The frames the server holds stand on the old backdrop.
    FServerHas.assign(FServerHas.size(), false);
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
