/*
 * Tests for the table of interface texts and for the lookups that follow the global Language, 0
 * for English and 1 for Russian, including the questions built from several entries.
 */
#include "ui/texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zandrel {
namespace {

TEST(Texts, EveryEntryHasBothLanguages)
{
    // Every index below Tx::Count must have a non-empty text in both languages.
    for (int i = 0; i < static_cast<int>(Tx::Count); ++i) {
        EXPECT_STRNE(Texts[i].English, "") << i;
        EXPECT_STRNE(Texts[i].Russian, "") << i;
    }
    // Entries that look the same in English differ in Russian, or they would be one entry.
    std::set<std::pair<std::string, std::string>> pairs;
    // insert returns false for a pair already in the set, so two entries with the same English and
    // Russian text fail here.
    for (int i = 0; i < static_cast<int>(Tx::Count); ++i)
        EXPECT_TRUE(pairs.insert({Texts[i].English, Texts[i].Russian}).second) << Texts[i].English;
}

TEST(Texts, LookupFollowsTheLanguageAndKeepsSpaces)
{
    // Language is global and shared with other tests. These checks use EXPECT, which never ends
    // the test early, so the restore at the end is always reached.
    const int saved = Language;
    Language = 0;
    EXPECT_STREQ(Text(Tx::MembersHeader), "The members of club         Rounds      Score");
    EXPECT_STREQ(Text(Tx::On), " on ");
    EXPECT_STREQ(TitleText(TTitleText::Capital), "ZANDREL");
    Language = 1;
    EXPECT_STREQ(Text(Tx::MembersHeader), "       Члены клуба              Коны        Счёт");
    EXPECT_STREQ(Text(Tx::YouLose), "Упс...");
    EXPECT_STREQ(TitleText(TTitleText::Window), "Зандрел");
    // The second argument asks for language 0, and it overrides the global Language, which is 1 at
    // this point.
    EXPECT_STREQ(Text(Tx::Help, 0), "Help");
    Language = saved;
}

TEST(Texts, ComposedQuestions)
{
    const int saved = Language;
    Language = 0;
    // The "\n\r" pair is kept in this order, exactly as written.
    EXPECT_EQ(LeaveToMenuQuestion(), "You want to leave in the main menu?\n\rAll datas for want of it will be lost!");
    EXPECT_EQ(LeaveGameQuestion(), "You want to leave from game? All datas for want of it will be lost!");
    Language = 1;
    EXPECT_EQ(LeaveGameQuestion(), "Вы хотите выйти из игры? Все данные при этом будут утеряны!");
    EXPECT_STREQ(Text(Tx::IncorrectAttributes),
                 "Клубный Файл(ы) имеет (имеют) неверные атрибуты!\n\rРабота программы будет некорректной!");
    Language = saved;
}

}  // namespace
}  // namespace zandrel
