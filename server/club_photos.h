#pragma once
// Members' photos in the pictures folder: written whole or not at all, under the member's own name only.

#include <string>
#include <string_view>

namespace zandrel {

// A body of a photo upload: the form fields, the photo in base64url, carry more than the services' bodies.
// The base64url of kMaxPhotoBytes is 87,382 characters; the rest is the password and the field names.
inline constexpr std::size_t kMaxPhotoBodyBytes = 96 * 1024;

// Replaces `<folder>/<nick>.jpg` with `bytes`: a temporary file in the same folder, flushed to the disk,
// then renamed over the old photo, so a reader sees the old photo or the new one and never half of one.
// `nick` must be an account nick (the caller checked it), so the name stays in the folder. False when
// any step failed; the old photo is then unchanged and no temporary file is left.
bool WritePhotoFile(const std::string& folder, const std::string& nick, std::string_view bytes);

}  // namespace zandrel
