// The UI tests' watchdog: a box left open is closed and reported by its text, so that the test
// fails instead of hanging; a box that something answers at once is left alone.
#include "modal_watchdog.h"

#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace kalvo;

class ModalWatchdogTest : public QObject {
    Q_OBJECT

private slots:
    void boxLeftOpenIsReportedAndClosed_data();
    void boxLeftOpenIsReportedAndClosed();
    void answeredBoxIsLeftAlone();
    void defaultReportFailsTheRunningTest();
    void menuLeftOpenIsReportedAndClosed();
};

void ModalWatchdogTest::boxLeftOpenIsReportedAndClosed_data() {
    QTest::addColumn<bool>("withEscape");
    QTest::newRow("OK button") << true;
    QTest::newRow("no escape button") << false;
}

void ModalWatchdogTest::boxLeftOpenIsReportedAndClosed() {
    QFETCH(bool, withEscape);
    QStringList reports;
    const CModalWatchdog watchdog([&reports](const QString& report) { reports << report; }, 20);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("kalvo"), QStringLiteral("a stray box"),
                    QMessageBox::NoButton);
    if (withEscape) {
        box.addButton(QMessageBox::Ok);
    } else {
        box.addButton(QStringLiteral("Stay"), QMessageBox::ActionRole);
        box.addButton(QStringLiteral("Go"), QMessageBox::ActionRole);
    }
    // Should the watchdog fail to close it, this does, so that the check below still runs.
    bool rescued = false;
    QTimer::singleShot(10000, &box, [&box, &rescued] {
        rescued = true;
        box.done(QDialog::Rejected);
    });
    box.exec();
    QVERIFY(!rescued);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0], QStringLiteral("a QMessageBox was left open: \"a stray box\""));
}

void ModalWatchdogTest::answeredBoxIsLeftAlone() {
    QStringList reports;
    const CModalWatchdog watchdog([&reports](const QString& report) { reports << report; }, 20);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("kalvo"), QStringLiteral("answered"),
                    QMessageBox::Ok);
    QTimer::singleShot(0, &box, [&box] { box.accept(); });
    box.exec();
    QTest::qWait(100); // several looks with nothing open
    QCOMPARE(reports, QStringList());
}

void ModalWatchdogTest::defaultReportFailsTheRunningTest() {
    const CModalWatchdog watchdog(&CModalWatchdog::FailTest, 20);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("kalvo"), QStringLiteral("unanswered"),
                    QMessageBox::Ok);
    QTimer::singleShot(10000, &box, [&box] { box.done(QDialog::Rejected); });
    // The watchdog's failure is the expected one. Without it the box ends only at the rescue
    // above, and the check below passes unexpectedly, which fails the test.
    QEXPECT_FAIL("", "the watchdog reports the box left open", Continue);
    box.exec();
    QCOMPARE(box.result(), static_cast<int>(QDialog::Rejected));
}

void ModalWatchdogTest::menuLeftOpenIsReportedAndClosed() {
    QStringList reports;
    const CModalWatchdog watchdog([&reports](const QString& report) { reports << report; }, 20);
    QMenu menu;
    menu.setTitle(QStringLiteral("a stray menu"));
    menu.addAction(QStringLiteral("item"));
    bool rescued = false;
    QTimer::singleShot(10000, &menu, [&menu, &rescued] {
        rescued = true;
        menu.close();
    });
    menu.exec(QPoint(10, 10));
    QVERIFY(!rescued);
    QCOMPARE(reports, QStringList{QStringLiteral("a QMenu was left open: \"a stray menu\"")});
}

QTEST_MAIN(ModalWatchdogTest)
#include "modal_watchdog_test.moc"
