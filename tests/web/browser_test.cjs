// The browser tests: the page built by tools/web, in Debian's headless chromium, one browser for
// the whole run.
//
//   node tests/web/browser_test.cjs BUILD_WEB_DIR KALVO_KEYS
//
// 1. Key table: every sequence of tests/web/keys.table and every key line of
//    tests/golden/keys.golden is clicked in a fresh page, and each key's display, mode, prefix,
//    beeps and message box texts must equal what `kalvo-keys --trace` prints for it.
// 2. The accessible names of the keys and indicators, the About box from the menu.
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
        ["kept state", (context) => keptState(context, server.url)],
        ["export and import", (context) => exportImport(context, server.url, folder)],
        ["offline", () => offline(browser, webDir)],
    ];
    try {
        for (const [name, step] of steps) {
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
