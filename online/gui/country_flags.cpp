/*
 * Turns a country code into its flag, the picture at the code's index in its continent's image
 * list, and draws flags and sex faces on a caller's painter. A code that fails to parse gives a
 * null image, which DrawCountryFlag skips.
 */
#include "online/gui/country_flags.h"

#include <QPainter>

#include "online/country_tables.h"
#include "ui/gui/resources.h"

namespace zandrel {

QImage CountryFlag(std::string_view code)
{
    const std::optional<TCountryCode> parsed = ParseCountryCode(code);
    if (!parsed)
        return {};
    return ResourceImageListItem(QString::fromLatin1(ContinentFlagList(parsed->Continent)), parsed->Index);
}

void DrawCountryFlag(std::string_view code, int x, int y, QPainter& canvas)
{
    const QImage flag = CountryFlag(code);
    if (!flag.isNull())
        canvas.drawImage(x, y, flag);
}

void DrawSexIcon(std::string_view sex, int x, int y, QPainter& canvas)
{
    // Both faces load on the first call and are kept for the rest of the run.
    static const QImage man = ResourceImage(QStringLiteral("FaceMan16"));
    static const QImage woman = ResourceImage(QStringLiteral("FaceWoman16"));
    canvas.drawImage(x, y, sex == "M" ? man : woman);
}

}  // namespace zandrel
