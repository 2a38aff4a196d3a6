#include "ui/gui/app_init.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

static void InitZandrelResources()
{
    // The resources live in a static library; without this reference the linker drops them.
    Q_INIT_RESOURCE(zandrel);
}

namespace zandrel {

namespace {

struct FontReplacement {
    const char* windowsName;
    const char* bundledFamily;
};

// The Windows fonts the windows ask for, and the bundled family that draws each of them. "Fixedsys" is
// drawn by a face with Latin and Cyrillic in the same 8-pixel cell, so members' names look alike in both.
constexpr FontReplacement kFontReplacements[] = {
    {"Comic Sans MS", "Comic Relief"},  {"Arial", "Liberation Sans"}, {"Tahoma", "Tahoma"},
    {"MS Sans Serif", "MS Sans Serif"}, {"Fixedsys", "Zandrel Mono"},
};

}  // namespace

void InitApplicationResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitZandrelResources();

    QStringList families;
    const QDir fonts(QStringLiteral(":/fonts"));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        if (id >= 0)
            families << QFontDatabase::applicationFontFamilies(id);
    }
    for (const FontReplacement& r : kFontReplacements) {
        const QString bundled = QString::fromLatin1(r.bundledFamily);
        const QString windows = QString::fromLatin1(r.windowsName);
        if (windows != bundled && families.contains(bundled))
            QFont::insertSubstitution(windows, bundled);
    }
}

}  // namespace zandrel
