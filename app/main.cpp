// kalvo: the calculator's window.
#include "calc_app.h"
#include "kalvo_strings.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(kalvo::KALVO_VERSION.data()));
    // Links the window to its desktop entry where the window system asks (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kalvo.Kalvo"));
    kalvo::CCalcApp app;
    return app.InitInstance(argc, argv);
}
