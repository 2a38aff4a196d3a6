// libFuzzer target: a member's photo as the picture store or the player's disk may hand it over.
// Promise: a picture that decodes is no larger than Qt's allocation limit lets through, so a small
// hostile file cannot make the game allocate without bound.

#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/gui/photo_decode.h"
#include "tests/fuzz/fuzz_check.h"

using namespace zandrel;
using zandrel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QImage picture;
    if (DecodeJpeg(std::string_view(reinterpret_cast<const char*>(data), size), picture)) {
        Check(!picture.isNull());
        Check(picture.sizeInBytes() <= qsizetype(QImageReader::allocationLimit()) * 1024 * 1024);
    }
    return 0;
}
