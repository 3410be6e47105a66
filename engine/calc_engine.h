// The calculator engine: the one CalcState, the five view fields, and every key operation. It
// knows no toolkit; it reaches the screen only through the CCalcView it is given (calc_view.h).
//
// Each key operation follows one pattern: pull the view, test the pending bits in the order
// DIGITS_PENDING, STO_PENDING/RCL_PENDING, F_PREFIX, G_PREFIX, act, then render X (ShowX) or
// push the view. A refused key beeps and leaves the state as it was, unless its comment says
// what a refusal leaves behind.
#pragma once

#include "calc_state.h"
#include "calc_view.h"
#include "value_forms.h"

#include <optional>
#include <string>
#include <string_view>

namespace kalvo {

/// The display's limit: a pull meeting a longer text shows the validation message.
inline constexpr int DISPLAY_LIMIT = 64;
inline constexpr int MODE_TEXT_LIMIT = 4;
inline constexpr int STATUS_TEXT_LIMIT = 100;

/// An entry text of an integer mode (BIN to CHAR) read as a commit reads it; nullopt for
/// a float or invalid mode.
std::optional<std::int64_t> ReadIntegerEntry(std::uint32_t mode, std::string_view text);

/// The € constant: 6.55957 in F, truncated to 6 in B.
inline constexpr double EURO_F = 6.55957;
inline constexpr std::int64_t EURO_B = 6;
/// The digit value that the € key hands to OnDigit.
inline constexpr int EURO_DIGIT = -128;
/// The digit value of the decimal point key.
inline constexpr int POINT_DIGIT = -1;

/// Everything the engine holds besides its view, as one record: copying it copies the calculator
/// (a save from a copy of the engine, a step to go back to).
struct CalcMachine {
    CalcState state;

    // The view fields, exchanged with the controls by Pull and Push (Latin-1 texts).
    std::string displayText;
    std::string modeText;
    std::string statusText;
    std::string prefixText;
    int saveChecked = 0;

    /// The number convention's decimal separator ('.' until SelectSeparatorLocale chooses).
    char localeSeparator = '.';
};

class CCalcEngine : public CalcMachine {
public:
    explicit CCalcEngine(CCalcView& view) : view_(view) {}
    CCalcEngine(const CCalcEngine&) = delete;
    CCalcEngine& operator=(const CCalcEngine&) = delete;

    /// The engine's data as one record, to copy whole or to replace whole.
    CalcMachine& Machine() { return *this; }
    const CalcMachine& Machine() const { return *this; }

    // ---- The exchange with the controls.

    /// Controls to fields, in the order display, mode, status, prefix, save box. A text over its
    /// limit is still taken; then the validation message is shown, the control gets the focus
    /// with its text selected, the remaining fields are skipped, and false is returned. No
    /// caller acts on that result: the operation goes on with the fields as they are.
    bool Pull();
    /// Fields to controls, in the same order; also limits typing into the display.
    void Push();

    // ---- Start-up.

    /// The dialog's defaults: float mode with 2 decimals (flags 3), mode text "FLOT".
    void InitDefaults();
    /// Selects the runtime number convention by name: "French" gives the comma, "English" the
    /// point; any other name keeps the one in force. decimalSeparator follows it.
    void SelectSeparatorLocale(std::string_view localeName);
    /// The decimal separator of the number convention in force ('.' until one is selected).
    char LocaleSeparator() const { return localeSeparator; }

    // ---- Shared routines.

    /// Commits the entry text to X (read in the current mode) and, for m >= 0, makes m the
    /// flags word (with bit 8 set) and renders X. With m < 0 it only commits.
    void SelectMode(int m);
    /// SelectMode(-1): X takes the entry, entry state 1, every pending bit cleared.
    void CommitEntry() { SelectMode(-1); }
    /// Pushes every level up one; X stays and is copied into Y.
    void LiftStack();
    /// Pulls the levels down one: form != 0 for a binary operation (level 3 refills 3 and 4),
    /// form 0 for the roll-down (old X goes to levels 3 and 4).
    void DropStack(int form);
    /// Renders X in the current mode into displayText and modeText and pushes the view.
    void ShowX();
    /// Empties the prefix indicator, pushes the view and clears every pending bit.
    void ClearPrefix();

    // ---- Keys.

    void OnOK(); ///< ENTER
    void OnRollDown();
    void OnExchangeXY();

    void OnBin() { SelectMode(static_cast<int>(MODE_BIN)); }
    void OnOct() { SelectMode(static_cast<int>(MODE_OCT)); }
    void OnDec() { SelectMode(static_cast<int>(MODE_DEC)); }
    void OnHex() { SelectMode(static_cast<int>(MODE_HEX)); } ///< after f: character mode
    void OnFlo();                                            ///< after f: choose the decimals

    /// A digit key 0-15, the decimal point (-1) or the € constant (-128).
    void OnDigit(int d);
    /// A digit key after f: the bit functions.
    void OnShiftedDigit(int d);
    void OnStore();
    void OnRecall();
    void OnPrefixF();
    void OnPrefixG();
    void OnEuro();

    void OnPoint(); ///< after f: switch the decimal separator
    void OnBackspace();
    /// The user changed the display's text by typing.
    void OnDisplayUpdate();

    /// ON: lists the stack, or after f the registers, in a message box.
    void OnListRegisters();

    void OnAdd();      ///< after f: OR
    void OnSubtract(); ///< after f: NOT
    void OnMultiply(); ///< after f: AND
    void OnDivide();   ///< after f: XOR
    void OnChangeSign();
    void OnIncrement();
    void OnDecrement();
    /// A click on bit 0-63 of X's bit field: flips that bit of X.B, makes F the new B, and
    /// leaves a result (no lift, no drop). Refused outside BIN, OCT, DEC and HEX.
    void OnToggleBit(int bit);

    // ---- The clipboard (clipboard.cpp).

    /// The text X is copied as, without committing or changing anything: in `form`, or without
    /// one in the plain form of the current mode (the form that mode keys, or for a float mode
    /// the display's text with '.'). An entry being typed is copied as the display shows it
    /// (after 0x, 0b or 0o) without a form, and in a form as the commit would read it. nullopt when
    /// there is nothing to copy: the character form of a value outside 0-255, an empty entry, an
    /// invalid mode.
    std::optional<std::string> CopyText(std::optional<ValueForm> form) const;
    /// CopyText, with a beep when there is nothing to copy.
    std::optional<std::string> CopyX(std::optional<ValueForm> form);
    /// Paste: the text is read as one number (literal.h) and enters X as a recalled register
    /// does: a typed entry is committed, the stack lifts, X takes both parts and is shown.
    /// A pending prefix, STO, RCL or choice of decimals is dropped. A text that is not one
    /// number beeps and changes nothing.
    void OnPaste(std::string_view text);

    /// The save box was clicked (the front end toggled it): the field follows the box.
    void OnSaveClicked() { Pull(); }

    CCalcView& View() { return view_; }

private:
    enum class BinaryOp { Add, Subtract, Multiply };
    enum class LogicOp { Or, And, Xor, Not };

    void Arithmetic(BinaryOp op, LogicOp shifted);
    /// The f path shared by + - X ÷: the bitwise operations of the integer modes.
    void Logic(LogicOp op);
    /// Handles a pending f or g for the four binary keys; returns true when the key is done.
    bool ShiftedBinaryKey(LogicOp shifted);
    void Step(int delta);
    /// Whether the plain entry path can take digit d in this mode at all (length aside).
    bool ModeAcceptsDigit(std::uint32_t mode, int d) const;
    std::int64_t ParseEntry(std::uint32_t mode);
    void AppendListingLine(std::string& text, int number, const DualValue& value) const;

    CCalcView& view_;
};

} // namespace kalvo
