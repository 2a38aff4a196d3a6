// The floor under bench/client_idle.sh: the least a Qt Widgets program does to show a window of the
// game's size with a line of text in it. It reports its first paint the way the game reports the
// title's, so both start-up figures are measured alike.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class THello : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Hello"));
        if (!FReported && std::getenv("ZANDREL_REPORT_FIRST_PAINT") != nullptr) {
            FReported = true;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::fprintf(stderr, "first-paint %lld\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        }
    }

private:
    bool FReported = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    THello w;
    w.resize(760, 500);
    w.show();
    return app.exec();
}
