// Read aloud: after each key a polite live region says the display's new text, and the mode and
// the prefix when they changed ("42", "HEX, 0", "prefix f"), so that a screen reader tells the
// result of a key without leaving it. The keys keep their names; the region is not drawn.
"use strict";

(globalThis.kalvoFeatures = globalThis.kalvoFeatures || []).push(class CReadAloud {
    constructor(host) {
        this.host = host;
        this.region = document.createElement("div");
        this.region.id = "spoken";
        this.region.className = "spoken";
        this.region.setAttribute("role", "status");
        this.region.setAttribute("aria-live", "polite");
        this.region.setAttribute("aria-atomic", "true");
        document.body.append(this.region);
        this.mode = null;
        this.prefix = null;
        host.onChange(() => this.announce());
    }

    announce() {
        if (!this.host.started) return;
        const mode = document.getElementById("mode").textContent;
        const prefix = document.getElementById("prefix").textContent;
        const parts = [];
        if (this.mode !== null && mode !== this.mode) parts.push(mode);
        const display = this.host.display.value; // control codes as their pictures
        parts.push(display === "" ? "empty" : display);
        if (this.mode !== null && prefix !== this.prefix) parts.push(prefix ? `prefix ${prefix}` : "no prefix");
        this.mode = mode;
        this.prefix = prefix;
        // The same words again (a key that changes nothing) are still said: the region is
        // emptied and filled, which a screen reader takes as new text.
        this.region.textContent = "";
        this.region.textContent = parts.join(", ");
    }
});
