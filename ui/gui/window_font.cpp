#include "ui/gui/window_font.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>

namespace zandrel {

namespace {

double CellHeight(QFont& f, int pixelSize)
{
    f.setPixelSize(pixelSize);
    const QFontMetricsF metrics(f);
    return std::ceil(metrics.ascent() + metrics.descent());
}

}  // namespace

int FittingPixelSize(QFont f, int height)
{
    // The largest pixel size whose cell is no taller than the height asked for (1 when none is). Each
    // size tried loads a font engine, which is slow and stays cached: the cell grows with the size nearly
    // in proportion, so one size measured gives a guess close to the answer, and single steps from
    // there find it.
    if (height <= 1)
        return 1;
    const double full = CellHeight(f, height);
    if (full <= height)
        return height;
    int size = std::clamp(static_cast<int>(height * height / full), 1, height - 1);
    // Size 1 is the answer when nothing larger fits, whatever its own cell.
    if (size == 1 || CellHeight(f, size) <= height) {
        while (size + 1 < height && CellHeight(f, size + 1) <= height)
            ++size;
        return size;
    }
    while (size > 1 && CellHeight(f, size) > height)
        --size;
    return size;
}

QFont WindowFont(const QString& family, int height, bool bold, bool italic)
{
    static QHash<QString, int> sizes;
    const QString key = QStringLiteral("%1/%2/%3").arg(family).arg(height).arg(bold);
    QFont f(family);
    f.setBold(bold);
    f.setItalic(italic);
    auto it = sizes.find(key);
    if (it == sizes.end())
        it = sizes.insert(key, FittingPixelSize(f, height));
    f.setPixelSize(*it);
    return f;
}

}  // namespace zandrel
