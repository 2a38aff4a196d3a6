#pragma once
// TProfileEditor, the profile editor: the fourteen texts of the member's profile that other members may see, and
// a photo of exactly 200 x 250 pixels sent to the club's picture store with the member's password (the club
// stores it only for that member). Opened modally from the "About me" page of the account window; freed when
// it closes. Unsaved edits are dropped.

#include <QDialog>
#include <QImage>
#include <functional>
#include <string_view>

#include "online/account_actions.h"
#include "online/photo_rules.h"

class QLabel;
class QLineEdit;

namespace zandrel {

class TAccountImage;
class TNaxSuperButton;

// Where a photo goes: the picture store's address (enciphered with AccountKey, as the installation keeps it)
// and the User-Agent the club takes requests from.
struct TPictureStore {
    std::string AvatarBase;
    std::string ClientTag;
};

class TProfileEditor : public QDialog {
    Q_OBJECT

public:
    TProfileEditor(TAccountContext context, QWidget* parent = nullptr);

    TAccountImage* PhotoPicture;  // photo area; a click chooses a photo
    QLabel* VisibilityLabel;
    TNaxSuperButton* ButtonOkI;     // "Update info"
    TNaxSuperButton* ButtonOKF;     // "Refresh photo"
    TNaxSuperButton* ButtonCancel;  // "Закрыть"
    // The fourteen fields in the order of TInfo14 as the editor shows them (rows 1..14 at 0..13):
    // ImName1 / EditName1 .. ImYouTube / EditYouTube.
    TAccountImage* Icons[14];
    QLineEdit* Edits[14];

    // The set-up that runs once, before the editor is first painted.
    void FirstPaint();
    void EditChange();
    void ButtonOkIClick();
    void OnPhotoClicked();
    void ButtonOKFClick();

    // The file of the last photo accepted by OnPhotoClicked.
    QString ChosenFile() const { return FChosenFile; }

    // Where the editor reaches outside itself; tests put their own.
    std::function<QString(QWidget* parent)> ChoosePhotoFile;
    std::function<TPictureStore()> PictureStore;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DrawPhoto(const QImage& photo, bool loaded);

    TAccountContext FContext;
    bool FFirstPaintPending = true;
    QString FChosenFile;
};

// The picture store of this installation (its settings file or the built-in values).
TPictureStore InstallationPictureStore();

// Reads a photo file: its bytes when they decode as a JPEG (`picture` then holds it), empty otherwise
// (also for a file past kMaxPhotoBytes, which the club would not take).
QByteArray ReadJpegFile(const QString& path, QImage& picture);

// Opens the editor modally over `parent`; returns when it has closed and been freed.
void ShowProfileEditor(QWidget* parent, TAccountContext& context);

}  // namespace zandrel
