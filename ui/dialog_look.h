// The look of the window's dialogs: the dialog font, dialog units to pixels, a template applied to
// its dialog, and the pictures (icons, bitmaps) of the resources. A horizontal dialog unit is a
// quarter of the dialog font's average character width, a vertical one an eighth of its
// height, so a template keeps its proportions in whatever font it gets.
#pragma once

#include "dialog_templates.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <map>

class QDialog;
class QWidget;

namespace kalvo {

/// The dialog font: the family where it is installed, else a fixed-pitch (or, for a
/// proportional family, a sans) font the project's packages bring.
QFont DialogFont(std::string_view family, int points);

/// While it lives, the application font is the given one, so that a control that lays out text
/// with the application font in its constructor (the line edit does) loads no other font; the
/// application font is put back after. The font classes of the theme are left alone.
class CApplicationFontScope {
public:
    explicit CApplicationFontScope(const QFont& font);
    ~CApplicationFontScope();
    CApplicationFontScope(const CApplicationFontScope&) = delete;
    CApplicationFontScope& operator=(const CApplicationFontScope&) = delete;

private:
    QFont previous_;
};

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);
    /// A template rectangle in pixels: each edge is converted on its own, as dialog units are.
    QRect ToPixels(int x, int y, int width, int height) const;
    QRect ToPixels(const ControlTemplate& control) const {
        return ToPixels(control.x, control.y, control.width, control.height);
    }
    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }

private:
    int baseX_; ///< the average character width, in pixels
    int baseY_; ///< the character height, in pixels
};

/// Applies a template to its dialog: caption, window flags, font and fixed size. Returns the
/// dialog units in which its controls are placed.
CDialogUnits ApplyTemplate(QDialog& dialog, const DialogTemplate& dialogTemplate,
                           Qt::WindowFlags buttons);

/// A template text (UTF-8) as a QString.
QString TemplateText(std::string_view text);

/// The picture of a template's icon or bitmap resource number (128, 130 or 132).
QPixmap ResourcePixmap(std::string_view number, int size);

/// The application's icon (resource 128) at every size it comes in.
QIcon AppIcon();

} // namespace kalvo
