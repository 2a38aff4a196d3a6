#include <QApplication>
#include <QLabel>

#include "ui/gui/app_init.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    zandrel::InitApplicationResources();
    QLabel window(QStringLiteral("Zandrel"));
    window.setAlignment(Qt::AlignCenter);
    window.setFont(QFont(QStringLiteral("Comic Sans MS"), 32));
    window.setFixedSize(760, 500);
    window.show();
    return app.exec();
}
