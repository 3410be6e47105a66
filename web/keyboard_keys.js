// Keyboard keys in the page: with the "Keyboard keys" setting on, each keypad key has a key of
// the keyboard, and pressing it clicks the button (the same engine routine, beeps and boxes; the
// button shows pressed for a moment). Off (the default), the page takes keys as before: Enter is
// ENTER, typing goes into the display in character mode.
//
// The map is the window's (res/keyboard_map.h), read from the module (kalvo_keyboard_map). As in
// the window, printable keys type in character mode, Alt with one of them is its keypad key in
// every mode, and the other keys (function keys, arrows, Tab, Ctrl combinations) are keypad keys
// in every mode; the browser's own use of those keys (Ctrl+R reload, Ctrl+L the address, F5,
// Tab...) is taken only while the setting is on. The choice is kept in local storage.
"use strict";

(globalThis.kalvoFeatures = globalThis.kalvoFeatures || []).push(class CKeyboardKeys {
    constructor(host) {
        this.host = host;
        host.keyboardKeys = this; // the hint (keyboard_hint.js) turns it on
        this.map = JSON.parse(host.call("kalvo_keyboard_map", "string")());
        this.charMode = host.call("kalvo_char_mode", "number");
        this.on = host.setting("keyboard");

        // The browser's keys the setting takes: those of the map that type nothing.
        const taken = [...new Set(this.map.filter((k) => !k.printable && k.key !== "Enter")
            .map((k) => k.name))];
        this.item = document.createElement("button");
        this.item.type = "button";
        this.item.id = "keyboard-item";
        this.item.setAttribute("role", "menuitemcheckbox");
        this.item.textContent = "Keyboard keys";
        const note = document.createElement("p");
        note.id = "keyboard-note";
        note.className = "menu-note";
        note.textContent = `While on, the page takes from the browser: ${taken.join(", ")}.`;
        this.item.setAttribute("aria-describedby", note.id);
        this.item.addEventListener("click", () => {
            host.closeMenu();
            this.setOn(!this.on);
        });
        host.addMenuItems(this.item, note);

        // Capture: before the page's Enter and before the display sees the key.
        document.addEventListener("keydown", (event) => this.keyDown(event), { capture: true });
        this.setOn(this.on, false);
    }

    setOn(on, remember = true) {
        this.on = on;
        if (remember) this.host.setSetting("keyboard", on);
        this.item.setAttribute("aria-checked", on ? "true" : "false");
        this.labelButtons();
    }

    /// The map's entry a key press stands for, or null; as the window's: Shift is ignored (it
    /// makes capitals, and + and * on many layouts), Ctrl needs a Ctrl key, Alt a printable one.
    find(event) {
        if (event.metaKey) return null;
        const key = event.key.length === 1 ? event.key.toUpperCase() : event.key;
        for (const entry of this.map) {
            if (entry.key !== key) continue;
            if (!event.ctrlKey && !event.altKey && !entry.ctrl) {
                if (entry.printable && this.charMode()) return null; // it types a character
                return entry;
            }
            if (event.ctrlKey && !event.altKey && entry.ctrl) return entry;
            if (event.altKey && !event.ctrlKey && entry.printable) return entry;
        }
        return null;
    }

    keyDown(event) {
        if (!this.on || event.isComposing || event.defaultPrevented || this.host.busy()) return;
        const target = event.target;
        // The menu button and the menu keep their keys; in the panel a check box keeps Tab and
        // Space, as the window's check boxes do.
        if (target.closest && target.closest("#caption, #menu, dialog")) return;
        const inPanel = target.closest && target.closest("#panel");
        if (inPanel && (event.key === "Tab" || event.key === " ")) return;
        const display = this.host.display;
        const entry = this.find(event);
        if (entry) {
            event.preventDefault();
            this.press(entry.id);
            return;
        }
        const charMode = this.charMode();
        const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
        // In character mode a character typed anywhere else goes to the display and replaces
        // what it shows, so that the keyboard alone can key a character.
        if (target !== display && charMode && plain && [...event.key].length === 1) {
            event.preventDefault();
            display.focus();
            display.select();
            document.execCommand("insertText", false, event.key); // through the typing filter
            return;
        }
        // Outside character mode no keystroke reaches the display as text; moving, selecting,
        // copying and pasting still work there.
        if (target === display && !charMode) {
            const moves = ["Escape", "ArrowLeft", "ArrowRight", "Home", "End", "Shift", "Control",
                           "Alt", "Meta"];
            const ctrlKeys = ["c", "a", "v"];
            if (moves.includes(event.key)) return;
            if (event.ctrlKey && ctrlKeys.includes(event.key.toLowerCase())) return;
            event.preventDefault();
        }
    }

    press(id) {
        const button = this.host.button(id);
        if (!button || button.disabled) return;
        button.click(); // at once, so that fast typing keeps its order
        button.classList.add("pressed");
        clearTimeout(button.pressTimer);
        button.pressTimer = setTimeout(() => button.classList.remove("pressed"), 100);
    }

    /// Each key's title names its keyboard keys while the setting is on.
    labelButtons() {
        const names = new Map();
        for (const entry of this.map) {
            if (!names.has(entry.id)) names.set(entry.id, []);
            names.get(entry.id).push(entry.name);
        }
        for (const [id, keys] of names) {
            const button = this.host.button(id);
            if (!button) continue;
            const shifted = button.dataset.shifted ? `f: ${button.dataset.shifted}` : "";
            const named = this.on ? `key: ${keys.join(" or ")}` : "";
            button.title = [shifted, named].filter((t) => t).join("\n");
            if (named) button.setAttribute("aria-description", named);
            else button.removeAttribute("aria-description");
        }
    }
});
