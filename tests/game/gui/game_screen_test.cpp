#include "game/gui/game_screen.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include "game/game_screen_layout.h"
#include "game/game_state.h"
#include "game/gui/game_painting.h"
#include "game/gui/panel_text.h"
#include "gui_test_support.h"
#include "ui/gui/resources.h"
#include "ui/program_state.h"
#include "ui/text8.h"

namespace zandrel {
namespace {

// True when the w x h block of `image` at `at` equals `expected` pixel for pixel.
bool BlockEquals(const QImage& image, QPoint at, const QImage& expected)
{
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (image.pixel(at.x() + x, at.y() + y) != expected.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

QRegion DifferenceRegion(const QImage& a, const QImage& b)
{
    QRegion region;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                region |= QRect(x, y, 1, 1);
            }
        }
    }
    return region;
}

// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            Region |= static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    QRegion Region;
};

class GameScreenTest : public ::testing::Test {
protected:
    void StartMode(int mode)
    {
        state.GameMode = mode;
        screen.PlaceForMode(mode, GameScreenLayout(mode));
        screen.DrawEmptyScreen(state);
    }
    TGameState state;
    TGameScreen screen;
};

TEST_F(GameScreenTest, TypeTwoAtItsSpawnDrawsInColumn99)
{
    StartMode(1);
    PaintRecorder painted;
    screen.ImageTab1->installEventFilter(&painted);
    for (int i = 0; i < 50 && !screen.ImageTab1->Pending().isEmpty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(screen.ImageTab1->Pending().isEmpty()) << "the empty well was never painted";
    painted.Region = QRegion();
    QImage expected = screen.ImageTab1->Canvas().copy();
    {
        QPainter painter(&expected);
        for (int y : {15, 36, 57}) {
            painter.drawImage(99, y, CellSprite(2));
        }
    }
    screen.DrawPiece(TWellPicture::Tab1, 2, 5, 3);
    // The three cells and nothing else: not the 1-pixel gaps between them, not the frame.
    EXPECT_EQ(screen.ImageTab1->Canvas(), expected);
    // Only what changed is painted again.
    EXPECT_EQ(screen.ImageTab1->Pending().boundingRect(), QRect(99, 15, 20, 62));
    screen.RefreshWell(TWellPicture::Tab1);
    EXPECT_EQ(painted.Region.boundingRect(), QRect(99, 15, 20, 62));
}

TEST_F(GameScreenTest, EraseBlacksOutOnlyTheCellsLeft)
{
    StartMode(1);
    screen.DrawPiece(TWellPicture::Tab1, 1, 4, 1);
    screen.DrawPiece(TWellPicture::Tab1, 1, 4, 2);
    QImage expected = screen.ImageTab1->Canvas().copy();
    {
        QPainter painter(&expected);
        for (int x : {78, 99, 120}) {  // the 1-pixel gaps between the squares stay
            painter.fillRect(x, 15, 20, 20, Qt::black);
        }
    }
    screen.EraseCells(TWellPicture::Tab1, CellsLeftAfterDown(1, 4, 2));
    EXPECT_EQ(screen.ImageTab1->Canvas(), expected);
}

// A cleared row r: the picture of rows 1..r-1 moves down 21 pixels over it and row 1 turns black;
// rows below r and everything outside the play area stay.
TEST_F(GameScreenTest, ClearedRowMovesThePictureDown21Pixels)
{
    StartMode(1);
    for (int y = 2; y <= 20; y += 3) {
        screen.DrawPiece(TWellPicture::Tab1, static_cast<TPieceType>(1 + y % 6), 1 + y % 5, y);
    }
    const int row = 12;
    QImage before = screen.ImageTab1->Canvas().copy();
    screen.MoveRowsDown(TWellPicture::Tab1, row);
    const QImage& after = screen.ImageTab1->Canvas();
    const int rowBottom = 15 + row * 21;  // first pixel row below row `row` and its gap
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            QRgb expected = before.pixel(x, y);
            bool inPlay = x >= 15 && x < 183;
            if (inPlay && y >= 15 && y < 36) {
                expected = qRgb(0, 0, 0);
            } else if (inPlay && y >= 36 && y < rowBottom) {
                expected = before.pixel(x, y - 21);
            }
            ASSERT_EQ(after.pixel(x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST_F(GameScreenTest, PreviewAnchorsPlaceEachTypeInTheBlackSquare)
{
    StartMode(3);
    struct Case {
        TPieceType Type;
        QPoint FirstCell;  // the reference cell's sprite corner
    };
    for (Case c : {Case{1, {11, 31}}, Case{2, {31, 51}}, Case{3, {21, 41}}, Case{6, {21, 41}}}) {
        SCOPED_TRACE(c.Type);
        screen.DrawPreview(TNextPicture::Next2, c.Type);
        const QImage& next = screen.ImageNext2->Canvas();
        int sprites = 0;
        for (const TCell& cell : PieceCells(c.Type, 0, 0)) {
            EXPECT_TRUE(BlockEquals(next, c.FirstCell + QPoint(cell.X * 21, cell.Y * 21), CellSprite(c.Type)));
            ++sprites;
        }
        EXPECT_EQ(sprites, 3);
        // The previous piece is gone: the square holds only this one on black.
        int black = 0;
        for (int y = 5; y < 75; ++y) {
            for (int x = 5; x < 75; ++x) {
                black += next.pixel(x, y) == qRgb(0, 0, 0);
            }
        }
        EXPECT_GE(black, 70 * 70 - 3 * 400);
        // The frame is untouched: white outer edge, black edge 3 pixels in.
        EXPECT_EQ(next.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(next.pixel(79, 79), qRgb(0, 0, 0));
        EXPECT_EQ(next.pixel(3, 40), qRgb(0, 0, 0));
    }
    // Drawing the next piece never changes a well.
    QImage well = screen.ImageTab1->Canvas().copy();
    screen.DrawPreview(TNextPicture::Next1, 4);
    EXPECT_EQ(screen.ImageTab1->Canvas(), well);
}

TEST_F(GameScreenTest, PauseRestoresTheWellsExactly)
{
    StartMode(2);
    screen.DrawPiece(TWellPicture::Tab1, 3, 3, 10);
    screen.DrawPiece(TWellPicture::Tab2, 5, 6, 18);
    QImage well1 = screen.ImageTab1->Canvas().copy();
    QImage well2 = screen.ImageTab2->Canvas().copy();
    screen.ShowPause(true);
    EXPECT_NE(screen.ImageTab1->Canvas(), well1);
    EXPECT_TRUE(kPauseArea.contains(DifferenceRegion(well2, screen.ImageTab2->Canvas()).boundingRect()));
    screen.ShowPause(false);
    EXPECT_EQ(screen.ImageTab1->Canvas(), well1);
    EXPECT_EQ(screen.ImageTab2->Canvas(), well2);
}

// The pictures a round draws from (~1.4 MB decoded) go when the window lets them go, and the next round,
// decoding them again, draws every picture of the screen as the first did.
TEST_F(GameScreenTest, ReleasedPicturesDrawTheSameRoundAgain)
{
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        auto drawRound = [&] {
            StartMode(mode);
            screen.DrawLevelPanels(state);
            screen.DrawInfoPanels(state);
            screen.ShowPause(true);
            QList<QImage> canvases;
            for (TGamePicture* picture : {screen.ImageTab1, screen.ImageTab2, screen.ImageZamok, screen.ImageLev1,
                                          screen.ImageInfo1, screen.ImageInfo2})
                canvases << picture->Canvas().copy();
            screen.ShowPause(false);
            return canvases;
        };
        const QList<QImage> first = drawRound();
        EXPECT_TRUE(screen.HoldsPictures());
        screen.ReleasePictures();
        EXPECT_FALSE(screen.HoldsPictures());
        EXPECT_EQ(drawRound(), first);
    }
}

TEST_F(GameScreenTest, LayoutPerMode)
{
    struct Case {
        int Mode;
        QPoint Tab1;
        bool Tab2Shown;
        QPoint Lev1;
        bool Lev2Shown;
        QPoint Info1;
        QPoint StartButton;
    };
    for (Case c : {Case{1, {281, 5}, false, {550, 30}, false, {60, 50}, {560, 400}},
                   Case{2, {411, 5}, true, {620, 0}, true, {5, 250}, {625, 440}},
                   Case{3, {281, 5}, false, {550, 30}, false, {60, 5}, {560, 400}}}) {
        SCOPED_TRACE(c.Mode);
        state.GameMode = c.Mode;
        screen.PlaceForMode(c.Mode, GameScreenLayout(c.Mode));
        screen.DrawLevelPanels(state);
        screen.DrawInfoPanels(state);
        EXPECT_EQ(screen.ImageTab1->pos(), c.Tab1);
        EXPECT_EQ(screen.ImageTab2->isVisibleTo(&screen), c.Tab2Shown);
        EXPECT_EQ(screen.ImageLev1->pos(), c.Lev1);
        EXPECT_EQ(screen.ImageLev2->isVisibleTo(&screen), c.Lev2Shown);
        EXPECT_EQ(screen.ImageInfo2->isVisibleTo(&screen), c.Lev2Shown);
        EXPECT_EQ(screen.ImageInfo1->pos(), c.Info1);
        EXPECT_EQ(screen.StartButton->geometry(), QRect(c.StartButton, QSize(120, 30)));
        EXPECT_EQ(screen.ExitToMenuButton->geometry(), QRect(c.StartButton + QPoint(0, 30), QSize(120, 30)));
        EXPECT_TRUE(screen.StartButton->isEnabled());
        EXPECT_FALSE(screen.ExitToMenuButton->isEnabled());
        EXPECT_EQ(screen.StartButton->text(), QStringLiteral("To begin"));
        EXPECT_EQ(screen.ImageZamok->isVisibleTo(&screen), c.Mode != 2);
    }
    screen.HideGameControls();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(screen.ImageTab1->isVisibleTo(&screen));
}

// Pixels of exactly the given colours in the rows [top, bottom) of a panel.
int CountColour(const QImage& image, int top, int bottom, std::initializer_list<QRgb> colours)
{
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            for (QRgb c : colours) {
                n += image.pixel(x, y) == c;
            }
        }
    }
    return n;
}

TEST_F(GameScreenTest, MatchPanelsShowWinAndLoseOnTheRightSides)
{
    StartMode(2);
    state.Wins1 = 2;
    state.Wins2 = 1;
    screen.DrawInfoPanels(state);
    QImage undecided1 = screen.ImageInfo1->Canvas().copy();
    state.Wins1 = 3;
    screen.DrawInfoPanels(state);
    // Player 1 (right, `ImageInfo2`) wins: maroon and light red; player 2 (left) loses: green shades.
    const QRgb maroon = qRgb(128, 0, 0), lightRed = qRgb(255, 150, 150);
    const QRgb green = qRgb(0, 128, 0), lightGreen = qRgb(150, 255, 150);
    EXPECT_GT(CountColour(screen.ImageInfo2->Canvas(), 90, 135, {maroon, lightRed}), 20);
    EXPECT_EQ(CountColour(screen.ImageInfo2->Canvas(), 90, 135, {green, lightGreen}), 0);
    EXPECT_GT(CountColour(screen.ImageInfo1->Canvas(), 90, 135, {green, lightGreen}), 20);
    EXPECT_EQ(CountColour(screen.ImageInfo1->Canvas(), 90, 135, {maroon, lightRed}), 0);
    // Above the verdict nothing of the loser's panel changed: its "Score:" and its one win stay.
    EXPECT_EQ(undecided1.copy(0, 0, 140, 90), screen.ImageInfo1->Canvas().copy(0, 0, 140, 90));
}

TEST(PanelName, SplitsAtTheSpaceNearestTheMiddle)
{
    struct Case {
        const char* Name;  // as stored: padded to 20
        const char* First;
        const char* Second;
    };
    const Case cases[] = {
        {"RED FOX             ", "RED", "FOX"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", ""},
        {"A BB CCC DDDD       ", "A BB", "CCC DDDD"},  // length 13, half 6 (6.5 to even): space at 5 wins
        {"AB CD               ", "AB", "CD"},
        {"A B C D             ", "A B", "C D"},        // length 7, half 4: the space at 4
        {"AB C DE             ", "AB", "C DE"},        // length 7, half 4: spaces at 3 and 5 tie, the first wins
        {"Ёжик в тумане       ", "Ёжик", "в тумане"},  // spaces at 5 and 7 tie around 6
        {"                    ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto lines = SplitPanelName(QString::fromUtf8(c.Name));
        EXPECT_EQ(lines.first, QString::fromUtf8(c.First));
        EXPECT_EQ(lines.second, QString::fromUtf8(c.Second));
    }
}

TEST(PanelName, LongNameWithoutSpacesTakesASmallerFontOrIsLeftOut)
{
    EXPECT_EQ(PanelNameHeight(SplitPanelName(QStringLiteral("RED FOX"))), 24);
    const QString longName = QStringLiteral("Alexandrovichkovskij");
    auto lines = SplitPanelName(longName);
    EXPECT_EQ(lines.first, longName);
    int height = PanelNameHeight(lines);
    EXPECT_GT(height, 0);
    EXPECT_LT(height, 24);
    EXPECT_LT(QFontMetrics(PanelFont(height, false)).horizontalAdvance(longName), 120);
    EXPECT_GE(QFontMetrics(PanelFont(height + 3, false)).horizontalAdvance(longName), 120);
    // Twenty wide letters fit only in the smallest cell; where even that is too wide, the name is not drawn.
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    EXPECT_EQ(PanelNameHeight({wide, QString()}), 6);
    EXPECT_EQ(PanelNameHeight({wide, QString()}, QFontMetrics(PanelFont(6, false)).horizontalAdvance(wide)), 0);
}

// Mode 3's "Player(s):" is the widest label; in both languages it starts right of the account lamp.
TEST(PanelText, ModeThreeLabelClearsTheAccountLamp)
{
    const QImage background(QSize(760, 500), QImage::Format_ARGB32_Premultiplied);
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        Language = language;
        QImage withoutLamp(kInfoPanelSize, QImage::Format_ARGB32_Premultiplied);
        DrawInfoBackdrop(withoutLamp, background, GreenKeyed(ResourceImage(QStringLiteral("ImageSv3"))), QPoint(60, 5));
        QImage withLamp = withoutLamp.copy();
        DrawMemberInfo(withoutLamp, 3, QStringLiteral("RED FOX"), 1, 0, 0);
        DrawMemberInfo(withLamp, 3, QStringLiteral("RED FOX"), 1, 0, 2);
        const QRect lamp(16, 12, 24, 24);
        const QRect drawn = DifferenceRegion(withoutLamp, withLamp).boundingRect();
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(lamp.contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
        int labelLeft = withoutLamp.width();
        for (int y = 12; y < 45; ++y) {
            for (int x = 0; x < withoutLamp.width(); ++x) {
                if (withoutLamp.pixelColor(x, y) == panel_colour::Red)
                    labelLeft = std::min(labelLeft, x);
            }
        }
        ASSERT_LT(labelLeft, withoutLamp.width()) << "no label drawn";
        EXPECT_GT(labelLeft, lamp.right());
    }
    Language = 0;
}

TEST(PanelText, CentringRoundsHalvesToEven)
{
    EXPECT_EQ(CentredX(0, 130, 51), 40);  // 39.5 -> 40
    EXPECT_EQ(CentredX(0, 130, 53), 38);  // 38.5 -> 38
    EXPECT_EQ(CentredX(3, 130, 50), 41);  // 3 + 38.5 -> 3 + 38
}

}  // namespace
}  // namespace zandrel
