// The calculator's Windows window: a native dialog built from template 102 (dialog_template.h)
// with no toolkit. It is the engine's view (calc_view.h): it stores and returns the raw texts
// and check state of its controls, beeps with MessageBeep and shows MessageBoxW boxes; every
// button's click goes through the key table (keys.h) to the engine, and Escape, the hidden
// cancel button and the close box run the session's close (calc_session.h).
#pragma once

#include "calc_engine.h"
#include "calc_session.h"
#include "calc_view.h"
#include "display_flash.h"
#include "keyboard_keys.h"
#include "window_settings_file.h"

#include <windows.h>
// windows.h names MessageBoxW so; the view's MessageBox is the engine's call, and the window
// calls MessageBoxW by its own name.
#undef MessageBox

#include <string>

namespace kalvo {

/// The system-menu command of the About box (its low four bits are the system's).
inline constexpr unsigned CMD_ABOUT = 16;

class CWinCalcDlg : public CCalcView {
public:
    explicit CWinCalcDlg(SessionOptions options);
    ~CWinCalcDlg() override;
    CWinCalcDlg(const CWinCalcDlg&) = delete;
    CWinCalcDlg& operator=(const CWinCalcDlg&) = delete;

    /// Creates the window (hidden until the caller shows it), runs the start, and returns it;
    /// null when Windows refuses the template.
    HWND Create(HINSTANCE instance);
    /// Runs the window modelessly until the close flow ends it (Ctrl+C and Ctrl+V copy and paste
    /// X); returns the exit status.
    int Run();

    HWND Window() const { return window_; }
    CCalcEngine& Engine() { return engine_; }
    /// The keyboard keys (the right-click menu's setting).
    CWinKeyboardKeys& KeyboardKeys() { return keyboard_; }
    /// Flash on refusal (the right-click menu's setting).
    CWinDisplayFlash& Flash() { return flash_; }
    /// The window's settings file, read at the start and written at each change of a setting.
    CWinWindowSettings& Settings() { return settings_; }
    /// Takes a message of the window's loop before the dialog does (the clipboard's Ctrl keys,
    /// the keyboard keys); true when it was used.
    bool PreTranslate(const MSG& message);
    /// True once the close flow has ended the window.
    bool Closed() const { return closed_; }

    /// The close flow (Escape, the close box): pull, write or delete the state file; when that
    /// fails, a warning asks whether to close anyway. True when the window was ended.
    bool OnCancel();

    // CCalcView
    std::string ControlText(int id) override;
    void SetControlText(int id, std::string_view text) override;
    void LimitText(int id, int maxChars) override;
    int CheckState(int id) override;
    void SetCheckState(int id, int state) override;
    void EnableControl(int id, bool enabled) override;
    void ShowControl(int id, bool visible) override;
    void FocusControl(int id) override;
    void FocusPreviousTabStop() override;
    void Beep() override;
    void MessageBox(std::string_view text, BoxIcon icon) override;

protected:
    /// The refusal's sound (a test counts instead).
    virtual void Sound();
    /// Shows a box over the window and returns the button pressed (a test records instead).
    virtual int RunMessageBox(const std::wstring& text, unsigned type);
    /// The About box, modal over the window.
    virtual void ShowAbout();

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK DisplayProc(HWND display, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR self);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void WrapEnterLabel();
    void OnCommand(int id, int code);
    void ShowContextMenu(POINT where);
    bool TranslateClipboardKey(const MSG& message);

    SessionOptions options_;
    StateFileRecord stateFile_;
    CCalcEngine engine_{*this};
    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    CWinWindowSettings settings_;
    CWinKeyboardKeys keyboard_{engine_, window_};
    CWinDisplayFlash flash_{window_};
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    bool pushing_ = false; ///< a push is setting the display: not the user's typing
    bool closed_ = false;
};

/// The text of the warning shown when the close could not save or remove the state file.
std::wstring SaveFailureText(const SaveOutcome& outcome, bool deleting);

} // namespace kalvo
