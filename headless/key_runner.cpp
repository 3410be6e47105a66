#include "key_runner.h"

#include "keys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace kalvo {

namespace {

// Codes below the keypad's size are keys; the rest are the runner's own tokens.
enum ExtraCode : std::uint8_t {
    CODE_DIVIDE_ALIAS = 64, // "/"
    CODE_MULTIPLY_ALIAS,    // "*"
    CODE_EURO_ALIAS,        // "EUR"
    CODE_SAVE,              // "save": click the save box
    CODE_ERASE,             // "erase": empty the display as a keyboard delete would
    CODE_UNDO,              // "undo": back one step
    CODE_REDO,              // "redo": forward again over the last undo
    CODE_TYPE,              // "type:TEXT"
    CODE_PASTE,             // "paste:TEXT"
    CODE_COPY,              // "copy:FORM"
    CODE_BIT = 0x80,        // "bit:N": 0x80 + N, N 0-63
};

constexpr std::string_view kTypePrefix = "type:";
constexpr std::string_view kPastePrefix = "paste:";
constexpr std::string_view kCopyPrefix = "copy:";
constexpr std::string_view kBitPrefix = "bit:";
// "shown" is the plain form of the current mode, what Ctrl+C copies.
constexpr std::string_view kShownForm = "shown";

// The N of "bit:N": one or two decimal digits, 0 to 63; -1 for anything else.
int BitNumber(std::string_view number) {
    if (number.empty() || number.size() > 2) return -1;
    int n = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n < 64 ? n : -1;
}

std::string_view ExtraToken(std::uint8_t code) {
    switch (code) {
    case CODE_DIVIDE_ALIAS: return "/";
    case CODE_MULTIPLY_ALIAS: return "*";
    case CODE_EURO_ALIAS: return "EUR";
    case CODE_SAVE: return "save";
    case CODE_ERASE: return "erase";
    case CODE_UNDO: return "undo";
    case CODE_REDO: return "redo";
    default: return "";
    }
}

// The longest key label or runner token, in bytes.
std::size_t LongestFixedToken() {
    static const std::size_t longest = [] {
        std::size_t bytes = 0;
        for (const KeyDef& key : Keypad())
            bytes = std::max(bytes, std::string_view(key.label).size());
        for (std::uint8_t code = CODE_DIVIDE_ALIAS; code < CODE_TYPE; ++code)
            bytes = std::max(bytes, ExtraToken(code).size());
        return bytes;
    }();
    return longest;
}

// The tokens that carry a text, each with the most bytes its text can have. A type: text has at
// most as many characters as the display takes, of at most 4 bytes each (a malformed byte
// counts as one character). A paste: text is one number literal: the longest that means
// something, the exact decimal digits of a double with separators between them, stays well
// within 4096 bytes. A copy: text is a form's name; a bit: number has two digits.
std::array<std::pair<std::string_view, std::size_t>, 4> PrefixedTokens() {
    static const std::size_t longestForm = [] {
        std::size_t bytes = kShownForm.size();
        for (int form = 0; form <= static_cast<int>(ValueForm::Char); ++form)
            bytes = std::max(bytes, ValueFormName(static_cast<ValueForm>(form)).size());
        return bytes;
    }();
    constexpr std::size_t kLongestPaste = 4096;
    return {{{kTypePrefix, 4 * static_cast<std::size_t>(DISPLAY_LIMIT)},
             {kPastePrefix, kLongestPaste},
             {kCopyPrefix, longestForm},
             {kBitPrefix, 2}}};
}

std::uint8_t KeyIndex(std::string_view label) {
    const KeyDef* key = FindKey(label);
    return key != nullptr ? static_cast<std::uint8_t>(key - Keypad().data()) : 0xFF;
}

// Brings `to` up to `from`. The texts are short and mostly unchanged: compare first, and copy
// by appending, which skips the general replace that an assignment goes through.
inline void UpdateText(std::string& to, std::string_view from) {
    const std::size_t size = from.size();
    if (size == to.size() && (size == 0 || std::memcmp(to.data(), from.data(), size) == 0)) return;
    to.clear();
    to.append(from.data(), size);
}

} // namespace

std::string EscapeField(std::string_view utf8) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto escapeCode = [](std::string& out, unsigned code) {
        out += "\\x";
        out += hex[code >> 4];
        out += hex[code & 0xF];
    };
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            escapeCode(out, byte);
        } else if (byte == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) < 0xA0 &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
            escapeCode(out, static_cast<unsigned char>(utf8[++i])); // a C1 control character
        } else {
            out += c;
        }
    }
    return out;
}

std::string EscapeToken(std::string_view bytes) {
    return EscapeField(ValidUtf8(bytes));
}

std::string* CHeadlessView::Field(int id) {
    switch (id) {
    case IDC_DISPLAY: return &display;
    case IDC_MODE: return &mode;
    case IDC_STATUS: return &status;
    case IDC_PREFIX: return &prefix;
    default: return nullptr;
    }
}

std::string CHeadlessView::ControlText(int id) {
    const std::string* field = Field(id);
    return field != nullptr ? *field : std::string();
}

void CHeadlessView::SetControlText(int id, std::string_view text) {
    // Most pushes hand back the texts that are already there.
    if (std::string* field = Field(id)) UpdateText(*field, text);
    if (id == IDC_DISPLAY) displaySelected = false;
}

void CHeadlessView::LimitText(int id, int maxChars) {
    if (id == IDC_DISPLAY) displayLimit = maxChars;
}

int CHeadlessView::CheckState(int id) {
    return id == IDC_SAVE ? saveCheck : 0;
}

void CHeadlessView::SetCheckState(int id, int state) {
    if (id == IDC_SAVE) saveCheck = state;
}

void CHeadlessView::EnableControl(int id, bool enabled) {
    if (id == IDC_SAVE) saveEnabled = enabled;
}

void CHeadlessView::ShowControl(int id, bool visible) {
    if (id == IDC_SAVE) saveVisible = visible;
}

void CHeadlessView::FocusControl(int id) {
    if (id == IDC_DISPLAY) displaySelected = true;
}

void CHeadlessView::FocusPreviousTabStop() {}

void CHeadlessView::MessageBox(std::string_view text, BoxIcon /*icon*/) {
    if (onMessage) onMessage(text);
}

bool CRunnerView::ControlsMatch(const ViewFields& fields) {
    return fields.saveCheck == saveCheck && fields.display == display && fields.mode == mode &&
           fields.status == status && fields.prefix == prefix;
}

void CRunnerView::SetControls(const ViewFields& fields, int maxChars) {
    UpdateText(display, fields.display);
    displaySelected = false;
    displayLimit = maxChars;
    UpdateText(mode, fields.mode);
    UpdateText(status, fields.status);
    UpdateText(prefix, fields.prefix);
    saveCheck = fields.saveCheck;
}

bool CKeyScript::TooLong(std::string_view token) {
    if (token.substr(0, kTypePrefix.size()) == kTypePrefix) {
        return Utf8ToLatin1(token.substr(kTypePrefix.size())).size() >
               static_cast<std::size_t>(DISPLAY_LIMIT);
    }
    for (const auto& [prefix, longest] : PrefixedTokens()) {
        if (token.substr(0, prefix.size()) == prefix) return token.size() > prefix.size() + longest;
    }
    return token.size() > LongestFixedToken();
}

bool CKeyScript::MayBegin(std::string_view bytes) {
    if (bytes.size() <= LongestFixedToken()) return true;
    for (const auto& [prefix, longest] : PrefixedTokens()) {
        if (bytes.substr(0, prefix.size()) == prefix)
            return bytes.size() <= prefix.size() + longest;
        if (prefix.substr(0, bytes.size()) == bytes) return true; // "paste" on its way to "paste:"
    }
    return false;
}

bool CKeyScript::Add(std::string_view token) {
    // Keys first: they are nearly every token, and no key label holds a ':'.
    if (const std::uint8_t code = KeyIndex(token); code != 0xFF) {
        codes_.push_back(code);
        return true;
    }
    if (TooLong(token)) return false;
    for (const auto& [prefix, code] :
         {std::pair{kTypePrefix, CODE_TYPE}, std::pair{kPastePrefix, CODE_PASTE},
          std::pair{kCopyPrefix, CODE_COPY}}) {
        if (token.substr(0, prefix.size()) != prefix) continue;
        const std::string_view text = token.substr(prefix.size());
        if (code == CODE_COPY && text != kShownForm && !ValueFormByName(text)) return false;
        codes_.push_back(code);
        typed_.emplace_back(text);
        return true;
    }
    if (token.substr(0, kBitPrefix.size()) == kBitPrefix) {
        const int bit = BitNumber(token.substr(kBitPrefix.size()));
        if (bit < 0) return false;
        codes_.push_back(static_cast<std::uint8_t>(CODE_BIT + bit));
        typed_.emplace_back(token.substr(kBitPrefix.size())); // "05" stays "05" in the trace
        return true;
    }
    for (std::uint8_t extra = CODE_DIVIDE_ALIAS; extra < CODE_TYPE; ++extra) {
        if (ExtraToken(extra) == token) {
            if (extra == CODE_UNDO || extra == CODE_REDO) undoUsed_ = true;
            codes_.push_back(extra);
            return true;
        }
    }
    return false;
}

void CKeyScript::Run(CCalcEngine& engine, CHeadlessView& view,
                     const std::function<void(std::string_view, int)>& onKey) {
    const auto keys = Keypad();
    // Typing goes into the display as an edit box takes it: at the end, replacing a selected
    // text, nothing past the limit; each change is one notification to the filter.
    const auto typeChar = [&](char c) {
        if (view.displaySelected) {
            view.display.assign(1, c);
            view.displaySelected = false;
        } else if (view.displayLimit > 0 &&
                   static_cast<int>(view.display.size()) >= view.displayLimit) {
            return;
        } else {
            view.display += c;
        }
        engine.OnDisplayUpdate();
    };
    const auto alias = [&](std::string_view label) { return &keys[KeyIndex(label)]; };
    std::string typedToken;

    for (const std::uint8_t code : codes_) {
        const int beepsBefore = view.beeps;
        // Every token that can change the machine is a step to undo, save aside: the save box
        // belongs to the state file, which undo never touches.
        // A script without undo or redo keeps no steps: they would never be used.
        const bool step = undoUsed_ && code != CODE_SAVE && code != CODE_COPY &&
                          code != CODE_UNDO && code != CODE_REDO;
        if (step) history_.Begin(engine);
        std::string_view token;
        const KeyDef* key = nullptr;
        if (code < keys.size()) {
            key = &keys[code];
            token = key->label;
        } else if (code == CODE_TYPE || code == CODE_PASTE || code == CODE_COPY) {
            typedToken.assign(code == CODE_TYPE    ? kTypePrefix
                              : code == CODE_PASTE ? kPastePrefix
                                                   : kCopyPrefix);
            typedToken += typed_.front();
            token = typedToken;
            if (code == CODE_TYPE) {
                for (const char c : Utf8ToLatin1(typed_.front()))
                    typeChar(c);
            } else if (code == CODE_PASTE) {
                engine.OnPaste(typed_.front());
            } else if (const auto text = engine.CopyX(ValueFormByName(typed_.front()));
                       text && view.onCopy) {
                view.onCopy(*text);
            }
            typed_.pop_front();
        } else if (code >= CODE_BIT) {
            typedToken.assign(kBitPrefix);
            typedToken += typed_.front();
            typed_.pop_front();
            token = typedToken;
            engine.OnToggleBit(code - CODE_BIT);
        } else {
            token = ExtraToken(code);
            if (code == CODE_DIVIDE_ALIAS) key = alias("\u00F7");
            if (code == CODE_MULTIPLY_ALIAS) key = alias("X");
            if (code == CODE_EURO_ALIAS) key = alias("\u20AC");
            if (code == CODE_SAVE && view.saveEnabled && view.saveVisible) {
                view.saveCheck = view.saveCheck == 1 ? 0 : 1; // an automatic check box
                engine.OnSaveClicked();
            }
            if (code == CODE_ERASE && !view.display.empty()) {
                view.display.clear();
                view.displaySelected = false;
                engine.OnDisplayUpdate();
            }
            if (code == CODE_UNDO) history_.Undo(engine);
            if (code == CODE_REDO) history_.Redo(engine);
        }
        // A disabled key (g) is greyed in the window: its click never arrives.
        if (key != nullptr && key->enabled) key->click(engine);
        if (step) history_.Commit(engine);
        if (onKey) onKey(token, view.beeps - beepsBefore);
    }
    codes_.clear();
}

} // namespace kalvo
