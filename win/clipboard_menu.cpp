/*
 * Builds the "Copy X as" submenu and the Paste item, and carries out their commands through the
 * Windows clipboard. AddMenuItems asks the engine for each form's text, which labels the item or
 * greys it. Run maps a command id back to a form by subtracting CMD_COPY_FORM, so item ids follow
 * the ValueForm numbers rather than kFormItems' order. Copy and Paste convert between the engine's
 * single-byte texts and the clipboard's UTF-16.
 */
#include "clipboard_menu.h"

#include "win_text.h"

#include <array>
#include <cstring>

namespace kalvo {

namespace {

struct FormItem {
    ValueForm form;
    const wchar_t* text;
};

constexpr std::array<FormItem, 7> kFormItems{{
    {ValueForm::Hex, L"Hexadecimal"},
    {ValueForm::Bin, L"Binary"},
    {ValueForm::Oct, L"Octal"},
    {ValueForm::Dec, L"Decimal"},
    {ValueForm::UDec, L"Unsigned decimal"},
    {ValueForm::Float, L"Float"},
    {ValueForm::Char, L"Character"},
}};

// A character shows when it is not a C0 control, DEL or in the C1 range 0x80 to 0x9F: 0x41 and
// 0xE9 show, while 0x09 and 0x85 do not.
bool Shown(unsigned char c) {
    return c >= 0x20 && (c < 0x7F || c >= 0xA0);
}

} // namespace

void CClipboardMenu::AddMenuItems(HMENU menu, const CCalcEngine& engine) {
    HMENU copyMenu = ::CreatePopupMenu();
    for (const FormItem& item : kFormItems) {
        const std::optional<std::string> text = engine.CopyText(item.form);
        std::wstring label = item.text;
        // Each item shows what it copies; a control character is not shown.
        if (text &&
            (item.form != ValueForm::Char || Shown(static_cast<unsigned char>(text->front()))))
            label += L"\t" + Latin1ToWide(*text);
        ::AppendMenuW(copyMenu, MF_STRING | (text ? MF_ENABLED : MF_GRAYED),
                      CMD_COPY_FORM + static_cast<int>(item.form), label.c_str());
    }
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(copyMenu), L"Copy X as");
    ::AppendMenuW(menu, MF_STRING, CMD_PASTE, L"Paste\tCtrl+V");
}

bool CClipboardMenu::Run(int command, CCalcEngine& engine, HWND owner) {
    if (command == CMD_COPY_SHOWN) {
        Copy(std::nullopt, engine, owner);
    } else if (command >= CMD_COPY_FORM &&
               command < CMD_COPY_FORM + static_cast<int>(kFormItems.size())) {
        Copy(static_cast<ValueForm>(command - CMD_COPY_FORM), engine, owner);
    } else if (command == CMD_PASTE) {
        Paste(engine, owner);
    } else {
        return false;
    }
    return true;
}

void CClipboardMenu::Copy(std::optional<ValueForm> form, CCalcEngine& engine, HWND owner) {
    const std::optional<std::string> text = engine.CopyX(form); // nothing to copy beeps
    if (!text || ::OpenClipboard(owner) == 0) return;
    ::EmptyClipboard();
    const std::wstring wide = Latin1ToWide(*text);
    // The byte count includes the terminating null, so "12" takes 3 wide characters, or 6 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
        ::GlobalUnlock(memory);
        // After a successful SetClipboardData the clipboard owns the memory; it is freed here only
        // when that call fails.
        if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

void CClipboardMenu::Paste(CCalcEngine& engine, HWND owner) {
    std::string text;
    if (::OpenClipboard(owner) != 0) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
                // The text is converted to UTF-8, not Latin-1, before it goes to the engine.
                text = WideToUtf8(wide);
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
    }
    // When the clipboard cannot be opened or holds no text, the engine gets an empty string.
    engine.OnPaste(text); // anything but one number beeps
}

} // namespace kalvo
