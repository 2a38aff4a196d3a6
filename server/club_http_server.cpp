#include "server/club_http_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/club_service.h"
#include "server/directory_text.h"
#include "server/field_rules.h"

namespace zandrel {

namespace {

constexpr const char* kReplyType = "text/plain; charset=windows-1251";

// The library listens with a fixed backlog of 5, which overflows under a burst of new connections; the
// listening socket is reachable from a subclass, and listen() on it again only raises the backlog.
class TTunedServer : public httplib::Server {
public:
    bool RaiseBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }
};

std::string RegexEscaped(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

class TClubHttpServer::TImpl {
public:
    explicit TImpl(const TClubConfig& config) : FConfig(config)
    {
        namespace fs = std::filesystem;
        FPicturesDir =
            config.PicturesDir.empty() ? (fs::path(config.DataDir) / "pictures").string() : config.PicturesDir;
        std::error_code error;
        if (config.DatabaseUrl.empty())
            fs::create_directories(config.DataDir, error);
        fs::create_directories(FPicturesDir, error);
        if (error)
            throw std::runtime_error("cannot create the folder " + FPicturesDir + ": " + error.message());
        try {
            FStorage = OpenClubStorage(config.DatabaseUrl, (fs::path(config.DataDir) / "club.sqlite3").string(),
                                       config.DatabaseConnections);
        } catch (const TStorageError& e) {
            throw std::runtime_error(e.what());
        }
        FHasher = std::make_unique<TPasswordHasher>(config.PasswordCost, config.PasswordParallel);
        FService = std::make_unique<TClubService>(*FStorage, *FHasher, config.ClientTag);
        SetUp();
    }

    int Bind()
    {
        const int port = FConfig.ListenPort == 0
                             ? FServer.bind_to_any_port(FConfig.ListenHost)
                             : (FServer.bind_to_port(FConfig.ListenHost, FConfig.ListenPort) ? FConfig.ListenPort : -1);
        if (port < 0)
            throw std::runtime_error("cannot listen on " + FConfig.ListenHost + ":" +
                                     std::to_string(FConfig.ListenPort) +
                                     " (in use, or not an address of this machine)");
        FServer.RaiseBacklog(FConfig.ListenBacklog);
        FPort = port;
        BuildDirectory();
        return port;
    }

    std::string BaseUrl() const { return ClubBaseUrl(FConfig, FPort); }

    bool Serve()
    {
        FServing = true;
        const bool served = FStopRequested ? true : FServer.listen_after_bind();
        FServing = false;
        return served;
    }

    void Stop()
    {
        FStopRequested = true;
        // The library ignores a stop that comes before its loop runs (a signal right after the start), so
        // wait for the loop when Serve has begun; a Serve still to begin sees the request and returns.
        while (FServing && !FServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        FServer.stop();
    }

private:
    void SetUp()
    {
        const int threads = FConfig.Threads;
        FServer.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
        // Without it every small reply waits for the delayed ACK (~40 ms each).
        FServer.set_tcp_nodelay(true);
        FServer.set_socket_options([](socket_t sock) {
            // SO_REUSEADDR only: a restart may bind over connections still closing, but a second server
            // on a port already served is refused (SO_REUSEPORT would quietly share it).
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        });
        FServer.set_keep_alive_max_count(static_cast<std::size_t>(FConfig.KeepAliveMax));
        FServer.set_keep_alive_timeout(FConfig.KeepAliveTimeoutSeconds);
        FServer.set_read_timeout(5);
        FServer.set_write_timeout(5);
        FServer.set_payload_max_length(FConfig.MaxBodyBytes);

        FServer.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("no", kReplyType);
        });
        FServer.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // Every failure the library answers by itself (404, 413 and so on) gets a body the game reads
            // as a failure too.
            if (res.body.empty())
                res.set_content("no", kReplyType);
        });

        FServer.Get(FConfig.DirectoryPath, [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(FDirectory, "text/plain; charset=utf-8");
        });
        const std::pair<const std::string*, TClubServiceKind> services[] = {
            {&FConfig.AccountPath, TClubServiceKind::Account},
            {&FConfig.RecordsPath, TClubServiceKind::Records},
            {&FConfig.StatsPath, TClubServiceKind::Stats},
        };
        for (const auto& [path, kind] : services) {
            FServer.Post(*path, [this, kind = kind](const httplib::Request& req, httplib::Response& res) {
                const TClubReply reply = FService->Handle(kind, req.get_header_value("User-Agent"), req.body);
                res.status = reply.Status;
                res.set_content(reply.Body, kReplyType);
            });
        }
        FServer.Get(RegexEscaped(FConfig.PicturesPath) + ".*",
                    [this](const httplib::Request& req, httplib::Response& res) { ServePicture(req, res); });
        FServer.Get(FConfig.HealthPath, [this](const httplib::Request&, httplib::Response& res) {
            const bool healthy = FStorage->Healthy();
            res.status = healthy ? 200 : 503;
            res.set_content(healthy ? "ok" : "no", "text/plain");
        });
    }

    void BuildDirectory()
    {
        const std::string base = BaseUrl();
        TDirectorySettings d;
        d.AccountUrl = base + FConfig.AccountPath;
        d.RecordsUrl = base + FConfig.RecordsPath;
        d.StatsUrl = base + FConfig.StatsPath;
        d.ServiceKey = FConfig.ServiceKey;
        d.AccountKey = FConfig.AccountKey;
        d.RecordsPaused = FConfig.RecordsPaused;
        d.NewsShow = FConfig.NewsShow;
        d.NewsLine1 = FConfig.NewsLine1;
        d.NewsLine2 = FConfig.NewsLine2;
        d.NewsLink = FConfig.NewsLink;
        d.StoreLink = FConfig.StoreLink;
        d.ApkLink = FConfig.ApkLink;
        const auto problems = DirectorySettingsProblems(d);
        if (!problems.empty())
            throw std::runtime_error("the service directory cannot be written: " + problems.front());
        FDirectory = DirectoryText(d);
    }

    void ServePicture(const httplib::Request& req, httplib::Response& res)
    {
        // The raw target, not the parsed path: a nick may hold "?", which an unencoding client sends as is.
        std::string target = req.target.rfind(FConfig.PicturesPath, 0) == 0
                                 ? req.target.substr(FConfig.PicturesPath.size())
                                 : std::string();
        target = PercentDecoded(target);
        constexpr std::string_view kSuffix = ".jpg";
        res.status = 404;
        res.set_content("no", "text/plain");
        if (target.size() <= kSuffix.size() ||
            target.compare(target.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            return;
        const std::string nick = target.substr(0, target.size() - kSuffix.size());
        // A nick is letters, digits and a few signs, never "/" or "\", so the name stays in the folder.
        if (!IsAccountNick(nick))
            return;
        std::ifstream in(std::filesystem::path(FPicturesDir) / (nick + ".jpg"), std::ios::binary);
        if (!in)
            return;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        res.status = 200;
        res.set_content(bytes.str(), "image/jpeg");
    }

    TClubConfig FConfig;
    std::string FPicturesDir;
    std::unique_ptr<TClubStorage> FStorage;
    std::unique_ptr<TPasswordHasher> FHasher;
    std::unique_ptr<TClubService> FService;
    TTunedServer FServer;
    std::string FDirectory;
    int FPort = 0;
    std::atomic<bool> FServing{false};
    std::atomic<bool> FStopRequested{false};
};

TClubHttpServer::TClubHttpServer(const TClubConfig& config) : FImpl(std::make_unique<TImpl>(config))
{}

TClubHttpServer::~TClubHttpServer() = default;

int TClubHttpServer::Bind()
{
    return FImpl->Bind();
}

std::string TClubHttpServer::BaseUrl() const
{
    return FImpl->BaseUrl();
}

bool TClubHttpServer::Serve()
{
    return FImpl->Serve();
}

void TClubHttpServer::Stop()
{
    FImpl->Stop();
}

}  // namespace zandrel
