/*
 * Builds a TClubConfig from command-line options and a "key = value" settings file through one
 * table, in which each setting has a key, a setter that parses and checks its text, a function
 * showing the value in force, and help text. ParseClubCommandLine applies the --config file
 * through ApplyClubSettingsText first, then the options through ApplyClubSetting, collecting every
 * problem rather than stopping at the first. ClubUsage prints the same table with a default
 * configuration's values, CheckClubConfig judges rules spanning several fields, and ClubBaseUrl
 * gives the address the club is reached at.
 */
#include "server/club_config.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <type_traits>

#include "server/sql_database.h"
#include "ui/codec.h"
#include "ui/install_settings.h"

namespace zandrel {

namespace {

std::string_view Trim(std::string_view s)
{
    // An all-blank view becomes empty, which the setters then see as an empty value.
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool ParseLong(std::string_view text, long long min, long long max, long long& out)
{
    int base = 10;
    // A "0x" or "0X" prefix with at least one digit after it switches to base 16, so "0x1F" gives
    // 31; a bare "0x" stays decimal and fails on the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed and lie in range: "12 " and "+5" fail, as from_chars takes
    // neither trailing text nor '+', and out keeps its old value on any failure.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool ParseBool(std::string_view text, bool& out)
{
    // Matching is exact and case-sensitive, so "Yes" is refused; out is written only on success.
    if (text == "true" || text == "yes" || text == "1" || text == "on")
        out = true;
    else if (text == "false" || text == "no" || text == "0" || text == "off")
        out = false;
    else
        return false;
    return true;
}

bool ParseListen(std::string_view text, std::string& host, int& port)
{
    // The last ':' separates the port, so IPv6 hosts keep their colons: "[::1]:8080" gives host
    // "::1" and port 8080. An empty host, as in ":80" or "[]:80", fails; port 0 is accepted.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string_view h = text.substr(0, colon);
    if (h.front() == '[' && h.back() == ']')
        h = h.substr(1, h.size() - 2);
    long long p = 0;
    if (h.empty() || !ParseLong(text.substr(colon + 1), 0, 65535, p))
        return false;
    host = std::string(h);
    port = static_cast<int>(p);
    return true;
}

using TSetter = std::function<bool(TClubConfig&, std::string_view)>;

TSetter Text(std::string TClubConfig::*field)
{
    // Any text is taken, the empty one included.
    return [field](TClubConfig& c, std::string_view v) {
        c.*field = std::string(v);
        return true;
    };
}

TSetter Path(std::string TClubConfig::*field)
{
    return [field](TClubConfig& c, std::string_view v) {
        // Only values starting with '/' are taken; otherwise the field keeps its value.
        if (v.empty() || v.front() != '/')
            return false;
        c.*field = std::string(v);
        return true;
    };
}

TSetter Flag(bool TClubConfig::*field)
{
    // ParseBool writes straight into the field, and only when the text is one of its eight words.
    return [field](TClubConfig& c, std::string_view v) { return ParseBool(v, c.*field); };
}

TSetter Number(int TClubConfig::*field, int min, int max)
{
    // The bounds are ints, so a value within them always fits the cast.
    return [=](TClubConfig& c, std::string_view v) {
        long long n = 0;
        if (!ParseLong(v, min, max, n))
            return false;
        c.*field = static_cast<int>(n);
        return true;
    };
}

TSetter Key(std::uint16_t TClubConfig::*field)
{
    // Any value from 0 to 65535 is taken, in hex too: "0x1234".
    return [field](TClubConfig& c, std::string_view v) {
        long long n = 0;
        if (!ParseLong(v, 0, 65535, n))
            return false;
        c.*field = static_cast<std::uint16_t>(n);
        return true;
    };
}

TSetter Size(std::size_t TClubConfig::*field, long long min, long long max)
{
    return [=](TClubConfig& c, std::string_view v) {
        long long n = 0;
        if (!ParseLong(v, min, max, n))
            return false;
        c.*field = static_cast<std::size_t>(n);
        return true;
    };
}

// "count/seconds", or "off".
TSetter Rate(TRateLimit TClubConfig::*field)
{
    return [field](TClubConfig& c, std::string_view v) {
        // "off" or "0" sets only Count to 0, leaving Seconds as it was. Otherwise "5/60" gives 5
        // per 60 seconds, with count 1 to 1000000 and seconds 1 to 86400; "5", "5/" and "/60"
        // fail.
        if (v == "off" || v == "0") {
            (c.*field).Count = 0;
            return true;
        }
        const auto slash = v.find('/');
        long long count = 0;
        long long seconds = 0;
        if (slash == std::string_view::npos || !ParseLong(v.substr(0, slash), 1, 1000000, count) ||
            !ParseLong(v.substr(slash + 1), 1, 86400, seconds))
            return false;
        c.*field = TRateLimit{static_cast<int>(count), static_cast<int>(seconds)};
        return true;
    };
}

std::string RateText(const TRateLimit& rate)
{
    // A Count of 0 or less shows as "off", the text Rate accepts to turn a limit off.
    return rate.Count <= 0 ? "off" : std::to_string(rate.Count) + "/" + std::to_string(rate.Seconds);
}

// One row of the settings table. Key is the name in files and, with '-' for '_', on the command
// line. Set parses and stores a value and tells whether it was usable.
struct TSetting {
    const char* Key;
    TSetter Set;
    std::function<std::string(const TClubConfig&)> Show;  // the value in force, for --help
    const char* Help;
};

template <typename T>
std::function<std::string(const TClubConfig&)> Shown(T TClubConfig::*field)
{
    // if constexpr picks the format by field type at compile time: empty strings show "(none)",
    // flags "yes" or "no", rates go through RateText, and any other type must suit std::to_string.
    return [field](const TClubConfig& c) {
        if constexpr (std::is_same_v<T, std::string>)
            return (c.*field).empty() ? std::string("(none)") : c.*field;
        else if constexpr (std::is_same_v<T, bool>)
            return std::string(c.*field ? "yes" : "no");
        else if constexpr (std::is_same_v<T, TRateLimit>)
            return RateText(c.*field);
        else
            return std::to_string(c.*field);
    };
}

std::string HexKey(std::uint16_t key)
{
    char text[8];
    // Pads to four hex digits, so 0xAB shows as "0x00AB"; the eight chars hold those six plus the
    // terminator.
    std::snprintf(text, sizeof text, "0x%04X", key);
    return text;
}

const std::vector<TSetting>& Settings()
{
    using C = TClubConfig;
    // Built once on first use and shared by lookup, usage and key listing, so its order is the
    // order of the help text and of ClubSettingKeys. "threads" and "keep_alive_timeout" write the
    // same fields as "workers" and "idle_timeout", so whichever is applied later wins.
    static const std::vector<TSetting> settings = {
        {"listen", [](C& c, std::string_view v) { return ParseListen(v, c.ListenHost, c.ListenPort); },
         [](const C& c) {
             // An IPv6 host is shown in brackets, the form ParseListen reads back.
             const std::string host =
                 c.ListenHost.find(':') != std::string::npos ? "[" + c.ListenHost + "]" : c.ListenHost;
             return host + ":" + std::to_string(c.ListenPort);
         },
         "HOST:PORT to listen on (port 0: any free one)"},
        {"data", Text(&C::DataDir), Shown(&C::DataDir), "folder of the SQLite file and the pictures"},
        {"database", Text(&C::DatabaseUrl),
         [](const C& c) {
             // A set URL is shown only through RedactedDatabaseUrl.
             return c.DatabaseUrl.empty() ? std::string("(SQLite in the data folder)")
                                          : RedactedDatabaseUrl(c.DatabaseUrl);
         },
         "postgresql://... for many server processes on one database"},
        {"client_tag",
         [](C& c, std::string_view v) {
             c.ClientTag = std::string(v);
             // An empty tag is reported as unusable.
             return !v.empty();
         },
         [](const C&) { return std::string("(the game's built-in tag)"); }, "the User-Agent the services accept"},
        {"public_url", Text(&C::PublicUrl),
         [](const C& c) { return c.PublicUrl.empty() ? std::string("(http://<listen address>)") : c.PublicUrl; },
         "the address the game reaches this server at (put in the directory)"},
        {"pictures_dir", Text(&C::PicturesDir),
         [](const C& c) { return c.PicturesDir.empty() ? std::string("(<data>/pictures)") : c.PicturesDir; },
         "the folder of members' photos (served, and written by their uploads)"},
        {"directory_path", Path(&C::DirectoryPath), Shown(&C::DirectoryPath), "path of the service directory"},
        {"account_path", Path(&C::AccountPath), Shown(&C::AccountPath), "path of the account service"},
        {"records_path", Path(&C::RecordsPath), Shown(&C::RecordsPath), "path of the world records service"},
        {"stats_path", Path(&C::StatsPath), Shown(&C::StatsPath), "path of the statistics service"},
        {"pictures_path", Path(&C::PicturesPath), Shown(&C::PicturesPath), "path of the pictures (ends with /)"},
        {"health_path", Path(&C::HealthPath), Shown(&C::HealthPath), "path of the health check"},
        {"service_key", Key(&C::ServiceKey), [](const C& c) { return HexKey(c.ServiceKey); },
         "the game's codec key of the records and statistics addresses"},
        {"account_key", Key(&C::AccountKey), [](const C& c) { return HexKey(c.AccountKey); },
         "the game's codec key of the account address"},
        {"records_paused", Flag(&C::RecordsPaused), Shown(&C::RecordsPaused), "pause the world top ten"},
        {"news_show", Flag(&C::NewsShow), Shown(&C::NewsShow), "show the start-up announcement"},
        {"news_line1", Text(&C::NewsLine1), Shown(&C::NewsLine1), "announcement, first line"},
        {"news_line2", Text(&C::NewsLine2), Shown(&C::NewsLine2), "announcement, second line"},
        {"news_link", Text(&C::NewsLink), Shown(&C::NewsLink), "announcement link"},
        {"store_link", Text(&C::StoreLink), Shown(&C::StoreLink), "store download link"},
        {"apk_link", Text(&C::ApkLink), Shown(&C::ApkLink), "apk download link"},
        {"io_threads", Number(&C::IoThreads, 0, 64), [](const C& c) { return std::to_string(c.IoThreadCount()); },
         "network threads (0: one per processor)"},
        {"workers", Number(&C::Workers, 0, 4096), [](const C& c) { return std::to_string(c.WorkerCount()); },
         "threads that run requests (0: twice the processors plus password_parallel, at least 8)"},
        {"threads", Number(&C::Workers, 0, 4096), [](const C& c) { return std::to_string(c.WorkerCount()); },
         "the older name of workers (settings files and scripts that use it keep working)"},
        {"idle_timeout", Number(&C::IdleTimeoutSeconds, 1, 3600), Shown(&C::IdleTimeoutSeconds),
         "seconds an open connection may wait before its next request"},
        {"keep_alive_timeout", Number(&C::IdleTimeoutSeconds, 1, 3600), Shown(&C::IdleTimeoutSeconds),
         "the same as idle_timeout"},
        {"head_timeout", Number(&C::HeadTimeoutSeconds, 1, 3600), Shown(&C::HeadTimeoutSeconds),
         "seconds from a request's first byte to its last"},
        {"write_timeout", Number(&C::WriteTimeoutSeconds, 1, 3600), Shown(&C::WriteTimeoutSeconds),
         "seconds to send one reply"},
        {"max_header_bytes", Number(&C::MaxHeaderBytes, 1024, 1024 * 1024), Shown(&C::MaxHeaderBytes),
         "size of a request head (431 above)"},
        {"max_header_lines", Number(&C::MaxHeaderLines, 4, 10000), Shown(&C::MaxHeaderLines),
         "header lines of a request (431 above)"},
        {"max_body_bytes", Size(&C::MaxBodyBytes, 1024, 16 * 1024 * 1024), Shown(&C::MaxBodyBytes),
         "size of a request body in any transfer encoding (413 above)"},
        {"max_connections", Number(&C::MaxConnections, 1, 1000000), Shown(&C::MaxConnections),
         "open connections in total"},
        {"max_connections_per_address", Number(&C::MaxConnectionsPerAddress, 1, 1000000),
         Shown(&C::MaxConnectionsPerAddress), "open connections from one address (trusted proxies excepted)"},
        {"keep_alive_max", Number(&C::KeepAliveMax, 1, 1000000), Shown(&C::KeepAliveMax), "requests on one connection"},
        {"listen_backlog", Number(&C::ListenBacklog, 1, 65535), Shown(&C::ListenBacklog),
         "connections waiting to be accepted"},
        {"trusted_proxies",
         [](C& c, std::string_view v) {
             // Each use replaces the whole list.
             c.TrustedProxies.clear();
             std::size_t start = 0;
             // Using <= lets the piece after the last comma be read too; "a, ,b" gives a and b,
             // and an empty value gives no proxies.
             while (start <= v.size()) {
                 std::size_t comma = v.find(',', start);
                 if (comma == std::string_view::npos)
                     comma = v.size();
                 const std::string_view one = Trim(v.substr(start, comma - start));
                 if (!one.empty())
                     c.TrustedProxies.emplace_back(one);
                 start = comma + 1;
             }
             return true;
         },
         [](const C& c) {
             std::string out;
             for (const std::string& p : c.TrustedProxies)
                 out += (out.empty() ? "" : ",") + p;
             return out.empty() ? std::string("(none)") : out;
         },
         "addresses (comma-separated) whose X-Forwarded-For names the client"},
        {"access_log", Text(&C::AccessLog), Shown(&C::AccessLog),
         "one line per request: - (standard error), off, or a file"},
        {"database_connections", Number(&C::DatabaseConnections, 1, 1000), Shown(&C::DatabaseConnections),
         "PostgreSQL connections (default twice the processors)"},
        {"password_opslimit",
         [](C& c, std::string_view v) {
             long long n = 0;
             // 0 passes here; whether the cost is usable is judged later by PasswordCostProblems
             // in CheckClubConfig.
             if (!ParseLong(v, 0, 1000000, n))
                 return false;
             c.PasswordCost.OpsLimit = static_cast<unsigned long long>(n);
             return true;
         },
         [](const C& c) { return std::to_string(c.PasswordCost.OpsLimit); },
         "Argon2id passes per password hash (libsodium's interactive limit by default)"},
        {"password_memlimit",
         [](C& c, std::string_view v) {
             long long n = 0;
             // The upper bound is 4 GiB, 4 * 1024 * 1024 * 1024 bytes.
             if (!ParseLong(v, 0, 4LL * 1024 * 1024 * 1024, n))
                 return false;
             c.PasswordCost.MemLimit = static_cast<std::size_t>(n);
             return true;
         },
         [](const C& c) { return std::to_string(c.PasswordCost.MemLimit); },
         "Argon2id memory per password hash, in bytes"},
        {"password_parallel", Number(&C::PasswordParallel, 1, 256), Shown(&C::PasswordParallel),
         "password hashes computed at once"},
        {"limit_sign_in", Rate(&C::SignInRate), Shown(&C::SignInRate),
         "per address: password checks the sign-in cache does not answer (count/seconds, or off)"},
        {"limit_new_account", Rate(&C::NewAccountRate), Shown(&C::NewAccountRate), "per address: accounts created"},
        {"limit_record_write", Rate(&C::RecordWriteRate), Shown(&C::RecordWriteRate),
         "per address: world records written"},
        {"limit_stats", Rate(&C::StatsRate), Shown(&C::StatsRate), "per address: statistics sent"},
        {"records_without_replay", Flag(&C::RecordsWithoutReplay), Shown(&C::RecordsWithoutReplay),
         "take world records and rated saves without a replay, as sent (test clubs only)"},
        {"limit_seed", Rate(&C::SeedRate), Shown(&C::SeedRate), "per address: seeds issued for rounds"},
        {"seed_lifetime", Number(&C::SeedLifetimeSeconds, 60, 7 * 86400), Shown(&C::SeedLifetimeSeconds),
         "seconds an issued seed can be handed in with its round (the longest round is 6 hours)"},
        {"limit_wrong_password", Rate(&C::WrongPasswordRate), Shown(&C::WrongPasswordRate),
         "per nick: wrong passwords"},
        {"sign_in_cache_seconds", Number(&C::SignInCacheSeconds, 0, 86400), Shown(&C::SignInCacheSeconds),
         "how long a proven password is remembered (0: never)"},
        {"sign_in_cache_size", Number(&C::SignInCacheSize, 0, 10000000), Shown(&C::SignInCacheSize),
         "members remembered at most"},
    };
    return settings;
}

const TSetting* FindSetting(std::string_view key)
{
    // The search is linear, exact and case-sensitive; command-line keys have their dashes turned
    // into underscores before they get here.
    for (const TSetting& setting : Settings())
        if (key == setting.Key)
            return &setting;
    return nullptr;
}

}  // namespace

TClubConfig::TClubConfig()
    : ClientTag(BuiltInClientTag()), ServiceKey(zandrel::ServiceKey), AccountKey(zandrel::AccountKey),
      PasswordCost(InteractivePasswordCost())
{
    // Measured on two processors: 16 connections gave the same throughput as 4 with a p99 fifty times
    // longer, the extra backends only fighting for the processors.
    DatabaseConnections = std::max(2, 2 * static_cast<int>(std::thread::hardware_concurrency()));
}

int TClubConfig::IoThreadCount() const
{
    // Measured on two processors: one network thread carried 0.6 of the library's fixed-reply floor in
    // balance reads, two carried all of it.
    if (IoThreads > 0)
        return IoThreads;
    // An unknown processor count still gives one thread.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int TClubConfig::WorkerCount() const
{
    if (Workers > 0)
        return Workers;
    // Example: 2 processors with PasswordParallel 4 give max(8, 4 + 4) = 8; 8 processors with 2
    // give 18.
    return std::max(8, 2 * static_cast<int>(std::thread::hardware_concurrency()) + PasswordParallel);
}

bool ApplyClubSetting(TClubConfig& config, std::string_view key, std::string_view value, std::string& problem)
{
    // problem is written only when the setting fails, so callers may test either it or the result.
    const TSetting* found = FindSetting(key);
    if (found == nullptr) {
        problem = "unknown setting \"" + std::string(key) + "\"";
        return false;
    }
    if (!found->Set(config, value)) {
        // The value is not repeated: it may be a password or a database URL.
        problem = "the value of \"" + std::string(key) + "\" is not usable";
        return false;
    }
    return true;
}

std::vector<std::string> ApplyClubSettingsText(TClubConfig& config, std::string_view text)
{
    std::vector<std::string> problems;
    int lineNo = 0;
    std::size_t start = 0;
    // Blank and comment lines are counted as well, so reported numbers match the file's lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Trim also strips the CR of a CR LF file.
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        // A comment must start the line; a '#' after a value stays part of it.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        // The split is at the first '=', so a value may hold '=' itself: "news_link = a=b" sets
        // "a=b".
        const auto equals = line.find('=');
        std::string problem;
        if (equals == std::string_view::npos)
            problem = "no \"=\"";
        else
            ApplyClubSetting(config, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), problem);
        if (!problem.empty())
            problems.push_back("line " + std::to_string(lineNo) + ": " + problem);
    }
    return problems;
}

TClubCommandLine ParseClubCommandLine(const std::vector<std::string>& arguments)
{
    TClubCommandLine result;
    std::vector<std::pair<std::string, std::string>> options;
    std::string configFile;
    // A value is either joined with '=' or taken from the next argument, even if that one starts
    // with "--".
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            result.Help = true;
            continue;
        }
        if (arg == "--check-config") {
            result.CheckOnly = true;
            continue;
        }
        // Any argument not starting with "--", and "--" alone, is reported and skipped.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            result.Problems.push_back("unexpected argument \"" + arg + "\"");
            continue;
        }
        std::string key = arg.substr(2);
        std::string value;
        // "--data=" gives an empty value, which the setting itself then judges.
        if (const auto equals = key.find('='); equals != std::string::npos) {
            value = key.substr(equals + 1);
            key.resize(equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            result.Problems.push_back("--" + key + " needs a value");
            continue;
        }
        // --client-tag becomes client_tag, the file's spelling.
        for (char& c : key)
            if (c == '-')
                c = '_';
        // Only the last --config is kept, and it is read only after every argument has been seen.
        if (key == "config")
            configFile = value;
        else
            options.emplace_back(key, value);
    }
    // The file is applied before any option, so an option overrides the file wherever it stands;
    // between two options, the later one wins.
    if (!configFile.empty()) {
        std::ifstream in(configFile, std::ios::binary);
        if (!in) {
            result.Problems.push_back("cannot read the settings file " + configFile);
        } else {
            std::stringstream text;
            text << in.rdbuf();
            // Each file problem is prefixed with the file's name, since its line numbers refer to
            // that file.
            for (const std::string& problem : ApplyClubSettingsText(result.Config, text.str()))
                result.Problems.push_back(configFile + ", " + problem);
        }
    }
    for (const auto& [key, value] : options) {
        std::string problem;
        if (!ApplyClubSetting(result.Config, key, value, problem))
            result.Problems.push_back(problem);
    }
    return result;
}

std::string ClubUsage()
{
    std::string out =
        "usage: zandrel-club [--config FILE] [--<setting> VALUE ...]\n"
        "       zandrel-club grant NICK AMOUNT [--config FILE] [--data DIR | --database URL]\n"
        "\n"
        "Serves the club's service directory, accounts, world records, statistics and pictures over HTTP.\n"
        "grant credits a member AMOUNT points (negative: takes them back) in the club's storage and logs it.\n"
        "Every setting is an option (--client-tag VALUE or --client-tag=VALUE) and a \"key = value\" line of\n"
        "the --config file (client_tag = VALUE); options win over the file. Settings and their defaults:\n";
    // Defaults come from a fresh configuration, not from any settings being parsed.
    const TClubConfig defaults;
    std::size_t width = 0;
    for (const TSetting& setting : Settings())
        width = std::max(width, std::string_view(setting.Key).size());
    for (const TSetting& setting : Settings()) {
        std::string option = std::string("  --") + setting.Key;
        for (char& c : option)
            if (c == '_')
                c = '-';
        // "  --" plus the longest key is width + 4 chars, so padding to width + 5 always leaves a
        // space before the help; the default line is indented to match.
        option.resize(width + 5, ' ');
        out += option + setting.Help + "\n" + std::string(width + 5, ' ') + "default: " + setting.Show(defaults) + "\n";
    }
    // When width is too small for the subtraction, one space still separates the option from its
    // help.
    out += "  --config FILE" + std::string(width > 8 ? width - 8 : 1, ' ') + "read settings from FILE first\n";
    out += "  --check-config" + std::string(width > 9 ? width - 9 : 1, ' ') +
           "report every problem of the settings and stop (status 2 when there is one)\n";
    out += "  --help" + std::string(width > 1 ? width - 1 : 1, ' ') + "print this and stop\n";
    return out;
}

std::vector<std::string> ClubSettingKeys()
{
    std::vector<std::string> keys;
    // Keys come in table order, aliases included.
    for (const TSetting& setting : Settings())
        keys.emplace_back(setting.Key);
    return keys;
}

std::vector<std::string> CheckClubConfig(const TClubConfig& config)
{
    std::vector<std::string> problems;
    const std::string* paths[] = {&config.DirectoryPath, &config.AccountPath,  &config.RecordsPath,
                                  &config.StatsPath,     &config.PicturesPath, &config.HealthPath};
    // Each pair is compared once, so three services on one path give three messages.
    for (std::size_t i = 0; i < std::size(paths); ++i)
        for (std::size_t k = i + 1; k < std::size(paths); ++k)
            if (*paths[i] == *paths[k])
                problems.push_back("two services share the path " + *paths[i]);
    // Path only stores values starting with '/', so a pictures_path set that way is never empty
    // here.
    if (config.PicturesPath.back() != '/')
        problems.push_back("pictures_path must end with \"/\"");
    // An empty public_url passes; the prefix check is case-sensitive.
    if (!config.PublicUrl.empty() && config.PublicUrl.rfind("http://", 0) != 0 &&
        config.PublicUrl.rfind("https://", 0) != 0)
        problems.push_back("public_url must start with http:// or https://");
    // A data folder is needed only without a database URL, that is, for the SQLite file.
    if (config.DatabaseUrl.empty() && config.DataDir.empty())
        problems.push_back("--data must name a folder");
    for (const std::string& problem : PasswordCostProblems(config.PasswordCost))
        problems.push_back(problem);
    for (const std::string& proxy : config.TrustedProxies) {
        unsigned char address[16];
        if (inet_pton(AF_INET, proxy.c_str(), address) != 1 && inet_pton(AF_INET6, proxy.c_str(), address) != 1)
            problems.push_back("trusted_proxies: \"" + proxy + "\" is not an IP address");
    }
    if (config.AccessLog.empty())
        problems.push_back("access_log must be -, off or a file");
    return problems;
}

std::string ClubBaseUrl(const TClubConfig& config, int boundPort)
{
    if (!config.PublicUrl.empty()) {
        std::string url = config.PublicUrl;
        // Trailing slashes go, so service paths, which start with '/', can be appended without
        // doubling one.
        while (!url.empty() && url.back() == '/')
            url.pop_back();
        return url;
    }
    // A server on every interface is reached on loopback from this machine; a club that serves other
    // machines sets public_url.
    std::string host = config.ListenHost;
    if (host == "0.0.0.0" || host == "::" || host == "*")
        host = "127.0.0.1";
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(boundPort);
}

}  // namespace zandrel
