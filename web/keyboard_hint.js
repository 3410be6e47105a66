// The hint that the keyboard keys exist, as the window's: while they are off, the first time in a
// visit that a person types a character that is a keypad key outside character mode, a small
// note shows under the display, that typing is off, with a button that turns the keyboard keys on
// (the menu item's setting). The key itself goes where it always went (the display's filter beeps
// as before); the note never takes the focus and goes away on the next click anywhere.
"use strict";

(globalThis.kalvoFeatures = globalThis.kalvoFeatures || []).push(class CKeyboardHint {
    constructor(host) {
        this.host = host;
        this.keys = host.keyboardKeys;
        this.charMode = host.call("kalvo_char_mode", "number");
        this.words = host.call("kalvo_keyboard_hint", "string"); // the window's words
        this.shownOnce = false; // once per visit
        this.note = null;
        if (!this.keys) return;
        // The characters that are keypad keys with the keyboard keys on.
        this.characters = new Set(this.keys.map.filter((k) => k.printable && !k.ctrl).map((k) => k.key));
        document.addEventListener("keydown", (event) => this.keyDown(event), { capture: true });
        // The next click anywhere ends the note; one on its button still reaches the button.
        document.addEventListener("pointerdown", (event) => {
            if (this.note && !this.note.hidden && !this.button.contains(event.target)) this.hide();
        }, { capture: true });
    }

    keyDown(event) {
        if (this.shownOnce || this.keys.on || event.isComposing || this.host.busy()) return;
        if (event.ctrlKey || event.altKey || event.metaKey || [...event.key].length !== 1) return;
        if (this.charMode()) return; // typing is what it does there
        if (this.characters.has(event.key.toUpperCase())) this.show();
        // The key goes on as it always did.
    }

    show() {
        this.shownOnce = true;
        if (!this.note) this.build();
        const display = this.host.display;
        this.note.style.left = `${display.offsetLeft}px`;
        this.note.style.top = `${display.offsetTop + display.offsetHeight + 2}px`;
        this.note.hidden = false;
    }

    hide() {
        this.note.hidden = true;
    }

    build() {
        const words = JSON.parse(this.words());
        const note = this.note = document.createElement("div");
        note.id = "keyboard-hint";
        note.setAttribute("role", "note");
        note.setAttribute("aria-label", "keyboard keys hint");
        const text = document.createElement("span");
        text.textContent = words.text;
        const button = this.button = document.createElement("button");
        button.type = "button";
        button.textContent = words.button;
        button.tabIndex = -1; // never takes the focus from the keypad
        button.addEventListener("mousedown", (event) => event.preventDefault());
        button.addEventListener("click", () => {
            this.keys.setOn(true);
            this.hide();
        });
        note.append(text, button);
        document.getElementById("calc").append(note);
    }
});
