// Copy and paste in the page, through the browser's clipboard: Ctrl+C copies X in the plain form
// of the mode (a selection in the display is copied as the browser copies it), the menu's
// "Copy X as" offers every form, and Ctrl+V or "Paste" (also the display's own Paste) reads the
// clipboard as one number. The texts and the reading are the engine's (CopyX, OnPaste), as in
// the window; where the browser refuses the clipboard, a box says so and nothing changes.
"use strict";

(globalThis.kalvoFeatures = globalThis.kalvoFeatures || []).push(class CClipboardActions {
    constructor(host) {
        this.host = host;
        const call = host.call;
        this.copyForms = call("kalvo_copy_forms", "string");
        this.copyX = call("kalvo_copy", "string", ["number"]);
        this.pasteAdd = call("kalvo_paste_add", null, ["string"]);
        this.paste = call("kalvo_paste", null);

        const group = document.createElement("div");
        group.setAttribute("role", "group");
        group.setAttribute("aria-labelledby", "copy-heading");
        const heading = document.createElement("p");
        heading.id = "copy-heading";
        heading.className = "menu-heading";
        heading.textContent = "Copy X as";
        group.append(heading);
        this.items = JSON.parse(this.copyForms()).map((form, index) => {
            const item = document.createElement("button");
            item.type = "button";
            item.setAttribute("role", "menuitem");
            item.className = "copy-item";
            const title = document.createElement("span");
            title.textContent = form.title;
            item.shown = document.createElement("span");
            item.shown.className = "copied";
            item.append(title, item.shown);
            item.addEventListener("click", () => {
                host.closeMenu();
                this.copy(index);
            });
            group.append(item);
            return item;
        });
        const paste = document.createElement("button");
        paste.type = "button";
        paste.id = "paste-item";
        paste.setAttribute("role", "menuitem");
        paste.setAttribute("aria-keyshortcuts", "Control+V");
        paste.innerHTML = 'Paste<span class="copied">Ctrl+V</span>';
        paste.addEventListener("click", () => {
            host.closeMenu();
            this.pasteClipboard();
        });
        host.addMenuItems(group, paste);
        host.onMenu(() => this.fillMenu());

        document.addEventListener("keydown", (event) => this.keyDown(event), { capture: true });
        // The browser's own Paste in the display (its context menu) reads a number too, never
        // typing.
        host.display.addEventListener("paste", (event) => {
            event.preventDefault();
            this.pasteText(event.clipboardData ? event.clipboardData.getData("text/plain") : "");
        });
    }

    /// Each item shows what it copies; a control character is not shown.
    fillMenu() {
        JSON.parse(this.copyForms()).forEach((form, index) => {
            const item = this.items[index];
            item.disabled = form.text === null;
            const visible = form.text !== null && !/[\x00-\x1f\x7f-\x9f]/.test(form.text);
            item.shown.textContent = visible ? form.text : "";
        });
    }

    keyDown(event) {
        if (!event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
        if (this.host.busy()) return;
        const key = event.key.toLowerCase();
        if (key === "v") {
            event.preventDefault(); // never as typing into the display
            this.pasteClipboard();
        } else if (key === "c") {
            const display = this.host.display;
            // A selection in the display is copied as the browser copies it.
            if (event.target === display && display.selectionStart !== display.selectionEnd) return;
            event.preventDefault();
            this.copy(-1);
        }
    }

    /// Puts X on the clipboard in the form at this index (-1: the plain form); the engine
    /// beeps when there is nothing to copy.
    async copy(index) {
        const text = JSON.parse(this.copyX(index));
        if (text === null) return;
        try {
            await navigator.clipboard.writeText(text);
        } catch (error) {
            this.host.messageBox(
                `The browser does not let the page use the clipboard: X was not copied.\n(${CClipboardActions.reason(error)})`);
        }
    }

    async pasteClipboard() {
        let text;
        try {
            text = await navigator.clipboard.readText();
        } catch (error) {
            this.host.messageBox(
                `The browser does not let the page read the clipboard: nothing was pasted.\n(${CClipboardActions.reason(error)})`);
            return;
        }
        this.pasteText(text);
    }

    /// Why the clipboard was refused, in a few words.
    static reason(error) {
        if (!window.isSecureContext || !navigator.clipboard) return "the page is not in a secure context";
        return error && error.name === "NotAllowedError" ? "permission denied" : String(error && error.message);
    }

    /// The whole text, however long, in pieces that fit the module's stack; a piece never
    /// ends inside a surrogate pair.
    pasteText(text) {
        for (let start = 0; start < text.length;) {
            let end = Math.min(start + 8192, text.length);
            const last = text.charCodeAt(end - 1);
            if (last >= 0xd800 && last < 0xdc00 && end < text.length) ++end;
            this.pasteAdd(text.slice(start, end));
            start = end;
        }
        this.host.perform(() => this.paste());
    }
});

