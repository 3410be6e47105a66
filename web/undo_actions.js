// Undo and redo in the page, as in the window: "Undo" and "Redo" on the menu, greyed when there
// is nothing to undo or redo, and Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y while the keyboard keys are
// on. The steps are the engine side's (key_journal.h): every key, typed character, paste and bit
// flip is one; an undo restores the machine and the display, with nothing to undo the beep.
"use strict";

(globalThis.kalvoFeatures = globalThis.kalvoFeatures || []).push(class CUndoActions {
    constructor(host) {
        this.host = host;
        const undo = host.call("kalvo_undo", null);
        const redo = host.call("kalvo_redo", null);
        this.steps = host.call("kalvo_undo_steps", "string");
        this.undo = () => host.perform(undo);
        this.redo = () => host.perform(redo);
        const item = (id, text, action) => {
            const button = document.createElement("button");
            button.type = "button";
            button.id = id;
            button.setAttribute("role", "menuitem");
            button.append(text);
            button.shortcut = document.createElement("span");
            button.shortcut.className = "copied";
            button.append(button.shortcut);
            button.addEventListener("click", () => {
                host.closeMenu();
                action();
            });
            return button;
        };
        this.undoItem = item("undo-item", "Undo", this.undo);
        this.redoItem = item("redo-item", "Redo", this.redo);
        host.addMenuItems(this.undoItem, this.redoItem);
        host.onMenu(() => this.fillMenu());
        // On the window in the capture phase: before the keyboard keys and the display, so that
        // Ctrl+Z in character mode is an undo of the calculator, not of the display's own text.
        window.addEventListener("keydown", (event) => this.keyDown(event), { capture: true });
    }

    fillMenu() {
        const steps = JSON.parse(this.steps());
        this.undoItem.disabled = steps.undo === 0;
        this.redoItem.disabled = steps.redo === 0;
        // The menu names the shortcuts only while they act.
        const keys = this.host.setting("keyboard");
        for (const [button, shown, aria] of [[this.undoItem, "Ctrl+Z", "Control+Z"],
                                             [this.redoItem, "Ctrl+Shift+Z", "Control+Shift+Z Control+Y"]]) {
            button.shortcut.textContent = keys ? shown : "";
            if (keys) button.setAttribute("aria-keyshortcuts", aria);
            else button.removeAttribute("aria-keyshortcuts");
        }
    }

    keyDown(event) {
        if (!event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
        if (!this.host.setting("keyboard") || this.host.busy()) return;
        const target = event.target;
        if (target.closest && target.closest("#caption, #menu, dialog")) return;
        const key = event.key.toLowerCase();
        let action = null;
        if (key === "z") action = event.shiftKey ? this.redo : this.undo;
        else if (key === "y" && !event.shiftKey) action = this.redo;
        if (!action) return;
        event.preventDefault();
        event.stopPropagation();
        action();
    }
});
