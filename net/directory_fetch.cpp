/*
 * Fetches the service directory's text with one GET and passes the text, or its absence, to the
 * look-up rules of ui/service_directory.h, which turn a missing text into their own fallback
 * results. The overloads that take a client reuse it with its cookies and settings. The overloads
 * without one build a fresh THttpClient with default time-outs, which is dropped when they return.
 */
#include "net/directory_fetch.h"

#include "ui/codec.h"

namespace zandrel {

std::optional<std::string> FetchDirectoryText(THttpClient& client, const TInstallSettings& settings)
{
    // The agent is set on the client itself, so it also stays for any later request the caller
    // makes with the same client.
    client.SetUserAgent(settings.ClientTag);
    // Ok is true only for a 2xx reply, so a failed connection and an error status both become
    // std::nullopt.
    const TNetResult reply = client.Get(DecipherText(settings.ServiceDirectory, ServiceKey));
    if (!reply.Ok)
        return std::nullopt;
    return DirectoryTextFromBody(reply.Body);
}

namespace {

// The view points into the caller's optional. At 238 that optional is a temporary that lives until
// the end of the full expression, so the look-up function must not keep the view after it returns.
std::optional<std::string_view> View(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return std::string_view(*text);
}

}  // namespace

std::string FetchServicePath(THttpClient& client, const TInstallSettings& settings)
{
    return ServicePathFrom(View(FetchDirectoryText(client, settings)));
}

std::string FetchStatPath(THttpClient& client, const TInstallSettings& settings)
{
    return StatPathFrom(View(FetchDirectoryText(client, settings)));
}

std::string FetchAccountPath(THttpClient& client, const TInstallSettings& settings)
{
    return AccountPathFrom(View(FetchDirectoryText(client, settings)));
}

void FetchAnnouncement(THttpClient& client, const TInstallSettings& settings, TDirectoryNews& news)
{
    ApplyAnnouncement(View(FetchDirectoryText(client, settings)), news);
}

std::string FetchServicePath(const TInstallSettings& settings)
{
    THttpClient client;
    return FetchServicePath(client, settings);
}

std::string FetchStatPath(const TInstallSettings& settings)
{
    THttpClient client;
    return FetchStatPath(client, settings);
}

std::string FetchAccountPath(const TInstallSettings& settings)
{
    THttpClient client;
    return FetchAccountPath(client, settings);
}

void FetchAnnouncement(const TInstallSettings& settings, TDirectoryNews& news)
{
    THttpClient client;
    FetchAnnouncement(client, settings, news);
}

}  // namespace zandrel
