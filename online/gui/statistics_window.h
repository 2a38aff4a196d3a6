#pragma once
// TStatisticsWindow, the statistics window: the totals of all players as the statistics service counts them, and
// the button that sends this player's like once.

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QString>
#include <array>
#include <functional>

namespace zandrel {

class TNaxSuperButton;
class TOnlineClient;

// `SG`: a grid of two columns and fourteen rows whose cells are drawn with the row's colour fading to
// white, the label column left-aligned and the value column right-aligned.
class TStatGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 2;
    static constexpr int kRows = 14;
    static constexpr int kColWidth = 198;
    static constexpr int kRowHeight = 24;
    static constexpr int kLineWidth = 1;
    static constexpr int kBorder = 2;

    explicit TStatGrid(QWidget* parent);

    const QString& Cell(int col, int row) const { return FCells[row][col]; }
    void SetCell(int col, int row, const QString& text);
    // The cell's rectangle inside the grid.
    QRect CellRect(int col, int row) const;
    // The colour a row's gradient starts from.
    static QColor RowColour(int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawCell(QPainter& canvas, int col, int row) const;

    std::array<std::array<QString, kColumns>, kRows> FCells;
};

class TStatisticsWindow : public QDialog {
    Q_OBJECT

public:
    explicit TStatisticsWindow(TOnlineClient& client, QWidget* parent = nullptr);

    QLabel* IconPicture;
    QLabel* TitlePicture;
    TStatGrid* SG;
    QLabel* SinceLabel;
    TNaxSuperButton* LikeButton;  // "I like this game!"
    TNaxSuperButton* OkButton;    // "Ok"

    void FormShow();
    void OnOkClicked();
    void OnLikeClicked();

    // The input box asking for a nick, with its default; returns the answer, or the default when it is
    // cancelled. Tests answer it themselves.
    std::function<QString(const QString& defaultNick)> AskNick;
    // Saves the options file (LikeSent is kept there) through SaveProgramOptions; tests replace it.
    std::function<void()> SaveOptionsNow;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TOnlineClient& FClient;
};

// Opens the statistics window modally over `parent` with the program's shared client.
void ShowStatistics(QWidget* parent);

// Writes the options file with the program-wide values, reporting a failure over `parent`. The main
// window sets it (its options glue) when it is created; while it is empty the window saves nothing.
inline std::function<void(QWidget* parent)> SaveProgramOptions;

}  // namespace zandrel
