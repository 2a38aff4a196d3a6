#include "ui/gui/sound.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <malloc.h>
#include <unistd.h>
#include <cerrno>

#include <vector>

#include "audio/mixer.h"
#include "audio/music.h"
#include "ui/gui/resources.h"
#include "ui/gui/texts_qt.h"
#include "ui/program_state.h"

namespace zandrel {

bool SoundOn = true;
bool MusicOn = true;

namespace {

constexpr char kMusicFileName[] = "temp03_13.mid";
constexpr char kMusicResource[] = "MidiSong";
constexpr char kClickResource[] = "WavClck";
// How often the waiting effect looks whether it has ended, and how long past its length it waits at most.
constexpr int kWaitPollMs = 5;
constexpr int kWaitSlackMs = 2000;
// ImageList4: the option pictures.
constexpr int kSoundOnPicture = 0;
constexpr int kSoundOffPicture = 4;
constexpr int kMusicOnPicture = 1;
constexpr int kMusicOffPicture = 5;
constexpr int kItemPictureSize = 16;

struct TGlueState {
    TSoundSource Source;
    QString MusicFile;  // the player's file; empty while there is none
    std::function<void()> SoundStarted;
};

TGlueState& Glue()
{
    static TGlueState state;
    return state;
}

void SoundStarted()
{
    if (const auto& hook = Glue().SoundStarted)
        hook();
}

QByteArray SoundData(const QString& name)
{
    const TSoundSource& source = Glue().Source;
    return source ? source(name) : ResourceData(name);
}

// While a waiting effect plays, the program's timers stand still as they would if the thread were
// blocked: their ticks are held back, and each timer that ticked gets one tick once the sound has ended.
class TTimerHold : public QObject {
public:
    explicit TTimerHold(const QObject* allowed) : FAllowed(allowed) {}

    void Release()
    {
        for (const THeld& h : FHeld)
            if (h.Target)
                QCoreApplication::postEvent(h.Target, new QTimerEvent(h.TimerId));
        FHeld.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer || watched == FAllowed)
            return false;
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        for (const THeld& h : FHeld)
            if (h.Target == watched && h.TimerId == id)
                return true;
        FHeld.push_back({QPointer<QObject>(watched), id});
        return true;
    }

private:
    struct THeld {
        QPointer<QObject> Target;
        int TimerId;
    };
    const QObject* FAllowed;
    std::vector<THeld> FHeld;
};

// Waits for the effect channel to fall silent. The window keeps painting; input waits in the queue and
// timers are held (TTimerHold), so the game stands still until the sound has played.
void WaitForEffect()
{
    const QDeadlineTimer deadline(EffectLengthMs() + kWaitSlackMs);
    if (QCoreApplication::instance() == nullptr) {
        while (EffectPlaying() && !deadline.hasExpired())
            QThread::msleep(kWaitPollMs);
        return;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kWaitPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &deadline] {
        if (!EffectPlaying() || deadline.hasExpired())
            loop.quit();
    });
    TTimerHold hold(&poll);
    QCoreApplication::instance()->installEventFilter(&hold);
    poll.start();
    if (EffectPlaying())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();
    QCoreApplication::instance()->removeEventFilter(&hold);
    hold.Release();
}

// A file left at the music file's place is used only when it is plainly ours: a regular file, not a
// link, owned by this user. The folder may be shared, and anything else could make us play or delete
// another user's file.
bool IsOwnMusicFile(const QFileInfo& info)
{
    return !info.isSymLink() && info.isFile() && info.ownerId() == ::getuid() && info.isReadable();
}

// Writes the tune next to its final place and links it in: the name appears only when the file is
// complete, and never replaces or follows anything that got there first.
bool WriteMusicFile(const QString& path, const QByteArray& data)
{
    QTemporaryFile tmp(QFileInfo(path).absolutePath() + "/temp03_13-XXXXXX.part");
    if (data.isEmpty() || !tmp.open())
        return false;
    if (tmp.write(data) != data.size() || !tmp.flush())
        return false;
    const QByteArray from = QFile::encodeName(tmp.fileName());
    const QByteArray to = QFile::encodeName(path);
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    if (errno == EEXIST)  // someone (another run of ours, racing) made the file meanwhile
        return IsOwnMusicFile(QFileInfo(path));
    // A file system without hard links: create the name exclusively (never through a link) and fill it.
    QFile direct(path);
    if (!direct.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (direct.write(data) == data.size() && direct.flush())
        return true;
    direct.remove();
    return false;
}

QPixmap ItemPicture(const QList<QPixmap>& imageList4, int index)
{
    QPixmap picture(kItemPictureSize, kItemPictureSize);
    picture.fill(QApplication::palette().color(QPalette::Button));
    if (index < imageList4.size() && !imageList4[index].isNull()) {
        QPainter p(&picture);
        p.drawPixmap(0, 0, imageList4[index]);
    }
    return picture;
}

QString ItemCaption(bool on, Tx word, int language)
{
    return QString::fromLatin1(on ? "+ " : "   ") + Tr(word, language);
}

}  // namespace

bool InitAudio()
{
    if (!OpenAudioOutput())
        return false;
    const QByteArray click = SoundData(kClickResource);
    SetClickSound(click.constData(), static_cast<std::size_t>(click.size()));  // a bad click stays silent
    return true;
}

void ShutdownAudio()
{
    CloseAudioOutput();
}

void PlayResourceSound(const QString& name, bool wait, bool enabled)
{
    if (!enabled)
        return;
    const QByteArray data = SoundData(name);
    if (data.isEmpty())
        return;
    if (!PlayEffect(data.constData(), static_cast<std::size_t>(data.size()), false))
        return;
    SoundStarted();
    if (wait)
        WaitForEffect();
}

void PlayMoveClick()
{
    if (PlayClick())
        SoundStarted();
}

void SetSoundStartedHook(std::function<void()> hook)
{
    Glue().SoundStarted = std::move(hook);
}

bool PrepareMusic(QWidget* parent, int language)
{
    TGlueState& g = Glue();
    g.MusicFile.clear();
    // Qt gives an empty path when the folder named by TMPDIR is missing; that must not become the
    // current directory.
    const QString folder = MusicDir.empty() ? QDir::tempPath() : QString::fromStdString(MusicDir);
    const QString path = QDir(folder).filePath(QString::fromLatin1(kMusicFileName));
    const QFileInfo info(path);
    bool ready = false;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        ready = false;
    else if (info.exists() || info.isSymLink())
        ready = IsOwnMusicFile(info);  // a file of an earlier run is reused unchanged
    else
        ready = WriteMusicFile(path, SoundData(kMusicResource));
    if (!ready) {
        QMessageBox::critical(parent, QCoreApplication::applicationName(), Tr(Tx::CannotCreateMusicFile, language));
        return false;
    }
    g.MusicFile = path;
    return true;
}

QString MusicFilePath()
{
    return Glue().MusicFile;
}

void SetMusicPlaying(bool on)
{
    const QString& file = Glue().MusicFile;
    if (!on) {
        // Every start loads the tune afresh, so a stopped one is freed at once: played live, the
        // synthesizer and the sound font (some 14 MB, most of it in thousands of small blocks that only a
        // trim hands back to the system) are the largest part of the program's memory while it plays.
        StopMusic();
        ReleaseMusic();
        malloc_trim(0);
        RestOutputWhenSilent();
        return;
    }
    if (file.isEmpty() || !QFileInfo(file).isFile() || MusicActive())
        return;
    // The tune as rendered at build time when the game ships it; the MIDI file played live otherwise.
    const QString rendered = RenderedTunePath();
    if (PlayMusicFile(QFile::encodeName(rendered.isEmpty() ? file : rendered).toStdString(), true))
        SoundStarted();
}

QString RenderedTunePath()
{
    if (ShippedDir.empty())
        return {};
    const QString path = QString::fromStdString(ShippedDir) + QString::fromLatin1(kRenderedTuneName);
    return QFileInfo(path).isFile() ? path : QString();
}

bool MusicPlaying()
{
    return MusicActive();
}

void DeleteMusicFile()
{
    TGlueState& g = Glue();
    StopMusic();
    ReleaseMusic();
    if (!g.MusicFile.isEmpty() && IsOwnMusicFile(QFileInfo(g.MusicFile)))
        QFile::remove(g.MusicFile);
    g.MusicFile.clear();
}

bool MusicTimerTick(bool titleShown, bool menuShown)
{
    if (MusicOn && !MusicActive() && (titleShown || menuShown))
        SetMusicPlaying(true);
    // Effects and clicks wake the device when they start; once they have ended, it rests again, and
    // what the last effect and the mixer held goes back to the system with it.
    const bool wasResting = AudioOutputResting();
    if (RestOutputWhenSilent() && !wasResting)
        malloc_trim(0);
    // With the music off and the device at rest (or none at all), the next tick could only find the same:
    // the timer may rest too until a sound starts.
    return MusicOn || (AudioOutputOpen() && !AudioOutputResting());
}

void UpdateSoundItem(QAction* oSound, int language, const QList<QPixmap>& imageList4)
{
    if (oSound == nullptr)
        return;
    oSound->setIcon(QIcon(ItemPicture(imageList4, SoundOn ? kSoundOnPicture : kSoundOffPicture)));
    oSound->setText(SoundItemCaption(language));
}

void ShowMusicItem(QAction* oMusik, int language, const QList<QPixmap>& imageList4)
{
    if (oMusik == nullptr)
        return;
    oMusik->setIcon(QIcon(ItemPicture(imageList4, MusicOn ? kMusicOnPicture : kMusicOffPicture)));
    oMusik->setText(MusicItemCaption(language));
}

void UpdateMusicItem(QAction* oMusik, int language, const QList<QPixmap>& imageList4)
{
    ShowMusicItem(oMusik, language, imageList4);
    SetMusicPlaying(MusicOn);
}

void OnSoundClicked(QAction* oSound, int language, const QList<QPixmap>& imageList4)
{
    SoundOn = !SoundOn;
    UpdateSoundItem(oSound, language, imageList4);
}

void OnMusicClicked(QAction* oMusik, int language, const QList<QPixmap>& imageList4)
{
    MusicOn = !MusicOn;
    UpdateMusicItem(oMusik, language, imageList4);
}

QString SoundItemCaption(int language)
{
    return ItemCaption(SoundOn, Tx::Sound, language);
}

QString MusicItemCaption(int language)
{
    return ItemCaption(MusicOn, Tx::Music, language);
}

void SetSoundSource(TSoundSource source)
{
    Glue().Source = std::move(source);
}

}  // namespace zandrel
