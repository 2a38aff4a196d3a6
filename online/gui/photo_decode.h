#pragma once
// Members' photos arrive from the network and from the player's disk: one decoder, kept apart from the
// download so it can be fuzzed on its own.

#include <QImage>
#include <string_view>

namespace zandrel {

// A JPEG that Qt decodes; false for anything else, and `picture` is left as it was.
bool DecodeJpeg(std::string_view bytes, QImage& picture);

}  // namespace zandrel
