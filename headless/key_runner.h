// The headless key runner behind kalvo-keys: a view made of plain fields, the key tokens, and
// the output format (trace lines, escapes, UTF-8). See kalvo-keys --help for the contract.
#pragma once

#include "calc_engine.h"
#include "text_codec.h"
#include "undo_history.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

/// A UTF-8 text as one trace field: \ as \\, TAB \t, LF \n, CR \r, other control characters
/// (C0, DEL and C1) as \xHH.
std::string EscapeField(std::string_view utf8);
/// A token as it was given, any bytes, as one trace field: made valid UTF-8 (ValidUtf8), then
/// escaped (EscapeField), so NUL and control bytes show as \xHH and malformed bytes as '?'.
std::string EscapeToken(std::string_view bytes);

/// A view whose controls are plain fields: what a dialog would show, without a screen.
class CHeadlessView : public CCalcView {
public:
    std::string display, mode, status, prefix;
    int saveCheck = 0;
    bool saveEnabled = true;
    bool saveVisible = true;
    int displayLimit = 0;         ///< 0 until the first push limits typing
    bool displaySelected = false; ///< the whole display text is selected (after a failed pull)
    int beeps = 0;
    /// Called with each message box's text (Latin-1) as it appears.
    std::function<void(std::string_view)> onMessage;
    /// Called with each text a copy: token puts on the clipboard (Latin-1).
    std::function<void(std::string_view)> onCopy;

    std::string ControlText(int id) override;
    void SetControlText(int id, std::string_view text) override;
    void LimitText(int id, int maxChars) override;
    int CheckState(int id) override;
    void SetCheckState(int id, int state) override;
    void EnableControl(int id, bool enabled) override;
    void ShowControl(int id, bool visible) override;
    void FocusControl(int id) override;
    void FocusPreviousTabStop() override;
    void Beep() override { ++beeps; }
    void MessageBox(std::string_view text, BoxIcon icon) override;

protected:
    std::string* Field(int id);
};

/// The runner's own view: the same fields, with the whole exchange done in one call each way, so
/// that a pull finding nothing changed reads nothing. Final, so that no subclass can watch
/// ControlText or SetControlText and miss the calls these take the place of.
class CRunnerView final : public CHeadlessView {
public:
    bool ControlsMatch(const ViewFields& fields) override;
    void SetControls(const ViewFields& fields, int maxChars) override;
};

/// The script of keys: each token packed into one byte, with the texts of type:, paste: and
/// copy: tokens aside,
/// so that a million keys take a megabyte.
class CKeyScript {
public:
    /// Adds one token; false (nothing added) for an unknown or too long token.
    bool Add(std::string_view token);
    /// True for a token longer than any token can be: a type: text of more characters than the
    /// display takes (DISPLAY_LIMIT), anything else longer than the longest key token.
    static bool TooLong(std::string_view token);
    /// False when no token can begin with these bytes, as they are already too long for any:
    /// lets a reader stop at once instead of gathering an endless token.
    static bool MayBegin(std::string_view bytes);
    std::size_t Size() const { return codes_.size(); }

    /// Performs every token in order on the engine; calls onKey after each with the token as
    /// given and the beeps it gave. Every token but save, copy:, undo and redo is a step that
    /// undo can take back when the script holds an undo or redo token; the steps are kept across
    /// runs of the same script.
    void Run(CCalcEngine& engine, CHeadlessView& view,
             const std::function<void(std::string_view token, int beeps)>& onKey);

private:
    std::vector<std::uint8_t> codes_;
    /// The TEXT of each type:, paste: and copy: token and the N of each bit: token as given, in
    /// order.
    std::deque<std::string> typed_;
    CUndoHistory history_;
    bool undoUsed_ = false; ///< an undo or redo token was added
};

} // namespace kalvo
