/*
 * Stores boolean settings either in a profile file beside the state file, read and written by the
 * system's profile calls on each access, or, when no state path is given, in a map for the run; an
 * empty path_ picks the map in every call.
 */
#include "window_settings_file.h"

#include "win_text.h"
#include "window_setting_keys.h"

#include <windows.h>

namespace kalvo {

CWinWindowSettings::CWinWindowSettings(const std::string& statePath) {
    if (statePath.empty()) return;
    const std::wstring state = Utf8ToWide(statePath);
    // Keeps the state file's folder with its separator: "C:\A\KALVO\kalvo.state" gives
    // "C:\A\KALVO\" followed by WINDOW_SETTINGS_FILE_NAME; a path with no separator gives the bare
    // file name.
    const std::size_t slash = state.find_last_of(L"\\/");
    path_ = (slash == std::wstring::npos ? std::wstring() : state.substr(0, slash + 1)) +
            Utf8ToWide(WINDOW_SETTINGS_FILE_NAME);
}

bool CWinWindowSettings::Value(const char* key, bool fallback) const {
    if (path_.empty()) {
        const auto found = memory_.find(key);
        return found != memory_.end() ? found->second : fallback;
    }
    // A missing key reads as the empty default; a stored value longer than the buffer is cut off,
    // so both match neither word and give the fallback.
    wchar_t text[16] = {};
    ::GetPrivateProfileStringW(Utf8ToWide(WINDOW_SETTINGS_GROUP).c_str(), Utf8ToWide(key).c_str(),
                               L"", text, 16, path_.c_str());
    const std::wstring value = text;
    if (value == L"true") return true;
    if (value == L"false") return false;
    return fallback;
}

void CWinWindowSettings::SetValue(const char* key, bool value) {
    if (path_.empty()) {
        memory_[key] = value;
        return;
    }
    // Only the last folder of the path is created, not any missing parent.
    if (const std::size_t slash = path_.find_last_of(L"\\/"); slash != std::wstring::npos)
        ::CreateDirectoryW(path_.substr(0, slash).c_str(), nullptr); // there already: no harm
    ::WritePrivateProfileStringW(Utf8ToWide(WINDOW_SETTINGS_GROUP).c_str(), Utf8ToWide(key).c_str(),
                                 value ? L"true" : L"false", path_.c_str());
}

} // namespace kalvo
