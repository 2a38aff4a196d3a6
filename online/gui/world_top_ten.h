#pragma once
// TWorldTopTenWindow, the world top ten viewer: the ten best results of a world records table (mode 1 or
// mode 3 of this edition, or the phone edition's table) with the number of games in it. The choice of
// table stays for the run (online/world_records_view.h). A click on a record fetches its round and plays it
// back on the game screen (online/gui/watch_record.h).

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <array>
#include <functional>

#include "game/replay.h"
#include "online/records.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QRadioButton;
class QTimer;

namespace zandrel {

class TNaxSuperButton;
class TOnlineClient;

class TWorldTopTenWindow : public QDialog {
    Q_OBJECT

public:
    explicit TWorldTopTenWindow(TOnlineClient& client, QWidget* parent = nullptr);

    QLabel* EarthPicture;
    QLabel* TitlePicture;
    QFrame* Panel1;
    QLabel* TableLabel;  // the table
    QGroupBox* RadioGroup1;
    QRadioButton* RadioItem1;  // "Mode 1"
    QRadioButton* RadioItem3;  // "Mode 3"
    TNaxSuperButton* OkButton;
    QTimer* ChoiceTimer;

    void FormShow();
    void DrawWorldTable();
    void RadioGroup1Click(int itemIndex);
    void OnChoiceTimer();
    void OnTableMouseDown(int x, int y);
    void OnTableMouseMove(int x, int y);
    void OnOkClicked();
    // The record of row k (1 to 10) as last drawn: fetch its round and watch it, or say why not.
    void WatchRow(int k);

    // Where the viewer reaches outside itself; tests put their own.
    std::function<void(const QString& message)> ShowMessage;
    std::function<void(const TReplay& replay, const TNaxRecord& record)> OpenWatch;

    // The table as last drawn.
    const QImage& TablePicture() const { return FTable; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TOnlineClient& FClient;
    QButtonGroup* FModeButtons;
    QImage FTable;
    int FGid = 0;
    std::array<TNaxRecord, 10> FRecords;  // the rows drawn; empty when the read failed
};

// Opens the viewer modally over `parent` with the program's shared client; returns when it is closed.
void ShowWorldTopTen(QWidget* parent);

}  // namespace zandrel
