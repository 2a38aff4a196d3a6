#include "online/photo_rules.h"

namespace zandrel {

namespace {

// SOF0..SOF15 carry the frame size; C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding) share
// the range but are not frames.
bool IsFrameMarker(unsigned char m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

}  // namespace

std::optional<TJpegSize> JpegFrameSize(std::string_view bytes)
{
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const std::size_t n = bytes.size();
    if (n < 4 || at(0) != 0xFF || at(1) != 0xD8)
        return std::nullopt;
    std::size_t i = 2;
    while (i < n) {
        if (at(i) != 0xFF)
            return std::nullopt;  // segments follow one another with nothing between them
        while (i < n && at(i) == 0xFF)
            ++i;  // fill bytes
        if (i >= n)
            return std::nullopt;
        const unsigned char marker = at(i++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a segment
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA || marker == 0x00)
            return std::nullopt;  // a second start, the end or the scan before any frame
        if (i + 2 > n)
            return std::nullopt;
        const std::size_t length = (std::size_t{at(i)} << 8) | at(i + 1);
        if (length < 2 || i + length > n)
            return std::nullopt;
        if (IsFrameMarker(marker)) {
            // length, precision, height, width, components
            if (length < 8)
                return std::nullopt;
            TJpegSize size;
            size.Height = (at(i + 3) << 8) | at(i + 4);
            size.Width = (at(i + 5) << 8) | at(i + 6);
            return size;
        }
        i += length;
    }
    return std::nullopt;
}

std::string PhotoProblem(std::string_view bytes)
{
    if (bytes.size() > kMaxPhotoBytes)
        return "larger than " + std::to_string(kMaxPhotoBytes) + " bytes";
    const auto size = JpegFrameSize(bytes);
    if (!size)
        return "not a JPEG";
    if (size->Width != kPhotoWidth || size->Height != kPhotoHeight)
        return std::to_string(size->Width) + "x" + std::to_string(size->Height) + " pixels, not " +
               std::to_string(kPhotoWidth) + "x" + std::to_string(kPhotoHeight);
    return {};
}

}  // namespace zandrel
