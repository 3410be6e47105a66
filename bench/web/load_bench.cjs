// The browser version's size and speed, in Debian's headless chromium from localhost:
//
//   node bench/web/load_bench.cjs BUILD_WEB_DIR [RUNS]      (tools/web --bench runs it)
//
// - size: each file of the first load, raw and gzip -9, and the bytes the browser actually
//   received from a server that sends gzip (the resource timing's transfer sizes);
// - load: from the start of the navigation to the keypad being usable (the page's "kalvo-ready"
//   mark, set once the engine has started and the keys are wired), a fresh profile each run (no
//   HTTP or compiled-code cache), then again on reloads of the same page;
// - key: the time one key click takes in the page (wasm engine, view calls, DOM updates), over
//   a few thousand clicks.
// Goals: under 150 KB transferred, under 150 ms to a usable keypad, under 1 ms a key.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { serve, launch } = require("../../tests/web/browser.cjs");

const webDir = path.resolve(process.argv[2] || "build/web");
const runs = Number(process.argv[3] || 15);
const FILES = ["index.html", "kalvo.css", "app.js", "kalvo.js", "kalvo.wasm"];

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = (value) => `${value.toFixed(1)} ms`;

async function loadTime(page, url) {
    await page.goto(url);
    await page.waitForSelector("body[data-ready]", { state: "attached" });
    return page.evaluate(() => performance.getEntriesByName("kalvo-ready")[0].startTime);
}

(async () => {
    console.log("file                     raw       gzip -9");
    let raw = 0;
    let gzip = 0;
    for (const name of FILES) {
        const bytes = fs.readFileSync(path.join(webDir, name));
        const packed = zlib.gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        gzip += packed;
        console.log(`${name.padEnd(20)} ${kb(bytes.length).padStart(10)} ${kb(packed).padStart(12)}`);
    }
    console.log(`${"page, script, wasm".padEnd(20)} ${kb(raw).padStart(10)} ${kb(gzip).padStart(12)}  (goal < 150 KB)`);

    const server = await serve(webDir, { gzip: true });
    const browser = await launch();
    try {
        const cold = [];
        let transferred = 0;
        for (let i = 0; i < runs; ++i) {
            const context = await browser.newContext({ serviceWorkers: "block" });
            const page = await context.newPage();
            cold.push(await loadTime(page, server.url));
            if (i === 0) {
                transferred = await page.evaluate(() => {
                    const entries = [...performance.getEntriesByType("navigation"),
                                     ...performance.getEntriesByType("resource")];
                    return entries.filter((e) => !/sw\.js|manifest|\.png|\.svg/.test(e.name))
                        .reduce((sum, e) => sum + e.transferSize, 0);
                });
            }
            await context.close();
        }
        console.log(`transferred on the first load (gzip from the server, with headers): ${kb(transferred)}`);
        console.log(`navigation to usable keypad, fresh profile: median ${ms(median(cold))}, ` +
                    `min ${ms(Math.min(...cold))}, max ${ms(Math.max(...cold))} over ${runs} runs (goal < 150 ms)`);

        const context = await browser.newContext({ serviceWorkers: "block" });
        const page = await context.newPage();
        const warm = [];
        for (let i = 0; i <= runs; ++i) {
            const time = await loadTime(page, server.url);
            if (i > 0) warm.push(time); // the first fills the caches
        }
        console.log(`navigation to usable keypad, reload: median ${ms(median(warm))}, ` +
                    `min ${ms(Math.min(...warm))}, max ${ms(Math.max(...warm))} over ${runs} runs`);

        const perKey = await page.evaluate(() => {
            const keys = ["DEC", "1", "2", "3", "ENTER", "4", "5", "+", "FLO", "x<>y", "X", "HEX",
                          "f", "A", "BIN", "CHS", "Rv", "STO", "3", "RCL", "3", "-", "BSP", "OCT"];
            const buttons = keys.map((k) => document.querySelector(`button[aria-label="${k}"]`));
            const rounds = 200;
            const start = performance.now();
            for (let r = 0; r < rounds; ++r) {
                for (const button of buttons) button.click();
            }
            return (performance.now() - start) / (rounds * buttons.length);
        });
        console.log(`one key click handled: ${(perKey * 1000).toFixed(1)} µs on average (goal < 1 ms)`);
        await context.close();
    } finally {
        await browser.close();
        await server.close();
    }
})();
