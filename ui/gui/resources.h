#pragma once
// The program's own resources (pictures, sprites, animations, sounds, music, flags), found by name alone.
//
// Every resource is compiled in from resources/<group>/<Name>.<ext> (see resources/zandrel.qrc); names are
// unique across the groups, so "PoleS", "BG", "StarR0", "WavClck" or "MidiSong" is all a caller needs.
// The groups: pictures (PNG, JPEG), lists (image lists: one horizontal strip per list), anim (animated
// GIFs), sounds (WAV), music (MIDI), flags (the six flag lists). resources/README.md lists every name.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;
class QMovie;
class QObject;

namespace zandrel {

// The resource path of a name (":/pictures/PoleS.png"), or empty when no resource has that name.
QString ResourcePath(const QString& name);

// Every resource name the program carries (fonts excluded), sorted.
QStringList ResourceNames();

// The raw bytes (a WAV, the MIDI file, a PNG or JPEG as stored); empty when the name is unknown.
QByteArray ResourceData(const QString& name);

// Lets go of the memory pages that hold the stored resources (they stay mapped once read, though what
// was read from them is kept decoded); a resource read afterwards is read as before.
void ReleaseResourcePages();

// Decodes a picture of a known format ("png", "jpg", "JPEG"...) with that format's reader alone; a null
// image when it does not decode.
QImage DecodePicture(QIODevice* device, const QByteArray& format);

// The decoded picture; a null image when the name is unknown or not a picture. An animation gives its
// first frame.
QImage ResourceImage(const QString& name);
QPixmap ResourcePixmap(const QString& name);

// A new animation over the GIF of that name, owned by parent, with every frame cached so that
// jumpToFrame works (the menu's hover animations stop on frames 0 and 4). Never null: an unknown name
// gives a movie whose isValid() is false.
QMovie* ResourceMovie(const QString& name, QObject* parent = nullptr);
// How long each frame of the animated picture at `path` shows, in milliseconds (at least 1), as the file
// gives it; read with the format of the file's suffix alone, like DecodePicture. Empty when unreadable.
std::vector<int> PictureFrameDelays(const QString& path);

// An image list, stored as one strip of equal pictures side by side. The item width is read from the
// strip's own "ItemWidth" text; itemWidth > 0 overrides it, and a strip without the text has square
// items. Empty when the name is unknown.
QList<QImage> ResourceImageList(const QString& name, int itemWidth = 0);

// Picture index of an image list ("ImageList3Add", "ILEuro", ...); a null image when out of range.
QImage ResourceImageListItem(const QString& list, int index);

}  // namespace zandrel
