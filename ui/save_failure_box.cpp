/*
 * Turns a failed save or removal into words. SaveFailureText decodes the outcome's path as a file
 * name and its reason in the local encoding, then fills both into the chosen text. AskCloseAnyway
 * puts that text in a warning box with two buttons. ReportSaveFailure prints the same facts to
 * standard error without Qt.
 */
#include "save_failure_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace kalvo {

QString SaveFailureText(const SaveOutcome& outcome, bool deleting) {
    const QString path = QFile::decodeName(outcome.path.c_str());
    const QString reason = QString::fromLocal8Bit(outcome.reason.c_str());
    return QString::fromUtf8(deleting ? REMOVE_FAILED_TEXT : SAVE_FAILED_TEXT).arg(path, reason);
}

bool AskCloseAnyway(QWidget* parent, const SaveOutcome& outcome, bool deleting,
                    const std::function<void(QMessageBox&)>& run) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    SaveFailureText(outcome, deleting), QMessageBox::NoButton, parent);
    QPushButton* closeAnyway =
        box.addButton(QString::fromLatin1(CLOSE_ANYWAY_TEXT), QMessageBox::DestructiveRole);
    QPushButton* stayOpen =
        box.addButton(QString::fromLatin1(STAY_OPEN_TEXT), QMessageBox::RejectRole);
    // Stay open is both the default and the escape button, so Enter or Escape keeps the state in
    // memory; only a click on close anyway returns true.
    box.setDefaultButton(stayOpen);
    box.setEscapeButton(stayOpen);
    run(box);
    return box.clickedButton() == closeAnyway;
}

void ReportSaveFailure(const SaveOutcome& outcome, bool deleting) {
    std::fprintf(stderr, "kalvo: %s %s: %s\n",
                 deleting ? "could not remove the state file" : "could not save the state to",
                 outcome.path.c_str(), outcome.reason.c_str());
}

} // namespace kalvo
