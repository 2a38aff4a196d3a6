#include "shell/gui/online_hooks.h"

// The online windows are not part of the program yet: until they are, the start-up steps report
// nothing and the icons open nothing. Each function is the one place its window joins.

namespace zandrel {

void ReportProgramStart(QWidget*) {}

void AutoSignIn(QWidget*) {}

void OpenAccountWindow(QWidget*, bool) {}

void OpenStatisticsWindow(QWidget*) {}

void OpenWorldTopTen(QWidget*) {}

void StartRatedGame(QWidget*) {}

}  // namespace zandrel
