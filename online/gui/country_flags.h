#pragma once
// The two small pictures of a passport or a member: the country's flag and the man's or woman's face.

#include <QImage>
#include <string_view>

class QPainter;

namespace zandrel {

// The flag of a country code "c-nnn", 14 x 12: picture nnn of the continent's image list; a null image
// when the code is malformed or names no picture.
QImage CountryFlag(std::string_view code);

// `DrawCountryFlag`: the flag with its top-left corner at (x, y); nothing for a code without a flag.
void DrawCountryFlag(std::string_view code, int x, int y, QPainter& canvas);

// `DrawSexIcon`: "FaceMan16" when sex is exactly "M", otherwise "FaceWoman16", at (x, y).
void DrawSexIcon(std::string_view sex, int x, int y, QPainter& canvas);

}  // namespace zandrel
