#include "ui/gui/resources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMovie>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

static void RegisterZandrelResources()
{
    // The resources live in a static library; without this reference the linker drops them. Qt ignores
    // a second registration of the same data, so it does not matter who calls it first.
    Q_INIT_RESOURCE(zandrel);
}

namespace zandrel {

namespace {

// The folders of the compiled-in tree that hold named resources. Qt keeps resources of its own in the
// same tree (":/qpdf", ":/qt-project.org"), and the fonts are registered elsewhere; neither is indexed.
constexpr const char* kGroups[] = {"pictures", "lists", "button", "anim", "flags", "sounds", "music"};

// Name -> resource path, built once on first use.
const QHash<QString, QString>& Index()
{
    static const QHash<QString, QString> index = [] {
        RegisterZandrelResources();
        QHash<QString, QString> byName;
        for (const char* group : kGroups) {
            QDirIterator it(QStringLiteral(":/") + QLatin1String(group), QDir::Files);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString name = QFileInfo(path).completeBaseName();
                // Names are unique by construction (the generator refuses duplicates); should two
                // ever meet, the first in path order wins so the choice does not depend on hashing.
                auto found = byName.find(name);
                if (found == byName.end() || path < found.value())
                    byName.insert(name, path);
            }
        }
        return byName;
    }();
    return index;
}

QMutex& ListCacheMutex()
{
    static QMutex mutex;
    return mutex;
}

// Decoded image lists: the flags are drawn row after row, so a strip is decoded once, not per flag.
QHash<QString, QList<QImage>>& ListCache()
{
    static QHash<QString, QList<QImage>> cache;
    return cache;
}

QList<QImage> SplitStrip(const QImage& strip, int itemWidth)
{
    QList<QImage> items;
    if (strip.isNull())
        return items;
    int width = itemWidth;
    if (width <= 0)
        width = strip.text(QStringLiteral("ItemWidth")).toInt();
    if (width <= 0)
        width = strip.height();
    if (width <= 0)
        return items;
    for (int x = 0; x + width <= strip.width(); x += width)
        items.append(strip.copy(x, 0, width, strip.height()));
    return items;
}

}  // namespace

QString ResourcePath(const QString& name)
{
    return Index().value(name);
}

QStringList ResourceNames()
{
    QStringList names = Index().keys();
    names.sort();
    return names;
}

QByteArray ResourceData(const QString& name)
{
    const QString path = ResourcePath(name);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void ReleaseResourcePages()
{
    // The stored bytes of every resource lie in one array of the program's read-only data. The pages
    // stay mapped once read, though what they hold now lives decoded: handing them back costs nothing,
    // as a page read again comes back from the file's cache. The pages of the resource tree and names are
    // elsewhere and stay.
    static const std::pair<std::uintptr_t, std::uintptr_t> range = [] {
        std::uintptr_t low = UINTPTR_MAX;
        std::uintptr_t high = 0;
        QStringList paths = Index().values();
        const QDir fonts(QStringLiteral(":/fonts"));
        for (const QString& file : fonts.entryList(QDir::Files))
            paths << fonts.filePath(file);
        for (const QString& path : paths) {
            const QResource resource(path);
            if (!resource.isValid() || resource.data() == nullptr || resource.size() <= 0)
                continue;
            const auto at = reinterpret_cast<std::uintptr_t>(resource.data());
            low = std::min(low, at);
            high = std::max(high, at + static_cast<std::uintptr_t>(resource.size()));
        }
        return std::make_pair(low, high);
    }();
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (range.first + page - 1) / page * page;
    const std::uintptr_t end = range.second / page * page;
    if (range.second == 0 || end <= first)
        return;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

QImage DecodePicture(QIODevice* device, const QByteArray& format)
{
    QImageReader reader(device, format);
    // Asked for a format that no plugin names (PNG is built in), a reader that guesses offers it to
    // every image plugin in turn, which loads all of them and their libraries (TIFF, WebP, MNG...).
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

std::vector<int> PictureFrameDelays(const QString& path)
{
    std::vector<int> delays;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return delays;
    QImageReader reader(&file, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    while (reader.canRead() && !reader.read().isNull())
        delays.push_back(std::max(1, reader.nextImageDelay()));
    return delays;
}

QImage ResourceImage(const QString& name)
{
    const QString path = ResourcePath(name);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodePicture(&file, QFileInfo(path).suffix().toLatin1());
}

QPixmap ResourcePixmap(const QString& name)
{
    return QPixmap::fromImage(ResourceImage(name));
}

QMovie* ResourceMovie(const QString& name, QObject* parent)
{
    auto* movie = new QMovie(parent);
    movie->setCacheMode(QMovie::CacheAll);
    const QString path = ResourcePath(name);
    if (!path.isEmpty())
        movie->setFileName(path);
    return movie;
}

QList<QImage> ResourceImageList(const QString& name, int itemWidth)
{
    if (itemWidth > 0)
        return SplitStrip(ResourceImage(name), itemWidth);
    {
        QMutexLocker lock(&ListCacheMutex());
        auto found = ListCache().constFind(name);
        if (found != ListCache().constEnd())
            return found.value();
    }
    QList<QImage> items = SplitStrip(ResourceImage(name), 0);
    if (!items.isEmpty()) {
        QMutexLocker lock(&ListCacheMutex());
        ListCache().insert(name, items);
    }
    return items;
}

QImage ResourceImageListItem(const QString& list, int index)
{
    const QList<QImage> items = ResourceImageList(list);
    if (index < 0 || index >= items.size())
        return {};
    return items.at(index);
}

}  // namespace zandrel
