// The yardstick of the start-time measurement (scripts/measure-start.sh): a bare Qt window,
// started with the Qt settings every program of the suite starts with (no high-dpi scaling,
// Qt's own event dispatcher, the xcb platform), showing one plain window until it is ended.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget window;
    window.resize(230, 170);
    window.show();
    return app.exec();
}
