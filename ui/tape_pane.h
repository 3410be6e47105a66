// The tape pane: the keys of this session with X after each (tape_log.h), newest last, in a pane
// right of the window, in the display's font. Its text can be selected and copied; a step taken
// back by an undo shows as undone. "Show the tape" on the context menu shows it, remembered in
// kalvo-window.conf. Hidden, it has no widgets (they are made the first time it is shown) and
// costs nothing per key.
#pragma once

#include <QObject>

#include <cstdint>

class QPlainTextEdit;

namespace kalvo {

class CWindowHost;

inline constexpr char TAPE_MENU_TEXT[] = "Show the tape";

class CTapePane : public QObject {
public:
    /// Adds the menu item and the change listener; shows the pane when the settings say so.
    explicit CTapePane(CWindowHost& host);

    bool IsShown() const { return shown_; }
    /// Shows or hides the pane and widens or narrows the window; not remembered.
    void SetShown(bool shown);
    /// The pane's text widget, or nullptr while it was never shown.
    QPlainTextEdit* View() const { return view_; }

private:
    void Build();
    /// Brings the text up to the tape: new lines appended, all of it again after a mark changed.
    void Refresh();

    CWindowHost& host_;
    bool shown_ = false;
    QPlainTextEdit* view_ = nullptr;
    std::uint64_t linesShown_ = 0; ///< the tape's Added() when the text was last brought up
    std::uint64_t marksShown_ = 0; ///< its MarkChanges() then
};

} // namespace kalvo
