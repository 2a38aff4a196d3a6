#pragma once
// A member's photo as the club takes it: a JPEG of the profile editor's size, no larger than a photo of that
// size needs to be. The game checks a file against these before it offers the upload, and the club server
// checks every upload against them again, since it cannot know who sent it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

inline constexpr int kPhotoWidth = 200;
inline constexpr int kPhotoHeight = 250;
// A 200 x 250 JPEG at the highest quality stays well under this; anything larger is not such a photo.
inline constexpr std::size_t kMaxPhotoBytes = 64 * 1024;

struct TJpegSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TJpegSize&, const TJpegSize&) = default;
};

// The frame size a JPEG's header declares (its first start-of-frame marker), read without decoding the
// picture; std::nullopt when the bytes are no JPEG (no start-of-image, a broken segment, a scan before
// any frame, or the end before a frame).
std::optional<TJpegSize> JpegFrameSize(std::string_view bytes);

// Why `bytes` cannot be a member's photo, in plain words, or empty when it can: larger than kMaxPhotoBytes,
// not a JPEG, or another size than kPhotoWidth x kPhotoHeight.
std::string PhotoProblem(std::string_view bytes);

}  // namespace zandrel
