#pragma once
// Members' pictures from the picture store: one JPEG per nick, fetched with a client of its own.

#include <QImage>
#include <string>
#include <string_view>

#include "online/gui/photo_decode.h"

namespace zandrel {

// The two picture slots: the signed-in member's photo and that of the best-rated player of this game.
inline QImage OwnPhoto;
inline QImage ChairmanPhoto;

// GET of the picture store's address (kept enciphered with AccountKey in `avatarBaseEnciphered`) + the
// nick, escaped as one path segment, + ".jpg"; decodes the JPEG into `picture`. True when both the
// download and the decoding succeed; `picture` is left as it was otherwise.
bool LoadAvatar(const std::string& avatarBaseEnciphered, std::string_view nick, QImage& picture);

// Puts `jpeg` as the photo of `nick` in the same picture store: a POST to the picture's own address with
// the member's password (`pw`, Windows-1251 as typed) and the photo, sent with `clientTag` as User-Agent.
// The club takes it only from that member, and only a JPEG of the editor's size (online/photo_rules.h).
// True when the club answered that it stored the photo.
bool SaveAvatar(const std::string& avatarBaseEnciphered, const std::string& clientTag, std::string_view nick,
                std::string_view pw, std::string_view jpeg);

// `SrvLoadAvatar`: the same with the installation's picture store into slot 1 (OwnPhoto) or slot 2
// (ChairmanPhoto), the window painting meanwhile.
bool SrvLoadAvatar(std::string_view nick, int slot);

}  // namespace zandrel
