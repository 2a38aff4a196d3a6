#pragma once
// Numbers on the wire: the server always writes and reads "." as the decimal point, whatever the locale of
// the machine the game runs on.

#include <optional>
#include <string>
#include <string_view>

namespace zandrel {

// A value whose magnitude is below 0.00001 is "0"; otherwise the shortest general form with up to 15
// significant digits and "." as the decimal point.
std::string RealToText(double value);

// Spaces, "-" and digits are kept; the first other character is the server's decimal point; the rest must
// then read as a number. An empty text is 0; a text that does not read as a finite number gives nothing.
std::optional<double> TextToReal(std::string_view text);

// A whole number for an integer field: optional leading spaces, an optional sign, decimal digits, and it
// must fit in 32 bits. Anything else gives nothing.
std::optional<int> TextToInt(std::string_view text);

}  // namespace zandrel
