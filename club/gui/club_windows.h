#pragma once
// The top-ten window TTopTenWindow and the end-of-game window TEndGameWindow. Both are created once at
// start-up and reused; each draws its table or message afresh every time it is shown.

#include <QDialog>
#include <QImage>
#include <filesystem>

class QLabel;
class QMovie;

namespace zandrel {

class TNaxSuperButton;

// An animated picture of the club windows (`RxGIFAn...`): a GIF resource in a label of its own.
class TClubAnimation {
public:
    TClubAnimation(QWidget* parent, const QString& resourceName, QRect geometry);
    QLabel* Label() const { return FLabel; }
    QMovie* Movie() const { return FMovie; }
    void Start();
    void Stop();
    void ShowAt(QPoint position);
    void Hide();

private:
    QLabel* FLabel = nullptr;
    QMovie* FMovie = nullptr;
};

class TTopTenWindow : public QDialog {
    Q_OBJECT

public:
    explicit TTopTenWindow(QWidget* parent = nullptr);
    ~TTopTenWindow() override;

    // `TopTenMode` (1 or 3) and where the club files are; set by the opener before showing.
    void SetTopTen(int topTenMode, const std::filesystem::path& programDir);
    int TopTenMode() const { return FTopTenMode; }

    // `FormActivate`: reads the top ten and draws the table into `PictureLabel`.
    void DrawTable();
    const QImage& Picture() const { return FPicture; }

    void OnOkClicked();

    QLabel* PictureLabel = nullptr;
    TNaxSuperButton* OkButton = nullptr;
    TClubAnimation* RxGIFAn1 = nullptr;
    TClubAnimation* RxGIFAn2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;  // `FormClose`
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // `FormKeyDown`: Escape closes

private:
    int FTopTenMode = 1;
    std::filesystem::path FProgramDir;
    QImage FPicture;
};

class TEndGameWindow : public QDialog {
    Q_OBJECT

public:
    explicit TEndGameWindow(QWidget* parent = nullptr);
    ~TEndGameWindow() override;

    // `LastPlace` (0 none, 1..10) and `LastTotal`, from StoreResult; set before showing.
    void SetResult(int lastPlace, int lastTotal);

    // `FormActivate`: the sound, the animations and the message.
    void DrawMessage();
    const QImage& Picture() const { return FPicture; }

    void OnOkClicked();

    QLabel* PictureLabel = nullptr;
    TNaxSuperButton* OkButton = nullptr;
    TClubAnimation* RxGIFAnGut1 = nullptr;
    TClubAnimation* RxGIFAnGut2 = nullptr;
    TClubAnimation* RxGIFAnBad = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;  // `FormClose`
    void paintEvent(QPaintEvent* event) override;

private:
    int FLastPlace = 0;
    int FLastTotal = 0;
    QImage FPicture;
};

}  // namespace zandrel
