#pragma once
// The program's help: one HTML page per help context and language, shipped in the folder "help" beside
// the program (help/en/<context>.html, help/ru/<context>.html) and opened in the system's browser. A
// window with a help context answers F1 with its page.

#include <QString>
#include <QUrl>
#include <functional>
#include <string>

class QWidget;

namespace zandrel {

// The help contexts. The main window has 1 on the menu and 5, 6 or 7 during a game of mode 1, 2 or 3;
// the world records windows and the passport have 45.
inline constexpr int kHelpContextMenu = 1;
inline constexpr int kHelpContextWorldRecords = 45;
// The context of a game of mode 1, 2 or 3: 5, 6 or 7.
int HelpContextOfMode(int gameMode);

// The file of the page of `context` in `language` (0 English, 1 Russian) under `programDir` (ending in '/').
QString HelpPagePath(int context, int language, const std::string& programDir);

// Opens the page of `context` in the current Language from ShippedDir. False, opening nothing, when the
// page is not there (help not installed, or a context without a page).
bool ShowHelpContext(int context);

// What opens a page: the system's handler. Tests put a recorder here so no browser starts.
extern std::function<bool(const QUrl& url)> OpenHelpUrl;

// Makes F1 anywhere in `window` open the page of `context`. Calling it again only changes the context.
void InstallHelpKey(QWidget* window, int context);

// The context F1 opens in `window`; 0 when the window has no help key.
int HelpKeyContext(const QWidget* window);

}  // namespace zandrel
