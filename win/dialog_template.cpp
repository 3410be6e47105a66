/*
 * Serialises a dialog description and its control table into the DLGTEMPLATEEX byte layout that
 * CreateDialogIndirectParamW reads. CTemplateWriter appends fields in the machine's byte order and
 * pads to DWORD boundaries wherever the format needs it. LookOf turns each control kind into a
 * predefined class atom and its style bits. BuildDialogTemplate writes the header, caption and
 * font, then one DWORD-aligned item per control, and returns the bytes packed into unsigned longs
 * so that the buffer starts on a DWORD boundary.
 */
#include "dialog_template.h"

#include "win_text.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace kalvo {

namespace {

// Appends little-endian words to a byte buffer laid out as DLGTEMPLATEEX wants.
class CTemplateWriter {
public:
    void Word(std::uint16_t value) { Raw(&value, sizeof value); }
    void Dword(std::uint32_t value) { Raw(&value, sizeof value); }
    void Short(std::int16_t value) { Raw(&value, sizeof value); }
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void Text(std::string_view utf8) {
        // Each UTF-16 unit is written as one word, and a zero word ends the string as the format
        // expects.
        for (const wchar_t c : Utf8ToWide(utf8))
            Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    // This pads with zero bytes up to the next multiple of four, so a 42-byte buffer grows to 44.
    void AlignDword() {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
    }
    std::vector<unsigned long> Finish() const {
        // The byte count is rounded up to whole unsigned longs, so 45 bytes with 4-byte longs need
        // 12; the spare tail bytes stay zero from the vector's initialisation.
        std::vector<unsigned long> words((bytes_.size() + sizeof(unsigned long) - 1) /
                                         sizeof(unsigned long));
        std::memcpy(words.data(), bytes_.data(), bytes_.size());
        return words;
    }

private:
    void Raw(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    std::vector<std::uint8_t> bytes_;
};

// These are the predefined class atoms for button, edit and static, written after a 0xFFFF marker
// in place of a class name.
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kEditClass = 0x0081;
constexpr std::uint16_t kStaticClass = 0x0082;

struct ControlLook {
    std::uint16_t windowClass;
    std::uint32_t style;
};

ControlLook LookOf(ControlKind kind) {
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case ControlKind::PushButton: return {kButtonClass, child | BS_PUSHBUTTON};
    case ControlKind::DefaultButton:
        // ENTER: the default button and the only tab stop; its spaced label wraps.
        return {kButtonClass, child | BS_DEFPUSHBUTTON | BS_MULTILINE | WS_TABSTOP};
    // Without WS_VISIBLE this button never shows; it is there for its id.
    case ControlKind::HiddenButton: return {kButtonClass, WS_CHILD | BS_PUSHBUTTON};
    case ControlKind::Edit: return {kEditClass, child | WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL};
    case ControlKind::Label: return {kStaticClass, child | SS_LEFT | SS_NOPREFIX};
    case ControlKind::CenteredLabel: return {kStaticClass, child | SS_CENTER | SS_NOPREFIX};
    case ControlKind::SunkenLabel:
        return {kStaticClass, child | SS_CENTER | SS_SUNKEN | SS_NOPREFIX};
    case ControlKind::Icon: return {kStaticClass, child | SS_ICON};
    case ControlKind::Bitmap: return {kStaticClass, child | SS_BITMAP};
    case ControlKind::CheckBox: return {kButtonClass, child | BS_AUTOCHECKBOX};
    }
    // This is reached only for a value outside the enumeration, and gives a plain visible static.
    return {kStaticClass, child};
}

} // namespace

std::vector<unsigned long> BuildDialogTemplate(const DialogTemplate& dialog,
                                               std::span<const ControlTemplate> controls,
                                               unsigned long style) {
    CTemplateWriter out;
    out.Word(1);      // dlgVer
    out.Word(0xFFFF); // signature: the extended template
    out.Dword(0);     // helpID
    out.Dword(0);     // exStyle
    // DS_SETFONT is always added, because the template always carries the font fields written
    // below.
    out.Dword(static_cast<std::uint32_t>(style | DS_SETFONT));
    // The count must match the number of items the loop writes.
    out.Word(static_cast<std::uint16_t>(controls.size()));
    // The position is left at 0, 0, and the caller's style decides the placement.
    out.Short(0);
    out.Short(0);
    out.Short(static_cast<std::int16_t>(dialog.width));
    out.Short(static_cast<std::int16_t>(dialog.height));
    out.Word(0); // no menu
    out.Word(0); // the dialog class
    out.Text(dialog.caption);
    // Point size, weight, italic flag and charset come before the typeface; they are present
    // because of DS_SETFONT.
    out.Word(static_cast<std::uint16_t>(dialog.fontPoints));
    out.Word(FW_NORMAL);
    out.Byte(0); // not italic
    out.Byte(DEFAULT_CHARSET);
    out.Text(dialog.fontFamily);
    for (const ControlTemplate& control : controls) {
        // Each item has to start on a DWORD boundary, so the strings before it can leave padding.
        out.AlignDword();
        const ControlLook look = LookOf(control.kind);
        out.Dword(0); // helpID
        out.Dword(0); // exStyle
        out.Dword(look.style);
        out.Short(static_cast<std::int16_t>(control.x));
        out.Short(static_cast<std::int16_t>(control.y));
        out.Short(static_cast<std::int16_t>(control.width));
        out.Short(static_cast<std::int16_t>(control.height));
        // An id of 0 in the table is written as -1, the id the window is then created with.
        out.Dword(static_cast<std::uint32_t>(control.id == 0 ? -1 : control.id));
        out.Word(0xFFFF);
        out.Word(look.windowClass);
        if (control.kind == ControlKind::Icon || control.kind == ControlKind::Bitmap) {
            // The text "101", for example, becomes resource 101.
            out.Word(0xFFFF); // the picture's resource number
            out.Word(static_cast<std::uint16_t>(std::stoi(std::string(control.text))));
        } else {
            out.Text(control.text);
        }
        // Every item ends with the creation-data size word, even when there is no data.
        out.Word(0); // no creation data
    }
    return out.Finish();
}

} // namespace kalvo
