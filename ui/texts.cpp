/*
 * Defines the two text tables and their look-ups. Texts is filled by expanding the same list that
 * builds Tx, so entry i belongs to the id with value i. Titles must be kept in TTitleText order by
 * hand.
 */
#include "ui/texts.h"

namespace zandrel {

const TTextPair Texts[static_cast<int>(Tx::Count)] = {
#define ZANDREL_TEXT_PAIR(id, en, ru) {en, ru},
    ZANDREL_TEXTS(ZANDREL_TEXT_PAIR)
#undef ZANDREL_TEXT_PAIR
};

const TTextPair Titles[static_cast<int>(TTitleText::Count)] = {
    {"Zandrel", "Зандрел"},
    {"ZANDREL", "ЗАНДРЕЛ"},
    {"9 May, 2020", "9 Мая, 2020"},
    {"\xC2\xA9 Torven", "\xC2\xA9 Торвен"},
};

namespace {

const char* Pick(const TTextPair& pair, int language)
{
    // Any language other than 1 gives English.
    return language == 1 ? pair.Russian : pair.English;
}

}  // namespace

const char* Text(Tx id, int language)
{
    const int i = static_cast<int>(id);
    // An id outside the table gives an empty text, never a null pointer.
    if (i < 0 || i >= static_cast<int>(Tx::Count))
        return "";
    return Pick(Texts[i], language);
}

const char* Text(Tx id)
{
    return Text(id, Language);
}

const char* TitleText(TTitleText id, int language)
{
    const int i = static_cast<int>(id);
    if (i < 0 || i >= static_cast<int>(TTitleText::Count))
        return "";
    return Pick(Titles[i], language);
}

const char* TitleText(TTitleText id)
{
    return TitleText(id, Language);
}

std::string LeaveToMenuQuestion()
{
    return std::string(Text(Tx::LeaveToMainMenu)) + "\n\r" + Text(Tx::AllDataLost);
}

std::string LeaveGameQuestion()
{
    return std::string(Text(Tx::LeaveFromGame)) + " " + Text(Tx::AllDataLost);
}

}  // namespace zandrel
