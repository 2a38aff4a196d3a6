#include "server/club_config.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "ui/codec.h"
#include "ui/install_settings.h"

namespace zandrel {

namespace {

std::string_view Trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

bool ParseLong(std::string_view text, long long min, long long max, long long& out)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

bool ParseBool(std::string_view text, bool& out)
{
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
    return [field](TClubConfig& c, std::string_view v) {
        c.*field = std::string(v);
        return true;
    };
}

TSetter Path(std::string TClubConfig::*field)
{
    return [field](TClubConfig& c, std::string_view v) {
        if (v.empty() || v.front() != '/')
            return false;
        c.*field = std::string(v);
        return true;
    };
}

TSetter Flag(bool TClubConfig::*field)
{
    return [field](TClubConfig& c, std::string_view v) { return ParseBool(v, c.*field); };
}

TSetter Number(int TClubConfig::*field, int min, int max)
{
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
    return [field](TClubConfig& c, std::string_view v) {
        long long n = 0;
        if (!ParseLong(v, 0, 65535, n))
            return false;
        c.*field = static_cast<std::uint16_t>(n);
        return true;
    };
}

const std::map<std::string, TSetter, std::less<>>& Setters()
{
    static const std::map<std::string, TSetter, std::less<>> setters = {
        {"listen", [](TClubConfig& c, std::string_view v) { return ParseListen(v, c.ListenHost, c.ListenPort); }},
        {"data", Text(&TClubConfig::DataDir)},
        {"database", Text(&TClubConfig::DatabaseUrl)},
        {"client_tag",
         [](TClubConfig& c, std::string_view v) {
             c.ClientTag = std::string(v);
             return !v.empty();
         }},
        {"public_url", Text(&TClubConfig::PublicUrl)},
        {"pictures_dir", Text(&TClubConfig::PicturesDir)},
        {"directory_path", Path(&TClubConfig::DirectoryPath)},
        {"account_path", Path(&TClubConfig::AccountPath)},
        {"records_path", Path(&TClubConfig::RecordsPath)},
        {"stats_path", Path(&TClubConfig::StatsPath)},
        {"pictures_path", Path(&TClubConfig::PicturesPath)},
        {"health_path", Path(&TClubConfig::HealthPath)},
        {"service_key", Key(&TClubConfig::ServiceKey)},
        {"account_key", Key(&TClubConfig::AccountKey)},
        {"records_paused", Flag(&TClubConfig::RecordsPaused)},
        {"news_show", Flag(&TClubConfig::NewsShow)},
        {"news_line1", Text(&TClubConfig::NewsLine1)},
        {"news_line2", Text(&TClubConfig::NewsLine2)},
        {"news_link", Text(&TClubConfig::NewsLink)},
        {"store_link", Text(&TClubConfig::StoreLink)},
        {"apk_link", Text(&TClubConfig::ApkLink)},
        {"threads", Number(&TClubConfig::Threads, 1, 4096)},
        {"keep_alive_max", Number(&TClubConfig::KeepAliveMax, 1, 1000000)},
        {"keep_alive_timeout", Number(&TClubConfig::KeepAliveTimeoutSeconds, 1, 3600)},
        {"listen_backlog", Number(&TClubConfig::ListenBacklog, 1, 65535)},
        {"max_body_bytes",
         [](TClubConfig& c, std::string_view v) {
             long long n = 0;
             if (!ParseLong(v, 1024, 16 * 1024 * 1024, n))
                 return false;
             c.MaxBodyBytes = static_cast<std::size_t>(n);
             return true;
         }},
        {"database_connections", Number(&TClubConfig::DatabaseConnections, 1, 1000)},
        {"password_opslimit",
         [](TClubConfig& c, std::string_view v) {
             long long n = 0;
             if (!ParseLong(v, 1, 1000, n))
                 return false;
             c.PasswordCost.OpsLimit = static_cast<unsigned long long>(n);
             return true;
         }},
        {"password_memlimit",
         [](TClubConfig& c, std::string_view v) {
             long long n = 0;
             if (!ParseLong(v, 8192, 4LL * 1024 * 1024 * 1024, n))
                 return false;
             c.PasswordCost.MemLimit = static_cast<std::size_t>(n);
             return true;
         }},
        {"password_parallel", Number(&TClubConfig::PasswordParallel, 1, 256)},
    };
    return setters;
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

bool ApplyClubSetting(TClubConfig& config, std::string_view key, std::string_view value, std::string& problem)
{
    const auto found = Setters().find(key);
    if (found == Setters().end()) {
        problem = "unknown setting \"" + std::string(key) + "\"";
        return false;
    }
    if (!found->second(config, value)) {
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
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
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
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            result.Help = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            result.Problems.push_back("unexpected argument \"" + arg + "\"");
            continue;
        }
        std::string key = arg.substr(2);
        std::string value;
        if (const auto equals = key.find('='); equals != std::string::npos) {
            value = key.substr(equals + 1);
            key.resize(equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            result.Problems.push_back("--" + key + " needs a value");
            continue;
        }
        for (char& c : key)
            if (c == '-')
                c = '_';
        if (key == "config")
            configFile = value;
        else
            options.emplace_back(key, value);
    }
    if (!configFile.empty()) {
        std::ifstream in(configFile, std::ios::binary);
        if (!in) {
            result.Problems.push_back("cannot read the settings file " + configFile);
        } else {
            std::stringstream text;
            text << in.rdbuf();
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
    return "usage: zandrel-club [--listen HOST:PORT] [--data DIR] [--database postgresql://...]\n"
           "                    [--client-tag TEXT] [--config FILE] [--<setting> VALUE ...]\n"
           "\n"
           "Serves the club's service directory, accounts, world records, statistics and pictures over HTTP.\n"
           "Defaults match the game's built-in addresses: --listen 127.0.0.1:8717, SQLite in --data club-data.\n"
           "Every setting of the --config file (\"key = value\" lines) is also an option, with \"-\" for \"_\":\n"
           "  public_url, pictures_dir, directory_path, account_path, records_path, stats_path, pictures_path,\n"
           "  health_path, service_key, account_key, records_paused, news_show, news_line1, news_line2,\n"
           "  news_link, store_link, apk_link, threads, keep_alive_max, keep_alive_timeout, listen_backlog,\n"
           "  max_body_bytes, database_connections, password_opslimit, password_memlimit, password_parallel\n";
}

std::vector<std::string> CheckClubConfig(const TClubConfig& config)
{
    std::vector<std::string> problems;
    const std::string* paths[] = {&config.DirectoryPath, &config.AccountPath,  &config.RecordsPath,
                                  &config.StatsPath,     &config.PicturesPath, &config.HealthPath};
    for (std::size_t i = 0; i < std::size(paths); ++i)
        for (std::size_t k = i + 1; k < std::size(paths); ++k)
            if (*paths[i] == *paths[k])
                problems.push_back("two services share the path " + *paths[i]);
    if (config.PicturesPath.back() != '/')
        problems.push_back("pictures_path must end with \"/\"");
    if (!config.PublicUrl.empty() && config.PublicUrl.rfind("http://", 0) != 0 &&
        config.PublicUrl.rfind("https://", 0) != 0)
        problems.push_back("public_url must start with http:// or https://");
    if (config.DatabaseUrl.empty() && config.DataDir.empty())
        problems.push_back("--data must name a folder");
    return problems;
}

std::string ClubBaseUrl(const TClubConfig& config, int boundPort)
{
    if (!config.PublicUrl.empty()) {
        std::string url = config.PublicUrl;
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
