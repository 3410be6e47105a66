// The yardstick for kalvo's start-up: a minimal Qt 6 dialog with a line edit and 39 buttons,
// shown modally, and nothing else.
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    auto* grid = new QGridLayout(&dialog);
    grid->addWidget(new QLineEdit(&dialog), 0, 0, 1, 10);
    for (int i = 0; i < 39; ++i) {
        grid->addWidget(new QPushButton(QString::number(i), &dialog), 1 + i / 10, i % 10);
    }
    return dialog.exec();
}
