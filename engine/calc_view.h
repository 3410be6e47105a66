// The seam between the engine and whatever shows it: the Qt dialog, the headless key runner, or a
// test's recorder. The engine owns the five view fields and the exchange with the controls
// (order, limits, the validation message); a front end only stores and returns the raw text and
// check state of its controls, beeps, shows message boxes and moves the focus.
//
// Every text that crosses this seam is single-byte Latin-1, as character mode shows it: a front
// end converts when it talks to a toolkit or a terminal.
#pragma once

#include <string>
#include <string_view>

namespace kalvo {

/// The controls the engine exchanges data with, by their dialog control numbers.
enum ControlId : int {
    IDC_DISPLAY = 1038, ///< the display edit box; the only control that takes typed input
    IDC_MODE = 1039,    ///< the mode indicator
    IDC_STATUS = 1040,  ///< the status line (always empty)
    IDC_PREFIX = 1043,  ///< the prefix indicator
    IDC_SAVE = 1044,    ///< the "save" check box
};

enum class BoxIcon { None, Warning };

/// The five view fields as one exchange carries them.
struct ViewFields {
    std::string_view display, mode, status, prefix;
    int saveCheck;
};

/// What the engine needs of a front end. Calls come from the engine only, on the one thread, in
/// an order that is part of the behaviour (tests record it). An implementation must never call
/// back into the engine from inside any of these calls.
class CCalcView {
public:
    virtual ~CCalcView() = default;

    /// The raw text of a control as the user sees it, any length. Called by a pull, in the order
    /// display, mode, status, prefix. Must not filter, cut or notify anything.
    virtual std::string ControlText(int id) = 0;

    /// Replaces a control's text. Called by a push for the display, mode, status and prefix
    /// controls, in that order. This is not a user edit: the display's typing filter must not
    /// hear of it.
    virtual void SetControlText(int id, std::string_view text) = 0;

    /// Limits what the user can type into a control (only the display is ever limited). Called
    /// by every push, right after the display's text is set.
    virtual void LimitText(int id, int maxChars) = 0;

    /// The check state of the save box: 0 clear, 1 ticked. Called last in a pull.
    virtual int CheckState(int id) = 0;

    /// Sets the check state of the save box (0, 1 or 2). Called last in a push.
    virtual void SetCheckState(int id, int state) = 0;

    /// Whether the controls hold exactly these texts and this check state, so that a pull
    /// would take nothing new. Asked at the start of every pull, which then reads no control
    /// when the answer is true. The default, false, makes every pull read every control. Only a
    /// view that can tell without a side effect may say true; one whose ControlText a subclass
    /// watches must not override it, or the pulls it watches would stop.
    virtual bool ControlsMatch(const ViewFields& /*fields*/) { return false; }

    /// A whole push in one call: what this default does, in this order: SetControlText for the
    /// display, LimitText for it, SetControlText for mode, status and prefix, SetCheckState. An
    /// override must leave the controls as those calls would; the same caution as above holds.
    virtual void SetControls(const ViewFields& fields, int displayLimit) {
        SetControlText(IDC_DISPLAY, fields.display);
        LimitText(IDC_DISPLAY, displayLimit);
        SetControlText(IDC_MODE, fields.mode);
        SetControlText(IDC_STATUS, fields.status);
        SetControlText(IDC_PREFIX, fields.prefix);
        SetCheckState(IDC_SAVE, fields.saveCheck);
    }

    /// Enables or disables a control (the save box, locked by "-save").
    virtual void EnableControl(int id, bool enabled) = 0;

    /// Shows or hides a control (the save box, when no state file location is known).
    virtual void ShowControl(int id, bool visible) = 0;

    /// After a failed pull: gives the control the keyboard focus with its whole text selected.
    virtual void FocusControl(int id) = 0;

    /// The typing filter's answer outside character mode: the focus leaves the display for the
    /// previous control with a tab stop (the ENTER key).
    virtual void FocusPreviousTabStop() = 0;

    /// The plain refusal sound. Every refusal of every key is this one call.
    virtual void Beep() = 0;

    /// A modal message box with an OK button, captioned with the application title. Returns when
    /// the user has dismissed it; an implementation must not block a test or a script.
    virtual void MessageBox(std::string_view text, BoxIcon icon) = 0;
};

} // namespace kalvo
