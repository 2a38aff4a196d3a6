#pragma once
// Small picture controls of the main window: a still picture (the icons and the caption picture) and an
// animated one (the GIF animations of the menu).

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>

class QMovie;

namespace zandrel {

// A picture drawn at (0, 0) over whatever the parent shows; a click calls OnClick.
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return FPicture; }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage FPicture;
};

// An animated GIF. Hover animations stop themselves on chosen frames (see TMainMenuScreen).
class TAnimatedPicture : public QLabel {
    Q_OBJECT
public:
    // `resourceName` names the GIF among the resources.
    TAnimatedPicture(const QString& resourceName, QWidget* parent = nullptr);
    QMovie* Movie() const { return FMovie; }
    void Start();
    void Stop();
    std::function<void()> OnClick;
    std::function<void()> OnEnter;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QMovie* FMovie = nullptr;
};

}  // namespace zandrel
