// The window tests share one QApplication, created before any test runs.
#include <gtest/gtest.h>
#include <QApplication>

#include "tests/shell/gui/high_density.h"
#include "ui/gui/app_init.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    zandrel::InitApplicationResources();
    // A copy of this program at another scale factor, asked by the high-density test for its pictures.
    if (const QString folder = qEnvironmentVariable("ZANDREL_RENDER_SCREENS"); !folder.isEmpty())
        return zandrel::test::RenderScreensInto(folder);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
