// A watchdog for the UI tests: a modal box or a popup menu that stays open (nothing in the test
// answers it) would block the test's event loop until ctest's timeout. The watchdog looks at the
// active modal widget and popup every interval; one still open at the next look has been left
// open, so it reports a failure that names the widget's text and closes it, and the test goes on
// to its end.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <utility>

namespace kalvo {

class CModalWatchdog : public QObject {
public:
    /// How often it looks; a widget seen twice in a row has been open at least this long.
    static constexpr int kIntervalMs = 5000;

    /// Fails the running test (QTest::qFail) for each widget left open.
    CModalWatchdog() : CModalWatchdog(&FailTest, kIntervalMs) {}
    /// Hands each widget left open to `report`, looking every `intervalMs`.
    CModalWatchdog(std::function<void(const QString&)> report, int intervalMs)
        : report_(std::move(report)) {
        timer_.setInterval(intervalMs);
        connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start();
    }

    /// What a report says about `widget`: its kind, its title and its text.
    static QString Describe(const QWidget& widget) {
        QString text = widget.windowTitle();
        if (const auto* box = qobject_cast<const QMessageBox*>(&widget)) text = box->text();
        if (const auto* menu = qobject_cast<const QMenu*>(&widget)) text = menu->title();
        return QStringLiteral("a %1 was left open: \"%2\"")
            .arg(QString::fromLatin1(widget.metaObject()->className()), text);
    }

    /// The default report: a failure of the running test function.
    static void FailTest(const QString& description) {
        QTest::qFail(qPrintable(description), __FILE__, __LINE__);
    }

private:
    void Look() {
        QWidget* open = QApplication::activeModalWidget();
        if (open == nullptr) open = QApplication::activePopupWidget();
        if (open == nullptr || open != seen_) {
            seen_ = open;
            return;
        }
        seen_ = nullptr;
        report_(Describe(*open));
        // A box whose buttons have no escape role ignores close(): end it as a dialog.
        if (auto* dialog = qobject_cast<QDialog*>(open))
            dialog->done(QDialog::Rejected);
        else
            open->close();
    }

    std::function<void(const QString&)> report_;
    QTimer timer_;
    QPointer<QWidget> seen_;
};

} // namespace kalvo
