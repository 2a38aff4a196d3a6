/*
 * Holds every bilingual text as one X-macro list of an id, an English literal and a Russian
 * literal. The list is expanded here into the Tx ids and in ui/texts.cpp into the Texts array, so
 * ids and entries share one order and one count. The look-up functions index that array by id and
 * pick a column by language; when no language is passed, they read the global Language at each
 * call. A smaller hand-kept table holds the titles, a few constants exist in one language only,
 * and two questions are composed from table entries. Adding a text takes one X line, and its id
 * and entry follow from it.
 */
#pragma once
// The bilingual text table. Every text the program shows exists in English and in Russian; `Language`
// (ui/program_state.h) picks the column, and a text is looked up at the moment it is shown, so a
// window opened after a switch speaks the new language at once.
//
// Use: Text(Tx::NewPlayer) gives the UTF-8 text of the current language; Qt code uses Tr(Tx::...) from
// ui/gui/texts_qt.h. Leading and trailing spaces belong to the texts.

#include <string>

#include "ui/program_state.h"

namespace zandrel {

// X(Id, English, Russian)
#define ZANDREL_TEXTS(X)                                                                                               \
    /* Main menu */                                                                                                    \
    X(NewPlayer, "New Player", "Новый Игрок")                                                                          \
    X(MembersHeader, "The members of club         Rounds      Score",                                                  \
      "       Члены клуба              Коны        Счёт")                                                              \
    X(Exit, "Exit", "Выход")                                                                                           \
    X(Mode, "Mode", "Режим")                                                                                           \
    X(On, " on ", " на ")                                                                                              \
    X(DownloadApk, "Download \"Zandrel.apk\"", "Скачать \"Zandrel.apk\"")                                              \
    X(ApkUnavailable, "in Apk is temporarily unavailable!", "в формате Apk временно недоступен!")                      \
    X(GooglePlayUnavailable, "Google Play is temporarily unavailable!", "Google Play временно недоступен!")            \
    X(WorldTopTenUnavailable, "World Top Ten Tournament is temporarily unavailable!",                                  \
      "Турнир World Top Ten временно недоступен!")                                                                     \
    X(GameOnRating, "There is a game on the rating!", "Идет игра на рейтинг!")                                         \
    X(NotLoggedIn, "You are not logged in to your account!", "Вы не вошли в свой аккаунт!")                            \
    X(LoggedIn, "You are logged in to your account!", "Вы вошли в свой аккаунт!")                                      \
    X(Statistics, "Statistics", "Статистика")                                                                          \
    /* Player dialog */                                                                                                \
    X(Cancel, "Cancel", "Отмена")                                                                                      \
    X(IncorrectName, "Incorrect name!", "Неверное имя!")                                                               \
    X(PasswordsDoNotCoincide, "The passwords do not coincide!", "Пароли не совпадают!")                                \
    X(IncorrectPassword, "The incorrect password!", "Неверный пароль!")                                                \
    X(Welcome, "Welcome!", "Добро пожаловать!")                                                                        \
    X(EnterYourName, "Enter Your name:", "Введите Ваше имя:")                                                          \
    X(EnterYourPassword, "Enter Your password:", "Введите Ваш пароль:")                                                \
    X(OnceAgainForCheck, "And once again for check...", "И ещё раз для проверки...")                                   \
    X(Incognito, "Incognito", "Инкогнито")                                                                             \
    /* Top ten and end of game */                                                                                      \
    X(Score, "Score", "Счёт")                                                                                          \
    X(MagistrsAndBachelors, "MAGISTRS AND BACHELORS", "МАГИСТРЫ И БАКАЛАВРЫ")                                          \
    X(ModeCaps, "MODE ", "РЕЖИМ ")                                                                                     \
    X(CompletionOfGame, "The completion of game", "Окончание игры")                                                    \
    X(Congratulations, "CONGRATULATIONS!!!", "ПОЗДРАВЛЯЕМ!!!")                                                         \
    X(YourScoreIsBest, "Your score is best!", "Ваш счёт лучший!")                                                      \
    X(BecomeMagistr, "You become the MAGISTR of club \"Zandrel\"!", "Вы становитесь МАГИСТРОМ клуба \"Зандрел\"!")     \
    X(GoodScore, "Good score!", "Хороший счёт!")                                                                       \
    X(BecomeBachelor, "You become the BACHELOR of club \"Zandrel\"!", "Вы становитесь БАКАЛАВРОМ клуба \"Зандрел\"!")  \
    X(OurRegrets, "Our regrets...", "Наши сожаления...")                                                               \
    X(ScoreKeepsToWishBest, "Your score keeps to wish best", "Ваш счёт оставляет желать лучшего")                      \
    X(NotInTopTen, "You have not hitted in ten best players...", "Вы не попали в десятку лучших игроков...")           \
    X(PlaceLabel, "Place: ", "Место: ")                                                                                \
    /* Questions */                                                                                                    \
    X(LeaveToMainMenu, "You want to leave in the main menu?", "Вы хотите выйти в главное меню?")                       \
    X(AllDataLost, "All datas for want of it will be lost!", "Все данные при этом будут утеряны!")                     \
    X(LeaveFromGame, "You want to leave from game?", "Вы хотите выйти из игры?")                                       \
    /* Club files */                                                                                                   \
    X(IncorrectFile, "The incorrect file", "Неверный файл")                                                            \
    X(CannotFindFile, "Cann`t find the file", "Не могу найти файл")                                                    \
    X(IncorrectAttributes, "The club file(s) has incorrect attributes!\n\rThe work of the program will be incorrect!", \
      "Клубный Файл(ы) имеет (имеют) неверные атрибуты!\n\rРабота программы будет некорректной!")                      \
    /* Menu bar */                                                                                                     \
    X(Game, "Game", "Игра")                                                                                            \
    X(Pause, "Pause", "Пауза")                                                                                         \
    X(ExitToMenu, "Exit to menu", "Выход в меню")                                                                      \
    X(ExitToSystem, "Exit to system", "Выход в систему")                                                               \
    X(Club, "Club", "Клуб")                                                                                            \
    X(TopTen, "Top Ten", "Чемпионы")                                                                                   \
    X(ToChangeAName, "To change a name", "Изменить имя")                                                               \
    X(Options, "Options", "Опции")                                                                                     \
    X(Russian, "Russian", "Русский")                                                                                   \
    X(English, "English", "Английский")                                                                                \
    X(Sound, "Sound", "Звук")                                                                                          \
    X(Music, "Music", "Музыка")                                                                                        \
    X(Help, "Help", "Помощь")                                                                                          \
    X(About, "About", "О Программе")                                                                                   \
    /* Game screen */                                                                                                  \
    X(LinesColon, "Lines:", "Линии:")                                                                                  \
    X(LevelColon, "Level:", "Уровень:")                                                                                \
    X(ScoreColon, "Score:", "Счёт:")                                                                                   \
    X(RoundLabel, "Round: ", "Кон: ")                                                                                  \
    X(ToBegin, "To begin", "Начало кона")                                                                              \
    X(Players, "Player(s):", "Игрок(и):")                                                                              \
    X(YouWin, "You win!", "Победа!")                                                                                   \
    X(YouLose, "You lose!", "Упс...")                                                                                  \
    X(Repeat, "Repeat?", "Повторить?")                                                                                 \
    X(CouldNotConnect, "Could not connect to server!", "Не удалось установить связь с сервером!")                      \
    X(GameNotOnRating, "The game is not on the rating!", "Игра не на рейтинг!")                                        \
    X(YouGet, "You get", "Вы заработали")                                                                              \
    /* Sound and options */                                                                                            \
    X(CannotCreateMusicFile, "I can not create the file of the music!", "Не могу создать музыкальный файл!")           \
    X(CannotSaveOptions, "Cann`t save options!", "Не могу сохранить опции!")                                           \
    X(KeysItem, "Keys…", "Клавиши…")                                                                                   \
    X(KeysTitle, "Keys", "Клавиши")                                                                                    \
    X(Player1, "Player 1", "Игрок 1")                                                                                  \
    X(Player2, "Player 2", "Игрок 2")                                                                                  \
    X(KeyLeft, "Left", "Влево")                                                                                        \
    X(KeyRight, "Right", "Вправо")                                                                                     \
    X(KeyDrop, "Drop", "Бросок")                                                                                       \
    X(KeyDefaults, "Defaults", "По умолчанию")                                                                         \
    X(PressAKey, "Press a key...", "Нажмите клавишу...")                                                               \
    X(KeyTaken, "The key is taken:", "Клавиша занята:")                                                                \
    X(KeyTakenByMenu, "The key belongs to the menu!", "Эта клавиша - команда меню!")                                   \
    X(KeyNotUsable, "This key cannot be chosen!", "Эту клавишу нельзя выбрать!")                                       \
    X(KeySpace, "Space", "Пробел")                                                                                     \
    /* About box */                                                                                                    \
    X(OfficialSite, "Official site:", "Официальный сайт:")                                                             \
    X(EMail, "E-mail:", "Электронная почта:")                                                                          \
    X(Copyrights, "The copyrights:", "Авторские права:")                                                               \
    X(Programmer, "The programmer:", "Программист:")                                                                   \
    X(Idea, "Idea:", "Идея:")                                                                                          \
    X(SeparateThankYou, "Separate thank you:", "Отдельное спасибо:")                                                   \
    X(CreditsThanks1, "In the program many graphic,", "В программе было использовано")                                 \
    X(CreditsThanks2, "sound and musical fragments", "много графических, звуковых и")                                  \
    X(CreditsThanks3, "were used.", "музыкальных фрагментов.")                                                         \
    X(CreditsThanks4, "Thank you to their authors.", "Спасибо их авторам.")                                            \
    /* World records and passport */                                                                                   \
    X(UnableToWriteResult, "Unable to write the result of the game!", "Не удалось записать результат игры!")           \
    X(Send, "Send", "Отправить")                                                                                       \
    X(Close, "Close", "Закрыть")                                                                                       \
    X(YourScore, "Your score", "Ваш счёт")                                                                             \
    X(YourPlace, "Your place", "Ваше место")                                                                           \
    X(NumberOfGames, "Number of games", "Всего игр")                                                                   \
    X(Passport, "Passport", "Паспорт")                                                                                 \
    X(Nick, "Nick", "Ник")                                                                                             \
    X(Country, "Country", "Страна")                                                                                    \
    X(City, "City", "Город")                                                                                           \
    X(Sex, "Sex", "Пол")                                                                                               \
    X(Europe, "Europe", "Европа")                                                                                      \
    X(Asia, "Asia", "Азия")                                                                                            \
    X(NorthAmerica, "North America", "Северная Америка")                                                               \
    X(SouthAmerica, "South America", "Южная Америка")                                                                  \
    X(Oceania, "Oceania", "Океания")                                                                                   \
    X(Africa, "Africa", "Африка")                                                                                      \
    X(Male, "Male", "Мужской")                                                                                         \
    X(Female, "Female", "Женский")                                                                                     \
    /* Watching a world record */                                                                                      \
    X(WatchHint, "Click a record to watch the round", "Нажмите на рекорд, чтобы посмотреть игру")                      \
    X(NormalSpeed, "Normal speed", "Обычная скорость")                                                                 \
    X(Faster, "Faster", "Быстрее")                                                                                     \
    X(Resume, "Resume", "Продолжить")                                                                                  \
    X(BackToTable, "Back", "Назад")                                                                                    \
    X(NoReplay, "This record has no recording of its round.", "У этого рекорда нет записи игры.")                      \
    /* Statistics */                                                                                                   \
    X(NumberOfStarts, "Number of starts", "Число запусков")                                                            \
    X(NumberOfUniqueStarts, "Number of unique starts", "Число уникальных запусков")                                    \
    X(Likes, "Likes", "Лайки")                                                                                         \
    X(LastLike, "Last Like", "Последний Лайк")                                                                         \
    X(StatMode1Round1Low, "Mode 1, Round 1, 0-99", "Режим 1, Кон 1, 0-99")                                             \
    X(StatMode1Round1Mid, "Mode 1, Round 1, 100-199", "Режим 1, Кон 1, 100-199")                                       \
    X(StatMode1Round1High, "Mode 1, Round 1, 200-...", "Режим 1, Кон 1, 200-...")                                      \
    X(StatMode1Rounds10Low, "Mode 1, Rounds 10, 0-999", "Режим 1, Конов 10, 0-999")                                    \
    X(StatMode1Rounds10High, "Mode 1, Rounds 10, 1000-...", "Режим 1, Конов 10, 1000-...")                             \
    X(StatMode3Round1Low, "Mode 3, Round 1, 0-49", "Режим 3, Кон 1, 0-49")                                             \
    X(StatMode3Round1Mid, "Mode 3, Round 1, 50-99", "Режим 3, Кон 1, 50-99")                                           \
    X(StatMode3Round1High, "Mode 3, Round 1, 100-...", "Режим 3, Кон 1, 100-...")                                      \
    X(StatMode3Rounds10Low, "Mode 3, Rounds 10, 0-499", "Режим 3, Конов 10, 0-499")                                    \
    X(StatMode3Rounds10High, "Mode 3, Rounds 10, 500-...", "Режим 3, Конов 10, 500-...")                               \
    X(StatisticSince27, "This statistic is maintained since version 2.7",                                              \
      "Эта статистика ведется начиная с версии 2.7")                                                                   \
    X(ILikeThisGame, "I like this game!", "Мне нравится эта игра!")                                                    \
    /* Account window and its pages */                                                                                 \
    X(ClubTorvenGames, "CLUB \"TORVEN GAMES\"", "КЛУБ \"ТОРВЕН ИГР\"")                                                 \
    X(MyAccount, "My account", "Мой аккаунт")                                                                          \
    X(MyResults, "My results", "Мои результаты")                                                                       \
    X(Top10Tab, "Top 10", "Top 10")                                                                                    \
    X(NaxsTab, "Naxs", "Naxs")                                                                                         \
    X(AboutMe, "About me", "Обо мне")                                                                                  \
    X(TheChairman, "The chairman", "Председатель")                                                                     \
    X(YourAccountInformation, "Your account information", "Информация о Вашем аккаунте")                               \
    X(Password, "Password", "Пароль")                                                                                  \
    X(Registration, "Registration", "Регистрация")                                                                     \
    X(EMailLabel, "E-Mail:", "E-Mail:")                                                                                \
    X(HidePassword, "Hide password", "Скрыть пароль")                                                                  \
    X(PlayGlobalRating, "Play global rating", "Играть на глобальный рейтинг")                                          \
    X(ClubMembers, "Club members: ", "Членов клуба: ")                                                                 \
    X(CreateAnAccount, "Create an account", "Создать аккаунт")                                                         \
    X(Save, "Save", "Сохранить")                                                                                       \
    X(Delete, "Delete", "Удалить")                                                                                     \
    X(LoginToAccount, "Login to account", "Войти в аккаунт")                                                           \
    X(SignOut, "Sign out", "Выйти из аккаунта")                                                                        \
    X(AccountCreated, "Your account has been successfully created!", "Ваш аккаунт успешно создан!")                    \
    X(NickTaken, "The club already has a player with the same Nick!", "В клубе уже есть игрок с таким же Ником!")      \
    X(CouldNotCreateAccount, "Could not create account!", "Не удалось создать аккаунт!")                               \
    X(LoginFailed, "Login failed!", "Не удалось войти в аккаунт!")                                                     \
    X(InformationAboutYourGames, "Information about your games", "Информация о Ваших играх")                           \
    X(Player, "Player", "Игрок")                                                                                       \
    X(Rating, "Rating", "Рейтинг")                                                                                     \
    X(Place, "Place", "Место")                                                                                         \
    X(PlayedGames, "Played games", "Сыграно конов")                                                                    \
    X(MyBestScore, "My best score", "Мой лучший результат")                                                            \
    X(Top10BestRatedPlayers, "Top 10 best rated players", "Top 10 лучших игроков по рейтингу")                         \
    X(TransferNaxs, "Transfer Naxs", "Перевести Наксы")                                                                \
    X(Transfer, "Transfer", "Перевод")                                                                                 \
    X(TransferAmount, "Transfer amount", "Сумма перевода")                                                             \
    X(TransferToNick, "Nick of the club member you want to transfer to",                                               \
      "Ник члена клуба, которому Вы хотите совершить перевод")                                                         \
    X(Naxs, "Naxs", "Наксов")                                                                                          \
    X(TransferQuestion, "Do you really want to transfer to a club member",                                             \
      "Вы действительно хотите перевести члену клуба")                                                                 \
    X(NotEnoughNaxs, "You do not have enough Naxs to transfer!", "У Вас недостаточно Наксов для перевода!")            \
    X(EmptyTransfer, "I can not make an empty transfer!", "Не могу совершить пустой перевод!")                         \
    X(TransferSuccessful, "Transfer is successful!", "Перевод успешен!")                                               \
    X(NoSuchMember, "There is no club member with that nick!", "Не существует члена клуба с таким ником!")             \
    X(Refresh, "Refresh", "Обновить")                                                                                  \
    X(ChairmanOfClub, "Chairman of the club \"TORVEN OF GAMES\" on the game",                                          \
      "Председатель клуба \"ТОРВЕН ИГР\" по игре")                                                                     \
    X(CopiedToClipboard, "Copied to clipboard!", "Скопировано в буфер обмена!")                                        \
    /* Profile editor */                                                                                               \
    X(YourName, "Your name", "Ваше имя")                                                                               \
    X(YourLastName, "Your last name", "Ваша Фамилия")                                                                  \
    X(BriefInformation, "Brief information about you", "Краткая информация о Вас")                                     \
    X(YourPhone, "Your phone number", "Ваш телефон")                                                                   \
    X(YourEMail, "Your e-mail", "Ваш E-Mail")                                                                          \
    X(YourWebSite, "Your web site", "Ваш Web Site")                                                                    \
    X(YourSkype, "Your skype", "Ваш Skype")                                                                            \
    X(YourOK, "Your OK", "Ваш страничка в одноклассниках")                                                             \
    X(YourVK, "Your VK", "Ваш страничка в контакте")                                                                   \
    X(YourTelegram, "Your Telegram", "Ваш Telegram")                                                                   \
    X(YourFacebook, "Your Facebook", "Ваш страничка в FaceBook`е")                                                     \
    X(YourTwitter, "Your Twitter", "Ваш Twitter")                                                                      \
    X(YourInstagramm, "Your Instagramm", "Ваш Instagramm")                                                             \
    X(YourYouTube, "Your YouTube", "Ваш канал на YouTube")                                                             \
    X(PhotoFormat, "The photo must be in jpg format 200x250 pixels in size!",                                          \
      "Фотография должна быть в формате jpg размером 200x250 пикселей!")                                               \
    X(PhotoUploadFailed, "Failed to upload photo to server!", "Не удалось загрузить фото на сервер!")                  \
    X(InfoMayBeVisible, "This information may be visible to other club members.",                                      \
      "Эта информация может быть видна другим членам клуба")                                                           \
    X(UpdateInfo, "Update info", "Обновить информацию")                                                                \
    X(RefreshPhoto, "Refresh photo", "Обновить фото")

// Count follows the last text id, so its value is the number of texts; it sizes the Texts array
// and bounds the range check in Text.
enum class Tx : int {
// Only the id is kept, and the macro is undefined right after, so the same name stays free.
#define ZANDREL_TEXT_ID(id, en, ru) id,
    // Ids take the list's order from 0: NewPlayer is 0, MembersHeader 1, Exit 2. Inserting a line
    // therefore renumbers every id after it.
    ZANDREL_TEXTS(ZANDREL_TEXT_ID)
#undef ZANDREL_TEXT_ID
        Count
};

// One entry of the table: English first, Russian second (UTF-8).
struct TTextPair {
    // Both point to string literals, so the pointers that Text and TitleText return stay valid for
    // the whole run and must not be freed.
    const char* English;
    const char* Russian;
};

// The table, indexed by Tx.
extern const TTextPair Texts[static_cast<int>(Tx::Count)];

// The text of an entry in the current `Language`, or in the given language (0 English, 1 Russian).
const char* Text(Tx id);
// Language 1 picks Russian and any other value picks English. An id outside 0 to Count minus 1
// gives an empty string rather than null.
const char* Text(Tx id, int language);

// The second small table: the program's titles and the title screen's lines.
enum class TTitleText : int { Window, Capital, ReleaseDate, CreditLine, Count };
// Its entries must stand in TTitleText order, because an id is used directly as the index.
extern const TTextPair Titles[static_cast<int>(TTitleText::Count)];
// Without a language it reads Language at each call, as Text does.
const char* TitleText(TTitleText id);
const char* TitleText(TTitleText id, int language);

// Texts of one language only.
inline constexpr const char* kAudioInitError = "Error initializing audio!";
// These constants stay the same whatever Language says.
inline constexpr const char* kAttentionCaption = "Attention";
inline constexpr const char* kVersionText = "V 3.1";
inline constexpr const char* kItemOnMark = "+ ";    // an option item that is on
inline constexpr const char* kItemOffMark = "   ";  // and one that is off

// The two composed questions: leaving a game for the main menu (a line feed and a carriage return
// between the sentences) and closing the program during a game (one space between them).
std::string LeaveToMenuQuestion();
// Each call builds a new string from the texts of the current Language, so the question follows a
// language switch.
std::string LeaveGameQuestion();

}  // namespace zandrel
