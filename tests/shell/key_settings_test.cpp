// The players' keys on disk: a round trip through the file, and a damaged file that must not leave the
// players without keys (nor with two actions on one key).

#include "shell/key_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "club/club_fixture.h"

namespace zandrel {
namespace {

using test::TempFolder;

// Writes the bytes with no newline translation, so CR LF and binary junk reach the file exactly as
// given. The temporary stream is flushed and closed at the end of the statement, before any load
// opens the file.
void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Differs from the default map, so a load that silently fell back would fail the comparison. The
// hand-written file below pins the order of the seven keys as left1, right1, drop1, left2, right2,
// drop2, pause.
TKeyMap Remapped()
{
    return TKeyMap{{"KeyA", "KeyD", "Space", "Numpad4", "Numpad6", "ShiftRight", "KeyP"}};
}

TEST(KeySettings, EveryPlaceHasOneNameAndOneCodePerPlatform)
{
    // Two places with one code would make a key play an action it was never given.
    std::set<std::string> names;
    // A repeated name or code fails the check because insert's second member is false when the
    // value is already present.
    std::set<std::uint32_t> xkb, windows;
    for (const TKeyPlace& p : KeyPlaces()) {
        EXPECT_TRUE(names.insert(p.Name).second) << p.Name;
        EXPECT_TRUE(xkb.insert(p.Xkb).second) << p.Name;
        EXPECT_TRUE(windows.insert(p.Windows).second) << p.Name;
        // Each lookup must return the very table entry, compared by address, not just an equal
        // one.
        EXPECT_EQ(FindKeyPlace(p.Name), &p);
        EXPECT_EQ(KeyPlaceOfXkb(p.Xkb), &p);
        EXPECT_EQ(KeyPlaceOfWindows(p.Windows), &p);
    }
    // Every action's default key must be a place the lookups know.
    for (TKeyAction a : kAllKeyActions)
        EXPECT_NE(FindKeyPlace(DefaultKeyMap().Of(a)), nullptr);
}

TEST(KeySettings, RoundTripBesideTheOptionsFile)
{
    TempFolder folder;
    // Load and save take the folder as a string ending in a separator.
    const std::string dir = folder.Path().string() + "/";
    std::ostringstream errors;
    // No file yet: the game's own keys, quietly.
    EXPECT_EQ(LoadKeySettings(dir, errors), DefaultKeyMap());
    EXPECT_EQ(errors.str(), "");

    // An options file in the same folder; the check below shows that saving keys leaves its bytes
    // untouched.
    WriteText(folder.Path() / "Zandrel.ini", "untouched\r\n");
    // ASSERT ends the test on a failed save, because the load after it would otherwise only meet
    // defaults.
    ASSERT_TRUE(SaveKeySettings(dir, Remapped()));
    EXPECT_EQ(LoadKeySettings(dir, errors), Remapped());
    EXPECT_EQ(errors.str(), "");
    std::ifstream options(folder.Path() / "Zandrel.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(options), {}), "untouched\r\n");

    // A file written by hand with comments, blank lines, CR LF and spaces reads the same.
    WriteText(folder.Path() / kKeysFileName,
              "; mine\r\n\r\npause=KeyP\r\n  left1 =  KeyA\r\nright1 = KeyD\r\ndrop1 = Space\r\n# player 2\r\n"
              "left2 = Numpad4\r\nright2 = Numpad6\r\ndrop2 = ShiftRight");
    EXPECT_EQ(LoadKeySettings(dir, errors), Remapped());
    EXPECT_EQ(errors.str(), "");
}

TEST(KeySettings, ADamagedFileGivesTheGamesKeysAndSaysWhy)
{
    // Each damaged text starts from what the program itself builds for Remapped with one piece
    // changed, so only that change can cause the failure.
    const std::string good = BuildKeysText(Remapped());
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        // Each piece passed in must occur in the built text, since replace at npos throws
        // out_of_range.
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const struct {
        const char* What;
        std::string Text;
        const char* Reason;
    } cases[] = {
        {"a line without '='", replaced("drop1 = Space", "drop1 Space"), "line 4: no '='"},
        {"an unknown key", replaced("KeyP", "KeyÖ"), "unknown key 'KeyÖ'"},
        {"a key named by its letter", replaced("KeyA", "a"), "unknown key 'a'"},
        {"an empty key", replaced("KeyD", ""), "unknown key ''"},
        {"an unknown action", replaced("pause", "jump"), "unknown action 'jump'"},
        {"an action twice", good + "left1 = KeyQ\n", "'left1' given twice"},
        {"one key for two actions", replaced("KeyD", "KeyA"), "'KeyA' already plays left1"},
        {"a missing action", replaced("pause = KeyP\n", ""), "'pause' is missing"},
        {"an empty file", "", "'left1' is missing"},
        {"binary junk", std::string("\x00\xFF\x13=\n", 5), "unknown action"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        WriteText(folder.Path() / kKeysFileName, c.Text);
        std::ostringstream errors;
        // Every failure gives the whole default map, never a partly read one.
        EXPECT_EQ(LoadKeySettings(folder.Path().string() + "/", errors), DefaultKeyMap()) << c.What;
        // Reasons are matched as substrings, so the message may carry more around them, and it
        // must also name the file.
        EXPECT_NE(errors.str().find(c.Reason), std::string::npos) << c.What << ": " << errors.str();
        EXPECT_NE(errors.str().find(kKeysFileName), std::string::npos) << c.What;
    }

    TempFolder unreadable;
    // A folder under the keys file's name makes the read itself fail, as opposed to the parse.
    std::filesystem::create_directory(unreadable.Path() / kKeysFileName);
    std::ostringstream errors;
    EXPECT_EQ(LoadKeySettings(unreadable.Path().string() + "/", errors), DefaultKeyMap());
    EXPECT_NE(errors.str().find("cannot be read"), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace zandrel
