#include <QApplication>

#include "shell/gui/form1.h"
#include "ui/gui/app_init.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandrel"));
    zandrel::InitApplicationResources();
    zandrel::TForm1 form;
    form.show();
    return app.exec();
}
