#include "dialog_look.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

namespace kalvo {

QFont DialogFont(std::string_view family, int points) {
    const QString wanted = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    // Where the family is missing, the keypad's label rows need a fixed-pitch font so that every
    // word stands over its key; the About box's proportional font is replaced by a sans. Qt takes
    // the first family installed, without listing them all at start-up.
    const bool fixedPitch = wanted == QLatin1String("Lucida Console");
    const QString fallback =
        fixedPitch ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
    QFont font;
    // A missing family is left out of the list: Qt would otherwise build a list of fallbacks
    // for it at the first use, only to take the next family all the same.
    if (QFontDatabase::hasFamily(wanted)) {
        font.setFamilies({wanted, fallback});
    } else {
        font.setFamilies({fallback});
    }
    font.setStyleHint(fixedPitch ? QFont::Monospace : QFont::SansSerif);
    font.setFixedPitch(fixedPitch);
    font.setPointSize(points);
    return font;
}

// QGuiApplication's setter, not QApplication's: the latter would also drop the fonts the
// platform theme gives to classes of widgets (menus, message boxes...).
CApplicationFontScope::CApplicationFontScope(const QFont& font)
    : previous_(QGuiApplication::font()) {
    QGuiApplication::setFont(font);
}

CApplicationFontScope::~CApplicationFontScope() {
    QGuiApplication::setFont(previous_);
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width over the 52 letters, rounded, as dialog units are defined.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QRect CDialogUnits::ToPixels(int x, int y, int width, int height) const {
    const auto mulDiv = [](int value, int base, int divisor) {
        return (value * base + divisor / 2) / divisor;
    };
    const int left = mulDiv(x, baseX_, 4);
    const int top = mulDiv(y, baseY_, 8);
    const int right = mulDiv(x + width, baseX_, 4);
    const int bottom = mulDiv(y + height, baseY_, 8);
    return {left, top, right - left, bottom - top};
}

CDialogUnits ApplyTemplate(QDialog& dialog, const DialogTemplate& dialogTemplate,
                           Qt::WindowFlags buttons) {
    dialog.setWindowTitle(TemplateText(dialogTemplate.caption));
    // A fixed-size dialog with a caption and a system menu, and the buttons asked for.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | buttons);
    const QFont font = DialogFont(dialogTemplate.fontFamily, dialogTemplate.fontPoints);
    dialog.setFont(font);
    const CDialogUnits units(font);
    dialog.setFixedSize(units.ToPixels(0, 0, dialogTemplate.width, dialogTemplate.height).size());
    return units;
}

QString TemplateText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// Our pictures are PNG files. Named as such, they are read by Qt's own PNG reader; left to be
// recognised, the reader would first load every image-format plugin installed to ask each one.
QPixmap ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QPixmap ResourcePixmap(std::string_view number, int size) {
    if (number == "128") return ReadPng(QStringLiteral(":/icons/kalvo-%1.png").arg(size));
    if (number == "130") return ReadPng(QStringLiteral(":/icons/stack-%1.png").arg(size));
    return ReadPng(QStringLiteral(":/icons/banner.png"));
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(ResourcePixmap("128", size));
    return icon;
}

} // namespace kalvo
