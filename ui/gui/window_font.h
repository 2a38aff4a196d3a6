#pragma once
// Fonts as the window designs give them: a positive "height" is the height of the font's character
// cell (ascent plus descent), as on the platform the designs come from. The letters are therefore
// smaller than a pixel size of the same number, and texts fit their controls as designed.

#include <QFont>
#include <QString>

namespace zandrel {

// The largest pixel size at which `font` has a cell no taller than `height` pixels; 1 when none has.
int FittingPixelSize(QFont font, int height);

QFont WindowFont(const QString& family, int height, bool bold = false, bool italic = false);

}  // namespace zandrel
