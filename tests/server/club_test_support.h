#pragma once
// A club server on a free loopback port, on SQLite in a temp folder or on a fresh PostgreSQL database of
// the test cluster (ZANDREL_TEST_PG, started by scripts/services/postgres.sh), and the helpers to speak
// to it over HTTP the way the game does.

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/form_encoding.h"
#include "server/club_config.h"
#include "server/club_grant.h"
#include "server/club_http_server.h"
#include "server/club_storage.h"
#include "ui/install_settings.h"
#include "ui/text8.h"

namespace zandrel::test {

inline const char* kSqlite = "SQLite";
inline const char* kPostgres = "PostgreSQL";

// name=value pairs written as UTF-8 in the tests; the helpers convert them to the game's code page.
using TUtf8Fields = std::vector<std::pair<std::string, std::string>>;

inline TFormFields ToCp1251(const TUtf8Fields& fields)
{
    TFormFields out;
    for (const auto& [name, value] : fields)
        out.emplace_back(Utf8ToCp1251(name), Utf8ToCp1251(value));
    return out;
}

// The raw form as the game sends it: Windows-1251 bytes, percent-encoded.
inline std::string RawBody(const TUtf8Fields& fields)
{
    return EncodeRawForm(ToCp1251(fields));
}

// The field list as the game sends it: UTF-8, percent-encoded.
inline std::string ListBody(const TUtf8Fields& fields)
{
    return EncodeFieldList(ToCp1251(fields));
}

// The fields of a new account (SrvCreateAccount) for nick and pw, every other field valid.
inline TUtf8Fields NewAccountFields(const std::string& nick, const std::string& pw)
{
    return {{"nick", nick},
            {"pw", pw},
            {"city", "Tver"},
            {"country1", "Russia"},
            {"country2", "1-001"},
            {"sex", "M"},
            {"email", nick + "@mail.ru"},
            {"dater", "01.02.2024"},
            {"R01", "xxx"},
            {"R02", "xxx"},
            {"R03", "xxx"},
            {"R04", "0"},
            {"R05", "0"},
            {"R06", "0"}};
}

struct TTestReply {
    int Status = 0;
    std::string Body;  // converted to UTF-8
};

// A database of its own in the PostgreSQL test cluster, dropped at the end.
class TPostgresTestDatabase {
public:
    static bool Available() { return std::getenv("ZANDREL_TEST_PG") != nullptr; }

    TPostgresTestDatabase()
    {
        static std::atomic<int> counter{0};
        FAdminUrl = std::getenv("ZANDREL_TEST_PG");
        FName = "zt_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        Admin("DROP DATABASE IF EXISTS " + FName);
        Admin("CREATE DATABASE " + FName);
        // postgresql://[user@]host/dbname?params: swap the database name.
        const auto query = FAdminUrl.find('?');
        std::string head = FAdminUrl.substr(0, query);
        const auto slash = head.rfind('/');
        Url = head.substr(0, slash + 1) + FName + (query == std::string::npos ? "" : FAdminUrl.substr(query));
    }

    ~TPostgresTestDatabase()
    {
        try {
            Admin("DROP DATABASE IF EXISTS " + FName + " WITH (FORCE)");
        } catch (...) {}
    }

    std::string Url;

private:
    void Admin(const std::string& sql)
    {
        PGconn* conn = PQconnectdb(FAdminUrl.c_str());
        if (PQstatus(conn) != CONNECTION_OK) {
            const std::string message = PQerrorMessage(conn);
            PQfinish(conn);
            throw std::runtime_error("the PostgreSQL test cluster does not answer: " + message);
        }
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* result = PQexec(conn, sql.c_str());
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(conn);
        if (!ok)
            throw std::runtime_error(sql + ": " + message);
    }

    std::string FAdminUrl;
    std::string FName;
};

// The settings a test club starts from: a free port, fast password hashing.
inline TClubConfig TestClubConfig(const std::filesystem::path& dataDir)
{
    TClubConfig config;
    config.ListenPort = 0;
    config.DataDir = dataDir.string();
    config.PasswordCost = MinimalPasswordCost();
    config.Workers = 8;
    config.DatabaseConnections = 8;
    config.AccessLog = "off";
    // These clubs check places and order with chosen scores; verified writes are tested on their own.
    config.RecordsWithoutReplay = true;
    // The limits are tested on their own; elsewhere many requests come from one address on purpose.
    for (TRateLimit* rate : {&config.SignInRate, &config.NewAccountRate, &config.RecordWriteRate, &config.StatsRate,
                             &config.WrongPasswordRate, &config.SeedRate})
        rate->Count = 0;
    return config;
}

class TTestClub {
public:
    // storage: kSqlite or kPostgres (the caller skips when PostgreSQL is not available).
    explicit TTestClub(const std::string& storage, TClubConfig config = TestClubConfig({}))
    {
        static std::atomic<int> counter{0};
        DataDir = std::filesystem::temp_directory_path() /
                  ("zandrel-club-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(DataDir);
        config.DataDir = DataDir.string();
        // A PostgreSQL club gets a database of its own unless the config names one (servers sharing it).
        if (storage == kPostgres && config.DatabaseUrl.empty()) {
            FPostgres = std::make_unique<TPostgresTestDatabase>();
            config.DatabaseUrl = FPostgres->Url;
        }
        Config = config;
        FServer = std::make_unique<TClubHttpServer>(config);
        Port = FServer->Bind();
        FThread = std::thread([this] { FServer->Serve(); });
    }

    ~TTestClub()
    {
        FServer->Stop();
        FThread.join();
        FServer.reset();
        FPostgres.reset();
        std::error_code ignored;
        std::filesystem::remove_all(DataDir, ignored);
    }

    TTestClub(const TTestClub&) = delete;
    TTestClub& operator=(const TTestClub&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port); }

    // `zandrel-club grant NICK AMOUNT` on this club's storage, as an operator runs it beside the server: the
    // exit status; what it printed goes to `output`.
    int Grant(const std::string& nick, std::int64_t amount, std::string* output = nullptr) const
    {
        std::vector<std::string> arguments{nick, std::to_string(amount), "--data", Config.DataDir};
        if (!Config.DatabaseUrl.empty()) {
            arguments.push_back("--database");
            arguments.push_back(Config.DatabaseUrl);
        }
        std::ostringstream out;
        const int status = RunGrant(arguments, out, out);
        if (output != nullptr)
            *output = out.str();
        return status;
    }

    std::unique_ptr<httplib::Client> Client() const
    {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", Port);
        client->set_connection_timeout(5);
        client->set_read_timeout(20);
        return client;
    }

    TTestReply Post(const std::string& path, const std::string& body, const std::string& userAgent) const
    {
        auto client = Client();
        return PostWith(*client, path, body, userAgent);
    }

    TTestReply Post(const std::string& path, const std::string& body) const
    {
        return Post(path, body, BuiltInClientTag());
    }

    static TTestReply PostWith(httplib::Client& client, const std::string& path, const std::string& body,
                               const std::string& userAgent = BuiltInClientTag())
    {
        httplib::Headers headers{{"User-Agent", userAgent}};
        auto result = client.Post(path.c_str(), headers, body, "application/x-www-form-urlencoded");
        if (!result)
            return {-1, "<no reply: " + httplib::to_string(result.error()) + ">"};
        return {result->status, Cp1251ToUtf8(result->body)};
    }

    TTestReply Get(const std::string& path) const
    {
        auto client = Client();
        auto result = client->Get(path.c_str());
        if (!result)
            return {-1, "<no reply>"};
        return {result->status, result->body};
    }

    std::filesystem::path DataDir;
    TClubConfig Config;
    int Port = 0;

private:
    std::unique_ptr<TPostgresTestDatabase> FPostgres;
    std::unique_ptr<TClubHttpServer> FServer;
    std::thread FThread;
};

// A test of the storage alone (no server) against each storage: a folder of its own for the SQLite file,
// a fresh PostgreSQL database for the other variant.
class ClubStorageAloneTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (GetParam() == kPostgres && !TPostgresTestDatabase::Available())
            GTEST_SKIP() << "ZANDREL_TEST_PG is not set";
        Dir = std::filesystem::temp_directory_path() / ("zandrel-club-storage-" + std::to_string(::getpid()));
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir);
        if (GetParam() == kPostgres)
            Postgres = std::make_unique<TPostgresTestDatabase>();
    }

    void TearDown() override { std::filesystem::remove_all(Dir); }

    // connections: 1 makes every transaction reuse the connection of the one before.
    std::unique_ptr<TClubStorage> OpenStorage(int connections) const
    {
        return OpenClubStorage(Postgres ? Postgres->Url : "", (Dir / "club.sqlite3").string(), connections);
    }

    std::filesystem::path Dir;
    std::unique_ptr<TPostgresTestDatabase> Postgres;
};

// A test run against each storage; the PostgreSQL variant is skipped, saying why, when the test
// cluster is not there.
class ClubStorageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (GetParam() == kPostgres && !TPostgresTestDatabase::Available())
            GTEST_SKIP() << "ZANDREL_TEST_PG is not set, so the PostgreSQL variant is skipped (run the tests "
                            "through scripts/with-test-services.sh, or eval the output of "
                            "scripts/services/postgres.sh start)";
        Club = std::make_unique<TTestClub>(GetParam());
    }

    TTestReply Account(const TUtf8Fields& fields, bool raw) const
    {
        return Club->Post("/account", raw ? RawBody(fields) : ListBody(fields));
    }

    // A member with the given password and balance (the points granted by the operator).
    void AddMember(const std::string& nick, const std::string& pw, std::int64_t points = 0) const
    {
        const TTestReply created = Account(NewAccountFields(nick, pw), true);
        ASSERT_EQ(created.Body, "ok") << nick;
        if (points != 0) {
            ASSERT_EQ(Club->Grant(nick, points), 0) << nick;
        }
    }

    TTestReply AddPoints(const std::string& nick, const std::string& pw, std::int64_t amount) const
    {
        return Account({{"nick", nick}, {"labelnaxsave", "0"}, {"R04", std::to_string(amount)}, {"pw", pw}}, true);
    }

    TTestReply Transfer(const std::string& from, const std::string& pw, const std::string& to,
                        std::int64_t amount) const
    {
        return Account(
            {{"nick", to}, {"labelnaxsave", "0"}, {"R04", std::to_string(amount)}, {"from", from}, {"pw", pw}}, true);
    }

    // The balance, or -1 when the service does not give one.
    std::int64_t Points(const std::string& nick) const
    {
        const TTestReply reply = Account({{"nick", nick}, {"labelnaxread", "0"}}, false);
        if (reply.Status != 200 || reply.Body.size() < 3 || reply.Body.front() != '$')
            return -1;
        return std::stoll(reply.Body.substr(1));
    }

    std::unique_ptr<TTestClub> Club;
};

inline std::string StorageName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

}  // namespace zandrel::test
