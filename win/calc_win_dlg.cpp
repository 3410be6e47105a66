/*
 * Runs the calculator as a modeless Windows dialog built in memory from its template, and acts as
 * the engine's view. Create hands this object to DialogProc through the creation parameter, and
 * OnInitDialog then sets up icons, menus, key states and the display's subclass before starting
 * the session. Run pumps messages and lets PreTranslate take the clipboard keys and the keyboard
 * keys first; the loop ends when OnCancel sets closed_ and posts the quit. Commands from buttons,
 * the context menu and timers fan out through OnMessage and OnCommand to the engine, the clipboard
 * menu, the keyboard keys and the flash. pushing_ keeps the engine's own writes to the display
 * apart from the user's typing.
 */
#include "calc_win_dlg.h"

#include "about_box.h"
#include "clipboard_menu.h"
#include "dialog_template.h"
#include "dialog_templates.h"
#include "kalvo_strings.h"
#include "keys.h"
#include "named_indicator.h"
#include "win_resources.h"
#include "win_text.h"
#include "window_setting_keys.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

namespace kalvo {

namespace {

// The title of every box, as the program's name.
constexpr wchar_t kBoxTitle[] = L"kalvo";
// The subclass id that SetWindowSubclass needs for DisplayProc; the proc itself ignores it.
constexpr UINT_PTR kDisplaySubclass = 1;
// Button ids of the failed-save task dialog, and also what the plain-box fallback returns;
// OnCancel closes only on kCloseAnyway.
constexpr int kCloseAnyway = 100;
constexpr int kStayOpen = 101;

} // namespace

std::wstring SaveFailureText(const SaveOutcome& outcome, bool deleting) {
    std::wstring text = Utf8ToWide(deleting ? REMOVE_FAILED_TEXT : SAVE_FAILED_TEXT);
    // %1 and %2 each once, the path first, so that a % in the path is left alone.
    const std::wstring path = Utf8ToWide(outcome.path);
    const std::size_t file = text.find(L"%1");
    text.replace(file, 2, path);
    // Searching from just past the inserted path leaves a %2 inside the path alone: with a text
    // such as "Cannot save %1: %2" and the path C:\x%2, %1 sits at 12, the path ends at 18, and
    // the search finds the template's own %2 at 20.
    const std::size_t reason = text.find(L"%2", file + path.size());
    text.replace(reason, 2, Utf8ToWide(outcome.reason));
    return text;
}

// The settings get statePath only when the session uses a state file; otherwise they get an empty
// string.
CWinCalcDlg::CWinCalcDlg(SessionOptions options)
    : options_(std::move(options)),
      settings_(options_.useStateFile ? options_.statePath : std::string()) {}

// The window goes first, then the two icons loaded in OnInitDialog that it was showing.
CWinCalcDlg::~CWinCalcDlg() {
    if (window_ != nullptr) ::DestroyWindow(window_);
    if (bigIcon_ != nullptr) ::DestroyIcon(bigIcon_);
    if (smallIcon_ != nullptr) ::DestroyIcon(smallIcon_);
}

HWND CWinCalcDlg::Create(HINSTANCE instance) {
    // This is set before the dialog is created, because OnInitDialog loads the icons from
    // instance_ during creation.
    instance_ = instance;
    // A minimise box and no maximise box, centred on the screen.
    const auto bytes = BuildDialogTemplate(kCalcTemplate, kCalcControls,
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
                                               DS_MODALFRAME | DS_CENTER);
    ::CreateDialogIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                 nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    // DialogProc sets window_ during WM_INITDIALOG, before CreateDialogIndirectParamW returns, so
    // it is read here; it stays null when creation fails.
    return window_;
}

int CWinCalcDlg::Run() {
    MSG message;
    // The loop stops once closed_ is set, or when GetMessageW returns 0 for the posted quit or -1
    // on an error.
    while (!closed_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (PreTranslate(message)) continue;
        // Messages PreTranslate took never reach the dialog; the rest go through IsDialogMessageW,
        // so Tab, Enter and Escape act as dialog keys.
        if (!::IsDialogMessageW(window_, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return 0;
}

bool CWinCalcDlg::PreTranslate(const MSG& message) {
    return TranslateClipboardKey(message) || keyboard_.Translate(message);
}

// Ctrl+V pastes a number, never typing into the display; Ctrl+C copies X unless the display
// has a selection of its own, which the edit control copies.
bool CWinCalcDlg::TranslateClipboardKey(const MSG& message) {
    // Only a key press with Ctrl held down counts, and the high bit of GetKeyState shows that.
    if (message.message != WM_KEYDOWN || (::GetKeyState(VK_CONTROL) & 0x8000) == 0) return false;
    // Keys aimed at windows outside this dialog, such as the About box, are passed on.
    if (message.hwnd != window_ && !::IsChild(window_, message.hwnd)) return false;
    if (message.wParam == 'V') {
        CClipboardMenu::Run(CMD_PASTE, engine_, window_);
        return true;
    }
    if (message.wParam == 'C') {
        // EM_GETSEL writes the selection's start and end; equal values mean there is no selection,
        // so the copy takes X.
        DWORD first = 0;
        DWORD last = 0;
        HWND display = ::GetDlgItem(window_, IDC_DISPLAY);
        ::SendMessageW(display, EM_GETSEL, reinterpret_cast<WPARAM>(&first),
                       reinterpret_cast<LPARAM>(&last));
        if (message.hwnd == display && first != last) return false;
        CClipboardMenu::Run(CMD_COPY_SHOWN, engine_, window_);
        return true;
    }
    return false;
}

INT_PTR CALLBACK CWinCalcDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // lParam is the object pointer from Create; storing it in DWLP_USER lets every later
        // message find it.
        auto* self = reinterpret_cast<CWinCalcDlg*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->window_ = window;
        self->OnInitDialog();
        return FALSE; // the focus is set: on ENTER
    }
    auto* self = reinterpret_cast<CWinCalcDlg*>(::GetWindowLongPtrW(window, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG find a null pointer and get FALSE, which leaves
    // them to the dialog manager.
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
}

// The display takes Latin-1 characters only (the engine's texts are single-byte); its length
// limit is the edit control's own (LimitText), which also lets a longer rendering shrink.
LRESULT CALLBACK CWinCalcDlg::DisplayProc(HWND display, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR /*id*/, DWORD_PTR /*self*/) {
    // Returning 0 swallows the keystroke, so the edit control never sees it; every other message,
    // control characters included, goes on as usual.
    if (message == WM_CHAR && wParam > 0xFF) return 0;
    return ::DefSubclassProc(display, message, wParam, lParam);
}

void CWinCalcDlg::OnInitDialog() {
    // Each icon is loaded at the system's own size for its slot, so neither is scaled from the
    // other.
    const int big = ::GetSystemMetrics(SM_CXICON);
    const int small = ::GetSystemMetrics(SM_CXSMICON);
    bigIcon_ = static_cast<HICON>(
        ::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KALVO), IMAGE_ICON, big, big, 0));
    smallIcon_ = static_cast<HICON>(
        ::LoadImageW(instance_, MAKEINTRESOURCEW(IDI_KALVO), IMAGE_ICON, small, small, 0));
    ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    // FALSE returns the window's own copy of the system menu to change; CMD_ABOUT is 16, so its
    // low four bits are clear.
    if (HMENU system = ::GetSystemMenu(window_, FALSE)) {
        ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(system, MF_STRING, CMD_ABOUT, Utf8ToWide(IDS_ABOUTBOX).c_str());
    }
    // Keys the table marks disabled start greyed; a key whose control is not in the template is
    // skipped.
    for (const KeyDef& key : Keypad()) {
        if (HWND button = ::GetDlgItem(window_, key.controlId)) {
            ::EnableWindow(button, key.enabled ? TRUE : FALSE);
        }
    }
    WrapEnterLabel();
    HWND display = ::GetDlgItem(window_, IDC_DISPLAY);
    ::SetWindowSubclass(display, DisplayProc, kDisplaySubclass, 0);
    // Screen readers know the indicators by what they are; what they show is their description.
    NameIndicator(::GetDlgItem(window_, IDC_MODE), L"mode");
    NameIndicator(::GetDlgItem(window_, IDC_PREFIX), L"prefix");
    // Both settings default to off when the settings file has no value.
    keyboard_.SetOn(settings_.Value(SETTING_KEYBOARD, false));
    flash_.SetOn(settings_.Value(SETTING_FLASH, false)); // MessageBeep sounds everywhere
    // This runs only once window_ and every control are ready, because each view call the engine
    // makes goes through window_.
    InitCalculator(engine_, options_, stateFile_);
    ::SetFocus(::GetDlgItem(window_, IDC_ENTER));
}

// ENTER's spaced label, too wide for its narrow key, shows its letters one under another.
void CWinCalcDlg::WrapEnterLabel() {
    HWND enter = ::GetDlgItem(window_, IDC_ENTER);
    std::string_view label;
    // The label comes from the control table, so it is the template text; if ids repeat, the last
    // match wins.
    for (const ControlTemplate& control : kCalcControls) {
        if (control.id == IDC_ENTER) label = control.text;
    }
    std::wstring words;
    // Leading spaces are dropped and runs of spaces become one; with the trailing trim below, "  A
    // B " becomes "A B".
    for (const wchar_t c : Utf8ToWide(label)) {
        if (c != L' ')
            words += c;
        else if (!words.empty() && words.back() != L' ')
            words += L' ';
    }
    while (!words.empty() && words.back() == L' ')
        words.pop_back();
    RECT rect;
    ::GetClientRect(enter, &rect);
    HDC dc = ::GetDC(enter);
    // The width is measured in the button's own font, which is selected into its DC and then
    // restored before the DC is released.
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(enter, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, words.c_str(), static_cast<int>(words.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(enter, dc);
    // This keeps 4 pixels of margin: text 30 pixels wide fits a 34-pixel client area and stays on
    // one line, while text 31 pixels wide wraps.
    if (size.cx + 4 <= rect.right - rect.left) return;
    // Each remaining space becomes a line break, which the template's BS_MULTILINE style lets the
    // button show.
    for (wchar_t& c : words) {
        if (c == L' ') c = L'\n';
    }
    ::SetWindowTextW(enter, words.c_str());
}

INT_PTR CWinCalcDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // TRUE tells the dialog manager that a message was handled; FALSE leaves it to the default
    // dialog handling.
    switch (message) {
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == CMD_ABOUT) {
            ShowAbout();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE: OnCancel(); return TRUE;
    // The keyboard keys see the timer first; the flash gets it only when they did not claim it.
    case WM_TIMER: return keyboard_.OnTimer(wParam) || flash_.OnTimer(wParam) ? TRUE : FALSE;
    // While the display flashes, the brush returned here recolours it; a null brush comes back as
    // FALSE, which keeps the default colours.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(
            flash_.Colour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    // GET_X_LPARAM keeps the sign, so positions on monitors left of or above the primary stay
    // right and the keyboard's (-1, -1) is still recognised.
    case WM_CONTEXTMENU: ShowContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return TRUE;
    default: return FALSE;
    }
}

void CWinCalcDlg::OnCommand(int id, int code) {
    // The order decides who owns an id: cancel, then the display, the two settings and the
    // clipboard commands, and only clicks on the remaining ids reach Save or the key table.
    if (id == IDCANCEL) { // Escape, or the hidden cancel button
        OnCancel();
        return;
    }
    if (id == IDC_DISPLAY) {
        // EN_CHANGE comes from every change; only the user's typing is an update.
        if (code == EN_CHANGE && !pushing_) engine_.OnDisplayUpdate();
        return;
    }
    if (id == CMD_KEYBOARD_KEYS) {
        keyboard_.SetOn(!keyboard_.IsOn());
        // Each toggle is written at once, so the settings file follows every change.
        settings_.SetValue(SETTING_KEYBOARD, keyboard_.IsOn());
        return;
    }
    if (id == CMD_FLASH) {
        flash_.SetOn(!flash_.IsOn());
        settings_.SetValue(SETTING_FLASH, flash_.IsOn());
        return;
    }
    if (CClipboardMenu::Run(id, engine_, window_)) return;
    // Any notification other than a click is ignored from here on.
    if (code != BN_CLICKED) return;
    if (id == IDC_SAVE) {
        engine_.OnSaveClicked();
    } else if (const KeyDef* key = FindKeyById(id); key != nullptr && key->enabled) {
        key->click(engine_);
    }
}

void CWinCalcDlg::ShowContextMenu(POINT where) {
    HMENU menu = ::CreatePopupMenu();
    CClipboardMenu::AddMenuItems(menu, engine_);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    keyboard_.AddMenuItem(menu);
    flash_.AddMenuItem(menu);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, CMD_ABOUT, Utf8ToWide(IDS_ABOUTBOX).c_str());
    // The menu then opens at the window's top-left corner.
    if (where.x == -1 && where.y == -1) { // from the keyboard
        RECT rect;
        ::GetWindowRect(window_, &rect);
        where = {rect.left, rect.top};
    }
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, so the menu can be
    // destroyed first; 0 means nothing was chosen.
    const int chosen = static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                         where.x, where.y, 0, window_, nullptr));
    ::DestroyMenu(menu);
    // Every other choice goes to OnCommand as a click, so the menu's items take the same path as
    // their WM_COMMAND.
    if (chosen == static_cast<int>(CMD_ABOUT))
        ShowAbout();
    else if (chosen != 0)
        OnCommand(chosen, BN_CLICKED);
}

bool CWinCalcDlg::OnCancel() {
    const SaveOutcome outcome = CloseCalculator(engine_, options_, stateFile_);
    if (!outcome.ok) {
        // The state the user asked to keep is not on disk: never close over that silently.
        const bool deleting = engine_.saveChecked != 1;
        // Any answer but kCloseAnyway, including the task dialog's IDCANCEL from Escape, keeps the
        // window open.
        if (RunMessageBox(SaveFailureText(outcome, deleting), MB_ICONWARNING | MB_YESNO) !=
            kCloseAnyway) {
            return false;
        }
    }
    // closed_ ends Run's loop at its next check, and the quit message wakes a waiting GetMessageW;
    // the window is only hidden here and is destroyed in the destructor.
    closed_ = true;
    ::ShowWindow(window_, SW_HIDE);
    ::PostQuitMessage(0);
    return true;
}

int CWinCalcDlg::RunMessageBox(const std::wstring& text, unsigned type) {
    // Only Yes/No boxes become a task dialog with labelled buttons; every other type goes straight
    // to MessageBoxW and returns its result.
    if ((type & MB_YESNO) == MB_YESNO) {
        // The failed-save warning: its two buttons say what they do.
        const std::wstring closeAnyway = Utf8ToWide(CLOSE_ANYWAY_TEXT);
        const std::wstring stayOpen = Utf8ToWide(STAY_OPEN_TEXT);
        // The strings are named locals because the task dialog reads their pointers during the
        // call.
        const TASKDIALOG_BUTTON buttons[] = {{kCloseAnyway, closeAnyway.c_str()},
                                             {kStayOpen, stayOpen.c_str()}};
        TASKDIALOGCONFIG config{};
        config.cbSize = sizeof config;
        config.hwndParent = window_;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
        config.pszWindowTitle = kBoxTitle;
        config.pszMainIcon = TD_WARNING_ICON;
        config.pszContent = text.c_str();
        config.cButtons = 2;
        config.pButtons = buttons;
        config.nDefaultButton = kStayOpen;
        int pressed = kStayOpen;
        // When TaskDialogIndirect fails, a plain Yes/No box is shown with No as the default, and
        // Yes maps to kCloseAnyway.
        if (SUCCEEDED(::TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return pressed;
        return ::MessageBoxW(window_, text.c_str(), kBoxTitle, type | MB_DEFBUTTON2) == IDYES
                   ? kCloseAnyway
                   : kStayOpen;
    }
    return ::MessageBoxW(window_, text.c_str(), kBoxTitle, type);
}

void CWinCalcDlg::ShowAbout() {
    RunAboutBox(instance_, window_);
}

std::string CWinCalcDlg::ControlText(int id) {
    HWND control = ::GetDlgItem(window_, id);
    if (control == nullptr) return {};
    // The buffer has room for the terminator and is then cut to the count GetWindowTextW reports;
    // a display showing "12" gets a 3-character buffer that is resized to 2.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    // The text is narrowed to Latin-1, the single-byte form the engine uses.
    return WideToLatin1(text);
}

void CWinCalcDlg::SetControlText(int id, std::string_view text) {
    HWND control = ::GetDlgItem(window_, id);
    if (control == nullptr) return;
    const std::wstring value = Latin1ToWide(text);
    if (id == IDC_DISPLAY) {
        // Set only when it differs, so that the caret stays where the user typed.
        if (ControlText(id) == text) return;
        // SetWindowTextW sends EN_CHANGE before it returns, so the flag has to be up around the
        // call for OnCommand to skip it.
        pushing_ = true;
        ::SetWindowTextW(control, value.c_str());
        pushing_ = false;
        return;
    }
    ::SetWindowTextW(control, value.c_str());
}

void CWinCalcDlg::LimitText(int id, int maxChars) {
    ::SendDlgItemMessageW(window_, id, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
}

int CWinCalcDlg::CheckState(int id) {
    const UINT state = ::IsDlgButtonChecked(window_, id);
    // The view numbers states 0 for unchecked, 1 for checked and 2 for indeterminate;
    // SetCheckState maps back and treats any other number as unchecked.
    return state == BST_CHECKED ? 1 : state == BST_INDETERMINATE ? 2 : 0;
}

void CWinCalcDlg::SetCheckState(int id, int state) {
    ::CheckDlgButton(window_, id,
                     state == 1   ? BST_CHECKED
                     : state == 2 ? BST_INDETERMINATE
                                  : BST_UNCHECKED);
}

void CWinCalcDlg::EnableControl(int id, bool enabled) {
    ::EnableWindow(::GetDlgItem(window_, id), enabled ? TRUE : FALSE);
}

void CWinCalcDlg::ShowControl(int id, bool visible) {
    ::ShowWindow(::GetDlgItem(window_, id), visible ? SW_SHOW : SW_HIDE);
}

void CWinCalcDlg::FocusControl(int id) {
    HWND control = ::GetDlgItem(window_, id);
    ::SetFocus(control);
    // Focusing the display selects all of its text, so typing replaces it.
    if (id == IDC_DISPLAY) ::SendMessageW(control, EM_SETSEL, 0, -1);
}

void CWinCalcDlg::FocusPreviousTabStop() {
    ::SetFocus(::GetDlgItem(window_, IDC_ENTER));
}

void CWinCalcDlg::Beep() {
    // The flash starts before the sound; Sound is virtual, so a test can count beeps while the
    // flash runs as usual.
    flash_.OnBeep();
    Sound();
}

void CWinCalcDlg::Sound() {
    ::MessageBeep(MB_OK);
}

void CWinCalcDlg::MessageBox(std::string_view text, BoxIcon icon) {
    // MB_OK does not contain MB_YESNO, so this box always takes RunMessageBox's plain MessageBoxW
    // path.
    RunMessageBox(Latin1ToWide(text), MB_OK | (icon == BoxIcon::Warning ? MB_ICONWARNING : 0U));
}

} // namespace kalvo
