// The browser tests: the page built by tools/web, in Debian's headless chromium, one browser for
// the whole run.
//
//   node tests/web/browser_test.cjs BUILD_WEB_DIR KALVO_KEYS
//
// 1. Key table: every sequence of tests/web/keys.table and every key line of
//    tests/golden/keys.golden is clicked in a fresh page, and each key's display, mode, prefix,
//    beeps and message box texts must equal what `kalvo-keys --trace` prints for it.
// 2. The accessible names of the keys and indicators, the About box from the menu.
//    The keyboard map key for key against kalvo-keys, the setting and the browser's keys it takes.
//    Copy in every form and paste against kalvo-keys, the clipboard granted and refused.
//    The stack panel after sequences and bit clicks against kalvo-keys --json.
//    Undo and redo from the menu and the shortcuts against kalvo-keys' undo and redo; the tape;
//    the keyboard keys' hint.
//    A phone's layout at 390 x 844, the desktop's as the template, the contrast of every text in
//    the light and dark themes, the live region's words after each key.
// 3. The state kept across a reload while the save box is ticked, and gone once it is clear.
// 4. Export, then import into a fresh page, round-trips the state; kalvo-keys reads the
//    exported file, and the page reads a file kalvo-keys wrote.
// 5. After the first visit the page works with its server gone.
// Exit status 0 when everything passed, 1 otherwise.
"use strict";

const assert = require("assert/strict");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, launch, root } = require("./browser.cjs");

const [webDir, kalvoKeys] = process.argv.slice(2).map((p) => path.resolve(p));
if (!webDir || !kalvoKeys) {
    console.error("usage: browser_test.cjs BUILD_WEB_DIR KALVO_KEYS");
    process.exit(2);
}

// kalvo-keys' aliases for keys the page shows under their own labels.
const ALIASES = { "/": "\u00F7", "*": "X", EUR: "\u20AC" };

/// The trace's escaping of a field (kalvo-keys --help): \ TAB LF CR, other control characters.
function escapeField(text) {
    let out = "";
    for (const c of text) {
        const code = c.codePointAt(0);
        if (c === "\\") out += "\\\\";
        else if (c === "\t") out += "\\t";
        else if (c === "\n") out += "\\n";
        else if (c === "\r") out += "\\r";
        else if (code < 0x20 || code === 0x7f || (code >= 0x80 && code < 0xa0)) {
            out += `\\x${code.toString(16).toUpperCase().padStart(2, "0")}`;
        } else out += c;
    }
    return out;
}

/// The display's text as the engine holds it: the control pictures U+2400-U+241F and U+2421
/// read as the codes 0-31 and 127.
function fromPictures(shown) {
    return shown.replace(/[\u2400-\u241f\u2421]/g, (c) =>
        String.fromCharCode(c === "\u2421" ? 0x7f : c.charCodeAt(0) - 0x2400));
}

function sequences() {
    const lines = (file) => fs.readFileSync(path.join(root, file), "utf8").split("\n");
    const table = lines("tests/web/keys.table").filter((l) => l.trim() && !l.startsWith("#"));
    const golden = lines("tests/golden/keys.golden")
        .filter((l) => l.trim() && !l.startsWith("#") && !l.startsWith("\t"));
    return [...table, ...golden].map((l) => l.trim().split(/\s+/));
}

/// kalvo-keys' trace lines for these keys, up to the last key: the message a long display gives
/// at kalvo-keys' own close has no counterpart in a page, which does not close.
function expectedTrace(keys) {
    let out;
    try {
        out = execFileSync(kalvoKeys, ["--trace", ...keys], { env: { ...process.env, LC_ALL: "C.UTF-8" } });
    } catch (error) {
        if (error.status !== 1) throw error; // 1: some key beeped
        out = error.stdout;
    }
    const lines = out.toString("utf8").replace(/\n$/, "").split("\n");
    while (lines.length > 0 && lines[lines.length - 1].startsWith("message\t")) lines.pop();
    return lines;
}

async function freshPage(context, url) {
    const page = await context.newPage();
    page.on("pageerror", (error) => {
        throw new Error(`page error: ${error.message}`);
    });
    await page.goto(url);
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    return page;
}

async function controlState(page) {
    return page.evaluate(() => ({
        display: document.getElementById("display").value,
        mode: document.getElementById("mode").textContent,
        prefix: document.getElementById("prefix").textContent,
        beeps: Number(document.getElementById("display").dataset.beeps),
        box: document.getElementById("box").open ? document.getElementById("box-text").textContent : null,
        displayFocused: document.activeElement === document.getElementById("display"),
    }));
}

/// The centre of every key, by its accessible name, and of the display and the save box.
async function keyCentres(page) {
    return page.evaluate(() => {
        const centre = (element) => {
            const r = element.getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2, right: r.right - 3 };
        };
        const result = {};
        for (const key of document.querySelectorAll("button.key")) {
            result[key.getAttribute("aria-label")] = centre(key);
        }
        result["#display"] = centre(document.getElementById("display"));
        result["#save"] = centre(document.getElementById("save"));
        return result;
    });
}

// Performs one kalvo-keys token in the page as a person would: a click, typing, a delete.
async function perform(page, centres, token) {
    if (token === "save") {
        await page.mouse.click(centres["#save"].x, centres["#save"].y);
    } else if (token === "erase" || token.startsWith("type:")) {
        const state = await controlState(page);
        const display = centres["#display"];
        if (!state.displayFocused) await page.mouse.click(display.right, display.y); // caret at the end
        if (token === "erase") {
            await page.keyboard.press("Control+A");
            await page.keyboard.press("Delete");
        } else {
            for (const c of token.slice(5)) {
                const now = await controlState(page);
                if (!now.displayFocused) await page.mouse.click(display.right, display.y);
                await page.keyboard.type(c);
            }
        }
    } else {
        const label = ALIASES[token] || token;
        const centre = centres[label];
        assert.ok(centre, `no key named ${label}`);
        await page.mouse.click(centre.x, centre.y);
    }
}

async function keyTable(context, url) {
    // One page for the whole table; "?fresh" empties the local storage before the page starts,
    // so that nothing a sequence with the save box kept reaches the next.
    await context.addInitScript(() => {
        if (location.search === "?fresh") localStorage.clear();
    });
    const page = await freshPage(context, `${url}?fresh`);
    const centres = await keyCentres(page);
    let failures = 0;
    const rows = sequences();
    for (const keys of rows) {
        await page.goto(`${url}?fresh`);
        await page.waitForSelector("body[data-ready]", { state: "attached" });
        const seen = [];
        let beeps = 0;
        for (const token of keys) {
            await perform(page, centres, token);
            let state = await controlState(page);
            // Each message box in turn: its text, then OK from the keyboard.
            while (state.box !== null) {
                seen.push(`message\t${escapeField(state.box)}`);
                await page.keyboard.press("Enter");
                state = await controlState(page);
            }
            // A control code shows as its picture (character mode shows codes 0-31 and 127).
            const engineText = fromPictures(state.display);
            assert.equal(/[\x00-\x1f\x7f]/.test(state.display), false, `${keys.join(" ")}: control code shown as nothing`);
            seen.push([token, escapeField(engineText), state.mode, state.prefix, state.beeps - beeps].join("\t"));
            beeps = state.beeps;
        }
        const expected = expectedTrace(keys);
        try {
            assert.deepEqual(seen, expected);
        } catch (error) {
            ++failures;
            console.error(`FAIL key table: ${keys.join(" ")}\n${error.message}`);
        }
    }
    console.log(`key table: ${rows.length - failures} of ${rows.length} sequences as kalvo-keys`);
    assert.equal(failures, 0, "key table sequences differ from kalvo-keys");
}

/// The state after keys as kalvo-keys --trace gives it: the last key's display, mode and prefix,
/// the beeps of all keys and the message box texts.
function traceSummary(keys) {
    const trace = expectedTrace(keys);
    const fields = trace.filter((l) => !l.startsWith("message\t")).map((l) => l.split("\t"));
    const last = fields[fields.length - 1];
    return {
        display: last[1], mode: last[2], prefix: last[3],
        beeps: fields.reduce((sum, f) => sum + Number(f[4]), 0),
        boxes: trace.filter((l) => l.startsWith("message\t")).map((l) => l.slice(8)),
    };
}

/// The page's state in the same terms; message boxes are read and closed on the way.
async function clickKeys(page, keys, summary) {
    for (const key of keys) {
        await page.getByRole("button", { name: ALIASES[key] || key, exact: true }).click();
        await closeBoxes(page, summary);
    }
}

async function closeBoxes(page, summary) {
    for (;;) {
        const state = await controlState(page);
        if (state.box === null) return state;
        summary.boxes.push(escapeField(state.box));
        await page.keyboard.press("Enter");
    }
}

// The documented keyboard map, written out apart from the program's table: each key, pressed as
// a person would (playwright's key names), is a click on its keypad key; checked against
// kalvo-keys after a float and an integer prelude, with a key after it. `browser` marks the keys
// whose default the browser would otherwise act on: taken only while the setting is on. (The
// numpad's digits and point, with NumLock on, send the same key values as the main keys;
// playwright's keyboard has NumLock off.)
const KEYBOARD_ROWS = [
    ["0", "Digit0", "0"], ["1", "Digit1", "1"], ["2", "Digit2", "2"], ["3", "Digit3", "3"],
    ["4", "Digit4", "4"], ["5", "Digit5", "5"], ["6", "Digit6", "6"], ["7", "Digit7", "7"],
    ["8", "Digit8", "8"], ["9", "Digit9", "9"],
    ["a", "KeyA", "A"], ["b", "KeyB", "B"], ["c", "KeyC", "C"], ["d", "KeyD", "D"],
    ["e", "KeyE", "E"], ["f is the hex digit", "KeyF", "F"], ["shift F", "Shift+KeyF", "F"],
    ["point", "Period", "."], ["comma", "Comma", "."],
    ["shifted plus", "Shift+Equal", "+"], ["numpad plus", "NumpadAdd", "+"],
    ["minus", "Minus", "-"], ["numpad minus", "NumpadSubtract", "-"],
    ["asterisk", "Shift+Digit8", "X"], ["numpad asterisk", "NumpadMultiply", "X"],
    ["slash", "Slash", "/", "browser"], ["return", "Enter", "ENTER"],
    ["numpad enter", "NumpadEnter", "ENTER"], ["backspace", "Backspace", "BSP", "browser"],
    ["F3", "F3", "EUR", "browser"], ["F4", "F4", "FLO", "browser"], ["F5", "F5", "HEX", "browser"],
    ["F6", "F6", "DEC", "browser"], ["F7", "F7", "OCT", "browser"], ["F8", "F8", "BIN", "browser"],
    ["F9", "F9", "CHS", "browser"], ["tab", "Tab", "x<>y", "browser"],
    ["page down", "PageDown", "Rv", "browser"], ["up", "ArrowUp", "++", "browser"],
    ["down", "ArrowDown", "--", "browser"], ["ctrl S", "Control+KeyS", "STO", "browser"],
    ["ctrl R", "Control+KeyR", "RCL", "browser"], ["ctrl L", "Control+KeyL", "ON", "browser"],
    ["ctrl F", "Control+KeyF", "f", "browser"], ["ctrl G", "Control+KeyG", "g", "browser"],
    ["alt plus", "Alt+NumpadAdd", "+"], ["alt 5", "Alt+Digit5", "5"],
];

/// Records, per key press, whether the page took it from the browser (its default prevented).
async function watchDefaults(page) {
    await page.evaluate(() => {
        window.kalvoTaken = [];
        window.addEventListener("keydown", (event) => window.kalvoTaken.push(event.defaultPrevented));
    });
}

async function keyboardKeys(context, url) {
    await context.addInitScript(() => {
        if (location.search === "?fresh") localStorage.clear();
    });
    const page = await freshPage(context, `${url}?fresh`);
    // Off by default: a digit does nothing, Tab and PageDown stay the browser's (and Ctrl+R
    // would reload the page, as the browser's own key).
    await watchDefaults(page);
    await page.keyboard.press("Digit7");
    await page.keyboard.press("PageDown");
    await page.keyboard.press("Tab");
    assert.equal(await page.inputValue("#display"), ""); // as the start leaves it
    assert.deepEqual(await page.evaluate(() => window.kalvoTaken), [false, false, false]);
    // On from the menu, which names the browser's keys it takes; remembered in local storage
    // and not in the state file's text.
    await page.getByRole("button", { name: "Menu" }).click();
    const item = page.getByRole("menuitemcheckbox", { name: "Keyboard keys" });
    assert.equal(await item.getAttribute("aria-checked"), "false");
    const note = await page.textContent("#keyboard-note");
    for (const name of ["Tab", "Backspace", "Up", "Down", "PgDown", "F3", "F5", "F9", "Ctrl+S",
                        "Ctrl+R", "Ctrl+L", "Ctrl+F", "Ctrl+G"]) {
        assert.ok(note.split(/[:,.] */).includes(name), `the menu names ${name}: ${note}`);
    }
    await item.click();
    assert.equal(await page.evaluate(() => localStorage.getItem("kalvo.keyboard")), "1");
    await page.goto(url);
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    await page.getByRole("button", { name: "Menu" }).click();
    assert.equal(await item.getAttribute("aria-checked"), "true");
    await page.keyboard.press("Escape");
    assert.equal(await page.getByRole("button", { name: "HEX", exact: true }).getAttribute("title"),
                 "f: char\nkey: F5");
    assert.equal(await page.evaluate(() => localStorage.getItem("kalvo.ini")), null);

    let failures = 0;
    for (const [name, press, token, browser] of KEYBOARD_ROWS) {
        for (const prelude of [["1", "2", "ENTER", "3", "4", "STO", "7"],
                               ["HEX", "1", "2", "ENTER", "3", "4", "STO", "7"]]) {
            await page.goto(url);
            await page.waitForSelector("body[data-ready]", { state: "attached" });
            await watchDefaults(page);
            const seen = { boxes: [] };
            await clickKeys(page, prelude, seen);
            await page.getByRole("button", { name: "ENTER", exact: true }).focus();
            await page.keyboard.press(press);
            const taken = await page.evaluate(() => window.kalvoTaken);
            await closeBoxes(page, seen);
            await clickKeys(page, ["5"], seen);
            const state = await controlState(page);
            const got = { display: escapeField(fromPictures(state.display)), mode: state.mode,
                          prefix: state.prefix, beeps: state.beeps, boxes: seen.boxes };
            try {
                assert.deepEqual(got, traceSummary([...prelude, token, "5"]));
                // Every key of the map is taken while on (the browser's own use with it).
                assert.deepEqual(taken.slice(-1), [true], `${name}: not taken from the browser`);
            } catch (error) {
                ++failures;
                console.error(`FAIL keyboard key ${name} after ${prelude.join(" ")}\n${error.message}`);
            }
        }
    }
    console.log(`keyboard map: ${KEYBOARD_ROWS.length * 2 - failures} of ${KEYBOARD_ROWS.length * 2} presses as kalvo-keys`);
    assert.equal(failures, 0, "keyboard keys differ from kalvo-keys");

    // With the keys on, outside character mode nothing types into the display and nothing
    // beeps; in character mode a character typed anywhere replaces what the display shows, and
    // Alt with a digit is still the digit key.
    await page.goto(url);
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    await clickKeys(page, ["HEX", "1", "2"], { boxes: [] });
    await page.focus("#display");
    await page.keyboard.press("KeyQ");
    await page.keyboard.press("Shift+Digit1");
    assert.equal(await page.inputValue("#display"), "12");
    assert.equal((await controlState(page)).beeps, 0);
    await clickKeys(page, ["DEC", "6", "5", "f", "HEX"], { boxes: [] });
    await page.getByRole("button", { name: "ENTER", exact: true }).focus();
    await page.keyboard.press("KeyQ");
    assert.equal(await page.inputValue("#display"), "q");
    await page.keyboard.press("Alt+Digit5");
    await page.getByRole("button", { name: "DEC", exact: true }).click();
    const after = await controlState(page);
    const expected = traceSummary(["HEX", "1", "2", "DEC", "6", "5", "f", "HEX", "erase",
                                   "type:q", "5", "DEC"]);
    assert.deepEqual([after.display, after.beeps], [expected.display, expected.beeps]);
    await page.close();
    console.log("keyboard keys: off by default, on from the menu and remembered, the browser's keys taken only while on");
}

/// A trace field as the text it stands for (kalvo-keys --help: \\ \t \n \r \xHH).
function unescapeField(field) {
    return field.replace(/\\(x[0-9A-F]{2}|[\\tnr])/g, (all, code) => {
        if (code[0] === "x") return String.fromCharCode(parseInt(code.slice(1), 16));
        return { "\\": "\\", t: "\t", n: "\n", r: "\r" }[code];
    });
}

const COPY_TITLES = { hex: "Hexadecimal", bin: "Binary", oct: "Octal", dec: "Decimal",
                      udec: "Unsigned decimal", float: "Float", char: "Character" };

/// What kalvo-keys copies after the keys in each form ("shown" is Ctrl+C), null for nothing.
function expectedCopies(keys) {
    const forms = ["shown", ...Object.keys(COPY_TITLES)];
    const trace = expectedTrace([...keys, ...forms.map((f) => `copy:${f}`)]);
    const copies = {};
    let text = null;
    for (const line of trace) {
        const [first, second] = line.split("\t");
        if (first === "copy") text = unescapeField(second);
        else if (first.startsWith("copy:")) {
            copies[first.slice(5)] = text;
            text = null;
        }
    }
    return copies;
}

async function clipboardText(page) {
    return page.evaluate(() => navigator.clipboard.readText());
}

// Copy: each form from the menu and Ctrl+C, against kalvo-keys' copy:FORM; the menu shows what
// each item copies and greys the forms with nothing to copy. Paste: Ctrl+V, the menu's Paste and
// the display's own paste against kalvo-keys' paste:TEXT. Then the browser refusing the
// clipboard: a box, and nothing changes.
const COPY_ROWS = ["DEC 4 2 CHS", "HEX F F", "DEC 6 5 f HEX", "DEC 9 f HEX", "1 . 5",
                   "DEC 3 0 0", "DEC 3 0 0 f HEX", "BIN 1 0 1", "HEX 1 2", "f . 2 . 5 ENTER",
                   "DEC 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9", "OCT 1 CHS"];
const PASTE_ROWS = ["0x2a", "-0b101", "1'000'000", "0xFFFFFFFFFFFFFFFF", "1,5e3", "-inf",
                    "12 34", "0x1g", " 42 ", "18446744073709551616", "10ull", "é"];

async function clipboard(browser, url) {
    const granted = await browser.newContext({ serviceWorkers: "block",
                                               permissions: ["clipboard-read", "clipboard-write"] });
    let failures = 0;
    try {
        const page = await freshPage(granted, url);
        for (const row of COPY_ROWS) {
            const keys = row.split(" ");
            const expected = expectedCopies(keys);
            await page.goto(url);
            await page.waitForSelector("body[data-ready]", { state: "attached" });
            const seen = { boxes: [] };
            await clickKeys(page, keys, seen);
            const got = {};
            const beepsBefore = (await controlState(page)).beeps;
            await page.evaluate(() => navigator.clipboard.writeText("unchanged"));
            await page.getByRole("button", { name: "ENTER", exact: true }).focus();
            await page.keyboard.press("Control+KeyC");
            const copied = await clipboardText(page);
            const beeped = (await controlState(page)).beeps - beepsBefore;
            got.shown = beeped === 1 && copied === "unchanged" ? null : copied;
            for (const [form, title] of Object.entries(COPY_TITLES)) {
                await page.evaluate(() => navigator.clipboard.writeText("unchanged"));
                await page.getByRole("button", { name: "Menu" }).click();
                const item = page.getByRole("menuitem", { name: new RegExp(`^${title}`) });
                if (await item.isDisabled()) {
                    got[form] = null;
                    await page.keyboard.press("Escape");
                    continue;
                }
                const shown = await item.locator(".copied").textContent();
                await item.click();
                got[form] = await page.waitForFunction(
                    () => navigator.clipboard.readText().then((t) => t !== "unchanged" && t))
                    .then((handle) => handle.jsonValue());
                // The item shows what it copies, but for a control character.
                if (!/[\x00-\x1f\x7f-\x9f]/.test(got[form]) && shown !== got[form]) {
                    got[form] = `shown as ${shown}`;
                }
            }
            try {
                assert.deepEqual(got, expected);
            } catch (error) {
                ++failures;
                console.error(`FAIL copy after ${row}\n${error.message}`);
            }
        }

        const prelude = ["HEX", "7", "ENTER", "1"];
        let way = 0;
        for (const text of PASTE_ROWS) {
            await page.goto(url);
            await page.waitForSelector("body[data-ready]", { state: "attached" });
            const seen = { boxes: [] };
            await clickKeys(page, prelude, seen);
            await page.evaluate((t) => navigator.clipboard.writeText(t), text);
            // Ctrl+V, the menu's Paste and the display's own paste in turn.
            const how = ["Ctrl+V", "menu", "display"][way++ % 3];
            if (how === "Ctrl+V") {
                await page.getByRole("button", { name: "ENTER", exact: true }).focus();
                await page.keyboard.press("Control+KeyV");
            } else if (how === "menu") {
                await page.getByRole("button", { name: "Menu" }).click();
                await page.getByRole("menuitem", { name: /^Paste/ }).click();
            } else {
                await page.evaluate((t) => {
                    const data = new DataTransfer();
                    data.setData("text/plain", t);
                    document.getElementById("display").dispatchEvent(
                        new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
                }, text);
            }
            const expected = traceSummary([...prelude, `paste:${text}`]);
            await page.waitForFunction((d) => document.getElementById("display").value === d ||
                Number(document.getElementById("display").dataset.beeps) > 0, expected.display);
            const state = await closeBoxes(page, seen);
            try {
                assert.deepEqual({ display: escapeField(fromPictures(state.display)), mode: state.mode,
                                   prefix: state.prefix, beeps: state.beeps, boxes: seen.boxes },
                                 expected);
            } catch (error) {
                ++failures;
                console.error(`FAIL paste of ${JSON.stringify(text)} by ${how}\n${error.message}`);
            }
        }
        // A text far beyond the module's stack (white space around one number) is read whole,
        // as the window reads it.
        for (const [text, same] of [[`${" ".repeat(300000)}42${"\n".repeat(1000)}`, "42"]]) {
            await page.goto(url);
            await page.waitForSelector("body[data-ready]", { state: "attached" });
            await clickKeys(page, prelude, { boxes: [] });
            await page.evaluate((t) => navigator.clipboard.writeText(t), text);
            await page.getByRole("button", { name: "ENTER", exact: true }).focus();
            await page.keyboard.press("Control+KeyV");
            const expected = traceSummary([...prelude, `paste:${same}`]);
            await page.waitForFunction((d) => document.getElementById("display").value === d ||
                Number(document.getElementById("display").dataset.beeps) > 0, expected.display);
            const state = await controlState(page);
            assert.deepEqual([state.display, state.beeps], [expected.display, expected.beeps],
                             `a paste of ${text.length} characters`);
        }
        await page.close();
    } finally {
        await granted.close();
    }
    console.log(`clipboard: ${COPY_ROWS.length + PASTE_ROWS.length} copies and pastes, ${failures} differ from kalvo-keys`);
    assert.equal(failures, 0, "copy or paste differs from kalvo-keys");

    // Refused: no permission to read (paste), no clipboard at all (a page outside a secure
    // context has none): a box says so, the display and the stack stay as they were, no beep.
    const refused = await browser.newContext({ serviceWorkers: "block" });
    await refused.addInitScript(() => {
        if (location.search === "?no-clipboard") {
            Object.defineProperty(Navigator.prototype, "clipboard", { get: () => undefined });
        }
    });
    try {
        for (const [search, press, words] of [
            ["", "Control+KeyV", "read the clipboard: nothing was pasted"],
            ["?no-clipboard", "Control+KeyV", "read the clipboard: nothing was pasted"],
            ["?no-clipboard", "Control+KeyC", "use the clipboard: X was not copied"]]) {
            const page = await freshPage(refused, `${url}${search}`);
            await clickKeys(page, ["DEC", "4", "2", "ENTER", "7"], { boxes: [] });
            await page.getByRole("button", { name: "ENTER", exact: true }).focus();
            await page.keyboard.press(press);
            await page.waitForSelector("#box[open]");
            assert.match(await page.textContent("#box-text"), new RegExp(words));
            await page.keyboard.press("Enter");
            const state = await controlState(page);
            assert.deepEqual([state.display, state.beeps], ["7", 0], `${search} ${press}`);
            await clickKeys(page, ["+"], { boxes: [] });
            assert.equal(await page.inputValue("#display"), "49");
            await page.close();
        }
    } finally {
        await refused.close();
    }
    console.log("clipboard refused: a box says so and nothing changes");
}

// The panel after each sequence (bit:N clicks the box named "bit N") against kalvo-keys --json:
// every level's and register's signed B, X in hexadecimal, decimal and as the float, the 64
// boxes, the ≠ marks, and what the next key will do.
const PANEL_ROWS = [
    "HEX F F ENTER 3 bit:63 STO 4 f",
    "BIN 1 0 1 bit:2 bit:63 bit:0",
    "DEC 4 2 CHS ENTER 1 bit:5 x<>y",
    "OCT 7 7 CHS STO 3 RCL",
    "HEX 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ENTER bit:63 bit:62",
    "1 . 5 ENTER 2 +",
    "DEC 1 2 3 4 5",
    "f FLO 5 \u20AC ENTER f FLO",
    "DEC 6 5 f HEX",
    "f FLO 1 BIN 1 1",
    "DEC 9 bit:0 bit:1 ENTER ENTER ENTER 1 CHS f A STO F",
];

function machineOf(keys) {
    let out;
    try {
        out = execFileSync(kalvoKeys, ["--json", ...keys], { env: { ...process.env, LC_ALL: "C.UTF-8" } });
    } catch (error) {
        if (error.status !== 1) throw error;
        out = error.stdout;
    }
    const text = out.toString("utf8").trim().split("\n").pop();
    const json = JSON.parse(text);
    // B exactly: JSON numbers beyond 2^53 lose digits in JavaScript.
    json.exactB = [...text.matchAll(/"B":(-?\d+)/g)].map((m) => m[1]);
    return json;
}

async function panelState(page) {
    return page.evaluate(() => {
        const rows = [...document.querySelectorAll("#panel table.levels tbody tr")];
        const bases = Object.fromEntries([...document.querySelectorAll("#panel table.bases tr")]
            .map((r) => [r.cells[0].textContent, r.cells[1].textContent]));
        return {
            levels: rows.map((r) => [...r.cells].map((c) => c.textContent)),
            heads: [...document.querySelectorAll("#panel table.levels thead th")].map((c) => c.textContent),
            bases,
            bits: [...Array(64).keys()].filter((b) =>
                document.querySelector(`#panel input[aria-label="bit ${b}"]`).checked),
            bitsEnabled: !document.querySelector('#panel input[aria-label="bit 0"]').disabled,
            next: document.querySelector("#panel .next-key").textContent,
        };
    });
}

async function stackPanel(context, url) {
    await context.addInitScript(() => {
        if (location.search === "?fresh") localStorage.clear();
    });
    let page = await freshPage(context, `${url}?fresh`);
    assert.equal(await page.locator("#panel").count(), 0); // closed at first: no rows at all
    await page.getByRole("button", { name: "Menu" }).click();
    await page.getByRole("menuitemcheckbox", { name: "Show the stack and registers" }).click();
    assert.equal(await page.getByRole("checkbox", { name: /^bit \d+$/ }).count(), 64);
    assert.equal(await page.evaluate(() => localStorage.getItem("kalvo.panel")), "1");
    const centres = await keyCentres(page);
    let failures = 0;
    for (const row of PANEL_ROWS) {
        const keys = row.split(" ");
        await page.goto(url); // the panel is remembered
        await page.waitForSelector("#panel:not([hidden])");
        for (const token of keys) {
            if (token.startsWith("bit:")) {
                await page.getByRole("checkbox", { name: `bit ${token.slice(4)}`, exact: true }).click();
            } else {
                await perform(page, centres, token);
            }
        }
        const machine = machineOf(keys);
        const got = await panelState(page);
        const state = await controlState(page);
        try {
            assert.equal(escapeField(fromPictures(state.display)), escapeField(machine.display));
            const b = machine.exactB;
            const levels = [...machine.stack, ...machine.registers];
            // The window's words (its panel test): the integer column in the mode's base (hex in
            // the float and character modes), the float column with the decimals in force.
            const word = { BIN: "binary", OCT: "octal", DEC: "decimal", HEX: "hex" }[machine.modeText] || "hex";
            const places = machine.floatDigits === 1 ? "float, 1 place" : `float, ${machine.floatDigits} places`;
            assert.deepEqual(got.heads, ["", `integer, ${word}`, "integer, signed", places, ""], "column heads");
            assert.deepEqual(got.levels.map((cells) => cells[0]),
                             ["X", "Y", "Z", "T", "5th", ...[...Array(16).keys()].map((i) => `R${i.toString(16).toUpperCase()}`)]);
            assert.deepEqual(got.levels.map((cells) => cells[2]), b, "B signed of every level");
            assert.deepEqual(got.levels.map((cells) => cells[4] === "\u2260"),
                             levels.map((level, i) => Number(BigInt(b[i])) !== level.F), "marks");
            if (machine.modeText === "HEX") {
                assert.deepEqual(got.levels.map((cells) => cells[1]), levels.map((l) => l.hex));
            }
            const x = BigInt.asUintN(64, BigInt(b[0]));
            assert.equal(got.bases.HEX, x.toString(16).toUpperCase());
            assert.equal(got.bases.DEC, b[0]);
            assert.equal(got.bases.UDEC, x.toString());
            assert.equal(got.bases.OCT, x.toString(8));
            assert.equal(got.bases.BIN.replace(/ /g, "").replace(/^0+(?=.)/, ""), x.toString(2));
            assert.equal(Number(got.bases.F), machine.stack[0].F);
            assert.deepEqual(got.bits, [...Array(64).keys()].filter((i) => ((x >> BigInt(i)) & 1n) === 1n));
            assert.equal(got.bitsEnabled, ["BIN", "OCT", "DEC", "HEX"].includes(machine.modeText));
            const pending = machine.pending;
            const words = pending.digits ? /^f FLO: press a digit/m : pending.sto ? /^STO: press a register/m
                : pending.rcl ? /^RCL: press a register/m : pending.f ? /^f: the next key/m
                : pending.g ? /^g: / : null;
            if (words) assert.match(got.next, words);
            else assert.doesNotMatch(got.next, /press|next key/);
            if (machine.entryState === 0 && machine.display !== "") {
                assert.match(got.next, new RegExp(`^Typing \u201C${machine.display}\u201D`));
            }
        } catch (error) {
            ++failures;
            console.error(`FAIL panel after ${row}\n${error.message}`);
        }
    }
    console.log(`stack panel: ${PANEL_ROWS.length - failures} of ${PANEL_ROWS.length} sequences as kalvo-keys --json`);
    assert.equal(failures, 0, "the panel differs from kalvo-keys");
    // Closed from the menu, it stays closed.
    await page.getByRole("button", { name: "Menu" }).click();
    await page.getByRole("menuitemcheckbox", { name: "Show the stack and registers" }).click();
    await page.reload();
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    assert.equal(await page.locator("#panel").count(), 0);
    await page.close();
}

// A phone at 390 x 844: every key at least 44 x 44 CSS pixels, the keypad filling the width and
// the height under the caption, no zoom on a double tap, a key showing its press. A desktop
// screen keeps the window's layout: each control at its template rectangle in dialog units.
async function layouts(browser, url) {
    const phone = await browser.newContext({ serviceWorkers: "block", viewport: { width: 390, height: 844 },
                                             isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
    try {
        const page = await freshPage(phone, url);
        const keys = await page.evaluate(() => [...document.querySelectorAll("button.key")].map((key) => {
            const r = key.getBoundingClientRect();
            const style = getComputedStyle(key);
            return { name: key.getAttribute("aria-label"), left: r.left, top: r.top, right: r.right,
                     bottom: r.bottom, touch: style.touchAction, font: parseFloat(style.fontSize) };
        }));
        for (const key of keys) {
            assert.ok(key.right - key.left >= 44 && key.bottom - key.top >= 44,
                      `${key.name}: ${key.right - key.left} x ${key.bottom - key.top}`);
            assert.ok(key.font >= 16, `${key.name}: ${key.font}px text`);
            // "manipulation": no zoom on a double tap, so two fast taps are two keys.
            assert.equal(key.touch, "manipulation", key.name);
        }
        assert.ok(Math.min(...keys.map((k) => k.left)) <= 8, "the keypad starts at the left edge");
        assert.ok(Math.max(...keys.map((k) => k.right)) >= 390 - 8, "the keypad fills the width");
        assert.ok(Math.max(...keys.map((k) => k.bottom)) >= 844 - 12, "the keypad fills the height");
        const scroll = await page.evaluate(() => document.documentElement.scrollWidth);
        assert.equal(scroll, 390, "nothing wider than the screen");
        // A touch shows the press while the finger is down.
        const seven = page.getByRole("button", { name: "7", exact: true });
        const look = () => seven.evaluate((key) => getComputedStyle(key).boxShadow);
        const up = await look();
        await seven.dispatchEvent("pointerdown");
        const down = await look();
        await seven.dispatchEvent("pointerup");
        assert.notEqual(down, up, "a pressed key looks pressed");
        assert.equal(await look(), up);
        await page.tap('button[aria-label="7"]');
        await page.tap('button[aria-label="7"]');
        assert.equal(await page.inputValue("#display"), "77");
        // The stack panel goes below the keypad, as wide as the screen.
        await page.getByRole("button", { name: "Menu" }).click();
        await page.getByRole("menuitemcheckbox", { name: "Show the stack and registers" }).click();
        const [calcBox, panelBox] = await page.evaluate(() => ["calc", "panel"].map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
        }));
        assert.ok(panelBox.top >= calcBox.bottom - 1 && panelBox.left <= 1 && panelBox.right >= 389,
                  `phone panel at ${JSON.stringify(panelBox)}`);
        assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 390);
        await page.close();
    } finally {
        await phone.close();
    }

    const desktop = await browser.newContext({ serviceWorkers: "block", viewport: { width: 1280, height: 800 } });
    try {
        const page = await freshPage(desktop, url);
        const misplaced = await page.evaluate(() => {
            const style = getComputedStyle(document.documentElement);
            const dux = parseFloat(style.getPropertyValue("--dux"));
            const duy = parseFloat(style.getPropertyValue("--duy"));
            const calc = document.getElementById("calc").getBoundingClientRect();
            const out = [];
            for (const element of document.querySelectorAll("#calc > .control")) {
                const r = element.getBoundingClientRect();
                const want = [parseFloat(element.style.left.match(/\* ([\d.]+)/)[1]) * dux,
                              parseFloat(element.style.top.match(/\* ([\d.]+)/)[1]) * duy,
                              parseFloat(element.style.width.match(/\* ([\d.]+)/)[1]) * dux,
                              parseFloat(element.style.height.match(/\* ([\d.]+)/)[1]) * duy];
                const got = [r.left - calc.left, r.top - calc.top, r.width, r.height];
                if (got.some((v, i) => Math.abs(v - want[i]) > 0.5)) {
                    out.push(`${element.getAttribute("aria-label") || element.textContent}: ${got} not ${want}`);
                }
            }
            return out;
        });
        assert.deepEqual(misplaced, []);
        // The stack panel goes beside the keypad, its top level with the keypad's.
        await page.getByRole("button", { name: "Menu" }).click();
        await page.getByRole("menuitemcheckbox", { name: "Show the stack and registers" }).click();
        const [calcBox, panelBox] = await page.evaluate(() => ["calc", "panel"].map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
        }));
        assert.ok(panelBox.left >= calcBox.right - 1 && Math.abs(panelBox.top - calcBox.top) <= 1,
                  `desktop panel at ${JSON.stringify(panelBox)}, keypad at ${JSON.stringify(calcBox)}`);
        await page.close();
    } finally {
        await desktop.close();
    }
    console.log("layouts: a phone's keys 44 px or more, filling the screen, the panel below; the desktop's as the template, the panel beside");
}

/// The contrast ratio of every drawn text against what lies under it, in both themes (WCAG's
/// relative luminance of the computed colours); the greyed g key, which cannot be used, aside.
async function contrast(browser, url) {
    for (const colorScheme of ["light", "dark"]) {
        const context = await browser.newContext({ serviceWorkers: "block", colorScheme,
                                                   viewport: { width: 1280, height: 800 } });
        await context.addInitScript(() => localStorage.setItem("kalvo.panel", "1"));
        try {
            const page = await freshPage(context, url);
            await page.getByRole("button", { name: "Menu" }).click();
            const low = await page.evaluate(() => {
                const rgb = (text) => text.match(/[\d.]+/g).map(Number);
                const luminance = ([r, g, b]) => {
                    const linear = (c) => {
                        const v = c / 255;
                        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
                    };
                    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
                };
                const background = (element) => {
                    for (let e = element; e; e = e.parentElement) {
                        const color = rgb(getComputedStyle(e).backgroundColor);
                        if (color.length < 4 || color[3] > 0) return color;
                    }
                    return [255, 255, 255];
                };
                const out = [];
                const texts = [...document.querySelectorAll("body *")].filter((e) =>
                    [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim()) ||
                    e.matches("input[type=text]"));
                for (const element of texts) {
                    const box = element.getBoundingClientRect();
                    if (box.width === 0 || element.closest("[hidden], dialog:not([open]), .spoken")) continue;
                    if (element.disabled) continue;
                    const fore = luminance(rgb(getComputedStyle(element).color));
                    const back = luminance(background(element));
                    const ratio = (Math.max(fore, back) + 0.05) / (Math.min(fore, back) + 0.05);
                    if (ratio < 4.5) out.push(`${element.tagName} "${element.textContent.trim().slice(0, 20)}": ${ratio.toFixed(2)}`);
                }
                return { out, count: texts.length };
            });
            assert.ok(low.count > 100, `${colorScheme}: only ${low.count} texts found`);
            assert.deepEqual(low.out, [], `${colorScheme} theme`);
            const face = await page.evaluate(() => getComputedStyle(document.getElementById("window")).backgroundColor);
            assert.equal(face, colorScheme === "dark" ? "rgb(46, 46, 49)" : "rgb(214, 211, 206)");
            await page.close();
        } finally {
            await context.close();
        }
    }
    console.log("contrast: every text 4.5:1 or more in the light and the dark theme");
}

// Undo and redo after each sequence, token by token, against kalvo-keys' undo and redo: once
// through the menu (an item is greyed exactly where kalvo-keys beeps for nothing to undo or
// redo), once through Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y with the keyboard keys on (there the beep
// is the engine's, as in kalvo-keys). bit:N clicks the panel's box; each key, typed character
// and bit flip is one step.
const UNDO_ROWS = [
    "undo redo",
    "DEC 1 2 undo",
    "DEC 1 2 + undo undo redo",
    "DEC 4 2 undo undo undo undo redo redo 7 redo",
    "HEX F F ENTER 3 bit:63 undo bit:0 undo redo",
    "DEC 5 ENTER 3 x<>y undo redo redo",
    "f FLO 3 undo undo redo",
    "DEC 9 STO 4 undo undo RCL 4",
    "f HEX type:q undo redo",
];

/// Undo or redo as a person does it: the menu's item, or its shortcut. The menu's answer is
/// "greyed" when the item cannot be clicked.
async function undoRedo(page, token, byKeys) {
    if (byKeys) {
        const chord = token === "undo" ? "Control+z" : ["Control+Shift+Z", "Control+y"][redoChord++ % 2];
        await page.keyboard.press(chord);
        return null;
    }
    await page.getByRole("button", { name: "Menu" }).click();
    const item = page.getByRole("menuitem", { name: token === "undo" ? "Undo" : "Redo" });
    if (await item.isDisabled()) {
        await page.keyboard.press("Escape");
        return "greyed";
    }
    await item.click();
    return null;
}
let redoChord = 0;

async function undoSteps(context, url) {
    await context.addInitScript(() => {
        if (location.search.startsWith("?fresh")) {
            localStorage.clear();
            localStorage.setItem("kalvo.panel", "1");
            if (location.search === "?fresh-keys") localStorage.setItem("kalvo.keyboard", "1");
        }
    });
    const page = await freshPage(context, `${url}?fresh`);
    const centres = await keyCentres(page);
    let failures = 0;
    let runs = 0;
    for (const byKeys of [false, true]) {
        for (const row of UNDO_ROWS) {
            const keys = row.split(" ");
            await page.goto(`${url}?fresh${byKeys ? "-keys" : ""}`);
            await page.waitForSelector("body[data-ready]", { state: "attached" });
            const seen = [];
            let beeps = 0;
            for (const token of keys) {
                let greyed = null;
                if (token === "undo" || token === "redo") greyed = await undoRedo(page, token, byKeys);
                else if (token.startsWith("bit:")) {
                    await page.getByRole("checkbox", { name: `bit ${token.slice(4)}`, exact: true }).click();
                } else await perform(page, centres, token);
                const state = await controlState(page);
                seen.push([token, escapeField(fromPictures(state.display)), state.mode, state.prefix,
                           greyed || String(state.beeps - beeps)].join("\t"));
                beeps = state.beeps;
            }
            // The menu cannot be used where there is nothing to undo or redo: its item is greyed
            // where kalvo-keys beeps.
            const expected = expectedTrace(keys).map((line) => {
                const fields = line.split("\t");
                if (!byKeys && (fields[0] === "undo" || fields[0] === "redo") && fields[4] === "1") fields[4] = "greyed";
                return fields.join("\t");
            });
            ++runs;
            try {
                assert.deepEqual(seen, expected);
            } catch (error) {
                ++failures;
                console.error(`FAIL undo ${byKeys ? "by keys" : "from the menu"}: ${row}\n${error.message}`);
            }
        }
    }
    console.log(`undo and redo: ${runs - failures} of ${runs} sequences as kalvo-keys (the menu and the shortcuts)`);
    assert.equal(failures, 0, "undo and redo differ from kalvo-keys");
    // Without the keyboard keys, Ctrl+Z is no undo.
    await page.goto(`${url}?fresh`);
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    await perform(page, centres, "7");
    await page.keyboard.press("Control+z");
    assert.equal((await controlState(page)).display, "7");
    await page.close();
}

// The tape's lines after each sequence: per key its label, the display and the mode after it as
// kalvo-keys --trace gives them, "(undone)" after a step an undo took back and no redo gave back;
// undo and redo add no line. Every key of these sequences changes the machine, so each is a step.
const TAPE_ROWS = [
    "DEC 1 2 + undo",
    "DEC 4 2 ENTER undo undo redo 7 undo",
    "HEX F ENTER bit:4 undo undo redo",
    "f FLO 3 \u00F7",
];

function expectedTape(keys) {
    const trace = expectedTrace(keys).filter((l) => !l.startsWith("message\t")).map((l) => l.split("\t"));
    const lines = [];
    const undoable = [];
    let redoable = [];
    keys.forEach((token, i) => {
        if (token === "undo") {
            if (undoable.length > 0) {
                const line = undoable.pop();
                line.undone = true;
                redoable.push(line);
            }
        } else if (token === "redo") {
            if (redoable.length > 0) {
                const line = redoable.pop();
                line.undone = false;
                undoable.push(line);
            }
        } else {
            const line = { key: ALIASES[token] || token, display: trace[i][1], mode: trace[i][2], undone: false };
            lines.push(line);
            undoable.push(line);
            redoable = [];
        }
    });
    return lines.map((l) => [l.key, l.display, l.mode, ...(l.undone ? ["(undone)"] : [])].join("\t"));
}

async function tapePane(context, url) {
    await context.addInitScript(() => {
        if (location.search === "?fresh") {
            localStorage.clear();
            localStorage.setItem("kalvo.panel", "1");
        }
    });
    const page = await freshPage(context, `${url}?fresh`);
    assert.equal(await page.locator("#tape").count(), 0); // hidden at first: no pane at all
    const centres = await keyCentres(page);
    await perform(page, centres, "5"); // a key before the pane is shown is on it too
    await page.getByRole("button", { name: "Menu" }).click();
    await page.getByRole("menuitemcheckbox", { name: "Show the tape" }).click();
    assert.equal(await page.evaluate(() => localStorage.getItem("kalvo.tape")), "1");
    const tapeLines = () => page.evaluate(() =>
        [...document.querySelectorAll("#tape .tape-lines > div")].map((d) => ({
            text: d.textContent.replace(/\n$/, ""), struck: d.classList.contains("undone") })));
    assert.deepEqual((await tapeLines()).map((l) => l.text), expectedTape(["5"]));
    let failures = 0;
    await page.goto(url);
    await page.waitForSelector("#tape:not([hidden])");
    const shownCentres = await keyCentres(page); // the keys where they are with the tape shown
    for (const row of TAPE_ROWS) {
        const keys = row.split(" ");
        await page.goto(url); // the tape is remembered, and empty on a new visit
        await page.waitForSelector("#tape:not([hidden])");
        assert.deepEqual(await tapeLines(), []);
        for (const token of keys) {
            if (token === "undo" || token === "redo") await undoRedo(page, token, false);
            else if (token.startsWith("bit:")) {
                await page.getByRole("checkbox", { name: `bit ${token.slice(4)}`, exact: true }).click();
            } else await perform(page, shownCentres, token);
        }
        const got = await tapeLines();
        try {
            assert.deepEqual(got.map((l) => l.text.split("\t").map((f, i) => (i === 1 ? escapeField(f) : f)).join("\t")),
                             expectedTape(keys));
            assert.deepEqual(got.map((l) => l.struck), got.map((l) => l.text.endsWith("\t(undone)")), "undone lines struck");
        } catch (error) {
            ++failures;
            console.error(`FAIL tape after ${row}\n${error.message}`);
        }
    }
    console.log(`tape: ${TAPE_ROWS.length - failures} of ${TAPE_ROWS.length} sequences with kalvo-keys' displays and the undone marks`);
    assert.equal(failures, 0, "the tape differs");
    // Hidden from the menu, it stays hidden.
    await page.getByRole("button", { name: "Menu" }).click();
    await page.getByRole("menuitemcheckbox", { name: "Show the tape" }).click();
    await page.reload();
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    assert.equal(await page.locator("#tape").count(), 0);
    await page.close();
}

// The keyboard keys' hint: with them off, the first keypad character typed outside character
// mode shows it under the display, once per visit; it takes no focus, changes nothing the key
// did, goes on the next click, and its button turns the keyboard keys on.
async function keyboardHint(context, url) {
    await context.addInitScript(() => {
        if (location.search === "?fresh") localStorage.clear();
    });
    const page = await freshPage(context, `${url}?fresh`);
    const centres = await keyCentres(page);
    const hint = page.locator("#keyboard-hint");
    const focused = () => page.evaluate(() => document.activeElement &&
        (document.activeElement.getAttribute("aria-label") || document.activeElement.id || document.activeElement.tagName));
    const visible = async () => (await hint.count()) > 0 && hint.isVisible();
    // Character mode: typing is what it does there, no hint.
    await perform(page, centres, "f");
    await perform(page, centres, "HEX");
    await perform(page, centres, "type:q");
    assert.equal(await visible(), false, "no hint in character mode");
    await perform(page, centres, "DEC"); // out of character mode again
    await page.getByRole("button", { name: "ENTER", exact: true }).focus();
    const before = await controlState(page);
    const focusBefore = await focused();
    await page.keyboard.type("5");
    assert.equal(await visible(), true, "the hint after a keypad character");
    assert.equal(await hint.getByRole("button", { name: "Turn keyboard keys on" }).count(), 1);
    // The window's words: both read them from res/keyboard_map.h.
    const header = fs.readFileSync(path.join(root, "res/keyboard_map.h"), "utf8");
    assert.equal(await hint.locator("span").textContent(), /KEYBOARD_HINT_TEXT\[\] =\s*"([^"]*)"/.exec(header)[1]);
    const after = await controlState(page);
    assert.deepEqual({ ...after, displayFocused: before.displayFocused }, before, "the key did what it always did");
    assert.equal(await focused(), focusBefore, "the hint takes no focus");
    // The next click ends it; the click itself still acts (a key of the bottom row, away from
    // the note).
    await perform(page, centres, "0");
    assert.equal(await visible(), false, "gone after a click");
    assert.equal((await controlState(page)).display, "0");
    await page.getByRole("button", { name: "ENTER", exact: true }).focus();
    await page.keyboard.type("5");
    assert.equal(await visible(), false, "once per visit");
    // A new visit shows it again; its button turns the keyboard keys on, without the focus.
    await page.reload();
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    await page.getByRole("button", { name: "ENTER", exact: true }).focus();
    await page.keyboard.type("x"); // not a keypad character
    assert.equal(await visible(), false, "no hint for a character that is no key");
    await page.keyboard.type("a");
    assert.equal(await visible(), true);
    const focusNow = await focused();
    await hint.getByRole("button", { name: "Turn keyboard keys on" }).click();
    assert.equal(await visible(), false);
    assert.equal(await focused(), focusNow, "the button takes no focus");
    assert.equal(await page.evaluate(() => localStorage.getItem("kalvo.keyboard")), "1");
    await page.getByRole("button", { name: "Menu" }).click();
    assert.equal(await page.getByRole("menuitemcheckbox", { name: "Keyboard keys" }).getAttribute("aria-checked"), "true");
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "ENTER", exact: true }).focus();
    await page.keyboard.type("3"); // now a key
    assert.equal((await controlState(page)).display, "3");
    await page.close();
    console.log("keyboard hint: shown once, no focus taken, gone on a click, its button turns the keys on");
}

/// The polite live region says the display's text after each key, with a changed mode or prefix.
async function readAloud(context, url) {
    const page = await freshPage(context, url);
    const region = page.locator("#spoken");
    assert.equal(await region.getAttribute("role"), "status");
    assert.equal(await region.getAttribute("aria-live"), "polite");
    // The mode and prefix labels leave the speaking to it, so nothing is said twice.
    assert.equal(await page.locator("#mode").getAttribute("aria-live"), "off");
    const said = [];
    for (const key of ["DEC", "4", "2", "ENTER", "f", "HEX", "BSP"]) {
        await page.getByRole("button", { name: key, exact: true }).click();
        said.push(await region.textContent());
    }
    assert.deepEqual(said, ["DEC, 0", "4", "42", "42", "42, prefix f", "CHAR, *, no prefix", "0"]);
    await page.close();
    console.log("read aloud: the display's text, and the mode and prefix when they change");
}

async function namesAndAbout(context, url) {
    const page = await freshPage(context, url);
    const labels = ["ENTER", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D",
                    "E", "F", ".", "CHS", "-", "X", "\u00F7", "+", "BIN", "DEC", "OCT", "\u20AC",
                    "FLO", "HEX", "x<>y", "BSP", "++", "--", "Rv", "STO", "RCL", "ON", "f", "g"];
    for (const label of labels) {
        assert.equal(await page.getByRole("button", { name: label, exact: true }).count(), 1, label);
    }
    assert.equal(await page.getByRole("button", { name: "g", exact: true }).isDisabled(), true);
    assert.equal(await page.getByRole("textbox", { name: "display", exact: true }).count(), 1);
    assert.equal(await page.getByRole("status", { name: "mode", exact: true }).textContent(), "FLOT");
    assert.equal(await page.getByRole("status", { name: "prefix", exact: true }).count(), 1);
    assert.equal(await page.getByRole("checkbox", { name: "save", exact: true }).isChecked(), false);
    // ENTER takes the focus at the start, as the window's default button; Enter presses it.
    await page.getByRole("button", { name: "7", exact: true }).click();
    await page.keyboard.press("Enter");
    assert.equal(await page.inputValue("#display"), "7,00");

    await page.getByRole("button", { name: "Menu" }).click();
    await page.getByRole("menuitem", { name: "About KALVO..." }).click();
    const about = page.getByRole("dialog", { name: /About KALVO/ });
    assert.match(await about.textContent(), /Version {2}1\.22 {2}du 06\/01\/2003/);
    await page.keyboard.press("Enter");
    assert.equal(await about.isVisible(), false);
    await page.close();
    console.log("names, Enter and the About box: as the window");
}

async function keptState(context, url) {
    const page = await freshPage(context, url);
    const click = (name) => page.getByRole("button", { name, exact: true }).click();
    await click("DEC");
    await click("4");
    await click("2");
    await page.getByRole("checkbox", { name: "save" }).click();
    await click("1"); // typed, not yet entered: the save commits it, the page keeps typing
    await page.reload();
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    assert.equal(await page.inputValue("#display"), "421");
    assert.equal(await page.textContent("#mode"), "DEC");
    assert.equal(await page.getByRole("checkbox", { name: "save" }).isChecked(), true);
    const text = await page.evaluate(() => localStorage.getItem("kalvo.ini"));
    assert.match(text, /^[0-9A-F]{8} {2}- {2}DON'T ALTER THIS FILE\n/);
    assert.equal(text.split("\n").length, 25); // 24 lines, each ended
    await click("1");
    assert.equal(await page.inputValue("#display"), "1"); // the reload left an entered number

    await page.getByRole("checkbox", { name: "save" }).click();
    await page.reload();
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    assert.equal(await page.textContent("#mode"), "FLOT");
    assert.equal(await page.getByRole("checkbox", { name: "save" }).isChecked(), false);
    assert.equal(await page.evaluate(() => localStorage.getItem("kalvo.ini")), null);
    await page.close();
    console.log("state: kept across a reload while ticked, gone once clear");
}

async function exportImport(context, url, folder) {
    let page = await freshPage(context, url);
    const click = (name) => page.getByRole("button", { name, exact: true }).click();
    for (const key of ["HEX", "2", "A", "ENTER", "7", "STO", "B", "f", "."]) await click(key);
    await page.getByRole("button", { name: "Menu" }).click();
    const [download] = await Promise.all([
        page.waitForEvent("download"),
        page.getByRole("menuitem", { name: "Export state file" }).click(),
    ]);
    assert.equal(download.suggestedFilename(), "kalvo.ini");
    const exported = path.join(folder, "exported", "kalvo.ini");
    await download.saveAs(exported);
    await page.close();

    // The desktop reads it (a copy: kalvo-keys writes its state file back at its close): X is 7
    // and register B holds it, in HEX with the point.
    const copy = path.join(folder, "copy", "kalvo.ini");
    fs.mkdirSync(path.dirname(copy), { recursive: true });
    fs.copyFileSync(exported, copy);
    fs.utimesSync(copy, fs.statSync(exported).atime, fs.statSync(exported).mtime);
    const desktop = execFileSync(kalvoKeys, ["--state", copy, "RCL", "B", "ENTER", "+"]).toString();
    assert.equal(desktop.trim(), "E");

    // A fresh page (no state kept) imports it.
    page = await freshPage(context, url);
    assert.equal(await page.textContent("#mode"), "FLOT");
    await page.getByRole("button", { name: "Menu" }).click();
    const [chooser] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByRole("menuitem", { name: "Import state file" }).click(),
    ]);
    await chooser.setFiles(exported);
    await page.waitForFunction(() => document.getElementById("mode").textContent === "HEX");
    assert.equal(await page.inputValue("#display"), "7");
    assert.equal(await page.getByRole("checkbox", { name: "save" }).isChecked(), true);
    await page.getByRole("button", { name: "RCL", exact: true }).click();
    await page.getByRole("button", { name: "B", exact: true }).click();
    await page.getByRole("button", { name: "+", exact: true }).click();
    assert.equal(await page.inputValue("#display"), "E");
    // The import is an undo step of its own: the three keys undone, then the import, the
    // fresh page's machine is back.
    for (let i = 0; i < 3; ++i) assert.equal(await undoRedo(page, "undo", false), null);
    assert.equal(await page.inputValue("#display"), "7");
    assert.equal(await page.textContent("#mode"), "HEX");
    assert.equal(await undoRedo(page, "undo", false), null);
    assert.equal(await page.textContent("#mode"), "FLOT");
    assert.equal(await undoRedo(page, "undo", false), "greyed");
    await page.close();

    // A file kalvo-keys wrote, imported: DEC 1234 with the point.
    const written = path.join(folder, "desktop", "kalvo.ini");
    fs.mkdirSync(path.dirname(written), { recursive: true });
    execFileSync(kalvoKeys, ["--state", written, "save", "f", ".", "1", "2", ".", "5", "ENTER"]);
    page = await freshPage(context, url);
    await page.getByRole("button", { name: "Menu" }).click();
    const [second] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByRole("menuitem", { name: "Import state file" }).click(),
    ]);
    await second.setFiles(written);
    await page.waitForFunction(() => document.getElementById("display").value === "12.50");
    await page.close();

    // A file whose stamp does not match its modification time is refused, as on the desktop.
    const stale = path.join(folder, "stale", "kalvo.ini");
    fs.mkdirSync(path.dirname(stale), { recursive: true });
    fs.copyFileSync(written, stale);
    fs.utimesSync(stale, new Date(2001, 0, 1), new Date(2001, 0, 1));
    page = await freshPage(context, url);
    await page.getByRole("button", { name: "Menu" }).click();
    const [third] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByRole("menuitem", { name: "Import state file" }).click(),
    ]);
    await third.setFiles(stale);
    await page.waitForSelector("#box[open]");
    assert.equal(await page.textContent("#box-text"), "INI FILE IS CORRUPTED - SAVED DATA ARE NOT VALID !");
    await page.keyboard.press("Enter");
    assert.equal(await page.textContent("#mode"), "FLOT");
    await page.close();
    console.log("export, import: round trip, desktop files both ways, a stale stamp refused");
}

async function offline(browser, webDir) {
    const server = await serve(webDir);
    const context = await browser.newContext();
    try {
        const page = await freshPage(context, server.url);
        await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            if (navigator.serviceWorker.controller === null) {
                await new Promise((resolve) => navigator.serviceWorker.addEventListener(
                    "controllerchange", resolve, { once: true }));
            }
        });
        // Chromium's own verdict on installing it; a test profile is always "in-incognito".
        const cdp = await context.newCDPSession(page);
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== "in-incognito"), []);
        await server.close();
        await page.reload();
        await page.waitForSelector("body[data-ready]", { state: "attached" });
        for (const key of ["DEC", "6", "ENTER", "7", "X"]) {
            await page.getByRole("button", { name: key, exact: true }).click();
        }
        assert.equal(await page.inputValue("#display"), "42");
        // Installable: the manifest and its icons come from the cache as well.
        const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
        assert.equal(manifest.display, "standalone");
        for (const icon of manifest.icons) {
            assert.equal(await page.evaluate(async (src) => (await fetch(src)).ok, icon.src), true, icon.src);
        }
        console.log("offline: installable, and it loads and works with its server gone");
    } finally {
        await context.close();
        await server.close().catch(() => {});
    }
}

(async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kalvo-web-"));
    const server = await serve(webDir);
    const browser = await launch();
    let failed = false;
    // Each step in a context of its own, without the service worker but for the offline step.
    const steps = [
        ["key table", (context) => keyTable(context, server.url)],
        ["names", (context) => namesAndAbout(context, server.url)],
        ["keyboard keys", (context) => keyboardKeys(context, server.url)],
        ["clipboard", () => clipboard(browser, server.url)],
        ["stack panel", (context) => stackPanel(context, server.url)],
        ["undo", (context) => undoSteps(context, server.url)],
        ["tape", (context) => tapePane(context, server.url)],
        ["keyboard hint", (context) => keyboardHint(context, server.url)],
        ["layouts", () => layouts(browser, server.url)],
        ["contrast", () => contrast(browser, server.url)],
        ["read aloud", (context) => readAloud(context, server.url)],
        ["kept state", (context) => keptState(context, server.url)],
        ["export and import", (context) => exportImport(context, server.url, folder)],
        ["offline", () => offline(browser, webDir)],
    ];
    // KALVO_WEB_TESTS="name,name" runs only those steps.
    const only = process.env.KALVO_WEB_TESTS ? process.env.KALVO_WEB_TESTS.split(",") : null;
    try {
        for (const [name, step] of steps.filter(([n]) => !only || only.includes(n))) {
            const context = await browser.newContext({ acceptDownloads: true, serviceWorkers: "block" });
            try {
                await step(context);
            } catch (error) {
                failed = true;
                console.error(`FAIL ${name}: ${error.stack}`);
            } finally {
                await context.close();
            }
        }
    } finally {
        await browser.close();
        await server.close();
        fs.rmSync(folder, { recursive: true, force: true });
    }
    console.log(failed ? "browser tests: FAILED" : "browser tests: all passed");
    process.exit(failed ? 1 : 0);
})();
