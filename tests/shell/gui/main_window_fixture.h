#pragma once
// The main window as the program entry makes it, started in a program folder of the test's own (the
// shipped club files, no options file, the user file's parent folder private to the test), with every
// club address on a port where nothing listens unless the test gives its own. Modal windows the window
// opens are answered by the test's handlers.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui_test_support.h"
#include "online/gui/online_session.h"
#include "online/online_state.h"
#include "online/user_file.h"
#include "shell/gui/main_window.h"
#include "shell/options.h"
#include "tests/club/club_fixture.h"
#include "tests/online/gui/club_server.h"
#include "ui/codec.h"
#include "ui/gui/resources.h"
#include "ui/gui/sound.h"
#include "ui/install_settings.h"
#include "ui/program_state.h"

namespace zandrel::test {

// Every club address of an installation at `base` (http://host:port).
inline TInstallSettings ClubAt(const std::string& base)
{
    TInstallSettings s = BuiltInInstallSettings();
    s.ServiceDirectory = EncipherText(base + "/directory", ServiceKey);
    s.AccountEndpoint = EncipherText(base + "/account", AccountKey);
    s.RecordsEndpoint = EncipherText(base + "/records", ServiceKey);
    s.StatsEndpoint = EncipherText(base + "/stats", ServiceKey);
    s.AvatarBase = EncipherText(base + "/pictures/", AccountKey);
    return s;
}

// Answers each modal window as it opens: a handler by the window's class name, or closes it unanswered.
// Every opening is counted by class name.
class ModalAnswerer {
public:
    ModalAnswerer()
    {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    std::map<std::string, std::function<void(QDialog&)>> Handlers;
    std::map<std::string, int> Opened;

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        const std::string name = dialog->metaObject()->className();
        ++Opened[name];
        const auto handler = Handlers.find(name);
        if (handler != Handlers.end())
            handler->second(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    }
    QTimer FTimer;
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRoot =
            std::filesystem::temp_directory_path() / ("zandrel_main_window_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FRoot);
        FDir = FRoot / "game";
        std::filesystem::create_directories(FDir);
        const std::filesystem::path shipped =
            std::filesystem::path(std::getenv("ZANDREL_SOURCE_DIR")) / "resources" / "shipped";
        for (const char* name : {"Zandrel.clb", "Zandrel.cl3"})
            std::filesystem::copy_file(shipped / name, FDir / name);
        // The music file lives in the temporary folder, and a window that closes deletes it: each test
        // keeps its own, so tests running side by side do not silence one another.
        FSavedTmp = qgetenv("TMPDIR");
        FHadTmp = qEnvironmentVariableIsSet("TMPDIR");
        std::filesystem::create_directories(FRoot / "tmp");
        qputenv("TMPDIR", QByteArray::fromStdString((FRoot / "tmp").string()));
        FSavedSettings = InstallSettings;
        Settings = ClubAt("http://127.0.0.1:" + std::to_string(testing::ClosedPort()));
        Language = 0;
        SoundOn = false;
        MusicOn = false;
        Online = TOnlineState{};
    }
    void TearDown() override
    {
        Form.reset();
        SetSoundSource({});
        if (FHadTmp)
            qputenv("TMPDIR", FSavedTmp);
        else
            qunsetenv("TMPDIR");
        std::filesystem::remove_all(FRoot);
        Language = 0;
        InstallSettings = FSavedSettings;
        Online = TOnlineState{};
    }

    // Runs the event loop until `condition` holds or a generous ceiling passes; true when it held.
    template <typename Condition>
    static bool WaitUntil(Condition condition, std::chrono::milliseconds ceiling = std::chrono::seconds(60))
    {
        return test::WaitUntil(condition, ceiling);
    }

    // The window made and started (its first paint's sequence) in the test's folder, on `Settings`,
    // with the start's server requests answered and applied.
    TMainWindow& Start()
    {
        StartWithoutWaiting();
        EXPECT_TRUE(WaitUntil([this] { return Form->StartRequestsPending() == 0; }))
            << "the start's requests were not applied";
        return *Form;
    }

    // The same, returning while the start's requests may still be under way; `shown` false: the window
    // is never shown (nor painted).
    TMainWindow& StartWithoutWaiting(bool shown = true)
    {
        Form = std::make_unique<TMainWindow>();
        ProgramDir = FDir.string() + "/";
        UserFileDir = FRoot.string() + "/";
        InstallSettings = Settings;
        Form->AskYesNo = [this](const QString& text) {
            Questions << text;
            return Answer;
        };
        Form->ShowError = [this](const QString& text) { Errors << text; };
        Form->FirstPaint();
        if (shown)
            Form->show();
        QApplication::processEvents();
        return *Form;
    }

    // From now on the effects are only written down, in order, not played.
    void RecordSounds()
    {
        SetSoundSource([this](const QString& name) {
            if (name == QStringLiteral("MidiSong"))
                return ResourceData(name);
            Sounds << name;
            return QByteArray();
        });
    }

    // A whole options file (so that the start consults the club's service directory) pointing at the club of
    // `Settings`, with Ann's passport; `adjust` sets what a test needs besides.
    void WriteClubOptions(const std::function<void(TOptionValues&)>& adjust)
    {
        TOptionValues options;
        adjust(options);
        options.RecordsEndpoint = Settings.RecordsEndpoint;
        options.StatsEndpoint = Settings.StatsEndpoint;
        options.PassportNick = "Ann";
        options.PassportCountry = "1-020";
        options.PassportCity = "Riga";
        options.PassportSex = "W";
        WriteBytes(FDir / std::string(kOptionsFileName), BuildOptionsText(options));
    }

    // The member "Rater" (password "pw12") on the club at `Settings`, remembered in the user file.
    bool CreateMember()
    {
        InstallSettings = Settings;
        AccountEndpoint = Settings.AccountEndpoint;
        TNaxUser u;
        u.Nick = "Rater";
        u.Pw = "pw12";
        u.City = "Riga";
        u.Country1 = "Latvia";
        u.Country2 = "1-020";
        u.Sex = 'W';
        u.EMail = "r@club.test";
        return SharedOnlineClient().SrvCreateAccount(u) == 0 &&
               WriteUserFile(UserFilePath(FDir.string() + "/"), "Rater", EncipherText("pw12", AccountKey));
    }

    std::filesystem::path FRoot;
    std::filesystem::path FDir;
    TInstallSettings Settings;
    TInstallSettings FSavedSettings;
    QByteArray FSavedTmp;
    bool FHadTmp = false;
    std::unique_ptr<TMainWindow> Form;
    QStringList Questions;
    QStringList Errors;
    QStringList Sounds;
    bool Answer = false;
};

}  // namespace zandrel::test
