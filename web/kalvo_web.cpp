// The browser front end's engine side: one CCalcEngine behind a CCalcView whose controls are the
// page's elements (web/app.js hands its view to the module as kalvoView), and the C entry points
// the page calls.
//
// The page builds its keypad from kalvo_template() (the dialog template, the keys' labels and
// whether each can be clicked), sends each click here by control number, and never decides
// anything about a key itself. The state file lives at STATE_PATH in emscripten's
// in-memory file system; the page moves it to and from the browser's local storage, so reading
// and writing it is the desktop's LoadStateFile and SaveStateFile.
//
// Texts cross to the page as Latin-1 bytes: each byte is the character of the same code.
#include "calc_session.h"
#include "dialog_templates.h"
#include "kalvo_strings.h"
#include "key_journal.h"
#include "keyboard_map.h"
#include "keys.h"
#include "panel_texts.h"
#include "snapshot.h"
#include "state_file.h"
#include "text_codec.h"
#include "value_forms.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace kalvo {
namespace {

constexpr const char* STATE_PATH = "/kalvo/kalvo.ini";
constexpr const char* EXPORT_PATH = "/kalvo/export/kalvo.ini";

// clang-format off
EM_JS(void, JsSetText, (int id, const char* text, int length), {
    let value = "";
    for (let i = 0; i < length; ++i) value += String.fromCharCode(HEAPU8[text + i]);
    Module.kalvoView.setText(id, value);
});
EM_JS(int, JsTextLength, (int id), {
    return Module.kalvoView.text(id).length;
});
EM_JS(void, JsCopyText, (int id, char* buffer), {
    const text = Module.kalvoView.text(id);
    for (let i = 0; i < text.length; ++i) {
        const code = text.charCodeAt(i);
        HEAPU8[buffer + i] = code > 0xFF ? 0x3F : code;
    }
});
EM_JS(void, JsLimitText, (int id, int maxChars), { Module.kalvoView.limitText(id, maxChars); });
EM_JS(int, JsCheckState, (int id), { return Module.kalvoView.checkState(id); });
EM_JS(void, JsSetCheckState, (int id, int state), { Module.kalvoView.setCheckState(id, state); });
EM_JS(void, JsEnableControl, (int id, int enabled), {
    Module.kalvoView.enableControl(id, enabled !== 0);
});
EM_JS(void, JsShowControl, (int id, int visible), {
    Module.kalvoView.showControl(id, visible !== 0);
});
EM_JS(void, JsFocusControl, (int id), { Module.kalvoView.focusControl(id); });
EM_JS(void, JsFocusPreviousTabStop, (), { Module.kalvoView.focusPreviousTabStop(); });
EM_JS(void, JsBeep, (), { Module.kalvoView.beep(); });
EM_JS(void, JsMessageBox, (const char* text, int length, int warning), {
    let value = "";
    for (let i = 0; i < length; ++i) value += String.fromCharCode(HEAPU8[text + i]);
    Module.kalvoView.messageBox(value, warning !== 0);
});
// clang-format on

int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

// The page's controls. A message box cannot block a browser's one thread: the page shows it
// as a modal dialog, which keeps every other control from taking input until it is dismissed,
// so keys still reach the engine one after another.
class CWebView : public CCalcView {
public:
    std::string ControlText(int id) override {
        std::string text(static_cast<std::size_t>(JsTextLength(id)), '\0');
        if (!text.empty()) JsCopyText(id, text.data());
        return text;
    }
    void SetControlText(int id, std::string_view text) override {
        JsSetText(id, text.data(), Length(text));
    }
    void LimitText(int id, int maxChars) override { JsLimitText(id, maxChars); }
    int CheckState(int id) override { return JsCheckState(id); }
    void SetCheckState(int id, int state) override { JsSetCheckState(id, state); }
    void EnableControl(int id, bool enabled) override { JsEnableControl(id, enabled ? 1 : 0); }
    void ShowControl(int id, bool visible) override { JsShowControl(id, visible ? 1 : 0); }
    void FocusControl(int id) override { JsFocusControl(id); }
    void FocusPreviousTabStop() override { JsFocusPreviousTabStop(); }
    void Beep() override { JsBeep(); }
    void MessageBox(std::string_view text, BoxIcon icon) override {
        JsMessageBox(text.data(), Length(text), icon == BoxIcon::Warning ? 1 : 0);
    }
};

// What a save reads: the page's controls as they are, with no message box, focus or beep, so
// that hiding the page never shows anything.
class CQuietView : public CCalcView {
public:
    explicit CQuietView(CCalcView& controls) : controls_(controls) {}
    std::string ControlText(int id) override { return controls_.ControlText(id); }
    void SetControlText(int /*id*/, std::string_view /*text*/) override {}
    void LimitText(int /*id*/, int /*maxChars*/) override {}
    int CheckState(int id) override { return controls_.CheckState(id); }
    void SetCheckState(int /*id*/, int /*state*/) override {}
    void EnableControl(int /*id*/, bool /*enabled*/) override {}
    void ShowControl(int /*id*/, bool /*visible*/) override {}
    void FocusControl(int /*id*/) override {}
    void FocusPreviousTabStop() override {}
    void Beep() override {}
    void MessageBox(std::string_view /*text*/, BoxIcon /*icon*/) override {}

private:
    CCalcView& controls_;
};

struct CWebSession {
    CWebView view;
    CCalcEngine engine{view};
    /// Each key, typed character, paste and bit flip, for undo, redo and the tape.
    CKeyJournal journal;
    SessionOptions options;
    StateFileRecord stateFile;
};

std::unique_ptr<CWebSession> session;
std::string reply;  // the text most recently handed to the page
std::string pasted; // the text being pasted, as far as it has arrived

const char* Reply(std::string text) {
    reply = std::move(text);
    return reply.c_str();
}

// Saves from a copy of the engine: saving commits an entry being typed, which the live engine
// must not see, since the page goes on after it is hidden.
void SaveCopy(const std::string& path, bool forceSave) {
    const CCalcEngine& live = session->engine;
    CQuietView quiet(session->view);
    CCalcEngine copy(quiet);
    copy.Machine() = live.Machine();
    // What the controls show, as the window's close takes it; a display over its limit stops
    // the pull there, and the fields after it keep the engine's own values.
    copy.Pull();
    if (forceSave) copy.saveChecked = 1;
    StateFileRecord record = session->stateFile;
    record.statePath = path;
    SaveStateFile(copy, record, session->options.clock);
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code == 0x7F) {
            // Control codes (a copied character can be one) as \u00XX, which JSON requires.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
            out += escaped;
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::optional<ValueForm> CopyForm(int index) {
    if (index < 0 || index >= static_cast<int>(COPY_FORM_ITEMS.size())) return std::nullopt;
    return COPY_FORM_ITEMS[static_cast<std::size_t>(index)].form;
}

// The shared table's key names as the browser's KeyboardEvent.key values: a printable
// character is its own value (a letter in either case), and the numpad's Enter is Enter too.
std::string_view BrowserKey(std::string_view name) {
    if (name == "Return") return "Enter";
    if (name == "Up") return "ArrowUp";
    if (name == "Down") return "ArrowDown";
    if (name == "PgDown") return "PageDown";
    return name;
}

} // namespace
} // namespace kalvo

using namespace kalvo;

extern "C" {

/// Starts the calculator as the window's initialisation does; the state file, if the page put
/// one at STATE_PATH, is read on the way.
EMSCRIPTEN_KEEPALIVE void kalvo_start() {
    session = std::make_unique<CWebSession>();
    session->options.useStateFile = true;
    session->options.statePath = STATE_PATH;
    InitCalculator(session->engine, session->options, session->stateFile);
}

/// The click of the key with this control number (a disabled key never clicks).
EMSCRIPTEN_KEEPALIVE void kalvo_click(int controlId) {
    const KeyDef* key = FindKeyById(controlId);
    if (key != nullptr && key->enabled)
        session->journal.Perform(session->engine, key->label, key->click);
}

/// The user changed the display's text by typing.
EMSCRIPTEN_KEEPALIVE void kalvo_display_update() {
    session->journal.Perform(session->engine, "type",
                             [](CCalcEngine& engine) { engine.OnDisplayUpdate(); });
}

/// The user toggled the save box.
EMSCRIPTEN_KEEPALIVE void kalvo_save_clicked() {
    session->engine.OnSaveClicked();
}

/// The close's saving, without closing: STATE_PATH is written while the box is ticked and
/// deleted while it is clear. The page then copies it to local storage.
EMSCRIPTEN_KEEPALIVE void kalvo_save() {
    SaveCopy(STATE_PATH, false);
}

/// Writes the state as it stands to EXPORT_PATH, whatever the save box says.
EMSCRIPTEN_KEEPALIVE const char* kalvo_export() {
    SaveCopy(EXPORT_PATH, true);
    return EXPORT_PATH;
}

/// Reads the file the page put at `path` as the start-up reads the state file (the stamp
/// checked against its modification time), then shows the result; an undo step and a tape line.
EMSCRIPTEN_KEEPALIVE void kalvo_import(const char* path) {
    StateFileRecord imported{path};
    // A step of its own: an undo brings back the machine the page had before it.
    session->journal.Perform(session->engine, "import", [&imported](CCalcEngine& engine) {
        LoadStateFile(engine, imported);
        engine.Push();
    });
    // The imported state replaces the page's own, so what the reader found stands for it.
    session->stateFile.stateFileUnread = imported.stateFileUnread;
    // The imported copy is done with; a copy whose stamp was refused has been set aside as
    // ".bad" by the reader, and the user's own file stays where it was on their disk.
    std::remove(path);
    std::remove((std::string(path) + ".bad").c_str());
}

/// The state file's path in the in-memory file system.
EMSCRIPTEN_KEEPALIVE const char* kalvo_state_path() {
    return STATE_PATH;
}

/// The dialog template as JSON for the page: its size, its caption, the numbers of the controls
/// the view is asked about, and every control with its kind by name, text, rectangle, and for a
/// key its label, its function after f and whether it can be clicked.
EMSCRIPTEN_KEEPALIVE const char* kalvo_template() {
    std::string json = "{\"width\":" + std::to_string(kCalcTemplate.width) +
                       ",\"height\":" + std::to_string(kCalcTemplate.height) +
                       ",\"caption\":" + JsonString(kCalcTemplate.caption) + ",\"ids\":{";
    const std::pair<const char*, int> ids[] = {{"enter", IDC_ENTER},   {"display", IDC_DISPLAY},
                                               {"mode", IDC_MODE},     {"status", IDC_STATUS},
                                               {"prefix", IDC_PREFIX}, {"save", IDC_SAVE}};
    for (const auto& [name, id] : ids) {
        if (json.back() != '{') json += ',';
        json += JsonString(name) + ':' + std::to_string(id);
    }
    json += "},\"controls\":[";
    bool first = true;
    for (const ControlTemplate& control : kCalcControls) {
        if (!first) json += ',';
        first = false;
        json += "{\"id\":" + std::to_string(control.id) +
                ",\"kind\":" + JsonString(ControlKindName(control.kind)) +
                ",\"text\":" + JsonString(control.text) + ",\"x\":" + std::to_string(control.x) +
                ",\"y\":" + std::to_string(control.y) + ",\"w\":" + std::to_string(control.width) +
                ",\"h\":" + std::to_string(control.height);
        if (const KeyDef* key = FindKeyById(control.id)) {
            json += ",\"label\":" + JsonString(key->label) +
                    ",\"shifted\":" + JsonString(key->shiftedLabel) +
                    ",\"enabled\":" + (key->enabled ? "true" : "false");
        }
        json += '}';
    }
    return Reply(json + "]}");
}

/// The keyboard map (res/keyboard_map.h) as JSON, in its order: per keyboard key the keypad
/// key's control number, the browser's key value, the name the docs print ("Ctrl+S", "PgDown"),
/// whether Ctrl is held and whether it types a character.
EMSCRIPTEN_KEEPALIVE const char* kalvo_keyboard_map() {
    std::string json = "[";
    for (const KeyboardBinding& binding : kKeyboardBindings) {
        const KeyDef* key = FindKey(binding.token);
        if (json.size() > 1) json += ',';
        json += "{\"id\":" + std::to_string(key != nullptr ? key->controlId : 0) +
                ",\"key\":" + JsonString(BrowserKey(binding.key)) + ",\"name\":" +
                JsonString((binding.ctrl ? "Ctrl+" : "") + std::string(binding.key)) +
                ",\"ctrl\":" + (binding.ctrl ? "true" : "false") +
                ",\"printable\":" + (binding.printable ? "true" : "false") + '}';
    }
    return Reply(json + "]");
}

/// The keyboard keys' hint as JSON (res/keyboard_map.h): its text and its button's, the window's.
EMSCRIPTEN_KEEPALIVE const char* kalvo_keyboard_hint() {
    return Reply("{\"text\":" + JsonString(KEYBOARD_HINT_TEXT) +
                 ",\"button\":" + JsonString(KEYBOARD_HINT_BUTTON) + '}');
}

/// The items of "Copy X as" as JSON, in order: each with its title and what it would copy
/// now (UTF-8), or null when there is nothing to copy in that form.
EMSCRIPTEN_KEEPALIVE const char* kalvo_copy_forms() {
    std::string json = "[";
    for (const auto& [form, title] : COPY_FORM_ITEMS) {
        if (json.size() > 1) json += ',';
        const std::optional<std::string> text = session->engine.CopyText(form);
        json += "{\"title\":" + JsonString(title) +
                ",\"text\":" + (text ? JsonString(Latin1ToUtf8(*text)) : "null") + '}';
    }
    return Reply(json + "]");
}

/// X as copied in the form at this index of kalvo_copy_forms, or for -1 in the plain form of
/// the mode (Ctrl+C), as a JSON string (UTF-8); with a beep, null when there is nothing to copy.
EMSCRIPTEN_KEEPALIVE const char* kalvo_copy(int form) {
    const std::optional<std::string> text = session->engine.CopyX(CopyForm(form));
    return Reply(text ? JsonString(Latin1ToUtf8(*text)) : "null");
}

/// The pasted text arrives in pieces, since each piece crosses on the module's small stack:
/// kalvo_paste_add appends one (UTF-8), kalvo_paste reads the whole as one number into X, as
/// the window's Paste does, and empties it.
EMSCRIPTEN_KEEPALIVE void kalvo_paste_add(const char* piece) {
    pasted += piece;
}

EMSCRIPTEN_KEEPALIVE void kalvo_paste() {
    const std::string text = std::move(pasted);
    pasted.clear();
    session->journal.Perform(session->engine, "paste",
                             [&text](CCalcEngine& engine) { engine.OnPaste(text); });
}

/// The whole machine for the stack panel, as JSON: the engine's snapshot (snapshot.h) with its
/// texts in UTF-8, the 64 bits as 16 hexadecimal digits, and the float decimals.
EMSCRIPTEN_KEEPALIVE const char* kalvo_snapshot() {
    static CalcSnapshot snapshot; // reused: its texts keep their storage between keys
    TakeSnapshot(session->engine, snapshot);
    const auto levels = [](const auto& list) {
        std::string json = "[";
        for (const LevelSnapshot& level : list) {
            if (json.size() > 1) json += ',';
            json += '[' + JsonString(level.integer) + ',' + JsonString(level.decimal) + ',' +
                    JsonString(level.floating) + ',' + (level.partsDiffer ? "1" : "0") + ']';
        }
        return json + ']';
    };
    char bits[20];
    std::snprintf(bits, sizeof bits, "%016llx", static_cast<unsigned long long>(snapshot.bits));
    std::string json = "{\"base\":" + std::to_string(snapshot.integerBase) +
                       ",\"places\":" + std::to_string(session->engine.state.floatDigits) +
                       ",\"stack\":" + levels(snapshot.stack) +
                       ",\"regs\":" + levels(snapshot.regs);
    const std::pair<const char*, const std::string*> texts[] = {{"hex", &snapshot.hex},
                                                                {"decimal", &snapshot.decimal},
                                                                {"udec", &snapshot.unsignedDecimal},
                                                                {"octal", &snapshot.octal},
                                                                {"binary", &snapshot.binary},
                                                                {"shortest", &snapshot.shortest},
                                                                {"floatBits", &snapshot.floatBits},
                                                                {"nextKey", &snapshot.nextKey}};
    for (const auto& [name, text] : texts) {
        json += ",\"" + std::string(name) + "\":" + JsonString(*text);
    }
    json += ",\"code\":" + std::to_string(snapshot.characterCode) + R"(,"bits":")" + bits +
            R"(","clickable":)" + (snapshot.bitsClickable ? "true" : "false") +
            ",\"typing\":" + (snapshot.typing ? "true" : "false") +
            ",\"entry\":" + JsonString(Latin1ToUtf8(snapshot.entry));
    // The panel's words, as the window's panel shows them (panel_texts.h).
    const PanelHeads heads =
        PanelColumnHeads(snapshot.integerBase, session->engine.state.floatDigits);
    json += ",\"heads\":[" + JsonString(heads.integer) + ',' + JsonString(heads.decimal) + ',' +
            JsonString(heads.floating) + "],\"baseTitle\":" + JsonString(PanelBaseTitle(snapshot)) +
            ",\"bitsTitle\":" + JsonString(PanelBitsTitle(snapshot)) +
            ",\"charText\":" + JsonString(PanelCharacterText(snapshot.characterCode)) +
            ",\"next\":" + JsonString(PanelNextKeyText(snapshot)) + '}';
    return Reply(json);
}

/// The panel's fixed words as JSON (panel_texts.h): the levels' and registers' tags and names
/// as [tag, name] pairs, the rows of X in every base likewise, and the mark's meaning.
EMSCRIPTEN_KEEPALIVE const char* kalvo_panel_labels() {
    const auto pair = [](const std::string& tag, const std::string& name) {
        return '[' + JsonString(tag) + ',' + JsonString(name) + ']';
    };
    std::string json = "{\"levels\":[";
    for (std::size_t i = 0; i < PANEL_LEVEL_TAGS.size(); ++i) {
        if (i > 0) json += ',';
        json += pair(PANEL_LEVEL_TAGS[i], PANEL_LEVEL_NAMES[i]);
    }
    json += "],\"registers\":[";
    for (std::size_t i = 0; i < REGISTER_COUNT; ++i) {
        if (i > 0) json += ',';
        json += pair(PanelRegisterTag(i), PanelRegisterName(i));
    }
    json += "],\"bases\":[";
    for (std::size_t i = 0; i < PANEL_BASE_ROWS; ++i) {
        if (i > 0) json += ',';
        json += pair(PANEL_BASE_TAGS[i], PANEL_BASE_NAMES[i]);
    }
    return Reply(json + "],\"differ\":" + JsonString(PANEL_PARTS_DIFFER) + '}');
}

/// A click on bit N of the panel's bit field: flips that bit of X where the mode allows it.
EMSCRIPTEN_KEEPALIVE void kalvo_toggle_bit(int bit) {
    session->journal.Perform(session->engine, "bit:" + std::to_string(bit),
                             [bit](CCalcEngine& engine) { engine.OnToggleBit(bit); });
}

/// Undo and Redo of the menu and the shortcuts: the machine and the display as they were, the
/// tape marked; with nothing to undo or redo, the plain beep.
EMSCRIPTEN_KEEPALIVE void kalvo_undo() {
    session->journal.Undo(session->engine);
}

EMSCRIPTEN_KEEPALIVE void kalvo_redo() {
    session->journal.Redo(session->engine);
}

/// The steps there are to undo and to redo, as JSON, for the menu's greyed items.
EMSCRIPTEN_KEEPALIVE const char* kalvo_undo_steps() {
    const CUndoHistory& history = session->journal.History();
    return Reply("{\"undo\":" + std::to_string(history.UndoSteps()) +
                 ",\"redo\":" + std::to_string(history.RedoSteps()) + '}');
}

/// The tape as JSON: how many lines were ever added, the count of mark changes (a view draws
/// every line again when it grows), the serial number of the oldest line kept, and the lines
/// from serial number `from` on (from the oldest kept when that is gone), each as the window's
/// pane shows it (TapeLineText: key, display and mode apart by tabs, "(undone)" after an undone
/// step), UTF-8.
EMSCRIPTEN_KEEPALIVE const char* kalvo_tape(double from) {
    const CTapeLog& tape = session->journal.Tape();
    const std::uint64_t first = tape.Added() - tape.Size();
    const auto start = static_cast<std::uint64_t>(from < 0 ? 0 : from);
    std::string json = "{\"added\":" + std::to_string(tape.Added()) +
                       ",\"marks\":" + std::to_string(tape.MarkChanges()) +
                       ",\"first\":" + std::to_string(first) + ",\"lines\":[";
    for (std::uint64_t serial = start > first ? start : first; serial < tape.Added(); ++serial) {
        if (json.back() != '[') json += ',';
        json += JsonString(TapeLineText(tape.Line(static_cast<std::size_t>(serial - first))));
    }
    return Reply(json + "]}");
}

/// 1 while the calculator is in character mode, where a printable key types into the display.
EMSCRIPTEN_KEEPALIVE int kalvo_char_mode() {
    return session->engine.state.Mode() == MODE_CHAR ? 1 : 0;
}

/// The About box as JSON: its caption, its text and its web address (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* kalvo_about() {
    // The version numbers are printed in hexadecimal: minor 0x22 reads 22.
    char version[32];
    std::snprintf(version, sizeof version, "%x.%02x", static_cast<unsigned>(ABOUT_VERSION_MAJOR),
                  static_cast<unsigned>(ABOUT_VERSION_MINOR));
    std::string text = "KALVO   ";
    text += KALVO_NOTICE;
    text += "\n\nVersion  ";
    text += version;
    text += "  du ";
    text += ABOUT_BUILD_DATE;
    return Reply("{\"caption\":" + JsonString(kAboutTemplate.caption) + ",\"text\":" +
                 JsonString(text) + ",\"url\":" + JsonString(kAboutControls[5].text) + "}");
}

} // extern "C"
