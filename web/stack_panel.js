// The stack panel in the page: the whole machine beside the keypad (below it on a narrow screen),
// live. The five stack levels and the sixteen registers with both parts (a level whose parts
// disagree is marked ≠), X in every base and as IEEE-754 bits, the 64 bits of X.B as check
// boxes named "bit N" that flip a bit through the engine's bit toggle, and what the next key
// will do. Everything comes from the engine's snapshot (kalvo_snapshot) after each change;
// hidden, the panel has no rows and costs nothing per key. Shown or not is kept in local
// storage.
"use strict";

(globalThis.kalvoFeatures = globalThis.kalvoFeatures || []).push(class CStackPanel {
    constructor(host) {
        this.host = host;
        this.snapshot = host.call("kalvo_snapshot", "string");
        this.labels = host.call("kalvo_panel_labels", "string");
        this.toggleBit = host.call("kalvo_toggle_bit", null, ["number"]);
        this.shown = false;
        this.element = null;

        this.item = document.createElement("button");
        this.item.type = "button";
        this.item.id = "panel-item";
        this.item.setAttribute("role", "menuitemcheckbox");
        this.item.setAttribute("aria-checked", "false");
        this.item.textContent = "Show the stack and registers";
        this.item.addEventListener("click", () => {
            host.closeMenu();
            this.setShown(!this.shown);
            host.setSetting("panel", this.shown);
        });
        host.addMenuItems(this.item);
        host.onChange(() => {
            if (this.shown) this.refresh(); // hidden, a key costs nothing here
        });
        if (host.setting("panel")) this.setShown(true);
    }

    setShown(shown) {
        this.shown = shown;
        this.item.setAttribute("aria-checked", shown ? "true" : "false");
        if (shown && !this.element) this.build();
        if (this.element) this.element.hidden = !shown;
        if (shown && this.host.started) this.refresh();
    }

    build() {
        const make = (tag, className, text) => {
            const element = document.createElement(tag);
            if (className) element.className = className;
            if (text !== undefined) element.textContent = text;
            return element;
        };
        // The rows' tags and names, and every text below, are the window's (the engine's
        // panel_texts.h).
        const labels = JSON.parse(this.labels());
        this.differ = labels.differ;
        const panel = this.element = make("section");
        panel.id = "panel";
        panel.setAttribute("aria-label", "stack and registers");

        // X in every base.
        const bases = make("section", "panel-part bases-part");
        this.baseTitle = make("h2", "panel-title", "X in every base");
        const baseTable = make("table", "bases");
        this.baseCells = {};
        const baseKeys = ["hex", "decimal", "udec", "octal", "binary", "char", "shortest", "floatBits"];
        for (const [i, [tag, name]] of labels.bases.entries()) {
            const key = baseKeys[i];
            const row = baseTable.insertRow();
            const head = make("th", "", tag);
            head.scope = "row";
            head.title = name;
            row.append(head);
            this.baseCells[key] = row.insertCell();
        }
        bases.append(this.baseTitle, baseTable);

        // The bits of X: four rows of sixteen, bit 63 first, each row naming its first and last.
        const bits = make("section", "panel-part");
        this.bitsTitle = make("h2", "panel-title", "bits of X");
        const field = make("div", "bit-field");
        field.setAttribute("role", "group");
        field.setAttribute("aria-label", "bits of X");
        this.bitBoxes = new Array(64);
        for (let row = 0; row < 4; ++row) {
            const top = 63 - 16 * row;
            const line = make("div", "bit-row");
            line.append(make("span", "bit-number", String(top)));
            for (let k = 0; k < 16; ++k) {
                const bit = top - k;
                const box = document.createElement("input");
                box.type = "checkbox";
                box.className = k % 4 === 3 && k !== 15 ? (k === 7 ? "bit byte-gap" : "bit nibble-gap") : "bit";
                box.setAttribute("aria-label", `bit ${bit}`);
                box.title = `bit ${bit}`;
                // A click leaves the focus where it was, as on the keypad; the change is a key,
                // and the refresh then sets every box from X again.
                box.addEventListener("mousedown", (event) => event.preventDefault());
                box.addEventListener("change", () => this.host.perform(() => this.toggleBit(bit)));
                this.bitBoxes[bit] = box;
                line.append(box);
            }
            line.append(make("span", "bit-number", String(top - 15)));
            field.append(line);
        }
        this.nextKey = make("p", "next-key");
        bits.append(this.bitsTitle, field, this.nextKey);

        // The stack levels and the registers, both parts.
        const levels = make("section", "panel-part levels-part");
        const table = make("table", "levels");
        table.setAttribute("aria-label", "stack and registers");
        const head = table.createTHead().insertRow();
        this.headCells = ["", "", "", "", ""].map((text) => {
            const cell = make("th", "", text);
            cell.scope = "col";
            head.append(cell);
            return cell;
        });
        const body = table.createTBody();
        const addRow = (tag, name) => {
            const row = body.insertRow();
            const cell = make("th", "", tag);
            cell.scope = "row";
            cell.setAttribute("aria-label", name);
            row.append(cell);
            return [row.insertCell(), row.insertCell(), row.insertCell(), row.insertCell()];
        };
        this.stackRows = labels.levels.map(([tag, name]) => addRow(tag, name));
        this.registerRows = labels.registers.map(([tag, name]) => addRow(tag, name));
        body.rows[5].className = "first-register";
        levels.append(table);

        panel.append(bases, bits, levels);
        document.getElementById("frame").append(panel);
        this.host.relayout();
    }

    refresh() {
        const s = JSON.parse(this.snapshot());
        const set = (element, text) => {
            if (element.textContent !== text) element.textContent = text;
        };
        s.heads.forEach((text, i) => set(this.headCells[i + 1], text));
        const setLevel = (cells, level) => {
            set(cells[0], level[0]);
            set(cells[1], level[1]);
            set(cells[2], level[2]);
            set(cells[3], level[3] ? "\u2260" : "");
            cells[3].title = level[3] ? this.differ : "";
        };
        s.stack.forEach((level, i) => setLevel(this.stackRows[i], level));
        s.regs.forEach((level, i) => setLevel(this.registerRows[i], level));

        for (const key of ["hex", "decimal", "udec", "octal", "binary", "shortest", "floatBits"]) {
            set(this.baseCells[key], s[key]);
        }
        set(this.baseCells.char, s.charText);
        set(this.baseTitle, s.baseTitle);
        set(this.bitsTitle, s.bitsTitle);
        const bits = BigInt(`0x${s.bits}`);
        for (let bit = 0; bit < 64; ++bit) {
            const box = this.bitBoxes[bit];
            const on = ((bits >> BigInt(bit)) & 1n) === 1n;
            if (box.checked !== on) box.checked = on;
            if (box.disabled === s.clickable) box.disabled = !s.clickable;
        }
        set(this.nextKey, s.next);
    }
});
