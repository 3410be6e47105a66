// The About box: the product, its notice, version and date, built from template 100. It changes
// nothing in the calculator.
#pragma once

#include <QDialog>
#include <QString>

namespace kalvo {

class CCalcAboutDlg : public QDialog {
public:
    explicit CCalcAboutDlg(QWidget* parent = nullptr);

    QString aboutText; ///< what control 1041 shows
    /// The text of control 1041 as shown.
    QString ShownText() const;

private:
    void OnInitDialog();
    QWidget* textControl_ = nullptr;
};

/// "KALVO   <notice>\n\nVersion  1.22  du 06/01/2003"
QString AboutText();

} // namespace kalvo
