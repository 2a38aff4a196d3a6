#include "online/gui/avatar.h"

#include "net/http_client.h"
#include "online/gui/photo_decode.h"
#include "online/replay_text.h"
#include "ui/codec.h"
#include "ui/gui/responsive.h"
#include "ui/program_state.h"

namespace zandrel {

namespace {

// A photo is small; a reply past this is not one and is refused before it fills the memory.
constexpr std::size_t kMaxPictureBytes = 4u << 20;

}  // namespace

bool LoadAvatar(const std::string& avatarBaseEnciphered, std::string_view nick, QImage& picture)
{
    const std::string base = DecipherText(avatarBaseEnciphered, AccountKey);
    if (base.empty() || nick.empty())
        return false;
    // the nick can come from another member (the chairman): escaped, it stays one file name in the store
    const std::string url = base + UrlEscape(nick) + ".jpg";
    const TNetResult result = RunResponsive([&] {
        THttpClient client;  // a client of its own, gone (and disconnected) afterwards
        client.SetMaxReplyBytes(kMaxPictureBytes);
        return client.Get(url);
    });
    return result.Ok && DecodeJpeg(result.Body, picture);
}

bool SaveAvatar(const std::string& avatarBaseEnciphered, const std::string& clientTag, std::string_view nick,
                std::string_view pw, std::string_view jpeg)
{
    const std::string base = DecipherText(avatarBaseEnciphered, AccountKey);
    if (base.empty() || nick.empty())
        return false;
    const std::string url = base + UrlEscape(nick) + ".jpg";
    // The same one-text base64url as a replay's: no character of it needs escaping.
    const std::string photo = ReplayToText(std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()));
    const TNetResult result = RunResponsive([&] {
        THttpClient client;
        client.SetUserAgent(clientTag);
        return client.PostFieldList(url, {{"pw", std::string(pw)}, {"photo", photo}});
    });
    return result.Ok && result.Body == "ok";
}

bool SrvLoadAvatar(std::string_view nick, int slot)
{
    return LoadAvatar(InstallSettings.AvatarBase, nick, slot == 1 ? OwnPhoto : ChairmanPhoto);
}

}  // namespace zandrel
