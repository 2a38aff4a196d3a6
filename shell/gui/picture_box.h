#pragma once
// Small picture controls of the main window: a still picture (the icons and the caption picture) and an
// animated one (the GIF animations of the menu).

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMovie;

namespace zandrel {

class TServerPictures;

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

// An animated GIF. Hover animations stop themselves on chosen frames (see TMainMenuScreen). Given the
// picture behind it, it paints each frame over that on its own, without the window painting the
// background and the widgets beneath it first.
class TAnimatedPicture : public QLabel {
    Q_OBJECT
public:
    // `resourceName` names the GIF among the resources.
    TAnimatedPicture(const QString& resourceName, QWidget* parent = nullptr);
    ~TAnimatedPicture() override;
    QMovie* Movie() const { return FMovie; }
    void Start();
    void Stop();
    // Stops the animation and shows no frame any more (the backdrop alone, or whatever lies behind).
    void Clear();
    // The picture behind the animation, as large as the widget; none: the parent's shows through.
    void SetBackdrop(const QImage& backdrop);
    std::function<void()> OnClick;
    std::function<void()> OnEnter;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // The movie's present frame over the backdrop, as the paint event draws it.
    QImage Composed() const;
    // Has the X server show the present frame, keeping each frame it was sent; false when it cannot.
    bool DrawOnServer();

    QMovie* FMovie = nullptr;
    QImage FBackdrop;
    bool FShowing = true;
    // The frames side by side in the X server, each over the backdrop, sent when first shown.
    std::unique_ptr<TServerPictures> FServer;
    bool FServerTried = false;
    int FServerFrames = -1;
    QSize FServerSize;
    std::vector<bool> FServerHas;
};

}  // namespace zandrel
