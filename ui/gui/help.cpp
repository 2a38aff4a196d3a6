/*
 * Gives windows F1 help. A page path is built from the context and language, checked on disk, then
 * handed to OpenHelpUrl. Each window gets at most one F1 shortcut, found again by its object name.
 * The context is kept as a property on that shortcut and read each time F1 fires.
 */
#include "ui/gui/help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QShortcut>
#include <QWidget>

#include "ui/program_state.h"

namespace zandrel {

namespace {

// The shortcut carries its context, so a window reused for other contents can change it.
const char* const kHelpKeyName = "zandrelHelpKey";
const char* const kContextProperty = "helpContext";

QShortcut* HelpKeyOf(const QWidget* window)
{
    return window ? window->findChild<QShortcut*>(QLatin1String(kHelpKeyName), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

std::function<bool(const QUrl& url)> OpenHelpUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

int HelpContextOfMode(int gameMode)
{
    // Mode 2 gives 6.
    return 4 + gameMode;
}

QString HelpPagePath(int context, int language, const std::string& programDir)
{
    // Any language other than 1 falls back to English: context 6, language 1, dir "/g/" gives
    // "/g/help/ru/6.html".
    return QString::fromStdString(programDir) + QStringLiteral("help/") +
           (language == 1 ? QStringLiteral("ru/") : QStringLiteral("en/")) + QString::number(context) +
           QStringLiteral(".html");
}

bool ShowHelpContext(int context)
{
    if (context <= 0 || ShippedDir.empty())
        return false;
    const QFileInfo page(HelpPagePath(context, Language, ShippedDir));
    if (!page.isFile())
        return false;
    // An empty OpenHelpUrl yields false rather than calling it.
    return OpenHelpUrl && OpenHelpUrl(QUrl::fromLocalFile(page.absoluteFilePath()));
}

void InstallHelpKey(QWidget* window, int context)
{
    if (!window)
        return;
    QShortcut* key = HelpKeyOf(window);
    if (!key) {
        key = new QShortcut(QKeySequence(Qt::Key_F1), window);
        key->setObjectName(QLatin1String(kHelpKeyName));
        key->setContext(Qt::WindowShortcut);
        QObject::connect(key, &QShortcut::activated, key,
                         [key] { ShowHelpContext(key->property(kContextProperty).toInt()); });
    }
    key->setProperty(kContextProperty, context);
}

int HelpKeyContext(const QWidget* window)
{
    const QShortcut* key = HelpKeyOf(window);
    return key ? key->property(kContextProperty).toInt() : 0;
}

}  // namespace zandrel
