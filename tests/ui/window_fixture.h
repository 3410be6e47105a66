// The started window of the UI tests: message boxes recorded instead of shown, and a click
// helper that takes kalvo-keys tokens.
#pragma once

#include "calc_dlg.h"
#include "keys.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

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

// A started window with its message boxes recorded.
struct Window {
    explicit Window(SessionOptions options = {}, WindowOptions windowOptions = {})
        : dialog(std::move(options), windowOptions) {
        dialog.messageBoxHook = [this](const QString& text, BoxIcon icon) {
            boxes.push_back({text, icon});
        };
        dialog.OnInitDialog();
        dialog.show();
    }

    QAbstractButton* Button(int id) const {
        return qobject_cast<QAbstractButton*>(dialog.Control(id));
    }
    QLineEdit* Display() const { return qobject_cast<QLineEdit*>(dialog.Control(IDC_DISPLAY)); }
    QString Label(int id) const { return qobject_cast<QLabel*>(dialog.Control(id))->text(); }

    /// Clicks the keys of a kalvo-keys token list with the mouse.
    void Click(const QString& keys) {
        for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const KeyDef* key = FindKey(token.toStdString());
            QVERIFY2(key != nullptr, qPrintable(token));
            QTest::mouseClick(Button(key->controlId), Qt::LeftButton);
        }
    }

    CCalcDlg dialog;
    std::vector<Box> boxes;
};

} // namespace kalvo
