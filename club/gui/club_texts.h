#pragma once
// The club windows' few texts that the program's text table does not hold: refusals the older program
// never made because it accepted what it could not store.

#include <QString>

#include "ui/program_state.h"

namespace zandrel {

struct TClubTextPair {
    const char* English;
    const char* Russian;
};

// A password character the club file's password coding cannot hold.
inline constexpr TClubTextPair kPasswordCharactersText{"Latin letters, digits, signs only!",
                                                       "Только латиница, цифры и знаки!"};
// A club file that could not be rewritten at the end of a round.
inline constexpr TClubTextPair kClubFileNotSavedText{"Cann`t save the club file!", "Не могу сохранить клубный файл!"};
// The club file could not be read when a member was checked.
inline constexpr TClubTextPair kClubFileNotReadText{"Cann`t read the club file!", "Не могу прочитать клубный файл!"};

inline QString ClubText(const TClubTextPair& pair)
{
    return QString::fromUtf8(Language == 1 ? pair.Russian : pair.English);
}

}  // namespace zandrel
