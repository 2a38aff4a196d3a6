// The world records and statistics windows against the real club server, started as its own program on
// a free loopback port, through the real transport.

#include <gtest/gtest.h>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <tuple>

#include "gui_test_support.h"
#include "net/http_client.h"
#include "online/gui/net_sender.h"
#include "online/gui/statistics_window.h"
#include "online/gui/submit_record.h"
#include "online/gui/world_top_ten.h"
#include "online/world_records_view.h"
#include "ui/gui/sound.h"
#include "ui/gui/super_button.h"
#include "ui/install_settings.h"
#include "ui/program_state.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

// Each test gets its own club server: a child process listening on a port the system picks on the
// loopback address, with an empty temporary data directory, reached through a real HTTP client,
// sender and online client that point at the port the server reports.
class RecordWindowsClubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are saved before the skip below, so TearDown puts back the real values even
        // when the test is skipped. The order of the names must match the types of saved and the
        // std::tie in TearDown.
        saved = {Language,     SoundOn,     LikeSent,       PassportNick,     PassportCountry,
                 PassportCity, PassportSex, WorldTableMode, WorldTableDesktop};
        const QByteArray binaryDir = qgetenv("ZANDREL_BINARY_DIR");
        const QString program = QString::fromLocal8Bit(binaryDir) + QStringLiteral("/zandrel-club");
        // GTEST_SKIP in SetUp skips the test body, but TearDown still runs and finds the process
        // not running.
        if (binaryDir.isEmpty() || !QFile::exists(program))
            GTEST_SKIP() << "zandrel-club is not built beside the tests";
        ASSERT_TRUE(data.isValid());
        club.setProgram(program);
        // Port 0 leaves the choice of port to the system, so the real address is read from the
        // server's output below.
        club.setArguments({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"),
                           data.path(),
                           // The results here are chosen scores, not played rounds.
                           QStringLiteral("--records-without-replay"), QStringLiteral("1")});
        // With merged channels the announcement is found whether the server writes it to standard
        // output or to standard error.
        club.setProcessChannelMode(QProcess::MergedChannels);
        club.start();
        ASSERT_TRUE(club.waitForStarted(10000));
        QString line;
        // Output is gathered until the announcement arrives. If the server stays silent for 20 s
        // the loop ends, and the assertion at 53 fails and prints everything that was read.
        while (!line.contains(QStringLiteral("listening on")) && club.waitForReadyRead(20000))
            line += QString::fromLocal8Bit(club.readAll());
        const auto match = QRegularExpression(QStringLiteral(R"(listening on (http://127\.0\.0\.1:\d+))")).match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const std::string base = match.captured(1).toStdString();
        // These are created in a chain: the sender takes the HTTP client and the online client
        // takes the sender. TearDown releases them in the reverse order.
        http = std::make_unique<THttpClient>();
        sender = std::make_unique<TNetRequestSender>(*http);
        client = std::make_unique<TOnlineClient>(*sender, [base] {
            return TEndpoints{"", base + "/records", base + "/stats", BuiltInClientTag()};
        });

        // These are the values of a fresh run. The country and sex chosen here are checked in the
        // stored record at 130 and 131.
        Language = 0;
        SoundOn = false;
        LikeSent = false;
        PassportCountry = "1-026";
        PassportSex = "W";
        WorldTableMode = 1;
        WorldTableDesktop = true;
    }

    void TearDown() override
    {
        // Its open connection would keep the server waiting for it to close.
        client.reset();
        sender.reset();
        http.reset();
        // Terminate is tried first. If the server does not stop within 10 s it is killed, and the
        // wait that follows lets the kill take effect.
        if (club.state() != QProcess::NotRunning) {
            club.terminate();
            if (!club.waitForFinished(10000))
                club.kill();
            club.waitForFinished(5000);
        }
        std::tie(Language, SoundOn, LikeSent, PassportNick, PassportCountry, PassportCity, PassportSex, WorldTableMode,
                 WorldTableDesktop) = saved;
    }

    // Submits a round's score under the passport nick; returns the place the window shows.
    int Submit(const char* nick, int gameMode, int score)
    {
        // The nick is kept in the program's 8-bit encoding, so "Борис" is converted from UTF-8
        // before the window reads it.
        PassportNick = Utf8ToCp1251(nick);
        PassportCity = "Riga";
        TOnlineState state;
        state.SubmitScore = score;
        TSubmitRecordWindow form(*client, state, gameMode);
        form.OpenPassport = [](QWidget*) {};
        // A successful submission shows no message, so any message reported here fails the test.
        form.ShowMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        form.show();
        form.PassportButton->click();  // Cyrillic nicks are allowed once the passport has been seen
        form.SendButton->click();
        EXPECT_FALSE(form.SendButton->isEnabled());
        // On a failed write the place stays at the value the state started with, -1 as the last
        // test shows.
        return state.SubmitPlace;
    }

    // Opens the world top ten window, which reads the records through the client, and returns the
    // picture of its table.
    static QImage Table(TOnlineClient& client)
    {
        TWorldTopTenWindow form(client);
        form.show();
        return form.TablePicture();
    }

    std::tuple<int, bool, bool, std::string, std::string, std::string, std::string, int, bool> saved;
    // A new temporary directory for each test means the server always starts with no records.
    QTemporaryDir data;
    QProcess club;
    std::unique_ptr<THttpClient> http;
    std::unique_ptr<TNetRequestSender> sender;
    std::unique_ptr<TOnlineClient> client;
};

TEST_F(RecordWindowsClubTest, SubmittedResultsGetTheirPlacesAndShowInTheViewer)
{
    const QImage before = Table(*client);

    // The places are traced as follows. Ann's 120 is alone, so it is first. Борис with 250 beats
    // Ann and takes first place. Cid's 50 comes below both, so it is third. Dan's 10 is in mode 3,
    // which has its own empty table, so it is first there.
    EXPECT_EQ(Submit("Ann", 1, 120), 1);
    EXPECT_EQ(Submit("Борис", 1, 250), 1);  // better: first place now
    EXPECT_EQ(Submit("Cid", 1, 50), 3);
    EXPECT_EQ(Submit("Dan", 3, 10), 1);  // mode 3 has a table of its own

    const auto mode1 = client->SrvReadRecords(kRecordsMode1);
    ASSERT_TRUE(mode1.Ok);
    EXPECT_EQ(mode1.Value[0].Nick, Utf8ToCp1251("Борис"));
    EXPECT_EQ(mode1.Value[0].Country, "1-026");
    EXPECT_EQ(mode1.Value[0].R07, "W");
    EXPECT_EQ(mode1.Value[1].Nick, "Ann");
    EXPECT_EQ(mode1.Value[2].Place, 3);
    // Only three results were written for mode 1, so the fourth slot is empty.
    EXPECT_TRUE(mode1.Value[3].Empty());

    const QImage after = Table(*client);
    // Only rows 1 to 3 get results, so those rows must change and rows 4 to 10 must stay the same
    // as in the empty table.
    for (int k = 1; k <= 10; ++k) {
        const QRect row(100, WorldRowTop(k), 430, 22);
        EXPECT_EQ(after.copy(row) == before.copy(row), k > 3) << "row " << k;
    }
    const QRect countLine(0, 335, 630, 22);
    EXPECT_NE(after.copy(countLine), before.copy(countLine));  // "Number of games: 3", was 0
}

// The like goes to the real server. A second window reads the count back, shows the nick and keeps
// Like off because LikeSent is now set.
TEST_F(RecordWindowsClubTest, LikeIsCountedOnceWithTheNick)
{
    PassportNick = "Ivan";
    TStatisticsWindow form(*client);
    // Replaced with an empty function so the like does not run the program's own saving of
    // options.
    form.SaveOptionsNow = [] {};
    form.show();
    ASSERT_EQ(form.SG->Cell(1, 2), QStringLiteral("0"));
    form.LikeButton->click();
    EXPECT_TRUE(LikeSent);
    EXPECT_EQ(form.SG->Cell(1, 2), QStringLiteral("1"));

    TStatisticsWindow again(*client);
    again.show();
    EXPECT_EQ(again.SG->Cell(1, 2), QStringLiteral("1"));
    EXPECT_EQ(again.SG->Cell(1, 3), QStringLiteral("Ivan"));
    EXPECT_FALSE(again.LikeButton->isEnabled());
}

TEST_F(RecordWindowsClubTest, ServerGoneShowsNoConnectInBoundedTime)
{
    // The server is killed before any window asks it for anything, and TearDown then finds it not
    // running and skips the stopping steps.
    club.kill();
    club.waitForFinished(5000);
    TStatisticsWindow stats(*client);
    stats.show();
    EXPECT_EQ(stats.SG->Cell(1, 0), QStringLiteral("No Connect"));

    TOnlineState state;
    state.SubmitScore = 90;
    PassportNick = "Ivan";
    PassportCity = "Riga";
    TSubmitRecordWindow submit(*client, state, 1);
    QString message;
    submit.ShowMessage = [&](const QString& text) { message = text; };
    submit.show();
    submit.SendButton->click();
    EXPECT_EQ(message, QStringLiteral("Unable to write the result of the game!"));
    // The failed write leaves the place at -1 in the state.
    EXPECT_EQ(state.SubmitPlace, -1);
}

}  // namespace
}  // namespace zandrel
