/*
 * Lets the member edit the fourteen profile texts and replace their photo. The constructor lays
 * out the icons, edits and buttons, and sets both outside hooks, which a caller may replace before
 * showing. The first show fills the texts from the member's info record, and any edit enables the
 * update button, which saves all fourteen fields together. A click on the photo only picks and
 * previews a file. The upload button then reads that file again, sends it to the picture store and
 * reloads the member's avatar.
 */
#include "online/gui/profile_editor.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include "online/account_rules.h"
#include "online/gui/account_controls.h"
#include "online/gui/account_ui.h"
#include "online/gui/avatar.h"
#include "ui/gui/drawing.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/gui/text8_qt.h"
#include "ui/gui/texts_qt.h"
#include "ui/gui/window_font.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

// Each button spans the dialog's width at x = 5 and is 45 high, so tops of 305, 350 and 395 stack
// the three with no gap. The caller sets each button's text.
TNaxSuperButton* MakeButton(QWidget* parent, int top)
{
    auto* b = new TNaxSuperButton(parent);
    b->SetHeightSB(D45);
    b->SetBounds(5, top, 735, 45);
    StyleAccountButton(b, QString(), true, WindowFont(QStringLiteral("Comic Sans MS"), 16));
    return b;
}

// Cancelling returns an empty path, on which OnPhotoClicked stops. The second filter lets the
// player pick a file whose name has no JPEG extension.
QString ChoosePhotoByDialog(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("JPEG (*.jpg *.jpeg);;* (*)"));
}

}  // namespace

TPictureStore InstallationPictureStore()
{
    return {InstallSettings.AvatarBase, InstallSettings.ClientTag};
}

// The size check rejects a large file before reading it. Reading one byte past the limit also
// rejects a file that grew after the check: 1 + kMaxBytes bytes read means too long. An empty or
// undecodable file returns empty bytes. `picture` changes only when decoding succeeds.
QByteArray ReadJpegFile(const QString& path, QImage& picture)
{
    QFile file(path);
    constexpr qint64 kMaxBytes = static_cast<qint64>(kMaxPhotoBytes);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return {};
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes || !DecodeJpeg(std::string_view(bytes.constData(), bytes.size()), picture))
        return {};
    return bytes;
}

TProfileEditor::TProfileEditor(TAccountContext context, QWidget* parent) : QDialog(parent), FContext(context)
{
    ChoosePhotoFile = ChoosePhotoByDialog;
    PictureStore = InstallationPictureStore;

    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(745, 450);
    setFont(WindowFont(QStringLiteral("Tahoma"), 11));

    PhotoPicture = new TAccountImage(this, 500, 5, 240, 290);
    PhotoPicture->setCursor(Qt::PointingHandCursor);
    // Only a left-button release inside the area counts, so pressing and then dragging out of it
    // chooses nothing.
    PhotoPicture->OnMouseUp = [this](QPoint at, Qt::MouseButton button) {
        if (button == Qt::LeftButton && PhotoPicture->rect().contains(at))
            OnPhotoClicked();
    };
    VisibilityLabel = new QLabel(this);
    VisibilityLabel->setGeometry(5, 255, 485, 40);
    VisibilityLabel->setAlignment(Qt::AlignCenter);
    VisibilityLabel->setWordWrap(true);
    VisibilityLabel->setFont(AccountFont(13, true));
    ButtonOkI = MakeButton(this, 305);
    ButtonOKF = MakeButton(this, 350);
    ButtonCancel = MakeButton(this, 395);
    ButtonCancel->SetGrayDis(false);
    ButtonCancel->setText(QStringLiteral("Закрыть"));

    // Rows 0 to 6 go in the left column and 7 to 13 in the right, each 35 pixels lower than the
    // last. For example, i = 9 gives column 1 and y = 5 + 35 * 2 = 75, with the icon at x = 255
    // and the edit at x = 290.
    for (int i = 0; i < 14; ++i) {
        const int column = i < 7 ? 0 : 1;
        const int y = 5 + 35 * (i % 7);
        Icons[i] = new TAccountImage(this, column == 0 ? 5 : 255, y, 32, 32);
        Edits[i] = new QLineEdit(this);
        Edits[i]->setGeometry(column == 0 ? 40 : 290, y, 200, 32);
        Edits[i]->setFont(AccountFont(16, true));
        Edits[i]->setMaxLength(kProfileRows[i].MaxLength);
        connect(Edits[i], &QLineEdit::textChanged, this, &TProfileEditor::EditChange);
    }
    connect(ButtonOkI, &QPushButton::clicked, this, &TProfileEditor::ButtonOkIClick);
    connect(ButtonOKF, &QPushButton::clicked, this, &TProfileEditor::ButtonOKFClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TProfileEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The centring and the set-up happen on the first show only; later shows leave the position
    // the player chose.
    if (!FFirstPaintPending)
        return;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FirstPaint();
}

void TProfileEditor::FirstPaint()
{
    if (!FFirstPaintPending)
        return;
    FFirstPaintPending = false;
    setWindowTitle(Tr(Tx::MyAccount));
    VisibilityLabel->setText(Tr(Tx::InfoMayBeVisible));
    ButtonOKF->setText(Tr(Tx::RefreshPhoto));
    ButtonOkI->setText(Tr(Tx::UpdateInfo));
    const TNaxUser& user = FContext.State.User;
    // Info fields are numbered from 1, so edit i holds field i + 1. Each icon is drawn over the
    // button face colour.
    for (int i = 0; i < 14; ++i) {
        QImage& icon = Icons[i]->Canvas();
        icon.fill(kButtonFaceColour);
        QPainter p(&icon);
        p.drawImage(0, 0, ResourceImage(QString::fromLatin1(kProfileRows[i].Icon)));
        p.end();
        Icons[i]->update();
        Edits[i]->setToolTip(Tr(kProfileRows[i].Hint));
        Edits[i]->setText(FromCp1251(InfoField(user.Info, i + 1)));
    }
    DrawPhoto(OwnPhoto, FContext.Data.OwnPhotoLoaded);
    // Setting the texts above emits textChanged, which has just enabled this button. It is
    // disabled again so that it lights only after a real edit.
    ButtonOkI->setEnabled(false);
    ButtonOKF->setEnabled(false);
}

void TProfileEditor::DrawPhoto(const QImage& photo, bool loaded)
{
    QImage& area = PhotoPicture->Canvas();
    area.fill(palette().color(QPalette::Window));
    QPainter p(&area);
    DrawFramedPhoto(p, 0, 0, photo, loaded, FContext.State.User.Sex);
    p.end();
    PhotoPicture->update();
}

void TProfileEditor::EditChange()
{
    ButtonOkI->setEnabled(true);
}

void TProfileEditor::ButtonOkIClick()
{
    // Every field is taken from its edit, so the whole record is sent each time. A failed save
    // leaves the button enabled for another try.
    TInfo14 info;
    for (int i = 0; i < 14; ++i)
        InfoField(info, i + 1) = ToCp1251(Edits[i]->text());
    if (SaveProfile(FContext, info))
        ButtonOkI->setEnabled(false);
}

void TProfileEditor::OnPhotoClicked()
{
    const QString file = ChoosePhotoFile ? ChoosePhotoFile(this) : QString();
    if (file.isEmpty())
        return;
    QImage photo;
    // The photo must decode and be exactly kPhotoWidth x kPhotoHeight. Otherwise a warning is
    // shown and the previously chosen file stays chosen.
    if (ReadJpegFile(file, photo).isEmpty() || photo.size() != QSize(kPhotoWidth, kPhotoHeight)) {
        FContext.Ui.ShowAttention(Text(Tx::PhotoFormat));
        return;
    }
    // The photo is only previewed here; nothing is sent until the upload button is pressed.
    FChosenFile = file;
    DrawPhoto(photo, true);
    ButtonOKF->setEnabled(true);
}

void TProfileEditor::ButtonOKFClick()
{
    QImage photo;
    // The file is read from disk again, so one that has since vanished or stopped decoding ends in
    // the upload-failed warning.
    const QByteArray bytes = ReadJpegFile(FChosenFile, photo);
    if (bytes.isEmpty()) {
        FContext.Ui.ShowAttention(Text(Tx::PhotoUploadFailed));
        return;
    }
    // An empty hook falls back to the installation's store.
    const TPictureStore store = PictureStore ? PictureStore() : InstallationPictureStore();
    const TNaxUser& user = FContext.State.User;
    if (!SaveAvatar(store.AvatarBase, store.ClientTag, user.Nick, user.Pw,
                    std::string_view(bytes.constData(), bytes.size()))) {
        FContext.Ui.ShowAttention(Text(Tx::PhotoUploadFailed));
        return;
    }
    // After a successful upload the own photo is fetched again from the club, and the loaded flag
    // records whether that worked. The button stays enabled after any failure.
    FContext.Data.OwnPhotoLoaded = FContext.Ui.LoadAvatar(FContext.State.User.Nick, 1);
    DrawPhoto(OwnPhoto, FContext.Data.OwnPhotoLoaded);
    ButtonOKF->setEnabled(false);
}

void ShowProfileEditor(QWidget* parent, TAccountContext& context)
{
    // the editor's messages belong over the editor
    TQtAccountUi ui(parent);
    // The context is rebuilt around the local `ui`, whose parent then becomes the editor. The
    // editor is deleted before `ui` leaves scope, so `ui` outlives it.
    auto* editor = new TProfileEditor({context.Client, context.State, context.Data, ui, context.UserFileDir}, parent);
    ui.SetParent(editor);
    editor->exec();
    delete editor;
}

}  // namespace zandrel
