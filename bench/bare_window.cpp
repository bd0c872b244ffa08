// The yardstick of the start-time measurement (scripts/measure-start.sh) and of the savers' CPU
// (scripts/measure-savers.sh): a bare Qt window, started with the Qt settings every program of
// the suite starts with (no high-dpi scaling, Qt's own event dispatcher, the xcb platform),
// showing one plain window until it is ended.
//
//   bare_window [--timer MS]    with a timer that ticks every MS ms and does nothing

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    int tick = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--timer") == 0) tick = std::atoi(argv[i + 1]);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(230, 170);
    window.show();
    QTimer timer;
    if (tick > 0) {
        QObject::connect(&timer, &QTimer::timeout, [] {});
        timer.start(tick);
    }
    return app.exec();
}
