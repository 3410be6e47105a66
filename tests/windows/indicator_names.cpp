// What a screen reader reads of kalvo.exe's indicators, through the accessibility calls a
// screen reader makes (AccessibleObjectFromWindow): the mode indicator is named "mode" and the
// prefix indicator "prefix" whatever they show, and their descriptions follow what they show
// as keys are clicked. Prints each difference and exits 1 when there is one.
#include "calc_view.h"
#include "calc_win_dlg.h"
#include "keys.h"
#include "win_text.h"

#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

class CQuietDlg : public kalvo::CWinCalcDlg {
public:
    using CWinCalcDlg::CWinCalcDlg;

protected:
    void Sound() override {}
    int RunMessageBox(const std::wstring&, unsigned) override { return IDOK; }
};

struct Read {
    std::string name;
    std::string description;
};

// The name and the description of a control, read as a screen reader reads them.
Read ReadAloud(HWND control) {
    Read read;
    IAccessible* accessible = nullptr;
    const HRESULT found =
        ::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                     __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    if (FAILED(found)) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(found));
        read.name = std::string("(no accessible object: ") + code + ")";
        return read;
    }
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &text)) && text != nullptr) {
        read.name = kalvo::WideToUtf8(text);
        ::SysFreeString(text);
    }
    text = nullptr;
    if (SUCCEEDED(accessible->get_accDescription(self, &text)) && text != nullptr) {
        read.description = kalvo::WideToUtf8(text);
        ::SysFreeString(text);
    }
    accessible->Release();
    return read;
}

void Click(HWND window, int id) {
    ::SendMessageW(::GetDlgItem(window, id), BM_CLICK, 0, 0);
}

} // namespace

int main() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CQuietDlg dialog(kalvo::SessionOptions{});
    HWND window = dialog.Create(::GetModuleHandleW(nullptr));
    if (window == nullptr) {
        std::puts("the window was not made");
        return 1;
    }
    struct Step {
        const char* keys; // key names clicked before the reading
        const char* mode;
        const char* prefix;
    } steps[] = {
        {"HEX", "HEX", ""}, {"f", "HEX", "f"}, {"BIN", "BIN", ""},
        {"DEC", "DEC", ""}, {"f", "DEC", "f"},
    };
    int failures = 0;
    for (const Step& step : steps) {
        std::string keys = step.keys;
        for (std::size_t start = 0; start < keys.size();) {
            const std::size_t end = std::min(keys.find(' ', start), keys.size());
            if (const kalvo::KeyDef* key = kalvo::FindKey(keys.substr(start, end - start)))
                Click(window, key->controlId);
            start = end + 1;
        }
        const Read mode = ReadAloud(::GetDlgItem(window, kalvo::IDC_MODE));
        const Read prefix = ReadAloud(::GetDlgItem(window, kalvo::IDC_PREFIX));
        const auto expect = [&](const char* what, const std::string& got, const char* want) {
            if (got == want) return;
            ++failures;
            std::printf("after \"%s\": %s is \"%s\", not \"%s\"\n", step.keys, what, got.c_str(),
                        want);
        };
        expect("the mode's name", mode.name, "mode");
        expect("the mode's description", mode.description, step.mode);
        expect("the prefix's name", prefix.name, "prefix");
        expect("the prefix's description", prefix.description, step.prefix);
    }
    ::DestroyWindow(window);
    ::CoUninitialize();
    std::printf("indicator names: %d difference(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
