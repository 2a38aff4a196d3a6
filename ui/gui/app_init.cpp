#include "ui/gui/app_init.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QResource>
#include <QStringList>
#include <QStyleOption>

#include "ui/gui/resources.h"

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

// Every size of the common style's arrow that Qt carries: "toolbar-ext-<kind>-<size>.png".
QIcon ExtensionIcon(const char* kind)
{
    const QDir images(QStringLiteral(":/qt-project.org/styles/commonstyle/images"));
    const QRegularExpression sized(QStringLiteral("^toolbar-ext-%1-\\d+\\.png$").arg(QLatin1String(kind)));
    QIcon icon;
    for (const QString& file : images.entryList(QDir::Files)) {
        if (!sized.match(file).hasMatch())
            continue;
        QFile f(images.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QImage picture = DecodePicture(&f, "png");
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

// The arrow, decoded when it is first drawn or measured: the menu bar asks for it as it is made, before
// the window's first paint (2-3 ms of the start), and shows it only when the menus do not fit. Should
// the pictures not decode, the base style's own arrow stands in.
class TExtensionIconEngine : public QIconEngine {
public:
    TExtensionIconEngine(const char* kind, const QStyle* base, QStyle::StandardPixmap which)
        : FKind(kind), FBase(base), FWhich(which)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("zandrel-extension-arrow"); }
    QIconEngine* clone() const override { return new TExtensionIconEngine(*this); }

private:
    const QIcon& Icon()
    {
        if (!FDecoded) {
            FDecoded = true;
            FIcon = ExtensionIcon(FKind);
            if (FIcon.isNull() && FBase != nullptr)
                FIcon = FBase->standardIcon(FWhich);
        }
        return FIcon;
    }

    const char* FKind;
    QPointer<const QStyle> FBase;
    QStyle::StandardPixmap FWhich;
    QIcon FIcon;
    bool FDecoded = false;
};

// The platform's style with one change: the menu bar's extension arrow (shown when the menus do not fit)
// is decoded by the PNG reader alone. The common style reads it with a reader that guesses the format,
// and the guess loads every image plugin and its libraries (TIFF, WebP, MNG...) before the window's
// first paint; the program reads nothing those plugins are for.
class TApplicationStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        const QString base = baseStyle()->name();
        if ((which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) &&
            (base.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
             base.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)) {
            const bool rtl =
                option != nullptr ? option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
            return QIcon(new TExtensionIconEngine(which == SP_ToolBarVerticalExtensionButton ? "v"
                                                  : rtl                                      ? "h-rtl"
                                                                                             : "h",
                                                  baseStyle(), which));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

void InitApplicationResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitZandrelResources();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        QApplication::setStyle(new TApplicationStyle);
    // The menu bar stays in the window, where the window's design has it, on every desktop. Asking for
    // a desktop's global menu also cost the start a call on the session bus (or, with none, a search of
    // the path for dbus-launch) before the first paint.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);

    QStringList families;
    const QDir fonts(QStringLiteral(":/fonts"));
    for (const QString& file : fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files)) {
        // A font stored as it is is handed to the font database where it lies in the program's
        // resources: registering it by its name would copy the whole file (1.4 MB for the eight) into
        // memory kept for the program's life.
        const QResource resource(fonts.filePath(file));
        const int id = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
                           ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                 reinterpret_cast<const char*>(resource.data()), resource.size()))
                           : QFontDatabase::addApplicationFont(fonts.filePath(file));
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
