#pragma once
// The online windows against a stand-in records and statistics service: a table of replies per kind of
// request, every request kept for the checks, and the program-wide values reset to a fresh run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <map>
#include <string>

#include "online/client.h"
#include "online/world_records_view.h"
#include "tests/online/fake_club.h"
#include "ui/gui/sound.h"
#include "ui/program_state.h"

namespace zandrel::testing {

// What the stand-in service answers to each kind of request; an empty optional is a failed exchange.
struct TServiceReplies {
    std::map<int, std::string> Records;  // by gid: the records reply
    std::map<int, std::string> Counts;   // by gid: the count reply
    std::string Write;                   // the record write's reply
    std::string Stats;                   // the statistics read's reply
    std::map<int, std::string> Watch;    // by record id: the reply to fetching its round
    std::string Like = "$ ok#";
    bool RecordsUp = true;
    bool CountsUp = true;
    bool WriteUp = true;
    bool StatsUp = true;
    bool LikeUp = true;
    bool WatchUp = true;
};

class RecordWindowsTest : public ::testing::Test {
protected:
    RecordWindowsTest()
        : client(sender,
                 [] {
                     return TEndpoints{"", "http://club.test/records", "http://club.test/stats", "tag"};
                 }),
          FSaved{Language,    SoundOn,  PassportNick,   PassportCountry,  PassportCity,
                 PassportSex, LikeSent, WorldTableMode, WorldTableDesktop}
    {
        Language = 0;
        SoundOn = false;
        PassportNick = "Ivan";
        PassportCountry = "1-001";
        PassportCity = "Moscow";
        PassportSex = "M";
        LikeSent = false;
        WorldTableMode = 1;
        WorldTableDesktop = true;
        sender.Answer = [this](const SentRequest& r) { return Answer(r); };
    }

    // The program-wide values go back as they were, for the tests of other windows.
    ~RecordWindowsTest() override
    {
        Language = FSaved.Language;
        SoundOn = FSaved.SoundOn;
        PassportNick = FSaved.Nick;
        PassportCountry = FSaved.Country;
        PassportCity = FSaved.City;
        PassportSex = FSaved.Sex;
        LikeSent = FSaved.LikeSent;
        WorldTableMode = FSaved.TableMode;
        WorldTableDesktop = FSaved.TableDesktop;
    }

    TReply Answer(const SentRequest& r)
    {
        const auto up = [](bool on, std::string body) {
            return on ? Reply(std::move(body)) : TReply{false, {}, "down"};
        };
        if (r.Request.Service == TService::Records) {
            if (r.Has("rgid"))
                return up(replies.CountsUp, replies.Counts[std::stoi(r.Field("rgid"))]);
            if (r.Has("nick"))
                return up(replies.WriteUp, replies.Write);
            if (r.Has("watch"))
                return up(replies.WatchUp, replies.Watch[std::stoi(r.Field("watch"))]);
            return up(replies.RecordsUp, replies.Records[std::stoi(r.Field("gid"))]);
        }
        if (r.Has("stat3"))
            return up(replies.LikeUp, replies.Like);
        return up(replies.StatsUp, replies.Stats);
    }

    // The gids of the records reads and of the count reads, in order.
    std::vector<std::string> Sent(const char* field) const
    {
        std::vector<std::string> out;
        for (const SentRequest& r : sender.Sent)
            if (r.Request.Service == TService::Records && r.Has(field) && !r.Has("nick"))
                out.push_back(r.Field(field));
        return out;
    }

    static void Press(QWidget* target, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    static void Move(QWidget* target, QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    }

    static void Key(QWidget* target, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &release);
    }

    // Types text key by key, as the keyboard would.
    static void Type(QWidget* target, const QString& text)
    {
        for (const QChar c : text)
            Key(target, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c));
    }

    static bool SameBand(const QImage& a, const QImage& b, const QRect& band) { return a.copy(band) == b.copy(band); }

    TServiceReplies replies;
    FakeSender sender;
    TOnlineClient client;

private:
    struct TSavedValues {
        int Language;
        bool SoundOn;
        std::string Nick, Country, City, Sex;
        bool LikeSent;
        int TableMode;
        bool TableDesktop;
    } FSaved;
};

}  // namespace zandrel::testing
