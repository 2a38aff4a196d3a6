/*
 * Puts the club on HTTP. The constructor makes the data folder and SQLite file private (only when
 * no database URL is set), creates the pictures folder, and builds the storage, password hasher,
 * service, access log and HTTP server in that order. Bind must come before Serve: it binds the
 * port and only then writes the directory text, whose URLs need the bound port. POSTs to the
 * account, records and stats paths go to the service, first through the quick handler, otherwise
 * answered later through the reply callback. Every other request is answered here: directory,
 * health, picture download or upload, else 404 or 405.
 */
#include "server/club_http_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "server/access_log.h"
#include "server/club_photos.h"
#include "server/club_service.h"
#include "server/directory_text.h"
#include "server/http_server.h"
#include "server/picture_path.h"

namespace zandrel {

namespace {

// The content type of service replies and of this server's failures, unless a caller passes
// another.
constexpr const char* kReplyType = "text/plain; charset=windows-1251";
// What every reader of the game takes as a failure (no marker, no record, no number).
constexpr const char* kFailure = "no";

// The data folder holds password hashes, e-mails and phone numbers: only this account may enter it.
void MakePrivateFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    // The error_code overloads turn failures into std::runtime_error messages naming the folder.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw std::runtime_error("cannot create the folder " + folder + ": " + error.message());
    // `replace` sets exactly 0700, so a folder that already existed with wider permissions is
    // narrowed too.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error)
        throw std::runtime_error("cannot make the folder " + folder + " private: " + error.message());
}

// SQLite gives its journal files the mode of the database file, so a file made 0600 here keeps all
// three private whatever the umask.
void MakePrivateFile(const std::string& file)
{
    // The 0600 mode applies only when open creates the file; an existing file keeps its mode,
    // hence the fchmod below.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + file + ": " + std::strerror(errno));
    const bool changed = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!changed)
        throw std::runtime_error("cannot make " + file + " private: " + std::strerror(errno));
    // The results are ignored: the journal files need not exist yet.
    for (const char* suffix : {"-wal", "-shm"})
        ::chmod((file + suffix).c_str(), 0600);
}

// The thread counts go through the *Count methods, so a 0 in the settings arrives here already
// resolved to its default.
THttpLimits HttpLimits(const TClubConfig& c)
{
    THttpLimits limits;
    limits.IoThreads = c.IoThreadCount();
    limits.Workers = c.WorkerCount();
    limits.IdleSeconds = c.IdleTimeoutSeconds;
    limits.HeadSeconds = c.HeadTimeoutSeconds;
    limits.WriteSeconds = c.WriteTimeoutSeconds;
    limits.MaxHeaderBytes = static_cast<std::size_t>(c.MaxHeaderBytes);
    limits.MaxHeaderLines = c.MaxHeaderLines;
    limits.MaxBodyBytes = c.MaxBodyBytes;
    limits.MaxConnections = c.MaxConnections;
    limits.MaxConnectionsPerAddress = c.MaxConnectionsPerAddress;
    limits.KeepAliveMax = c.KeepAliveMax;
    limits.ListenBacklog = c.ListenBacklog;
    limits.TrustedProxies = c.TrustedProxies;
    // A photo upload is the one request that needs more than the services' limit.
    limits.LargerBodies.push_back({"POST", c.PicturesPath, std::max(c.MaxBodyBytes, kMaxPhotoBodyBytes)});
    return limits;
}

// Copies the abuse limits and sign-in cache settings into the form TClubService takes.
TClubGuardSettings GuardSettings(const TClubConfig& c)
{
    TClubGuardSettings guard;
    guard.SignIn = c.SignInRate;
    guard.NewAccount = c.NewAccountRate;
    guard.RecordWrite = c.RecordWriteRate;
    guard.Stats = c.StatsRate;
    guard.Seed = c.SeedRate;
    guard.SeedLifetimeSeconds = c.SeedLifetimeSeconds;
    guard.RecordsWithoutReplay = c.RecordsWithoutReplay;
    guard.WrongPassword = c.WrongPasswordRate;
    guard.SignInCacheSeconds = c.SignInCacheSeconds;
    guard.SignInCacheSize = static_cast<std::size_t>(c.SignInCacheSize);
    return guard;
}

// The other members of the response stay empty; callers add headers or a body file afterwards.
THttpResponse Reply(int status, std::string body, const char* type = kReplyType)
{
    return {status, type, std::move(body), {}, {}};
}

}  // namespace

class TClubHttpServer::TImpl {
public:
    // The members are created in the order they depend on each other: storage and hasher before
    // the service that receives them, the log before the logger that writes to it.
    explicit TImpl(const TClubConfig& config) : FConfig(config)
    {
        namespace fs = std::filesystem;
        // Throws on the first problem the password cost has.
        for (const std::string& problem : PasswordCostProblems(config.PasswordCost))
            throw std::runtime_error(problem);
        FPicturesDir =
            config.PicturesDir.empty() ? (fs::path(config.DataDir) / "pictures").string() : config.PicturesDir;
        const std::string sqliteFile = (fs::path(config.DataDir) / "club.sqlite3").string();
        // With a database URL nothing is created in DataDir for SQLite; the pictures folder below
        // is made either way.
        if (config.DatabaseUrl.empty()) {
            MakePrivateFolder(config.DataDir);
            MakePrivateFile(sqliteFile);
        }
        std::error_code error;
        fs::create_directories(FPicturesDir, error);
        if (error)
            throw std::runtime_error("cannot create the folder " + FPicturesDir + ": " + error.message());
        // Rethrown as std::runtime_error, the kind of error this constructor promises to throw.
        try {
            FStorage = OpenClubStorage(config.DatabaseUrl, sqliteFile, config.DatabaseConnections);
        } catch (const TStorageError& e) {
            throw std::runtime_error(e.what());
        }
        FHasher = std::make_unique<TPasswordHasher>(config.PasswordCost, config.PasswordParallel);
        FService = std::make_unique<TClubService>(*FStorage, *FHasher, config.ClientTag, GuardSettings(config));
        FLog = std::make_unique<TAccessLog>(config.AccessLog);
        // An empty logger when the log is disabled, so the HTTP server gets no callback to call.
        THttpLogger logger;
        if (FLog->Enabled())
            logger = [log = FLog.get()](const THttpLogEntry& entry) { log->Write(entry); };
        FServer = std::make_unique<THttpServer>(
            HttpLimits(config), [this](const THttpRequest& request, const THttpReply& reply) { Route(request, reply); },
            std::move(logger), kFailure);
        FServer->SetQuickHandler(
            [this](const THttpRequest& request, const THttpReply& reply) { return QuickRoute(request, reply); });
    }

    int Bind()
    {
        // With ListenPort 0 this is the port the system chose, and BuildDirectory uses it.
        FPort = FServer->Bind(FConfig.ListenHost, FConfig.ListenPort);
        BuildDirectory();
        return FPort;
    }

    std::string BaseUrl() const { return ClubBaseUrl(FConfig, FPort); }

    bool Serve()
    {
        FServer->Serve();
        return true;
    }

    void Stop() { FServer->Stop(); }

private:
    // One handler per kind of request; every answer the server gives by itself is a failure to the game.
    void Route(const THttpRequest& request, const THttpReply& reply)
    {
        // `reply` is captured by value so the callback can answer after Route has returned.
        if (const auto kind = ServiceOf(request)) {
            FService->HandleLater(*kind, request.UserAgent, request.Body, request.ClientAddress,
                                  [reply](const TClubReply& answer) { reply(ServiceResponse(answer)); });
            return;
        }
        reply(Route(request));
    }

    // Only POSTs name a service; the query is dropped, so "/records?x=1" matches Records. Without
    // a "?", find gives npos and substr keeps the whole target.
    std::optional<TClubServiceKind> ServiceOf(const THttpRequest& request) const
    {
        if (request.Method != "POST")
            return std::nullopt;
        const std::string path = request.Target.substr(0, request.Target.find('?'));
        for (const auto& [servicePath, kind] : FServices)
            if (path == *servicePath)
                return kind;
        return std::nullopt;
    }

    THttpResponse Route(const THttpRequest& request)
    {
        const std::string path = request.Target.substr(0, request.Target.find('?'));
        const bool get = request.Method == "GET";
        // The first match wins, so the directory and health paths are checked before the picture
        // prefix.
        if (get && path == FConfig.DirectoryPath)
            return Reply(200, FDirectory, "text/plain; charset=utf-8");
        if (get && path == FConfig.HealthPath) {
            const bool healthy = FStorage->Healthy();
            // 503 with "no" when the storage reports it is not healthy.
            return Reply(healthy ? 200 : 503, healthy ? "ok" : kFailure, "text/plain");
        }
        // The prefix is checked on the whole target, query included; PictureNick decides whether a
        // nick is in it.
        if (get && request.Target.rfind(FConfig.PicturesPath, 0) == 0)
            return Picture(request.Target);
        if (request.Method == "POST" && request.Target.rfind(FConfig.PicturesPath, 0) == 0)
            return SavePicture(request);
        // A known path with the wrong method gets 405 (GET /account, POST /health); anything else
        // 404.
        return Reply(IsKnownPath(path) ? 405 : 404, kFailure);
    }

    bool QuickRoute(const THttpRequest& request, const THttpReply& reply)
    {
        // False for any request that is not a service POST, and whenever HandleQuickly returns
        // false.
        const auto kind = ServiceOf(request);
        return kind && FService->HandleQuickly(*kind, request.UserAgent, request.Body, request.ClientAddress,
                                               [reply](const TClubReply& answer) { reply(ServiceResponse(answer)); });
    }

    bool IsKnownPath(const std::string& path) const
    {
        // Any path under the pictures prefix counts as known, whatever follows it.
        return path == FConfig.DirectoryPath || path == FConfig.HealthPath || path == FConfig.AccountPath ||
               path == FConfig.RecordsPath || path == FConfig.StatsPath || path.rfind(FConfig.PicturesPath, 0) == 0;
    }

    static THttpResponse ServiceResponse(const TClubReply& reply)
    {
        THttpResponse response = Reply(reply.Status, reply.Body);
        if (reply.RetryAfterSeconds > 0)
            response.Headers.emplace_back("Retry-After", std::to_string(reply.RetryAfterSeconds));
        return response;
    }

    THttpResponse Picture(const std::string& target)
    {
        // No nick in the target means 404 without touching the disk.
        const auto nick = PictureNick(target, FConfig.PicturesPath);
        if (!nick)
            return Reply(404, kFailure, "text/plain");
        const std::filesystem::path file = std::filesystem::path(FPicturesDir) / (*nick + ".jpg");
        std::error_code error;
        // A missing file, a directory or a filesystem error all answer 404.
        if (!std::filesystem::is_regular_file(file, error))
            return Reply(404, kFailure, "text/plain");
        // Sent from the file as the client takes it: however large a file someone put there, serving it
        // costs a few KiB of memory per download, not the file.
        THttpResponse response = Reply(200, {}, "image/jpeg");
        response.BodyFile = file.string();
        // Whatever bytes a file holds, a browser shows them as a picture, never as a page.
        response.Headers.emplace_back("X-Content-Type-Options", "nosniff");
        return response;
    }

    // Unlike the three services, the photo is saved before this returns, and the reply is built
    // from the service's answer here.
    THttpResponse SavePicture(const THttpRequest& request)
    {
        const auto nick = PictureNick(request.Target, FConfig.PicturesPath);
        if (!nick)
            return Reply(404, kFailure);
        const TClubReply reply =
            FService->SavePhoto(request.UserAgent, *nick, request.Body, request.ClientAddress, FPicturesDir);
        // The same status, body and Retry-After handling as ServiceResponse.
        THttpResponse response = Reply(reply.Status, reply.Body);
        if (reply.RetryAfterSeconds > 0)
            response.Headers.emplace_back("Retry-After", std::to_string(reply.RetryAfterSeconds));
        return response;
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
        // Only the first problem is reported; Bind then throws and the server does not start.
        if (!problems.empty())
            throw std::runtime_error("the service directory cannot be written: " + problems.front());
        FDirectory = DirectoryText(d);
    }

    TClubConfig FConfig;
    // FConfig is declared above, so these pointers refer to an already initialized member of this
    // same object, and later path changes in FConfig are seen.
    const std::pair<const std::string*, TClubServiceKind> FServices[3] = {
        {&FConfig.AccountPath, TClubServiceKind::Account},
        {&FConfig.RecordsPath, TClubServiceKind::Records},
        {&FConfig.StatsPath, TClubServiceKind::Stats},
    };
    std::string FPicturesDir;
    std::unique_ptr<TClubStorage> FStorage;
    std::unique_ptr<TPasswordHasher> FHasher;
    std::unique_ptr<TClubService> FService;
    std::unique_ptr<TAccessLog> FLog;
    std::string FDirectory;
    // 0 until Bind; BaseUrl before Bind uses it.
    int FPort = 0;
    // Last: destroyed first, so no request is running when the rest goes.
    std::unique_ptr<THttpServer> FServer;
};
// All the work, and any exception, comes from TImpl's constructor.
TClubHttpServer::TClubHttpServer(const TClubConfig& config) : FImpl(std::make_unique<TImpl>(config))
{}

// Defined here, where TImpl is complete, as std::unique_ptr requires to destroy it.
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
