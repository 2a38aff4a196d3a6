#pragma once
// Fetches of the service directory. Each makes its own GET of the directory's address (kept enciphered
// in the settings) and applies the look-up rules of ui/service_directory.h; a failed fetch gives the
// results that stand for it ("old", empty, the announcement left off). Nothing here reports to the user.

#include <optional>
#include <string>

#include "net/http_client.h"
#include "ui/install_settings.h"
#include "ui/service_directory.h"

namespace zandrel {

// The directory's text as UTF-8, or std::nullopt when the request failed. `client` should be a client
// of the directory's own, not the shared one of the services (its cookies stay apart).
std::optional<std::string> FetchDirectoryText(THttpClient& client, const TInstallSettings& settings);

std::string FetchServicePath(THttpClient& client, const TInstallSettings& settings);
std::string FetchStatPath(THttpClient& client, const TInstallSettings& settings);
std::string FetchAccountPath(THttpClient& client, const TInstallSettings& settings);
void FetchAnnouncement(THttpClient& client, const TInstallSettings& settings, TDirectoryNews& news);

// The same, each with a new client of its own and the default time-outs.
std::string FetchServicePath(const TInstallSettings& settings);
std::string FetchStatPath(const TInstallSettings& settings);
std::string FetchAccountPath(const TInstallSettings& settings);
void FetchAnnouncement(const TInstallSettings& settings, TDirectoryNews& news);

}  // namespace zandrel
