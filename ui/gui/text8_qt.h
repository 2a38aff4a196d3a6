#pragma once
// The Qt edge of 8-bit text: Windows-1251 bytes of the core to and from QString.

#include <QString>
#include <string>
#include <string_view>

namespace zandrel {

QString FromCp1251(std::string_view bytes);

// A character the code page lacks becomes '?', as Windows does when it narrows text.
std::string ToCp1251(const QString& text);

}  // namespace zandrel
