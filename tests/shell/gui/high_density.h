#pragma once
// The windows as the screen shows them (grabbed at the screen's pixel ratio): the title, the menu, a
// round's screen in a fixed state and the account window. The test program renders them at its own scale
// factor, and, started with ZANDREL_RENDER_SCREENS=<folder>, only renders them into that folder as PNG
// files and exits (tests/gui_main.cpp).

#include <QImage>
#include <QString>
#include <map>
#include <string>

namespace zandrel::test {

std::map<std::string, QImage> RenderScreens();
int RenderScreensInto(const QString& folder);

}  // namespace zandrel::test
