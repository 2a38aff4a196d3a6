// Every resource the windows ask for by name must be there, at the size its window draws it, in the
// format its reader expects; and the few properties other code relies on (keyed colours, clear photo
// window, silver title pictures, seamless button caps, loopable tune) must hold.
#include "ui/gui/resources.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QImage>
#include <QMovie>
#include <QSet>
#include <QtEndian>

#include <cmath>
#include <map>

#include "gui_test_support.h"

namespace zandrel {
namespace {

enum class Kind { Png, Jpeg, Gif, List, Wav, Midi };

struct Expected {
    const char* name;
    int width;  // of the picture, of one frame, or of one item of a list
    int height;
    Kind kind;
    int count;  // frames of an animation, items of a list
};

// Names and sizes as the windows use them.
constexpr Expected kResources[] = {
    // the game screen
    {"PoleS", 197, 449, Kind::Png, 0},
    {"ImageList3Add", 20, 20, Kind::List, 7},
    {"BG", 760, 500, Kind::Jpeg, 0},
    {"BG2", 760, 500, Kind::Jpeg, 0},
    {"ImageSv3", 140, 187, Kind::Png, 0},
    {"ImageZamok1", 270, 170, Kind::Png, 0},
    {"ImageZamok3", 270, 170, Kind::Png, 0},
    {"ImagePause", 126, 376, Kind::Png, 0},
    {"LampR24", 24, 24, Kind::Png, 0},
    {"LampY24", 24, 24, Kind::Png, 0},
    {"LampG24", 24, 24, Kind::Png, 0},
    // title and menu
    {"ImFon", 115, 85, Kind::Png, 0},
    {"Logo", 64, 64, Kind::Png, 0},
    {"CapEng", 300, 65, Kind::Png, 0},
    {"CapRus", 300, 65, Kind::Png, 0},
    {"ImageList1", 52, 52, Kind::List, 6},
    {"ImageList4", 16, 16, Kind::List, 8},
    {"Android", 48, 48, Kind::Png, 0},
    {"GPlay", 48, 48, Kind::Png, 0},
    {"Earth48", 48, 48, Kind::Png, 0},
    {"Account48", 48, 48, Kind::Png, 0},
    {"ImHelp", 48, 48, Kind::Png, 0},
    {"ImStat", 48, 48, Kind::Png, 0},
    {"RxGIFAnL", 74, 84, Kind::Gif, 8},
    {"RxGIFAnR", 74, 84, Kind::Gif, 8},
    {"RxGIFAnT", 25, 28, Kind::Gif, 10},
    {"RxGIFAnCube", 85, 64, Kind::Gif, 36},
    // top ten, end of game, world records, passport
    {"SvitokSm", 315, 400, Kind::Png, 0},
    {"SvitokBg", 630, 500, Kind::Png, 0},
    {"GTopTenAn1", 156, 190, Kind::Gif, 12},
    {"GTopTenAn2", 260, 110, Kind::Gif, 12},
    {"RxGIFAnGut1", 84, 95, Kind::Gif, 12},
    {"RxGIFAnGut2", 82, 80, Kind::Gif, 12},
    {"RxGIFAnBad", 60, 70, Kind::Gif, 8},
    {"GWindows", 48, 48, Kind::Png, 0},
    {"FaceMan16", 16, 16, Kind::Png, 0},
    {"FaceWoman16", 16, 16, Kind::Png, 0},
    {"ILEuro", 14, 12, Kind::List, 49},
    {"ILAsia", 14, 12, Kind::List, 52},
    {"ILNAme", 14, 12, Kind::List, 36},
    {"ILSAme", 14, 12, Kind::List, 15},
    {"ILOcea", 14, 12, Kind::List, 24},
    {"ILAfri", 14, 12, Kind::List, 55},
    // account window and profile editor
    {"BGAccount", 160, 132, Kind::Jpeg, 0},
    {"RamkaAc", 330, 55, Kind::Png, 0},
    {"StarR0", 55, 45, Kind::Gif, 10},
    {"StarY0", 55, 45, Kind::Gif, 10},
    {"StarG0", 55, 45, Kind::Gif, 10},
    {"GGlobusD", 60, 75, Kind::Gif, 16},
    {"GNaxs128", 64, 64, Kind::Png, 0},
    {"GNaxsT128", 128, 128, Kind::Png, 0},
    {"GAcNoM", 200, 250, Kind::Png, 0},
    {"GAcNoF", 200, 250, Kind::Png, 0},
    {"GAcFrame", 240, 290, Kind::Png, 0},
    {"GRefresh", 30, 30, Kind::Png, 0},
    {"GAcName1", 32, 32, Kind::Png, 0},
    {"GAcName2", 32, 32, Kind::Png, 0},
    {"GAcAbout", 32, 32, Kind::Png, 0},
    {"GAcTelephone", 32, 32, Kind::Png, 0},
    {"GAcEMail", 32, 32, Kind::Png, 0},
    {"GAcWebSite", 32, 32, Kind::Png, 0},
    {"GAcSkype", 32, 32, Kind::Png, 0},
    {"GAcOK", 32, 32, Kind::Png, 0},
    {"GAcVK", 32, 32, Kind::Png, 0},
    {"GAcTelegram", 32, 32, Kind::Png, 0},
    {"GAcFaceBook", 32, 32, Kind::Png, 0},
    {"GAcTwitter", 32, 32, Kind::Png, 0},
    {"GAcInstagramm", 32, 32, Kind::Png, 0},
    {"GAcYouTube", 32, 32, Kind::Png, 0},
    // helpers and the about box
    {"GWarning", 48, 48, Kind::Png, 0},
    {"GFree", 8, 8, Kind::Png, 0},
    {"GIcon48", 48, 48, Kind::Png, 0},
    {"MainIcon", 128, 128, Kind::Png, 0},
    {"GPortrait", 170, 210, Kind::Png, 0},
    {"GAboutPic", 180, 130, Kind::Png, 0},
    {"GAboutAn1", 130, 28, Kind::Gif, 14},
    {"GAboutAn2", 35, 35, Kind::Gif, 8},
    // the push button
    {"R29_Left", 16, 29, Kind::Png, 0},
    {"R29_Right", 16, 29, Kind::Png, 0},
    {"R29_Telo1", 2, 1, Kind::Png, 0},
    {"R29_Telo2", 2, 2, Kind::Png, 0},
    {"R29_Telo", 2, 29, Kind::Png, 0},
    {"R44_Left", 26, 44, Kind::Png, 0},
    {"R44_Right", 26, 44, Kind::Png, 0},
    {"R44_Telo2", 2, 2, Kind::Png, 0},
    {"R44_Telo", 2, 44, Kind::Png, 0},
    {"R59_Left", 34, 59, Kind::Png, 0},
    {"R59_Right", 34, 59, Kind::Png, 0},
    {"R59_Telo2", 2, 2, Kind::Png, 0},
    {"R59_Telo", 2, 59, Kind::Png, 0},
    {"R29_LeftL", 16, 29, Kind::Png, 0},
    {"R29_RightL", 16, 29, Kind::Png, 0},
    {"R29_TeloL1", 2, 1, Kind::Png, 0},
    {"R29_TeloL", 2, 29, Kind::Png, 0},
    {"R44_LeftL", 26, 44, Kind::Png, 0},
    {"R44_RightL", 26, 44, Kind::Png, 0},
    {"R44_TeloL", 2, 44, Kind::Png, 0},
    {"R59_LeftL", 34, 59, Kind::Png, 0},
    {"R59_RightL", 34, 59, Kind::Png, 0},
    {"R59_TeloL", 2, 59, Kind::Png, 0},
    // sounds and music
    {"WavClck", 0, 0, Kind::Wav, 0},
    {"WavDing", 0, 0, Kind::Wav, 0},
    {"WavDown", 0, 0, Kind::Wav, 0},
    {"WavNewL", 0, 0, Kind::Wav, 0},
    {"WavGut1", 0, 0, Kind::Wav, 0},
    {"WavGut2", 0, 0, Kind::Wav, 0},
    {"WavBads", 0, 0, Kind::Wav, 0},
    {"MidiSong", 0, 0, Kind::Midi, 0},
};

bool StartsWith(const QByteArray& data, const char* magic, int offset = 0)
{
    return data.mid(offset, int(qstrlen(magic))) == QByteArray(magic);
}

TEST(Resources, EveryNamedResourceLoadsAtItsSizeAndFormat)
{
    for (const Expected& e : kResources) {
        const QString name = QString::fromLatin1(e.name);
        SCOPED_TRACE(e.name);
        const QByteArray data = ResourceData(name);
        ASSERT_FALSE(data.isEmpty());
        switch (e.kind) {
        case Kind::Png: {
            EXPECT_TRUE(StartsWith(data, "\x89PNG"));
            const QImage image = ResourceImage(name);
            EXPECT_EQ(image.size(), QSize(e.width, e.height));
            EXPECT_EQ(ResourcePixmap(name).size(), QSize(e.width, e.height));
            break;
        }
        case Kind::Jpeg:
            EXPECT_TRUE(StartsWith(data, "\xFF\xD8\xFF"));
            EXPECT_EQ(ResourceImage(name).size(), QSize(e.width, e.height));
            break;
        case Kind::Gif: {
            EXPECT_TRUE(StartsWith(data, "GIF89a"));
            QMovie* movie = ResourceMovie(name);
            EXPECT_TRUE(movie->isValid());
            EXPECT_EQ(movie->frameCount(), e.count);
            // every frame, not just the first, has the size the control was laid out for
            for (int i = 0; i < e.count; ++i) {
                ASSERT_TRUE(movie->jumpToFrame(i));
                EXPECT_EQ(movie->currentImage().size(), QSize(e.width, e.height)) << "frame " << i;
            }
            delete movie;
            break;
        }
        case Kind::List: {
            EXPECT_TRUE(StartsWith(data, "\x89PNG"));
            const QList<QImage> items = ResourceImageList(name);
            ASSERT_EQ(items.size(), e.count);
            for (const QImage& item : items)
                EXPECT_EQ(item.size(), QSize(e.width, e.height));
            EXPECT_EQ(ResourceImageListItem(name, e.count - 1).size(), QSize(e.width, e.height));
            break;
        }
        case Kind::Wav: EXPECT_TRUE(StartsWith(data, "RIFF") && StartsWith(data, "WAVE", 8)); break;
        case Kind::Midi: EXPECT_TRUE(StartsWith(data, "MThd")); break;
        }
    }
}

// A file under a misspelt name, or one left over from an earlier set, would never be found by the
// windows; every name the program carries must be one of those they ask for.
TEST(Resources, CarriesNoResourceThatNothingAsksFor)
{
    QSet<QString> expected;
    for (const Expected& e : kResources)
        expected.insert(QString::fromLatin1(e.name));
    const QStringList names = ResourceNames();
    EXPECT_EQ(names.size(), int(std::size(kResources)));
    for (const QString& name : names)
        EXPECT_TRUE(expected.contains(name)) << name.toStdString();
}

// The pages of the stored resources are handed back once the menu has read what it shows: every resource,
// read afterwards, still has its bytes, and a picture still decodes to the same pixels.
TEST(Resources, ReleasedPagesReadBackTheSameBytes)
{
    std::map<QString, QByteArray> bytes;
    for (const QString& name : ResourceNames()) {
        const QByteArray data = ResourceData(name);
        bytes[name] = QByteArray(data.constData(), data.size());
    }
    const QImage bg2 = ResourceImage(QStringLiteral("BG2"));
    ReleaseResourcePages();
    for (const auto& [name, data] : bytes)
        EXPECT_EQ(ResourceData(name), data) << name.toStdString();
    EXPECT_EQ(ResourceImage(QStringLiteral("BG2")), bg2);
    ReleaseResourcePages();  // again, over pages already given back
    EXPECT_EQ(ResourceData(QStringLiteral("MidiSong")), bytes[QStringLiteral("MidiSong")]);
}

TEST(Resources, UnknownNamesGiveEmptyResults)
{
    const QString missing = QStringLiteral("NoSuchPicture");
    EXPECT_TRUE(ResourcePath(missing).isEmpty());
    EXPECT_TRUE(ResourceData(missing).isEmpty());
    EXPECT_TRUE(ResourceImage(missing).isNull());
    EXPECT_TRUE(ResourceImageList(missing).isEmpty());
    EXPECT_TRUE(ResourceImageListItem(missing, 0).isNull());
    QMovie* movie = ResourceMovie(missing);
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(movie->isValid());
    delete movie;
    // a font is not a named resource, and a name never matches with its extension
    EXPECT_TRUE(ResourceData(QStringLiteral("ComicRelief-Bold")).isEmpty());
    EXPECT_TRUE(ResourceData(QStringLiteral("PoleS.png")).isEmpty());
}

TEST(Resources, ImageListItemsOutsideTheListAreNull)
{
    EXPECT_TRUE(ResourceImageListItem(QStringLiteral("ImageList3Add"), -1).isNull());
    EXPECT_TRUE(ResourceImageListItem(QStringLiteral("ImageList3Add"), 7).isNull());
    // an explicit item width cuts the strip differently (and is not mixed up with the cached cut)
    EXPECT_EQ(ResourceImageList(QStringLiteral("ImageList3Add"), 10).size(), 14);
    EXPECT_EQ(ResourceImageList(QStringLiteral("ImageList3Add")).size(), 7);
}

// The well picture: black cells (the game blacks out cells with pure black, so any other shade would
// leave marks), a visible line between the cells, a frame round them, and no more than 16 colours.
TEST(Resources, WellPictureHasBlackCellsInItsPitchAndSixteenColours)
{
    const QImage well = ResourceImage(QStringLiteral("PoleS"));
    ASSERT_FALSE(well.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < well.height(); ++y)
        for (int x = 0; x < well.width(); ++x)
            colours.insert(well.pixel(x, y));
    EXPECT_LE(colours.size(), 16);
    for (int row = 1; row <= 20; ++row)
        for (int col = 1; col <= 8; ++col) {
            const int x0 = 15 + (col - 1) * 21;
            const int y0 = 15 + (row - 1) * 21;
            for (int dy = 0; dy < 20; ++dy)
                for (int dx = 0; dx < 20; ++dx)
                    ASSERT_EQ(well.pixel(x0 + dx, y0 + dy), qRgb(0, 0, 0)) << "cell " << col << "," << row;
            EXPECT_NE(well.pixel(x0 + 20, y0 + 5), qRgb(0, 0, 0)) << "line right of cell " << col << "," << row;
            EXPECT_NE(well.pixel(x0 + 5, y0 + 20), qRgb(0, 0, 0)) << "line under cell " << col << "," << row;
        }
    for (const QPoint p : {QPoint(7, 200), QPoint(190, 200), QPoint(98, 7), QPoint(98, 442), QPoint(14, 14)})
        EXPECT_NE(well.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
}

// Seven cell colours that a player tells apart, each a raised block: lighter at its top-left edge than
// at its bottom-right one.
TEST(Resources, CellSpritesAreDistinctRaisedBlocks)
{
    const QList<QImage> cells = ResourceImageList(QStringLiteral("ImageList3Add"));
    ASSERT_EQ(cells.size(), 7);
    QList<QColor> faces;
    for (const QImage& c : cells) {
        const QColor topLeft = c.pixelColor(1, 1);
        const QColor bottomRight = c.pixelColor(18, 18);
        EXPECT_GT(topLeft.lightness(), bottomRight.lightness() + 40);
        EXPECT_EQ(c.pixelColor(10, 10).alpha(), 255);
        faces.append(c.pixelColor(10, 12));
    }
    for (int i = 0; i < faces.size(); ++i)
        for (int j = i + 1; j < faces.size(); ++j) {
            const int d = std::abs(faces[i].red() - faces[j].red()) + std::abs(faces[i].green() - faces[j].green()) +
                          std::abs(faces[i].blue() - faces[j].blue());
            EXPECT_GT(d, 60) << "cells " << i << " and " << j;
        }
}

// Pictures drawn with green as their transparent colour: opaque, green round the figure, and nothing
// of the figure itself in that exact green (it would punch holes in it).
TEST(Resources, KeyedPicturesUseGreenOnlyOutsideTheirFigure)
{
    const QRgb key = qRgb(0, 128, 0);
    const struct {
        const char* name;
        QPoint inside;
    } cases[] = {{"ImageSv3", {70, 90}}, {"ImageZamok1", {135, 120}}, {"ImageZamok3", {135, 120}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = ResourceImage(QString::fromLatin1(c.name));
        ASSERT_FALSE(image.isNull());
        EXPECT_FALSE(image.hasAlphaChannel());
        EXPECT_EQ(image.pixel(0, 0), key);
        EXPECT_EQ(image.pixel(image.width() - 1, 0), key);
        EXPECT_NE(image.pixel(c.inside), key);
    }
}

// The title pieces move a pixel a tick without clearing: an opaque silver rim paints over the trail.
TEST(Resources, TitlePiecesHaveAnOpaqueSilverRim)
{
    const QList<QImage> pieces = ResourceImageList(QStringLiteral("ImageList1"));
    ASSERT_EQ(pieces.size(), 6);
    const QRgb silver = qRgba(192, 192, 192, 255);
    for (int i = 0; i < pieces.size(); ++i) {
        const QImage p = pieces[i].convertToFormat(QImage::Format_ARGB32);
        for (int k = 0; k < p.width(); ++k) {
            ASSERT_EQ(p.pixel(k, 0), silver) << "piece " << i;
            ASSERT_EQ(p.pixel(0, k), silver) << "piece " << i;
            ASSERT_EQ(p.pixel(k, p.height() - 1), silver) << "piece " << i;
            ASSERT_EQ(p.pixel(p.width() - 1, k), silver) << "piece " << i;
        }
    }
}

TEST(Resources, PhotoFrameLeavesThePhotoWindowClear)
{
    const QImage frame = ResourceImage(QStringLiteral("GAcFrame")).convertToFormat(QImage::Format_ARGB32);
    for (int y = 20; y < 270; ++y)
        for (int x = 20; x < 220; ++x)
            ASSERT_EQ(qAlpha(frame.pixel(x, y)), 0) << x << "," << y;
    EXPECT_EQ(qAlpha(frame.pixel(10, 140)), 255);
    EXPECT_EQ(qAlpha(frame.pixel(120, 280)), 255);
}

// Pictures scaled by the program take GFree's format, so it must carry alpha; so must the icons that
// are scaled onto the striped rows.
TEST(Resources, RescaledPicturesCarryAlpha)
{
    for (const char* name : {"GFree", "GAcName1", "GAcYouTube"})
        EXPECT_TRUE(ResourceImage(QString::fromLatin1(name)).hasAlphaChannel()) << name;
}

// The caps must continue the face that the button paints row by row, or a seam shows at both ends.
// Rows from the button's own palettes, where the cap meets the face.
TEST(Resources, ButtonCapsMeetTheFaceRowsWithoutASeam)
{
    const struct {
        const char* name;
        int column;  // the cap column that touches the face
        int row;
        QRgb colour;
    } cases[] = {
        {"R29_Left", 15, 1, qRgb(18, 0, 0)},      {"R29_Left", 15, 3, qRgb(222, 217, 217)},
        {"R29_Left", 15, 26, qRgb(237, 0, 0)},    {"R29_Right", 0, 14, qRgb(136, 9, 9)},
        {"R29_LeftL", 15, 3, qRgb(20, 0, 0)},     {"R29_LeftL", 15, 27, qRgb(255, 192, 192)},
        {"R44_Left", 25, 41, qRgb(243, 0, 0)},    {"R44_RightL", 0, 5, qRgb(231, 228, 228)},
        {"R59_Left", 33, 4, qRgb(230, 238, 238)}, {"R59_RightL", 0, 56, qRgb(254, 144, 144)},
    };
    for (const auto& c : cases) {
        const QImage cap = ResourceImage(QString::fromLatin1(c.name)).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(cap.pixel(c.column, c.row), c.colour | 0xFF000000u) << c.name << " row " << c.row;
    }
    // the outer corner is rounded off
    EXPECT_EQ(qAlpha(ResourceImage(QStringLiteral("R29_Left")).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(ResourceImage(QStringLiteral("R59_RightL")).pixel(33, 58)), 0);
}

TEST(Resources, FlagListsShareTheNeutralFlagAndAvoidTheListsKeyRed)
{
    const QImage neutral = ResourceImageListItem(QStringLiteral("ILEuro"), 0);
    for (const char* list : {"ILEuro", "ILAsia", "ILNAme", "ILSAme", "ILOcea", "ILAfri"}) {
        const QList<QImage> flags = ResourceImageList(QString::fromLatin1(list));
        ASSERT_FALSE(flags.isEmpty());
        EXPECT_EQ(flags[0], neutral) << list;
        for (int i = 0; i < flags.size(); ++i) {
            const QImage f = flags[i].convertToFormat(QImage::Format_ARGB32);
            // the country list treats pure red as clear, so no flag may be drawn in it
            for (int y = 0; y < f.height(); ++y) {
                for (int x = 0; x < f.width(); ++x) {
                    if (qAlpha(f.pixel(x, y)) > 0) {
                        ASSERT_NE(f.pixel(x, y) & 0xFFFFFFu, 0xFF0000u) << list << " " << i;
                    }
                }
            }
            EXPECT_EQ(qAlpha(f.pixel(7, 5)), 255) << list << " " << i;
        }
        // two neighbouring countries never share a picture by mistake
        for (int i = 2; i < flags.size(); ++i)
            EXPECT_NE(flags[i], flags[i - 1]) << list << " " << i;
    }
}

// The menu's corner animations stop on frames 0 and 4: the two must differ, or hovering shows nothing.
TEST(Resources, HoverAnimationsTurnAtFrameFour)
{
    for (const char* name : {"RxGIFAnL", "RxGIFAnR"}) {
        QMovie* movie = ResourceMovie(QString::fromLatin1(name));
        ASSERT_TRUE(movie->jumpToFrame(0));
        const QImage rest = movie->currentImage();
        ASSERT_TRUE(movie->jumpToFrame(4));
        EXPECT_NE(movie->currentImage(), rest) << name;
        delete movie;
    }
}

// --- sounds ------------------------------------------------------------------------------------------

struct WavInfo {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    double seconds = 0;
};

WavInfo ReadWav(const QByteArray& data)
{
    WavInfo info;
    int pos = 12;
    while (pos + 8 <= data.size()) {
        const QByteArray id = data.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + pos + 4);
        const char* body = data.constData() + pos + 8;
        if (id == "fmt " && size >= 16) {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            info.rate = int(qFromLittleEndian<quint32>(body + 4));
            info.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data" && info.rate > 0 && info.channels > 0 && info.bits > 0) {
            info.seconds = double(size) / (info.rate * info.channels * (info.bits / 8));
        }
        pos += 8 + int(size) + int(size & 1);
    }
    return info;
}

TEST(Resources, SoundsAreShortPcmAt44100)
{
    const struct {
        const char* name;
        double minSeconds;
        double maxSeconds;
    } cases[] = {
        {"WavClck", 0.01, 0.1},  // sounds on every slide, so it must be over before the next
        {"WavDown", 0.05, 0.4}, {"WavDing", 0.2, 1.2}, {"WavNewL", 0.7, 1.4},  // the game waits for it
        {"WavGut1", 0.4, 2.5},  {"WavGut2", 0.4, 2.5}, {"WavBads", 0.3, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WavInfo info = ReadWav(ResourceData(QString::fromLatin1(c.name)));
        EXPECT_EQ(info.format, 1);
        EXPECT_EQ(info.rate, 44100);
        EXPECT_EQ(info.bits, 16);
        EXPECT_GE(info.seconds, c.minSeconds);
        EXPECT_LE(info.seconds, c.maxSeconds);
    }
}

// --- the tune ----------------------------------------------------------------------------------------

struct MidiSummary {
    bool ok = false;
    double seconds = 0;  // to the end of the longest track
    long firstNoteTick = -1;
    long lastNoteOffTick = 0;
    long endTick = 0;
    int division = 0;
    int hangingNotes = 0;  // note-ons never switched off
    int notes = 0;
};

quint32 ReadVarLen(const QByteArray& d, int& pos)
{
    quint32 v = 0;
    while (pos < d.size()) {
        const auto b = quint8(d[pos++]);
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80))
            break;
    }
    return v;
}

MidiSummary ReadMidi(const QByteArray& d)
{
    MidiSummary s;
    if (d.size() < 14 || !d.startsWith("MThd"))
        return s;
    const int tracks = qFromBigEndian<quint16>(d.constData() + 10);
    s.division = qFromBigEndian<quint16>(d.constData() + 12);
    std::map<long, int> tempoAt{{0, 500000}};
    int pos = 14;
    for (int t = 0; t < tracks; ++t) {
        if (pos + 8 > d.size() || d.mid(pos, 4) != "MTrk")
            return s;
        const int len = int(qFromBigEndian<quint32>(d.constData() + pos + 4));
        int p = pos + 8;
        const int end = p + len;
        long tick = 0;
        quint8 status = 0;
        std::map<int, int> open;  // channel * 128 + key -> count
        while (p < end) {
            tick += long(ReadVarLen(d, p));
            quint8 b = quint8(d[p]);
            if (b & 0x80) {
                status = b;
                ++p;
            }
            if (status == 0xFF) {
                const quint8 type = quint8(d[p++]);
                const int n = int(ReadVarLen(d, p));
                if (type == 0x51 && n == 3)
                    tempoAt[tick] = (quint8(d[p]) << 16) | (quint8(d[p + 1]) << 8) | quint8(d[p + 2]);
                if (type == 0x2F)
                    s.endTick = std::max(s.endTick, tick);
                p += n;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                p += int(ReadVarLen(d, p));
                continue;
            }
            const int kind = status & 0xF0;
            const int channel = status & 0x0F;
            const int dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            const int key = quint8(d[p]);
            const int velocity = dataBytes == 2 ? quint8(d[p + 1]) : 0;
            p += dataBytes;
            if (kind == 0x90 && velocity > 0) {
                ++open[channel * 128 + key];
                ++s.notes;
                if (s.firstNoteTick < 0 || tick < s.firstNoteTick)
                    s.firstNoteTick = tick;
            } else if (kind == 0x80 || (kind == 0x90 && velocity == 0)) {
                if (open[channel * 128 + key] > 0)
                    --open[channel * 128 + key];
                s.lastNoteOffTick = std::max(s.lastNoteOffTick, tick);
            }
        }
        for (const auto& [k, n] : open)
            s.hangingNotes += n;
        pos = end;
    }
    // time to the end, through the tempo map
    double micros = 0;
    long prevTick = 0;
    int tempo = 500000;
    for (const auto& [tick, value] : tempoAt) {
        if (tick > s.endTick)
            break;
        micros += double(tick - prevTick) * tempo / s.division;
        prevTick = tick;
        tempo = value;
    }
    micros += double(s.endTick - prevTick) * tempo / s.division;
    s.seconds = micros / 1e6;
    s.ok = true;
    return s;
}

// The menu loops the tune: one to two minutes, sound from the first tick, no silent tail before it
// starts again, and no note left sounding across the seam.
TEST(Resources, TuneLastsOneToTwoMinutesAndLoopsCleanly)
{
    const MidiSummary s = ReadMidi(ResourceData(QStringLiteral("MidiSong")));
    ASSERT_TRUE(s.ok);
    EXPECT_GE(s.seconds, 60.0);
    EXPECT_LE(s.seconds, 120.0);
    EXPECT_GT(s.notes, 500);
    EXPECT_EQ(s.firstNoteTick, 0);
    EXPECT_EQ(s.hangingNotes, 0);
    EXPECT_LE(s.lastNoteOffTick, s.endTick);
    EXPECT_GE(s.lastNoteOffTick, s.endTick - s.division);
}

}  // namespace
}  // namespace zandrel
