/*
 * Tests the passport dialog against the program-wide Passport values it edits. The tests check
 * what the dialog shows on opening, the characters typing and pasting let through, and the script
 * lamps and OK button that follow each text. They also check that an invalid passport is neither
 * stored nor allowed to close the dialog, and that list choices write the country and sex codes at
 * once. A separate test checks how country flags and sex icons are drawn.
 */
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>

#include "gui_test_support.h"
#include "online/country_tables.h"
#include "online/gui/country_flags.h"
#include "online/gui/passport_dialog.h"
#include "online/passport.h"
#include "tests/online/gui/record_windows_fixture.h"
#include "ui/gui/resources.h"
#include "ui/gui/super_button.h"
#include "ui/text8.h"

namespace zandrel::testing {
namespace {

// SetText puts a whole text into an edit at once, unlike the key-by-key Type helper, so tests can
// see how the dialog treats text that did not arrive as keystrokes.
class PassportDialogTest : public RecordWindowsTest {
protected:
    void SetText(QLineEdit* edit, const QString& text) { edit->setText(text); }
};

TEST_F(PassportDialogTest, OpensOnThePassport)
{
    // The nick global holds CP1251 bytes, while the edit is expected to show the decoded Unicode
    // text.
    PassportNick = Utf8ToCp1251("Ив");
    // The code is "group-index": "6-012" selects group 6 at ComboBox1 index 5, then entry 12 of
    // that group's 55-item ComboBox2; the later test maps index 3 to "4-" the same way.
    PassportCountry = "6-012";
    PassportCity = "Brazzaville";
    // "W" selects ComboBox3 index 1; the list test confirms that index 1 writes "W" and index 0
    // writes "M".
    PassportSex = "W";
    TPassportDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(210, 357));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Passport"));
    EXPECT_EQ(dialog.NickEdit->text(), QStringLiteral("Ив"));
    EXPECT_EQ(dialog.CityEdit->text(), QStringLiteral("Brazzaville"));
    EXPECT_EQ(dialog.NickLamp(), kPassportCyrillic);
    EXPECT_EQ(dialog.CityLamp(), kPassportLatin);
    EXPECT_TRUE(dialog.PassportOk());
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_EQ(dialog.ComboBox1->currentIndex(), 5);
    EXPECT_EQ(dialog.ComboBox2->count(), 55);
    EXPECT_EQ(dialog.ComboBox2->currentIndex(), 12);
    EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Congo Republic"));
    EXPECT_EQ(dialog.ComboBox3->currentIndex(), 1);
    EXPECT_EQ(dialog.ComboBox2->ItemHeight(), 18);
}

TEST_F(PassportDialogTest, TypingDropsWhatThePassportCannotHold)
{
    TPassportDialog dialog;
    dialog.show();
    dialog.CityEdit->clear();
    // The space and the slash are refused as they are typed, and the rest of the text is kept.
    Type(dialog.CityEdit, QStringLiteral("New York/"));
    EXPECT_EQ(dialog.CityEdit->text(), QStringLiteral("NewYork"));
    Key(dialog.CityEdit, Qt::Key_Backspace);
    EXPECT_EQ(dialog.CityEdit->text(), QStringLiteral("NewYor"));
    dialog.NickEdit->clear();
    Type(dialog.NickEdit, QStringLiteral("Пётр_Ω1 abcdefghij"));
    // Ω has no CP1251 code and the space is refused, leaving "Пётр_1abcdefghij"; the 12-character
    // limit then stops after "f".
    EXPECT_EQ(dialog.NickEdit->text(), QStringLiteral("Пётр_1abcdef"));  // 12 at most
    // Valid typed text reaches the globals immediately, with the nick converted back to CP1251.
    EXPECT_EQ(PassportNick, Utf8ToCp1251("Пётр_1abcdef"));
    EXPECT_EQ(PassportCity, "NewYor");
}

// Return in an edit used to click Ok (the first button was the dialog's default).
TEST_F(PassportDialogTest, ReturnInAnEditClicksNothing)
{
    TPassportDialog dialog;
    dialog.show();
    dialog.activateWindow();
    int clicks = 0;
    QObject::connect(dialog.OkButton, &QPushButton::clicked, [&] { ++clicks; });
    // Both the main Return key and the keypad Enter are sent to each edit.
    for (QLineEdit* edit : {dialog.NickEdit, dialog.CityEdit}) {
        edit->setFocus();
        Key(edit, Qt::Key_Return, QStringLiteral("\r"));
        Key(edit, Qt::Key_Enter, QStringLiteral("\r"));
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(dialog.isVisible());
}

// A paste went round the typing rule (a nick with a space, a city with "&" that then reached the server).
TEST_F(PassportDialogTest, PastedTextFollowsTheTypingRule)
{
    PassportNick = "Ivan";
    PassportCity = "Moscow";
    TPassportDialog dialog;
    dialog.show();
    struct Case {
        QLineEdit* Edit;
        QString Start;
        int Caret;
        QString Clipboard;
        QString Expected;
        int ExpectedCaret;
    };
    // Refused characters (spaces, "&", "/", newline) are dropped and the caret ends after what was
    // kept. For example, "Ivan" with the caret at 2 and "a b&c" keeps "abc", giving
    // "Iv"+"abc"+"an" with the caret at 2+3 = 5. A clipboard of only spaces leaves both the text
    // and the caret unchanged.
    const Case cases[] = {
        {dialog.NickEdit, QStringLiteral("Ivan"), 2, QStringLiteral("a b&c"), QStringLiteral("Ivabcan"), 5},
        {dialog.NickEdit, QString(), 0, QStringLiteral("Пётр 1"), QStringLiteral("Пётр1"), 5},
        {dialog.CityEdit, QStringLiteral("Paris"), 5, QStringLiteral(" /Nord\n"), QStringLiteral("ParisNord"), 9},
        {dialog.CityEdit, QStringLiteral("Riga"), 4, QStringLiteral("     "), QStringLiteral("Riga"), 4},
    };
    for (const Case& c : cases) {
        c.Edit->setText(c.Start);
        c.Edit->setCursorPosition(c.Caret);
        QApplication::clipboard()->setText(c.Clipboard);
        // The key event carries the control character that Ctrl+V types, just as a real key press
        // would.
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(c.Edit, &paste);
        EXPECT_EQ(c.Edit->text(), c.Expected) << c.Clipboard.toStdString();
        EXPECT_EQ(c.Edit->cursorPosition(), c.ExpectedCaret) << c.Clipboard.toStdString();
        // the edit's own paste (its context menu, the middle button) takes the same way
        c.Edit->setText(c.Start);
        c.Edit->setCursorPosition(c.Caret);
        c.Edit->paste();
        EXPECT_EQ(c.Edit->text(), c.Expected) << c.Clipboard.toStdString();
    }
    // The second nick case is the last one to touch the nick, so its valid result is what stays
    // stored.
    EXPECT_EQ(PassportNick, Utf8ToCp1251("Пётр1"));
}

TEST_F(PassportDialogTest, InvalidNickHoldsTheCityBackAndTheDialogOpen)
{
    TPassportDialog dialog;
    dialog.show();
    dialog.activateWindow();
    // A one-letter nick is rated invalid, which disables OK and keeps the global unchanged.
    SetText(dialog.NickEdit, QStringLiteral("I"));
    EXPECT_EQ(dialog.NickLamp(), kPassportInvalid);
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    EXPECT_EQ(PassportNick, "Ivan");  // an invalid text is never stored

    // While the nick is invalid, even a valid city is held back and not stored.
    SetText(dialog.CityEdit, QStringLiteral("Paris"));
    EXPECT_EQ(dialog.CityLamp(), kPassportLatin);
    EXPECT_EQ(PassportCity, "Moscow");

    // Escape and close are both refused while the passport is invalid, and the focus moves to the
    // invalid edit.
    Key(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.NickEdit);

    // Mending the nick keeps the city typed meanwhile as well.
    SetText(dialog.NickEdit, QStringLiteral("Igor"));
    EXPECT_EQ(PassportNick, "Igor");
    EXPECT_EQ(PassportCity, "Paris");
    EXPECT_TRUE(dialog.OkButton->isEnabled());

    // An invalid city sends the focus there.
    SetText(dialog.CityEdit, QString());
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.CityEdit);
    EXPECT_EQ(PassportCity, "Paris");

    // A text put in whole with a character of no code page loses that character, as typing it would.
    SetText(dialog.CityEdit, QStringLiteral("Kyōto"));
    EXPECT_EQ(dialog.CityEdit->text(), QStringLiteral("Kyto"));
    EXPECT_EQ(PassportCity, "Kyto");
    SetText(dialog.CityEdit, QStringLiteral("Kyoto"));
    // With both texts valid, OK closes the dialog and the last valid city is the one stored.
    dialog.OkButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(PassportCity, "Kyoto");
}

TEST_F(PassportDialogTest, ListChoicesChangeThePassportAtOnce)
{
    TPassportDialog dialog;
    dialog.show();
    dialog.ComboBox1->setCurrentIndex(5);
    // The handler is called directly; choosing a group resets the country to entry 0 of that
    // group, "Unknown".
    dialog.ComboBox1Change(5);
    EXPECT_EQ(PassportCountry, "6-000");
    EXPECT_EQ(dialog.ComboBox2->count(), 55);
    EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Unknown"));

    dialog.ComboBox2->setCurrentIndex(54);
    dialog.ComboBox2Change(54);
    EXPECT_EQ(PassportCountry, "6-054");
    EXPECT_EQ(FindCountry(PassportCountry)->Name, std::string("Zimbabwe"));

    // Group index 3 gives code "4-000" and a 15-country list.
    dialog.ComboBox1Change(3);
    EXPECT_EQ(PassportCountry, "4-000");
    EXPECT_EQ(dialog.ComboBox2->count(), 15);

    dialog.ComboBox3Change(1);
    EXPECT_EQ(PassportSex, "W");
    dialog.ComboBox3Change(0);
    EXPECT_EQ(PassportSex, "M");
}

TEST_F(PassportDialogTest, CountryItemsShowTheirFlagOnTheListsColour)
{
    TPassportDialog dialog;
    dialog.show();
    // A distinct green brush lets pixels painted with it be told apart from flag pixels.
    const QColor brush(10, 200, 30);
    QImage item(170, 18, QImage::Format_RGB32);
    QPainter canvas(&item);
    dialog.ComboBox2->DrawItem(canvas, 1, item.rect(), brush, Qt::black);  // Russia
    canvas.end();
    const QImage flag = CountryFlag("1-001").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(flag.isNull());
    int flagPixels = 0;
    // Scans the 14 x 12 flag area at offset (2,2). Pure red must have been replaced by the brush
    // colour, and more than 100 pixels must differ from the brush, which proves a flag was drawn.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x) {
            const QRgb drawn = item.pixel(2 + x, 2 + y);
            EXPECT_NE(drawn, qRgb(255, 0, 0)) << x << "," << y;  // pure red takes the list's colour
            flagPixels += drawn != brush.rgb();
        }
    EXPECT_GT(flagPixels, 100);
    // The corner lies outside the flag, so it shows only the list's colour.
    EXPECT_EQ(item.pixel(0, 0), brush.rgb());
}

TEST(CountryFlags, FlagAndFaceDrawingRules)
{
    const auto draw = [](auto&& paint) {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        paint(canvas);
        return image;
    };
    QImage blank(20, 20, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    // An empty code, groups 0 and 7, a non-numeric index, index 999 and "#" all draw nothing.
    for (const char* code : {"", "0-001", "7-001", "1-0x1", "1-999", "#"})
        EXPECT_EQ(draw([&](QPainter& c) { DrawCountryFlag(code, 0, 0, c); }), blank) << code;
    EXPECT_NE(draw([](QPainter& c) { DrawCountryFlag("6-054", 0, 0, c); }), blank);
    // Neighbouring codes must give different images, so the drawing depends on the index and not
    // only on the group.
    EXPECT_NE(draw([](QPainter& c) { DrawCountryFlag("6-054", 0, 0, c); }),
              draw([](QPainter& c) { DrawCountryFlag("6-053", 0, 0, c); }));

    const QImage man = draw([](QPainter& c) { c.drawImage(0, 0, ResourceImage(QStringLiteral("FaceMan16"))); });
    const QImage woman = draw([](QPainter& c) { c.drawImage(0, 0, ResourceImage(QStringLiteral("FaceWoman16"))); });
    ASSERT_NE(man, woman);
    // Only exactly "M" draws the man's face; "W", lowercase "m", "M " with a space, the empty text
    // and "#" all draw the woman's face.
    EXPECT_EQ(draw([](QPainter& c) { DrawSexIcon("M", 0, 0, c); }), man);
    for (const char* sex : {"W", "m", "", "#", "M "})
        EXPECT_EQ(draw([&](QPainter& c) { DrawSexIcon(sex, 0, 0, c); }), woman) << '"' << sex << '"';
}

}  // namespace
}  // namespace zandrel::testing
