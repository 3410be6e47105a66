// kalvo: the calculator's window.
#include "calc_app.h"
#include "strings.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(kalvo::KALVO_VERSION.data()));
    kalvo::CCalcApp app;
    return app.InitInstance(argc, argv);
}
