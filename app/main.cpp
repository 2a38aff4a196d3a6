#include <QApplication>

#include "shell/gui/main_window.h"
#include "ui/gui/app_init.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandrel"));
    zandrel::InitApplicationResources();
    zandrel::TMainWindow form;
    form.show();
    return app.exec();
}
