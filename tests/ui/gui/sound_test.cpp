// The sound glue as the main window uses it, checked on what SDL's disk driver really wrote.
#include "ui/gui/sound.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "audio/disk_output.h"
#include "audio/mixer.h"
#include "audio/wav_image.h"
#include "gui_test_support.h"
#include "ui/program_state.h"

namespace zandrel {
namespace {

using test::kFramesPerMs;
using test::LoudFrames;
using test::LoudWindows;
using test::TDiskOutput;

QByteArray Bytes(const std::vector<unsigned char>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Sounds of known length and level in place of the resources.
std::map<QString, QByteArray> TestSounds()
{
    return {
        {"WavClck", Bytes(test::LevelWav(80, 2000))},
        {"WavDing", Bytes(test::ToneWav(250, 660, 8000))},
        {"WavNewL", Bytes(test::ToneWav(500, 440, 8000))},
        {"MidiSong", Bytes(test::MakeMidi(40, 250))},
    };
}

// Lets `ms` of sound be mixed while the event loop runs (timers and paints go on).
void Pump(int ms)
{
    if (AudioOutputOpen()) {
        test::TMixedClock::Wait(ms, [] { QApplication::processEvents(QEventLoop::AllEvents, 2); });
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// InitAudio, with the test's count of mixed sound attached.
bool StartAudio()
{
    const bool open = InitAudio();
    if (open)
        test::TMixedClock::Install();
    return open;
}

// Answers the next message box, remembering its text.
class TMessageCatcher {
public:
    TMessageCatcher()
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Texts.push_back(box->text());
                box->accept();
            }
        });
        FTimer.start();
    }
    QStringList Texts;

private:
    QTimer FTimer;
};

class SoundGlueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShutdownAudio();  // a window test before may have left an output open on another driver
        ASSERT_TRUE(FTemp.isValid());
        FOldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", FTemp.path().toLocal8Bit());
        const auto sounds = TestSounds();
        SetSoundSource([sounds](const QString& name) {
            auto it = sounds.find(name);
            return it == sounds.end() ? QByteArray() : it->second;
        });
        SoundOn = true;
        MusicOn = true;
    }
    void TearDown() override
    {
        DeleteMusicFile();
        ShutdownAudio();
        SetSoundSource({});
        SoundOn = true;
        MusicOn = true;
        if (FOldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FOldTmp);
    }
    QString MusicPath() const { return FTemp.path() + "/temp03_13.mid"; }

    QTemporaryDir FTemp;
    QByteArray FOldTmp;
};

// What one sequence of calls wrote to a fresh output.
std::vector<std::int16_t> Capture(const std::function<void()>& calls)
{
    TDiskOutput disk;
    EXPECT_TRUE(StartAudio()) << AudioError();
    calls();
    ShutdownAudio();
    return disk.Samples();
}

TEST_F(SoundGlueTest, EffectSoundsForItsLength)
{
    const auto out = Capture([] {
        PlayResourceSound("WavDing", false, true);
        Pump(500);
    });
    const auto loud = LoudFrames(out, 2000);
    ASSERT_GT(loud.Count, 0);
    EXPECT_NEAR(loud.SpanMs(), 250, 25);
}

// The music timer lets a silent output rest (no audio thread wakes the program on the quiet menu or in a
// quiet round), then rests itself until a sound starts; the next effect still sounds whole.
TEST_F(SoundGlueTest, TimerLetsASilentOutputRestAndAnEffectStillSounds)
{
    MusicOn = false;
    int started = 0;
    SetSoundStartedHook([&started] { ++started; });
    const auto out = Capture([&started] {
        EXPECT_TRUE(MusicTimerTick(false, true));  // the first silent tick starts the count
        EXPECT_FALSE(AudioOutputResting());
        QThread::msleep(kRestAfterSilentMs + 50);
        EXPECT_FALSE(MusicTimerTick(false, true)) << "nothing left for the timer";
        EXPECT_TRUE(AudioOutputResting());
        PlayResourceSound("WavDing", true, true);
        EXPECT_EQ(started, 1) << "the effect gives the timer work again";
        EXPECT_TRUE(MusicTimerTick(false, true)) << "the output is awake, to be rested later";
        PlayMoveClick();
        EXPECT_EQ(started, 2);
        MusicOn = true;
        EXPECT_TRUE(MusicTimerTick(false, false)) << "with the music on the timer keeps watching the tune";
        MusicOn = false;
    });
    SetSoundStartedHook(nullptr);
    const auto loud = LoudFrames(out, 2000);
    ASSERT_GT(loud.Count, 0) << "the effect after the rest was not heard";
    EXPECT_NEAR(loud.SpanMs(), 250, 25);
}

TEST_F(SoundGlueTest, UnknownResourceIsSilentlySkipped)
{
    const auto out = Capture([] {
        PlayResourceSound("WavNone", true, true);
        Pump(100);
    });
    EXPECT_EQ(LoudFrames(out, 1).Count, 0);
}

// Menu clicks follow the Sound switch unless the caller overrides it; the move click never asks.
struct TSwitchCase {
    const char* Name;
    bool SoundSwitch;
    std::function<void()> Play;
    bool Audible;
};

void PrintTo(const TSwitchCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SoundSwitchTest : public SoundGlueTest, public ::testing::WithParamInterface<TSwitchCase> {};

TEST_P(SoundSwitchTest, WritesSoundOnlyWhenItShould)
{
    const TSwitchCase& c = GetParam();
    SoundOn = c.SoundSwitch;
    const auto out = Capture([&c] {
        c.Play();
        Pump(250);
    });
    const auto loud = LoudFrames(out, 1000);
    if (c.Audible)
        EXPECT_NEAR(loud.SpanMs(), 80, 15);
    else
        EXPECT_EQ(loud.Count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundSwitchTest,
    ::testing::Values(TSwitchCase{"MenuClickSoundOn", true, [] { PlayResourceSound("WavClck", false, SoundOn); }, true},
                      TSwitchCase{"MenuClickSoundOff", false, [] { PlayResourceSound("WavClck", false, SoundOn); },
                                  false},
                      TSwitchCase{"IconClickSoundOff", false, [] { PlayResourceSound("WavClck", false, true); }, true},
                      TSwitchCase{"MoveClickSoundOff", false, [] { PlayMoveClick(); }, true},
                      TSwitchCase{"MoveClickSoundOn", true, [] { PlayMoveClick(); }, true}),
    [](const auto& info) { return std::string(info.param.Name); });

class PaintProbe : public QWidget {
public:
    int PaintsWhileSounding = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (EffectPlaying())
            ++PaintsWhileSounding;
    }
};

TEST_F(SoundGlueTest, WaitingEffectHoldsTheGameButNotThePainting)
{
    TDiskOutput disk;
    ASSERT_TRUE(StartAudio());
    PaintProbe window;
    window.resize(100, 100);
    window.show();
    Pump(50);

    // A game tick every 20 ms: none may run while the fanfare plays, and the game goes on afterwards.
    int ticks = 0;
    int ticksWhileSounding = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        if (EffectPlaying())
            ++ticksWhileSounding;
    });
    tick.start(20);
    // A repaint asked for from outside while the game waits.
    std::thread repaint([&window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QMetaObject::invokeMethod(
            &window, [&window] { window.update(); }, Qt::QueuedConnection);
    });

    const auto start = std::chrono::steady_clock::now();
    PlayResourceSound("WavNewL", true, true);
    const auto waited = std::chrono::steady_clock::now() - start;
    repaint.join();

    EXPECT_GE(waited, std::chrono::milliseconds(470));
    EXPECT_FALSE(EffectPlaying());
    EXPECT_GT(window.PaintsWhileSounding, 0) << "the window froze while the sound played";
    EXPECT_EQ(ticksWhileSounding, 0) << "the game ran on during the fanfare";
    const int ticksBefore = ticks;
    Pump(100);
    EXPECT_GT(ticks, ticksBefore) << "the game did not resume";
    ShutdownAudio();
    EXPECT_NEAR(LoudFrames(disk.Samples(), 2000).SpanMs(), 500, 25);
}

TEST_F(SoundGlueTest, PrepareMusicWritesTheTuneToTheTemporaryFolder)
{
    TMessageCatcher messages;
    ASSERT_TRUE(PrepareMusic(nullptr, 0));
    EXPECT_EQ(MusicFilePath(), MusicPath());
    QFile f(MusicPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), TestSounds()["MidiSong"]);
    EXPECT_TRUE(messages.Texts.isEmpty());
    DeleteMusicFile();
    EXPECT_FALSE(QFile::exists(MusicPath()));
    EXPECT_EQ(QDir(FTemp.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "a part file was left";
}

TEST_F(SoundGlueTest, PrepareMusicReusesAFileOfAnEarlierRun)
{
    {
        QFile earlier(MusicPath());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier tune");
    }
    ASSERT_TRUE(PrepareMusic(nullptr, 0));
    QFile f(MusicPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("an earlier tune"));
}

// The message in the player's language, no music file, and no music: the game goes on.
struct TUnwritableCase {
    const char* Name;
    int Language;
    const char* Message;
    std::function<void(const QString& musicPath, const QString& folder)> Arrange;
};

void PrintTo(const TUnwritableCase& c, std::ostream* os)
{
    *os << c.Name;
}

class UnwritableMusicTest : public SoundGlueTest, public ::testing::WithParamInterface<TUnwritableCase> {};

TEST_P(UnwritableMusicTest, ShowsTheMessageAndStaysSilent)
{
    const TUnwritableCase& c = GetParam();
    c.Arrange(MusicPath(), FTemp.path());
    const QByteArray victim = QFile::exists(FTemp.path() + "/victim") ? QByteArray("keep me") : QByteArray();
    // A working folder of its own, to see that nothing lands there either.
    const QString workDir = FTemp.path() + "/work";
    ASSERT_TRUE(QDir().mkpath(workDir));
    const QString oldWorkDir = QDir::currentPath();
    QDir::setCurrent(workDir);
    TMessageCatcher messages;
    const bool prepared = PrepareMusic(nullptr, c.Language);
    QDir::setCurrent(oldWorkDir);
    EXPECT_FALSE(prepared);
    EXPECT_EQ(QDir(workDir).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
    EXPECT_EQ(messages.Texts, QStringList{QString::fromUtf8(c.Message)});
    EXPECT_EQ(MusicFilePath(), "");
    qputenv("TMPDIR", FTemp.path().toLocal8Bit());
    if (!victim.isEmpty()) {
        QFile f(FTemp.path() + "/victim");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), victim) << "the link was followed";
    }
    TDiskOutput disk;
    ASSERT_TRUE(StartAudio());
    SetMusicPlaying(true);
    EXPECT_FALSE(MusicPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableMusicTest,
    ::testing::Values(TUnwritableCase{"FolderMissingEnglish", 0, "I can not create the file of the music!",
                                      [](const QString&, const QString& folder) {
                                          qputenv("TMPDIR", (folder + "/no/such/folder").toLocal8Bit());
                                      }},
                      TUnwritableCase{"FolderMissingRussian", 1, "Не могу создать музыкальный файл!",
                                      [](const QString&, const QString& folder) {
                                          qputenv("TMPDIR", (folder + "/no/such/folder").toLocal8Bit());
                                      }},
                      // A link planted at the music file's name must neither be written through nor played.
                      TUnwritableCase{"LinkAtTheName", 0, "I can not create the file of the music!",
                                      [](const QString& musicPath, const QString& folder) {
                                          QFile victim(folder + "/victim");
                                          ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
                                          victim.write("keep me");
                                          victim.close();
                                          ASSERT_TRUE(QFile::link(folder + "/victim", musicPath));
                                      }},
                      TUnwritableCase{"DanglingLinkAtTheName", 0, "I can not create the file of the music!",
                                      [](const QString& musicPath, const QString& folder) {
                                          ASSERT_TRUE(QFile::link(folder + "/not-yet", musicPath));
                                      }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundGlueTest, TuneFollowsTheScreensAndTheMusicSwitch)
{
    TDiskOutput disk;
    ASSERT_TRUE(StartAudio());
    ASSERT_TRUE(PrepareMusic(nullptr, 0));
    QAction oMusik(nullptr);
    const QList<QPixmap> noPictures;

    UpdateMusicItem(&oMusik, 0, noPictures);  // first paint: Music on starts the tune
    EXPECT_TRUE(MusicPlaying());
    Pump(700);
    SetMusicPlaying(false);  // a round starts
    EXPECT_FALSE(MusicPlaying());
    MusicTimerTick(false, false);  // during the round the timer leaves it silent
    Pump(700);
    EXPECT_FALSE(MusicPlaying());
    SetMusicPlaying(true);  // back on the menu
    Pump(700);
    OnMusicClicked(&oMusik, 0, noPictures);  // Music off: silent at once
    EXPECT_FALSE(MusicOn);
    EXPECT_FALSE(MusicPlaying());
    MusicTimerTick(false, true);
    Pump(700);
    EXPECT_FALSE(MusicPlaying());
    OnMusicClicked(&oMusik, 0, noPictures);  // and on again
    EXPECT_TRUE(MusicPlaying());
    Pump(700);
    ShutdownAudio();

    // Expect: tune, silence, tune, silence, tune, each at least its 700 ms (a stop that lagged would shorten
    // a silence). A restart reloads the tune and its sound font while the mixer goes on writing silence, so
    // a silence may last longer by that load: on a loaded machine 900 ms. Hence only a floor.
    const auto runs = test::SoundRuns(LoudWindows(disk.Samples(), 50, 300));
    const std::string shape = test::DescribeRuns(runs, 50);
    ASSERT_EQ(runs.size(), 5u) << shape;
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_GE(runs[i].Windows * 50, 550) << shape;
}

TEST_F(SoundGlueTest, TimerRestartsAStoppedTuneOnlyOnTheTitleOrMenu)
{
    TDiskOutput disk;
    ASSERT_TRUE(StartAudio());
    ASSERT_TRUE(PrepareMusic(nullptr, 0));
    struct TTick {
        bool MusicSwitch, Title, Menu, Starts;
    };
    for (const TTick& t : {TTick{true, true, false, true}, TTick{true, false, true, true},
                           TTick{true, false, false, false}, TTick{false, true, true, false}}) {
        SetMusicPlaying(false);
        MusicOn = t.MusicSwitch;
        MusicTimerTick(t.Title, t.Menu);
        EXPECT_EQ(MusicPlaying(), t.Starts) << t.MusicSwitch << t.Title << t.Menu;
    }
}

TEST_F(SoundGlueTest, OptionItemsShowTheSwitch)
{
    QPixmap red(16, 16), green(16, 16), blue(16, 16), grey(16, 16);
    red.fill(Qt::red);
    green.fill(Qt::green);
    blue.fill(Qt::blue);
    grey.fill(Qt::gray);
    const QList<QPixmap> imageList4 = {red, green, QPixmap(), QPixmap(), blue, grey};
    QAction oSound(nullptr), oMusik(nullptr);
    auto colourOf = [](const QAction& a) { return a.icon().pixmap(16, 16).toImage().pixelColor(8, 8); };

    UpdateSoundItem(&oSound, 0, imageList4);
    EXPECT_EQ(oSound.text(), "+ Sound");
    EXPECT_EQ(colourOf(oSound), QColor(Qt::red));
    OnSoundClicked(&oSound, 1, imageList4);
    EXPECT_FALSE(SoundOn);
    EXPECT_EQ(oSound.text(), QString::fromUtf8("   Звук"));
    EXPECT_EQ(colourOf(oSound), QColor(Qt::blue));

    OnMusicClicked(&oMusik, 0, imageList4);
    EXPECT_FALSE(MusicOn);
    EXPECT_EQ(oMusik.text(), "   Music");
    EXPECT_EQ(colourOf(oMusik), QColor(Qt::gray));
    OnMusicClicked(&oMusik, 1, imageList4);
    EXPECT_EQ(oMusik.text(), QString::fromUtf8("+ Музыка"));
    EXPECT_EQ(colourOf(oMusik), QColor(Qt::green));
    EXPECT_EQ(MusicItemCaption(0), "+ Music");
    EXPECT_EQ(SoundItemCaption(0), "   Sound");
}

// The sounds the program ships, played from its resources as the game plays them.
class ShippedSoundTest : public SoundGlueTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        SoundGlueTest::SetUp();
        SetSoundSource({});
    }
};

TEST_P(ShippedSoundTest, SoundsForItsWholeLength)
{
    int lengthMs = 0;
    const auto out = Capture([&lengthMs] {
        PlayResourceSound(GetParam(), true, true);
        lengthMs = EffectLengthMs();
    });
    ASSERT_GT(lengthMs, 0) << "not a playable WAV";
    // Clearly audible (a click decays fast, so no more than that is asked of its loudness), and over
    // when its length is over.
    EXPECT_GT(LoudFrames(out, 1000).Count, 0) << "silent or barely audible";
    EXPECT_LE(LoudFrames(out, 1).SpanMs(), lengthMs + 30);
}

INSTANTIATE_TEST_SUITE_P(Resources, ShippedSoundTest,
                         ::testing::Values("WavClck", "WavDing", "WavDown", "WavNewL", "WavGut1", "WavGut2",
                                           "WavBads"));

TEST_F(SoundGlueTest, ShippedTuneSounds)
{
    SetSoundSource({});
    const auto out = Capture([] {
        ASSERT_TRUE(PrepareMusic(nullptr, 0));
        SetMusicPlaying(true);
        EXPECT_TRUE(MusicPlaying());
        Pump(2000);
    });
    const auto windows = LoudWindows(out, 50, 300);
    EXPECT_GE(std::count(windows.begin(), windows.end(), true) * 50, 1000);
}

// The game plays the tune rendered at build time when it ships one, and the MIDI file (still written
// to the temporary folder) when it does not. The MIDI file here holds only a rest, so only the
// rendered tune can be heard.
struct TRenderedTuneCase {
    const char* Name;
    bool Shipped;
    bool Heard;
};

class RenderedTuneTest : public SoundGlueTest, public ::testing::WithParamInterface<TRenderedTuneCase> {};

TEST_P(RenderedTuneTest, PlaysInPlaceOfTheMusicFile)
{
    const char* binary = std::getenv("ZANDREL_BINARY_DIR");
    ASSERT_NE(binary, nullptr) << "run by ctest, which sets the build folder";
    const QByteArray rest = Bytes(test::MakeMidiNotes({{0, 4000}}));
    SetSoundSource([rest](const QString& name) { return name == "MidiSong" ? rest : QByteArray(); });
    const std::string oldShipped = ShippedDir;
    ShippedDir = GetParam().Shipped ? std::string(binary) + "/" : FTemp.path().toStdString() + "/";
    const auto out = Capture([] {
        ASSERT_TRUE(PrepareMusic(nullptr, 0));
        SetMusicPlaying(true);
        EXPECT_TRUE(MusicPlaying());
        Pump(1500);
    });
    ShippedDir = oldShipped;
    QFile written(MusicPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the music file was not written";
    EXPECT_EQ(written.readAll(), rest);
    const auto windows = LoudWindows(out, 50, 300);
    const long loudMs = std::count(windows.begin(), windows.end(), true) * 50;
    if (GetParam().Heard)
        EXPECT_GE(loudMs, 1000);
    else
        EXPECT_EQ(loudMs, 0);
}

INSTANTIATE_TEST_SUITE_P(Tune, RenderedTuneTest,
                         ::testing::Values(TRenderedTuneCase{"Shipped", true, true},
                                           TRenderedTuneCase{"NotShipped", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundGlueTest, WithoutAnAudioDeviceTheGameRunsSilently)
{
    TDiskOutput noDevice("no-such-driver");
    EXPECT_FALSE(InitAudio());
    const auto start = std::chrono::steady_clock::now();
    PlayResourceSound("WavNewL", true, true);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    PlayMoveClick();
    EXPECT_TRUE(PrepareMusic(nullptr, 0));  // the file does not need the device
    SetMusicPlaying(true);
    MusicTimerTick(true, false);
    EXPECT_FALSE(MusicPlaying());
}

}  // namespace
}  // namespace zandrel
