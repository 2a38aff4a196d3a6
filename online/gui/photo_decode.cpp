#include "online/gui/photo_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace zandrel {

bool DecodeJpeg(std::string_view bytes, QImage& picture)
{
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    reader.setDecideFormatFromContent(false);
    // Only the JPEG plugin: a guessing reader loads every image plugin on its way to it.
    reader.setAutoDetectImageFormat(false);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return false;
    picture = std::move(decoded);
    return true;
}

}  // namespace zandrel
