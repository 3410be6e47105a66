// The two dialog templates as data: every control with its kind, text and rectangle in dialog
// units, in template order. The window builds itself from these tables in one loop, and the UI
// tests compare every widget's pixel rectangle with them.
#pragma once

#include <array>
#include <string_view>

namespace kalvo {

enum class ControlKind {
    PushButton,    ///< a keypad key or a dialog button
    DefaultButton, ///< the dialog's default push button (ENTER, OK)
    HiddenButton,  ///< not visible but enabled (the cancel button)
    Edit,          ///< the display
    Label,         ///< a left-aligned static text
    CenteredLabel, ///< a centred static text (the mode indicator)
    SunkenLabel,   ///< a centred static text with a sunken border (the prefix indicator)
    Icon,          ///< a picture drawn at the icon's own size
    Bitmap,        ///< a picture sized to the bitmap
    CheckBox,      ///< an automatic check box
};

/// The kind's name as written above ("PushButton"), for front ends that read the template as text.
constexpr std::string_view ControlKindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::PushButton: return "PushButton";
    case ControlKind::DefaultButton: return "DefaultButton";
    case ControlKind::HiddenButton: return "HiddenButton";
    case ControlKind::Edit: return "Edit";
    case ControlKind::Label: return "Label";
    case ControlKind::CenteredLabel: return "CenteredLabel";
    case ControlKind::SunkenLabel: return "SunkenLabel";
    case ControlKind::Icon: return "Icon";
    case ControlKind::Bitmap: return "Bitmap";
    case ControlKind::CheckBox: return "CheckBox";
    }
    return "";
}

struct ControlTemplate {
    int id; ///< control number; 0 for a control that reports nothing
    ControlKind kind;
    std::string_view text; ///< UTF-8; for pictures, the resource number as text
    int x, y, width, height;
};

struct DialogTemplate {
    int width, height; ///< dialog units
    std::string_view caption;
    std::string_view fontFamily;
    int fontPoints;
};

inline constexpr int IDC_CANCEL = 2;
inline constexpr int IDC_ABOUT_TEXT = 1041;
inline constexpr int IDC_OK = 1;

/// Template 102, the calculator.
inline constexpr DialogTemplate kCalcTemplate{231, 146, " KALVO", "Lucida Console", 10};

// The keypad: column k starts at x = 7 + 22k, the rows at y = 33, 61, 89 and 117; every key is
// 19 x 16, but ENTER, which spans the two lower rows of column 5.
inline constexpr std::array<ControlTemplate, 50> kCalcControls{{
    {1, ControlKind::DefaultButton, " E   N   T   E   R", 117, 89, 19, 45},
    {2, ControlKind::HiddenButton, "Annuler", 214, 6, 8, 14},
    {1040, ControlKind::Label, "", 35, 136, 189, 8},
    {1000, ControlKind::PushButton, "0", 139, 117, 19, 16},
    {1001, ControlKind::PushButton, "1", 139, 89, 19, 16},
    {1002, ControlKind::PushButton, "2", 161, 89, 19, 16},
    {1003, ControlKind::PushButton, "3", 183, 89, 19, 16},
    {1004, ControlKind::PushButton, "4", 139, 61, 19, 16},
    {1005, ControlKind::PushButton, "5", 161, 61, 19, 16},
    {1006, ControlKind::PushButton, "6", 183, 61, 19, 16},
    {1007, ControlKind::PushButton, "7", 139, 33, 19, 16},
    {1008, ControlKind::PushButton, "8", 161, 33, 19, 16},
    {1009, ControlKind::PushButton, "9", 183, 33, 19, 16},
    {1010, ControlKind::PushButton, "D", 73, 33, 19, 16},
    {1011, ControlKind::PushButton, "E", 95, 33, 19, 16},
    {1012, ControlKind::PushButton, "F", 117, 33, 19, 16},
    {1013, ControlKind::PushButton, "A", 7, 33, 19, 16},
    {1014, ControlKind::PushButton, "B", 29, 33, 19, 16},
    {1015, ControlKind::PushButton, "C", 51, 33, 19, 16},
    {1016, ControlKind::PushButton, ".", 161, 117, 19, 16},
    {1017, ControlKind::PushButton, "CHS", 183, 117, 19, 16},
    {1018, ControlKind::PushButton, "-", 205, 89, 19, 16},
    {1019, ControlKind::PushButton, "X", 205, 61, 19, 16},
    {1020, ControlKind::PushButton, "\u00F7", 205, 33, 19, 16},
    {1021, ControlKind::PushButton, "+", 205, 117, 19, 16},
    {1022, ControlKind::PushButton, "BIN", 117, 61, 19, 16},
    {1023, ControlKind::PushButton, "DEC", 73, 61, 19, 16},
    {1024, ControlKind::PushButton, "OCT", 95, 61, 19, 16},
    {1025, ControlKind::PushButton, "\u20AC", 7, 61, 19, 16},
    {1026, ControlKind::PushButton, "FLO", 29, 61, 19, 16},
    {1027, ControlKind::PushButton, "HEX", 51, 61, 19, 16},
    {1028, ControlKind::PushButton, "x<>y", 73, 89, 19, 16},
    {1029, ControlKind::PushButton, "BSP", 95, 89, 19, 16},
    {1030, ControlKind::PushButton, "++", 7, 89, 19, 16},
    {1031, ControlKind::PushButton, "--", 29, 89, 19, 16},
    {1032, ControlKind::PushButton, "Rv", 51, 89, 19, 16},
    {1033, ControlKind::PushButton, "STO", 73, 117, 19, 16},
    {1034, ControlKind::PushButton, "RCL", 95, 117, 19, 16},
    {1035, ControlKind::PushButton, "ON", 7, 117, 19, 16},
    {1036, ControlKind::PushButton, "f", 29, 117, 19, 16},
    {1037, ControlKind::PushButton, "g", 51, 117, 19, 16},
    {1038, ControlKind::Edit, "", 27, 7, 166, 12},
    {0, ControlKind::Icon, "130", 208, 3, 20, 20},
    {1039, ControlKind::CenteredLabel, "FLOT", 10, 8, 16, 11},
    {1043, ControlKind::SunkenLabel, "", 193, 7, 11, 12},
    {0, ControlKind::Label, " SL   SR    RL   RR   RLn   RRn                   XOR", 9, 25, 215, 8},
    {0, ControlKind::Label, "      flo  char                   SB   CB         AND", 9, 53, 215, 8},
    {0, ControlKind::Label, "                                                  NOT", 9, 81, 215, 8},
    {0, ControlKind::Label, "      dot        OR", 141, 109, 84, 8},
    {1044, ControlKind::CheckBox, "save", 0, 138, 27, 8},
}};

/// Template 100, the About box.
inline constexpr DialogTemplate kAboutTemplate{235, 65, "About KALVO...     (RPN for programmers)",
                                               "MS Sans Serif", 8};

inline constexpr std::array<ControlTemplate, 6> kAboutControls{{
    {0, ControlKind::Icon, "128", 7, 7, 20, 20},
    {1041, ControlKind::Label, "", 36, 10, 167, 27},
    {1, ControlKind::DefaultButton, "OK", 178, 44, 50, 14},
    {0, ControlKind::Icon, "130", 207, 7, 20, 20},
    {0, ControlKind::Bitmap, "132", 7, 42, 32, 24},
    {0, ControlKind::Label, "https://kalvo.example.org", 36, 46, 126, 11},
}};

} // namespace kalvo
