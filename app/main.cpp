#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "shell/gui/main_window.h"
#include "ui/gui/app_init.h"

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Pictures (a background is 1.5 MB decoded, a window's several hundred KB) get mappings of their own,
    // which go back to the system when freed. Left to itself glibc raises this bound to the largest block
    // freed so far, after the first background freed every picture lands in the heap, and the small
    // objects that live on, allocated between them, keep its pages: the heap grew in steps by ~10 MB over
    // an hour of play, which no trim could give back. 128 KB is glibc's own starting bound, now fixed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandrel"));
    zandrel::InitApplicationResources();
    zandrel::TMainWindow form;
    form.show();
    return app.exec();
}
