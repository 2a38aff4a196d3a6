#include "ui/gui/window_font.h"

#include <QFontMetricsF>
#include <QHash>
#include <cmath>

namespace zandrel {

QFont WindowFont(const QString& family, int height, bool bold, bool italic)
{
    static QHash<QString, int> sizes;
    const QString key = QStringLiteral("%1/%2/%3").arg(family).arg(height).arg(bold);
    QFont f(family);
    f.setBold(bold);
    f.setItalic(italic);
    auto it = sizes.find(key);
    if (it == sizes.end()) {
        // The largest pixel size whose cell is no taller than the height asked for.
        int size = height;
        for (; size > 1; --size) {
            f.setPixelSize(size);
            if (std::ceil(QFontMetricsF(f).ascent() + QFontMetricsF(f).descent()) <= height)
                break;
        }
        it = sizes.insert(key, size);
    }
    f.setPixelSize(*it);
    return f;
}

}  // namespace zandrel
