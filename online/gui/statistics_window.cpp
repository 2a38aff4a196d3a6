/*
 * Shows the club's world statistics as a two-column grid and lets the player send one like.
 * TStatGrid stores cell texts and paints each cell as a gradient under a sunken border. Each
 * program-initiated show relabels every row, reads the statistics synchronously through the client
 * and fills the value column. A like may first ask for a nick, then updates two cells itself and
 * saves the options. AskNick and SaveOptionsNow are hooks set in the constructor that a caller can
 * replace.
 */
#include "online/gui/statistics_window.h"

#include <QInputDialog>
#include <QPainter>
#include <QShowEvent>

#include "online/client.h"
#include "online/gui/online_session.h"
#include "online/gui/passport_dialog.h"
#include "online/gui/record_window_look.h"
#include "online/passport.h"
#include "online/statistics_rows.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

const QRect kIconRect{5, 1, 48, 48};
const QRect kTitleRect{55, 5, 350, 40};

TNaxSuperButton* MakeButton(QWidget* parent, const QRect& geometry)
{
    auto* button = new TNaxSuperButton(parent);
    button->SetColorSB(DRed);
    button->SetHeightSB(D45);
    button->setGeometry(geometry);
    button->SetGrayDis(true);
    return button;
}

}  // namespace

// --- TStatGrid

TStatGrid::TStatGrid(QWidget* parent) : QWidget(parent)
{}

void TStatGrid::SetCell(int col, int row, const QString& text)
{
    // Cells are not range-checked, so `col` must be below kColumns and `row` below kRows. Only the
    // cell and the one-pixel frame around it are repainted.
    FCells[row][col] = text;
    update(CellRect(col, row).adjusted(-1, -1, 1, 1));
}

QRect TStatGrid::CellRect(int col, int row) const
{
    // Cells are laid out one grid line apart, starting at kBorder. For example, col 1, row 2
    // starts at x = kBorder + kColWidth + kLineWidth and y = kBorder + 2 * (kRowHeight +
    // kLineWidth).
    return QRect(kBorder + col * (kColWidth + kLineWidth), kBorder + row * (kRowHeight + kLineWidth), kColWidth,
                 kRowHeight);
}

QColor TStatGrid::RowColour(int row)
{
    // Rows 0 and 1 are pink, rows 2 and 3 green, and all later rows blue.
    if (row <= 1)
        return QColor(255, 204, 204);
    if (row <= 3)
        return QColor(204, 255, 204);
    return QColor(204, 204, 255);
}

void TStatGrid::DrawCell(QPainter& canvas, int col, int row) const
{
    const QRect cell = CellRect(col, row);
    canvas.setPen(Qt::gray);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(cell.adjusted(-1, -1, 0, 0));  // one pixel outside the cell on every side
    const QColor top = RowColour(row);
    const int h = cell.height();
    // Each pixel row fades from the row colour at the top to white at the bottom, with t = i / (h
    // - 1). For row 0's green of 204 at t = 0.5 this gives 204 + qRound(25.5) = 230. A cell one
    // pixel high keeps the top colour.
    for (int i = 0; i < h; ++i) {
        const double t = h > 1 ? double(i) / (h - 1) : 0.0;
        const QColor c(top.red() + qRound((255 - top.red()) * t), top.green() + qRound((255 - top.green()) * t),
                       top.blue() + qRound((255 - top.blue()) * t));
        canvas.fillRect(cell.left(), cell.top() + i, cell.width(), 1, c);
    }
    const QString& text = FCells[row][col];
    if (text.isEmpty())
        return;
    canvas.setPen(palette().color(QPalette::WindowText));
    // Labels in column 0 sit left-aligned one pixel in; values are right-aligned five pixels from
    // the right edge. Both start five pixels below the cell's top.
    if (col == 0)
        DrawLeftText(canvas, text, cell.left() + 1, cell.top() + 5, palette().color(QPalette::WindowText));
    else
        DrawRightText(text, cell.right() + 1 - 5, canvas, cell.top() + 5);
}

void TStatGrid::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    canvas.setFont(font());
    // The sunken border of the grid, white inside.
    canvas.fillRect(rect(), Qt::white);
    canvas.setPen(QColor(128, 128, 128));
    canvas.drawLine(0, 0, width() - 1, 0);
    canvas.drawLine(0, 0, 0, height() - 1);
    canvas.setPen(QColor(64, 64, 64));
    canvas.drawLine(1, 1, width() - 2, 1);
    canvas.drawLine(1, 1, 1, height() - 2);
    canvas.setPen(QColor(255, 255, 255));
    canvas.drawLine(0, height() - 1, width() - 1, height() - 1);
    canvas.drawLine(width() - 1, 0, width() - 1, height() - 1);
    // The clip keeps the cell frames, drawn one pixel outside each cell, from painting over the
    // border.
    canvas.setClipRect(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder);
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            DrawCell(canvas, col, row);
}

// --- TStatisticsWindow

TStatisticsWindow::TStatisticsWindow(TOnlineClient& client, QWidget* parent) : QDialog(parent), FClient(client)
{
    MakeFixedDialog(this, 410, 540);
    IconPicture = new QLabel(this);
    IconPicture->setGeometry(kIconRect);
    TitlePicture = new QLabel(this);
    TitlePicture->setGeometry(kTitleRect);
    SG = new TStatGrid(this);
    SG->setGeometry(5, 50, 400, 354);
    SG->resize(SG->width() + 1, SG->height());
    SinceLabel = new QLabel(this);
    SinceLabel->setGeometry(5, 410, 400, 25);
    SinceLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette yellow = SinceLabel->palette();
    yellow.setColor(QPalette::WindowText, kRecordYellow);
    SinceLabel->setPalette(yellow);
    LikeButton = MakeButton(this, QRect(5, 440, 400, 45));
    OkButton = MakeButton(this, QRect(5, 490, 400, 45));
    OkButton->setText(QStringLiteral("Ok"));
    connect(OkButton, &QPushButton::clicked, this, &TStatisticsWindow::OnOkClicked);
    connect(LikeButton, &QPushButton::clicked, this, &TStatisticsWindow::OnLikeClicked);

    // A cancelled dialog returns the default nick, so the caller's check decides whether to ask
    // again.
    AskNick = [this](const QString& defaultNick) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(this, Tr(Tx::Nick), Tr(Tx::Nick), QLineEdit::Normal, defaultNick, &ok);
        return ok ? answer : defaultNick;
    };
    SaveOptionsNow = [this] {
        if (SaveProgramOptions)
            SaveProgramOptions(this);
    };
}

void TStatisticsWindow::FormShow()
{
    setWindowTitle(Tr(Tx::Statistics));
    setFont(ComicFont(16, false));
    SG->setFont(ComicFont(16, true));
    SinceLabel->setFont(ComicFont(16, true));
    for (TNaxSuperButton* button : {OkButton, LikeButton})
        button->setFont(ComicFont(28, true));
    LikeButton->setText(Tr(Tx::ILikeThisGame));
    SinceLabel->setText(Tr(Tx::StatisticSince27));
    // Values are cleared before the read, so a failed read leaves only "No Connect" in the first
    // value cell.
    for (int row = 0; row < kStatRows; ++row) {
        SG->SetCell(0, row, Tr(kStatRowLabels[row]) + QStringLiteral(":"));
        SG->SetCell(1, row, QString());
    }

    // The read blocks the window until the client answers.
    const TSrvResult<TNaxStat> stat = FClient.SrvReadStats(kStatsGame);
    if (stat.Ok) {
        const std::array<std::string, kStatRows> values = StatisticsValues(stat.Value);
        for (int row = 0; row < kStatRows; ++row)
            SG->SetCell(1, row, FromCp1251(values[row]));
    } else {
        SG->SetCell(1, 0, QStringLiteral("No Connect"));
    }
    // LikeSent keeps the button disabled on later openings once a like has been sent.
    LikeButton->setEnabled(!LikeSent);

    QImage picture = TiledPicture(kIconRect);
    QPainter(&picture).drawImage(0, 0, ResourceImage(QStringLiteral("ImStat")));
    IconPicture->setPixmap(QPixmap::fromImage(picture));
    TitlePicture->setPixmap(QPixmap::fromImage(HeaderPicture(kTitleRect, QStringLiteral("WORLD STATS"), 40, 0, 1)));
}

void TStatisticsWindow::OnOkClicked()
{
    accept();
}

void TStatisticsWindow::OnLikeClicked()
{
    // A player still on the incognito nick is asked for one until the passport check stops calling
    // it invalid. The answer becomes the passport nick.
    if (PassportNick == kIncognitoNick) {
        const QString defaultNick = FromCp1251(PassportNick);
        QString answer;
        do {
            answer = AskNick(defaultNick);
        } while (CheckPassportQText(answer, pkNick) == kPassportInvalid);
        PassportNick = ToCp1251(answer);
    }
    // If sending fails nothing changes, and the button stays enabled.
    if (!FClient.SrvSendLike(kStatsGame, "1", PassportNick))
        return;
    LikeButton->setEnabled(false);
    // The likes count is updated locally from the cell's current text rather than read again from
    // the club.
    SG->SetCell(1, kLikesRow, FromCp1251(LikesAfterLike(ToCp1251(SG->Cell(1, kLikesRow)))));
    SG->SetCell(1, kLastLikeRow, FromCp1251(PassportNick));
    LikeSent = true;
    // Options are saved at once so that the nick and LikeSent persist.
    SaveOptionsNow();
}

void TStatisticsWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows the program starts refill the window; the window system re-showing it, for
    // example after a restore, does not query the club again.
    if (!event->spontaneous())
        FormShow();
}

void TStatisticsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileBackground(painter, 0, 0, width(), height());
}

void ShowStatistics(QWidget* parent)
{
    // The window lives on the stack and exec runs it modally, so it is destroyed when this
    // returns.
    TStatisticsWindow form(SharedOnlineClient(), parent);
    form.exec();
}

}  // namespace zandrel
