/*
 * Exercises THttpClient against a cpp-httplib server on loopback, whose routes echo what they
 * receive, and against a listener that never answers. The fixture registers every route in SetUp
 * before Start, since the server thread begins listening only at Start. Tests cover the user agent
 * and byte-exact bodies, the two form encodings, cookies kept per client, failures reported as Ok
 * false with a reason and a status, time-outs, requests abandoned through TAbandonScope, and
 * several threads sharing one client.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "loopback_server.h"

namespace zandrel {
namespace {

using namespace std::chrono_literals;
using test::LoopbackHttpServer;
using test::SilentListener;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& s = FServer.Server;
        s.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        // httplib keeps the parsed params in a multimap ordered by name, so the echoed fields come
        // back sorted: "R10" before "nick", because 'R' sorts before 'n'.
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            // answers with the body and the fields the server parsed out of it, one per line
            std::string out = req.get_header_value("Content-Type") + "\n" + req.body + "\n";
            for (const auto& [name, value] : req.params)
                out += name + "=" + value + "\n";
            res.set_content(out, "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/cookie/set", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "session=abc123; Path=/");
            res.set_content("set", "text/plain");
        });
        s.Get("/cookie/get", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Cookie"), "text/plain");
        });
        s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The explicit length of 11 keeps the embedded zero byte and the bytes after it in the
            // body.
            res.set_content(std::string("$\xCF\xF0\xE8\xE2\xE5\xF2\x00\xFF\x98$", 11), "text/plain; charset=utf-8");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'x'), "text/plain");
        });
        // The reply sends two bytes and then holds the chunk open for up to 100 × 20 ms = 2 s, or
        // until FStopStall is set; the provider reads the fixture's flag through this.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                sink.write("$1", 2);
                for (int i = 0; i < 100 && !FStopStall; ++i)
                    std::this_thread::sleep_for(20ms);
                sink.done();
                return true;
            });
        });
        FServer.Start();
    }
    // Raising the flag ends a stalled reply, so the server's destructor does not wait out the
    // whole two seconds.
    void TearDown() override { FStopStall = true; }

    LoopbackHttpServer FServer;
    std::atomic<bool> FStopStall{false};
};

TEST_F(HttpClientTest, GetSendsTheUserAgentAndReturnsTheBodyBytesUnchanged)
{
    THttpClient client;
    client.SetUserAgent("Zandrel/3.1");
    TNetResult r = client.Get(FServer.Url("/agent"));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, "Zandrel/3.1");

    // a body that is not Windows-1251 text (zero byte, the unassigned 0x98) still arrives byte for byte
    r = client.Get(FServer.Url("/bytes"));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_EQ(r.Body, std::string("$\xCF\xF0\xE8\xE2\xE5\xF2\x00\xFF\x98$", 11));
}

TEST_F(HttpClientTest, RawFormEscapesWindows1251ValuesSoTheServerSeesTheSameFields)
{
    THttpClient client;
    const TFormFields fields = {
        {"nick", "\xC8\xE2\xE0\xED & Co=1%"},  // "Иван & Co=1%" in Windows-1251
        {"R10", "7"},
    };
    // The third argument is appended right after the encoded fields, as the expected echo shows:
    // it joins the last value, giving R10=7*.
    const TNetResult r = client.PostRawForm(FServer.Url("/form"), fields, "*");
    ASSERT_TRUE(r.Ok) << r.Error;
    // A space goes out as a plus and &, = and % are escaped, so the server decodes the bytes back
    // unchanged and sees two fields, not the four the raw text would split into.
    EXPECT_EQ(r.Body,
              "application/x-www-form-urlencoded\n"
              "nick=%C8%E2%E0%ED+%26+Co%3D1%25&R10=7*\n"
              "R10=7*\n"
              "nick=\xC8\xE2\xE0\xED & Co=1%\n");
}

TEST_F(HttpClientTest, FieldListSendsUtf8)
{
    THttpClient client;
    const TNetResult r = client.PostFieldList(FServer.Url("/form"), {{"nick", "\xC8\xE2\xE0\xED"}, {"label0", "0"}});
    ASSERT_TRUE(r.Ok) << r.Error;
    // find is used instead of equality because the echo begins with a Content-Type line that this
    // test leaves unchecked.
    EXPECT_NE(r.Body.find("nick=%D0%98%D0%B2%D0%B0%D0%BD&label0=0\n"), std::string::npos) << r.Body;
    EXPECT_NE(r.Body.find("nick=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n"), std::string::npos) << r.Body;
}

TEST_F(HttpClientTest, CookiesStayWithTheClientThatGotThem)
{
    THttpClient client;
    ASSERT_TRUE(client.Get(FServer.Url("/cookie/set")).Ok);
    // Only name=value is sent back; the Path attribute of the Set-Cookie header does not appear in
    // the Cookie header.
    EXPECT_EQ(client.Get(FServer.Url("/cookie/get")).Body, "session=abc123");
    THttpClient other;
    EXPECT_EQ(other.Get(FServer.Url("/cookie/get")).Body, "");
    client.ClearCookies();
    EXPECT_EQ(client.Get(FServer.Url("/cookie/get")).Body, "");
}

TEST_F(HttpClientTest, FailuresComeBackAsAFlagAndAReason)
{
    // The limit of 100000 bytes is below the 200000 that /big returns, so that reply fails even
    // though its status is 200.
    THttpClient client(TNetTimeouts{1000ms, 2000ms});
    client.SetMaxReplyBytes(100000);
    struct Case {
        const char* name;
        std::string url;
        // Status is 0 where no HTTP reply arrived and the server's code where one did, even when
        // Ok is false.
        long status;
    };
    const Case cases[] = {
        {"HTTP error status", FServer.Url("/missing"), 404},
        {"reply too large", FServer.Url("/big"), 200},
        {"not an HTTP address", "file:///etc/hostname", 0},
        {"no such host", "http://nonexistent.invalid/x", 0},
        {"malformed address", "http://[::1", 0},
    };
    for (const Case& c : cases) {
        const TNetResult r = client.Get(c.url);
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_FALSE(r.Error.empty()) << c.name;
        EXPECT_EQ(r.Status, c.status) << c.name;
    }
    // a closed port: take a free one and close it again
    int closedPort = 0;
    {
        // A listener bound to port 0 gets a free port, and closing it at the end of the block
        // leaves a port where connections are refused.
        SilentListener probe;
        closedPort = probe.Port();
    }
    const TNetResult r = client.Get("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    EXPECT_FALSE(r.Ok);
    // the same client still works after its failures
    EXPECT_TRUE(client.Get(FServer.Url("/agent")).Ok);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersCostsOnlyTheTimeOut)
{
    SilentListener silent;
    THttpClient client(TNetTimeouts{500ms, 1000ms});
    const auto start = std::chrono::steady_clock::now();
    // The listener completes the TCP handshake but never replies, so each request runs until its
    // time-out, and the reason must say so.
    const TNetResult get = client.Get(silent.Url("/"));
    const TNetResult post = client.PostRawForm(silent.Url("/"), {{"a", "b"}});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(get.Ok);
    EXPECT_FALSE(post.Ok);
    EXPECT_NE(get.Error.find("timed out"), std::string::npos) << get.Error;
    EXPECT_LT(elapsed, 10s);  // two requests of one second each, with room for a loaded machine
}

// A window that closes gives up its requests: one under way ends although its time-outs are far off, one
// not yet sent fails without connecting, and the client serves the next caller as before.
TEST_F(HttpClientTest, AnAbandonedRequestEndsWithoutItsTimeOut)
{
    SilentListener silent;
    // With ten-minute time-outs, only the abandon flag can end these requests within the test.
    THttpClient client(TNetTimeouts{10min, 10min});
    client.SetUserAgent("after");
    std::atomic<bool> abandon{false};
    TNetResult underWay;
    TNetResult notYetSent;
    std::thread worker([&] {
        // The scope links the flag to requests made on this thread; it ends with the lambda, so
        // the last Get on the main thread is not affected.
        TAbandonScope scope(abandon);
        underWay = client.Get(silent.Url("/"));
        notYetSent = client.Get(FServer.Url("/agent"));
    });
    // Waiting for the connection to reach the listener's backlog means the flag goes up while the
    // first request is under way, not before it starts.
    while (!silent.HasWaitingConnection())
        std::this_thread::sleep_for(1ms);
    abandon = true;
    worker.join();
    EXPECT_FALSE(underWay.Ok);
    EXPECT_EQ(underWay.Error, "abandoned");
    EXPECT_FALSE(notYetSent.Ok);
    EXPECT_EQ(notYetSent.Error, "abandoned");
    EXPECT_EQ(client.Get(FServer.Url("/agent")).Body, "after") << "outside the scope nothing is abandoned";
}

TEST_F(HttpClientTest, ReadTimeOutEndsAReplyThatStops)
{
    THttpClient client(TNetTimeouts{1000ms, 30000ms});
    // A 300 ms read time-out is far shorter than the two-second stall between chunks, so the reply
    // ends with a "no data" reason long before the 30 s limit.
    client.SetReadTimeout(300ms);
    const TNetResult r = client.Get(FServer.Url("/stall"));
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("no data"), std::string::npos) << r.Error;
    FStopStall = true;
}

TEST_F(HttpClientTest, ConcurrentCallersTakeTurnsOnOneClient)
{
    THttpClient client;
    client.SetUserAgent("turns");
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    // Four threads × five requests = 20 calls, and the count rises only for replies that come back
    // whole with the client's user agent.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i)
                if (client.Get(FServer.Url("/agent")).Body == "turns")
                    ++ok;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(ok, 20);
}

}  // namespace
}  // namespace zandrel
