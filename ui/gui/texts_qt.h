#pragma once
// The text table for the windows: the same entries as QStrings.

#include <QString>

#include "ui/texts.h"

namespace zandrel {

inline QString Tr(Tx id)
{
    return QString::fromUtf8(Text(id));
}
inline QString Tr(Tx id, int language)
{
    return QString::fromUtf8(Text(id, language));
}
inline QString TrTitle(TTitleText id)
{
    return QString::fromUtf8(TitleText(id));
}

}  // namespace zandrel
