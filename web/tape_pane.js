// The tape in the page, as in the window: "Show the tape" on the menu opens a pane with the keys
// of this visit and X after each (the engine side's tape_log.h), newest last, scrolled to the end,
// in the display's font; a step taken back by an undo shows as undone. Each line is the window's
// (TapeLineText: key, display and mode apart by tabs, "(undone)" after an undone step), so a
// selection copies the same text. Shown or not is kept in local storage; hidden, the pane has no
// elements and costs nothing per key.
"use strict";

(globalThis.kalvoFeatures = globalThis.kalvoFeatures || []).push(class CTapePane {
    constructor(host) {
        this.host = host;
        this.tape = host.call("kalvo_tape", "string", ["number"]);
        this.shown = false;
        this.element = null;
        this.linesShown = 0; // the tape's "added" when the lines were last brought up
        this.marksShown = -1; // its "marks" then

        this.item = document.createElement("button");
        this.item.type = "button";
        this.item.id = "tape-item";
        this.item.setAttribute("role", "menuitemcheckbox");
        this.item.setAttribute("aria-checked", "false");
        this.item.textContent = "Show the tape";
        this.item.addEventListener("click", () => {
            host.closeMenu();
            this.setShown(!this.shown);
            host.setSetting("tape", this.shown);
        });
        host.addMenuItems(this.item);
        host.onChange(() => {
            if (this.shown) this.refresh(); // hidden, a key costs nothing here
        });
        if (host.setting("tape")) this.setShown(true);
    }

    setShown(shown) {
        this.shown = shown;
        this.item.setAttribute("aria-checked", shown ? "true" : "false");
        if (shown && !this.element) this.build();
        if (this.element) this.element.hidden = !shown;
        if (shown && this.host.started) this.refresh();
    }

    build() {
        const pane = this.element = document.createElement("section");
        pane.id = "tape";
        pane.setAttribute("aria-label", "tape");
        this.lines = document.createElement("pre");
        this.lines.className = "tape-lines";
        this.lines.tabIndex = 0; // reachable, so a screen reader can read it
        pane.append(this.lines);
        document.getElementById("frame").append(pane);
        this.host.relayout();
    }

    /// Brings the lines up to the tape: the new ones appended, all of them again after a mark
    /// changed or the oldest were dropped.
    refresh() {
        let tape = JSON.parse(this.tape(this.linesShown));
        if (tape.marks !== this.marksShown) {
            tape = JSON.parse(this.tape(0));
            this.lines.textContent = "";
        } else if (tape.lines.length === 0) {
            return;
        }
        for (const text of tape.lines) {
            const line = document.createElement("div");
            line.textContent = `${text}\n`;
            if (text.endsWith("\t(undone)")) line.className = "undone";
            this.lines.append(line);
        }
        // The oldest lines the tape dropped go from the pane too.
        while (this.lines.childElementCount > tape.added - tape.first) this.lines.firstChild.remove();
        this.linesShown = tape.added;
        this.marksShown = tape.marks;
        this.lines.scrollTop = this.lines.scrollHeight;
    }
});
