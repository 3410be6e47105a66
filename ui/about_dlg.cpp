/*
 * Builds the About dialog from its control template and fills its text control with the string
 * from AboutText(). The constructor makes one Qt widget per template control and keeps the label
 * whose id is IDC_ABOUT_TEXT as textControl_. It then calls OnInitDialog, which stores the text in
 * aboutText and puts it on that label; ShownText reads the label back. The default button ends the
 * dialog with result 1.
 */
#include "about_dlg.h"

#include "dialog_look.h"
#include "dialog_templates.h"
#include "kalvo_strings.h"

#include <QLabel>
#include <QPushButton>

namespace kalvo {

// The minor number is padded to two hexadecimal digits with '0', so a minor of 0x5 prints "05";
// the major number is printed with no padding.
QString AboutText() {
    // The version numbers are printed in hexadecimal: minor 0x22 reads 22.
    return QStringLiteral("KALVO   %1\n\nVersion  %2.%3  du %4")
        .arg(QString::fromUtf8(KALVO_NOTICE.data(), static_cast<qsizetype>(KALVO_NOTICE.size())))
        .arg(ABOUT_VERSION_MAJOR, 0, 16)
        .arg(ABOUT_VERSION_MINOR, 2, 16, QLatin1Char('0'))
        .arg(QLatin1String(ABOUT_BUILD_DATE.data(),
                           static_cast<qsizetype>(ABOUT_BUILD_DATE.size())));
}

CCalcAboutDlg::CCalcAboutDlg(QWidget* parent) : QDialog(parent) {
    const CDialogUnits units = ApplyTemplate(*this, kAboutTemplate, {});

    for (const ControlTemplate& control : kAboutControls) {
        const QRect rect = units.ToPixels(control);
        const QString text = TemplateText(control.text);
        switch (control.kind) {
        case ControlKind::DefaultButton: {
            auto* ok = new QPushButton(text, this);
            ok->setDefault(true);
            ok->setGeometry(rect);
            connect(ok, &QPushButton::clicked, this, [this] { done(1); });
            break;
        }
        // The template's text names a picture resource, and the label takes the pixmap's own size
        // rather than the template rectangle's.
        case ControlKind::Icon:
        case ControlKind::Bitmap: {
            auto* picture = new QLabel(this);
            picture->setPixmap(ResourcePixmap(control.text, 32));
            picture->setGeometry(QRect(rect.topLeft(), picture->pixmap().size()));
            break;
        }
        default: {
            auto* label = new QLabel(text, this);
            label->setTextFormat(Qt::PlainText); // "&" shows as itself
            // Only the about text is top-aligned, since it spans several lines; other labels are
            // centred vertically in their rectangles.
            label->setAlignment(control.id == IDC_ABOUT_TEXT ? Qt::AlignLeft | Qt::AlignTop
                                                             : Qt::AlignLeft | Qt::AlignVCenter);
            label->setGeometry(rect);
            if (control.id == IDC_ABOUT_TEXT) textControl_ = label;
            break;
        }
        }
    }
    // Runs after the loop because it writes through textControl_, which the loop sets.
    OnInitDialog();
}

void CCalcAboutDlg::OnInitDialog() {
    aboutText = AboutText();
    static_cast<QLabel*>(textControl_)->setText(aboutText);
}

QString CCalcAboutDlg::ShownText() const {
    return static_cast<QLabel*>(textControl_)->text();
}

} // namespace kalvo
