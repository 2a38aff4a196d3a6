/*
 * Shows the world top ten for one table, chosen by the global mode and platform values, drawn as a
 * single picture inside a label. DrawWorldTable fetches the ten records and the game count from
 * the client and remembers the table id and the records. Mouse presses and moves on the label
 * arrive through eventFilter: a press on a platform icon redraws the table, and a press on a
 * filled row fetches that record's replay and opens the watch window. Mode changes are throttled
 * by ChoiceTimer, which runs from the first non-spontaneous show until done.
 */
#include "online/gui/world_top_ten.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

#include "online/client.h"
#include "online/gui/country_flags.h"
#include "online/gui/online_session.h"
#include "online/gui/record_window_look.h"
#include "online/gui/watch_record.h"
#include "online/world_records_view.h"
#include "ui/gui/attention.h"
#include "ui/gui/drawing.h"
#include "ui/gui/help.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"

namespace zandrel {

namespace {

const QRect kEarthRect{5, 5, 48, 48};
const QRect kTitleRect{105, 5, 425, 48};
const QRect kTableRect{5, 65, 630, 500};
constexpr int kChoiceInterval = 10000;

}  // namespace

TWorldTopTenWindow::TWorldTopTenWindow(TOnlineClient& client, QWidget* parent) : QDialog(parent), FClient(client)
{
    MakeFixedDialog(this, 640, 605);
    setWindowTitle(QStringLiteral("World Top Ten"));

    EarthPicture = new QLabel(this);
    EarthPicture->setGeometry(kEarthRect);
    TitlePicture = new QLabel(this);
    TitlePicture->setGeometry(kTitleRect);
    Panel1 = MakeRedBar(this, QRect(5, 55, 630, 6));
    TableLabel = new QLabel(this);
    TableLabel->setGeometry(kTableRect);
    // Mouse tracking is needed so that moves without a pressed button reach eventFilter, which
    // updates the cursor and the tooltip.
    TableLabel->setMouseTracking(true);
    TableLabel->installEventFilter(this);

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setGeometry(245, 430, 156, 35);
    RadioItem1 = new QRadioButton(RadioGroup1);
    RadioItem3 = new QRadioButton(RadioGroup1);
    // Button ids 0 and 1 arrive in RadioGroup1Click and are mapped there to modes 1 and 3.
    FModeButtons = new QButtonGroup(this);
    FModeButtons->addButton(RadioItem1, 0);
    FModeButtons->addButton(RadioItem3, 1);
    connect(FModeButtons, &QButtonGroup::idClicked, this, &TWorldTopTenWindow::RadioGroup1Click);

    OkButton = new TNaxSuperButton(this);
    OkButton->setGeometry(5, 570, 630, 30);
    OkButton->setText(QStringLiteral("Ok"));
    OkButton->SetColorSB(DRed);
    connect(OkButton, &QPushButton::clicked, this, &TWorldTopTenWindow::OnOkClicked);

    // Runs all the time the window is open; its only work is to allow the next choice of mode.
    ChoiceTimer = new QTimer(this);
    // The interval is 10000 ms, and the timer keeps running between choices, so after a choice the
    // group comes back anywhere from almost at once to 10 s later.
    ChoiceTimer->setInterval(kChoiceInterval);
    connect(ChoiceTimer, &QTimer::timeout, this, &TWorldTopTenWindow::OnChoiceTimer);
    InstallHelpKey(this, kHelpContextWorldRecords);

    // These defaults can be replaced, because WatchRow calls only these members.
    ShowMessage = [this](const QString& message) { zandrel::ShowAttention(message, QString(), QString(), this); };
    OpenWatch = [this](const TReplay& replay, const TNaxRecord& record) {
        TWatchRecordWindow watch(replay, FromCp1251(record.Nick), this);
        watch.exec();
    };
}

void TWorldTopTenWindow::FormShow()
{
    setFont(ComicFont(16, false));
    OkButton->setFont(ComicFont(22, true));
    RadioGroup1->setTitle(Tr(Tx::Mode));
    RadioItem1->setText(Tr(Tx::Mode) + QStringLiteral(" 1"));
    RadioItem3->setText(Tr(Tx::Mode) + QStringLiteral(" 3"));
    // Two columns under the group's caption.
    const int top = RadioGroup1->fontMetrics().height();
    // The items fill the rest of the group's 35-pixel height. For example, a font height of 20
    // gives rows 15 pixels tall, starting at y 20.
    const int rowHeight = RadioGroup1->height() - top;
    RadioItem1->setGeometry(4, top, 74, rowHeight);
    RadioItem3->setGeometry(78, top, 74, rowHeight);
    (WorldTableMode == 1 ? RadioItem1 : RadioItem3)->setChecked(true);

    QImage earth = TiledPicture(kEarthRect);
    QPainter(&earth).drawImage(0, 0, ResourceImage(QStringLiteral("Earth48")));
    EarthPicture->setPixmap(QPixmap::fromImage(earth));
    TitlePicture->setPixmap(QPixmap::fromImage(HeaderPicture(kTitleRect, QStringLiteral("WORLD TOP TEN"), 40, 0, 0)));
    DrawWorldTable();
}

void TWorldTopTenWindow::DrawWorldTable()
{
    // The table id is recomputed from the globals on every draw, so a change to the mode or the
    // platform shows up on the next redraw.
    const int gid = WorldTableGid(WorldTableMode, WorldTableDesktop);
    FTable = TiledPicture(kTableRect);
    QPainter canvas(&FTable);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.drawImage(0, 0, ResourceImage(QStringLiteral("SvitokBg")));
    canvas.drawImage(147, 350, ResourceImage(QStringLiteral("GWindows")));
    canvas.drawImage(435, 350, ResourceImage(QStringLiteral("Android")));

    canvas.setPen(QPen(kRecordRed, 2));
    canvas.setBrush(Qt::NoBrush);
    // The rounded frame surrounds the icon of the current platform: the Windows icon at x 147 or
    // the Android icon at x 435, each with a 2-pixel margin.
    const QRect frame =
        WorldTableDesktop ? QRect(QPoint(145, 348), QPoint(196, 399)) : QRect(QPoint(433, 348), QPoint(484, 399));
    canvas.drawRoundedRect(frame, 3.5, 3.5);
    canvas.setRenderHint(QPainter::Antialiasing, false);

    canvas.setFont(ComicFont(18, true));
    const TSrvResult<std::array<TNaxRecord, 10>> records = FClient.SrvReadRecords(gid);
    // FGid and FRecords keep the table as it was drawn; hover and WatchRow read them later. On
    // failure the records are reset to value-initialised ones, so nothing from an earlier table
    // remains.
    FGid = gid;
    FRecords = records.Ok ? records.Value : std::array<TNaxRecord, 10>{};
    if (records.Ok) {
        // Row k uses slot k-1, and WorldRowTop(k) gives its height. Empty slots are skipped, which
        // leaves gaps in the table.
        for (int k = 1; k <= 10; ++k) {
            const TNaxRecord& slot = records.Value[k - 1];
            if (slot.Empty())
                continue;
            const int y = WorldRowTop(k);
            DrawLeftText(canvas, QString::number(slot.Place) + QStringLiteral("."), 110, y, kRecordRed);
            // Only the desktop table shows flag, sex icon and city; the other table shows place,
            // nick and score.
            if (WorldTableDesktop) {
                DrawCountryFlag(slot.Country, 135, y + 2, canvas);
                DrawSexIcon(slot.R07, 163, y, canvas);
            }
            DrawLeftText(canvas, FromCp1251(slot.Nick), 190, y, kRecordRed);
            if (WorldTableDesktop)
                DrawLeftText(canvas, FromCp1251(slot.City), 340, y, kRecordRed);
            canvas.setPen(kRecordRed);
            DrawRightText(QString::number(slot.Score), 520, canvas, y);
        }
    } else {
        canvas.setPen(kRecordRed);
        DrawCentredText(QStringLiteral("No Connect"), 0, kTableRect.width(), canvas, 200);
    }

    // The game count is drawn only if its own request succeeds, independently of whether the
    // records could be read.
    const TSrvResult<int> count = FClient.SrvCountRecords(gid);
    if (count.Ok) {
        canvas.setPen(kRecordMaroon);
        DrawCentredText(Tr(Tx::NumberOfGames) + QStringLiteral(": ") + QString::number(count.Value), 0,
                        kTableRect.width(), canvas, 335);
    }
    canvas.end();
    TableLabel->setPixmap(QPixmap::fromImage(FTable));
    // The mode choice is offered only for the desktop table.
    RadioGroup1->setVisible(WorldTableDesktop);
}

void TWorldTopTenWindow::RadioGroup1Click(int itemIndex)
{
    const int mode = itemIndex == 0 ? 1 : 3;
    // Returning early also keeps the group enabled, because no request was made.
    if (mode == WorldTableMode)
        return;  // the item already chosen: nothing changes
    WorldTableMode = mode;
    DrawWorldTable();
    // One choice per tick of ChoiceTimer, so the records service is not asked in a burst.
    RadioGroup1->setEnabled(false);
}

void TWorldTopTenWindow::OnChoiceTimer()
{
    // Re-enables the group on every tick, whether or not it was disabled.
    RadioGroup1->setEnabled(true);
}

void TWorldTopTenWindow::OnTableMouseDown(int x, int y)
{
    // When the press lands on a platform icon, the table is redrawn, and the move handler runs at
    // the same point so the cursor and tooltip match the new table at once.
    if (PressWorldTableIcon(x, y, WorldTableDesktop)) {
        DrawWorldTable();
        OnTableMouseMove(x, y);
        return;
    }
    // WorldRowAt returns 0 outside the rows; rows are numbered from 1.
    if (const int k = WorldRowAt(x, y); k > 0)
        WatchRow(k);
}

void TWorldTopTenWindow::OnTableMouseMove(int x, int y)
{
    const int k = WorldRowAt(x, y);
    // Only a filled row counts as a record, so empty rows get neither the hand cursor nor the
    // tooltip.
    const bool overRecord = k > 0 && !FRecords[k - 1].Empty();
    if (OverOtherTableIcon(x, y, WorldTableDesktop) || overRecord)
        TableLabel->setCursor(Qt::PointingHandCursor);
    else
        TableLabel->unsetCursor();
    TableLabel->setToolTip(overRecord ? Tr(Tx::WatchHint) : QString());
}

void TWorldTopTenWindow::WatchRow(int k)
{
    const TNaxRecord& record = FRecords[k - 1];
    if (record.Empty())
        return;
    // The replay is requested with FGid, the id of the table that was drawn, so the record id
    // matches its table even if the globals have changed since.
    const TRecordReplay fetched = FClient.SrvReadReplay(FGid, record.RID);
    switch (fetched.Outcome) {
    case TReplayFetch::Failed: ShowMessage(QStringLiteral("No Connect!")); return;
    case TReplayFetch::NoReplay: ShowMessage(Tr(Tx::NoReplay)); return;
    case TReplayFetch::Replay: OpenWatch(fetched.Replay, record); return;
    }
}

void TWorldTopTenWindow::OnOkClicked()
{
    accept();
}

void TWorldTopTenWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow and starting the timer happen only on non-spontaneous shows; a restore from the
    // window system triggers neither.
    if (event->spontaneous())
        return;
    FormShow();
    ChoiceTimer->start();
}

void TWorldTopTenWindow::done(int result)
{
    // Every way of closing passes through done, so the timer never outlives the open window.
    ChoiceTimer->stop();
    QDialog::done(result);
}

void TWorldTopTenWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TileBackground(painter, 0, 0, width(), height());
}

bool TWorldTopTenWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TableLabel) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Presses on the label are consumed here; mouse moves are passed on to QDialog.
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            OnTableMouseDown(p.x(), p.y());
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            OnTableMouseMove(p.x(), p.y());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowWorldTopTen(QWidget* parent)
{
    // The window is a stack object shown with exec, so this returns only after the window has
    // closed.
    TWorldTopTenWindow form(SharedOnlineClient(), parent);
    form.exec();
}

}  // namespace zandrel
