// The started window of the UI tests: beeps counted and boxes recorded instead of run, a click
// helper that takes kalvo-keys tokens, and a watchdog that fails the test instead of hanging it
// when a box is left open.
#pragma once

#include "bell.h"
#include "calc_dlg.h"
#include "keys.h"
#include "modal_watchdog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <string_view>
#include <vector>

namespace kalvo {

inline QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A session whose state file is kalvo.ini in the folder.
inline SessionOptions StateFileIn(const QTemporaryDir& folder, int saveOption = 0) {
    SessionOptions options;
    options.useStateFile = true;
    options.statePath = folder.filePath(QStringLiteral("kalvo.ini")).toStdString();
    options.saveOption = saveOption;
    return options;
}

struct Box {
    QString text;
    BoxIcon icon;
};

/// The window with its beeps counted and its boxes recorded: a box the window would run
/// modally (a message, the About box, the failed-save warning) is handed to `onBox` instead.
class CRecordingDlg : public CCalcDlg {
public:
    using CCalcDlg::Bell;
    using CCalcDlg::CCalcDlg;

    int beepCount = 0;                       ///< every beep so far
    std::vector<Box> boxes;                  ///< every message box, in order
    std::function<void(QDialog& box)> onBox; ///< sees each box; the button it clicks is the answer

    void Beep() override {
        ++beepCount;
        CCalcDlg::Beep();
    }

protected:
    void RunBox(QDialog& box) override {
        if (const auto* message = qobject_cast<const QMessageBox*>(&box)) {
            boxes.push_back({message->text(), message->icon() == QMessageBox::Warning
                                                  ? BoxIcon::Warning
                                                  : BoxIcon::None});
        }
        if (onBox) onBox(box);
    }
};

// A started window.
struct Window {
    explicit Window(SessionOptions options = {}, WindowOptions windowOptions = {})
        : dialog(std::move(options), windowOptions) {
        dialog.OnInitDialog();
        dialog.show();
    }

    QAbstractButton* Button(int id) const {
        return qobject_cast<QAbstractButton*>(dialog.Control(id));
    }
    QLineEdit* Display() const { return dialog.Display(); }
    QString Label(int id) const { return qobject_cast<QLabel*>(dialog.Control(id))->text(); }

    /// Clicks the keys of a kalvo-keys token list with the mouse.
    void Click(const QString& keys) {
        for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const KeyDef* key = FindKey(token.toStdString());
            QVERIFY2(key != nullptr, qPrintable(token));
            QTest::mouseClick(Button(key->controlId), Qt::LeftButton);
        }
    }

    CModalWatchdog watchdog;
    CRecordingDlg dialog;
    std::vector<Box>& boxes = dialog.boxes;
};

} // namespace kalvo
