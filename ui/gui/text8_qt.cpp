/*
 * Converts between Windows-1251 byte strings and QString, using UTF-8 as the bridge through the
 * core's Cp1251ToUtf8 and Utf8ToCp1251 converters.
 */
#include "ui/gui/text8_qt.h"

#include "ui/text8.h"

namespace zandrel {

QString FromCp1251(std::string_view bytes)
{
    const std::string utf8 = Cp1251ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1251(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace zandrel
