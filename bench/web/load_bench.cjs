// The browser version's size and speed, in Debian's headless chromium from localhost:
//
//   node bench/web/load_bench.cjs BUILD_WEB_DIR [RUNS] [BASELINE_WEB_DIR]
//                                                     (tools/web --bench runs it)
//
// - size: each file of the page, raw and gzip -9, and the whole first visit as a server that
//   sends gzip delivers it: every answer of the server from the navigation until the service
//   worker has kept the page for offline use (icons and manifest included);
// - load: from the start of the navigation to the keypad being usable (the page's "kalvo-ready"
//   mark, set once the engine has started and the keys are wired), a fresh profile each run (no
//   HTTP or compiled-code cache), then again on reloads of the same page. With a baseline build
//   (another build/web, say of an earlier commit), both are loaded in turn in the same run, so
//   that the machine's load weighs on both alike, and the ratio of the medians is printed;
// - key: the time one key click takes in the page (wasm engine, view calls, DOM updates), over
//   a few thousand clicks, with the stack panel hidden and shown.
// Goals: the first visit under 150 KB, under 150 ms to a usable keypad (and within 1.2 times
// the baseline's), under 1 ms a key.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { serve, launch } = require("../../tests/web/browser.cjs");

const webDir = path.resolve(process.argv[2] || "build/web");
const runs = Number(process.argv[3] || 15);
const baselineDir = process.argv[4] ? path.resolve(process.argv[4]) : null;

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

function sizes(dir) {
    console.log(`${dir}\nfile                     raw       gzip -9`);
    let raw = 0;
    let gzip = 0;
    const names = fs.readdirSync(dir).filter((n) => /\.(html|css|js|wasm)$/.test(n) && n !== "sw.js").sort();
    for (const name of names) {
        const bytes = fs.readFileSync(path.join(dir, name));
        const packed = zlib.gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        gzip += packed;
        console.log(`${name.padEnd(20)} ${kb(bytes.length).padStart(10)} ${kb(packed).padStart(12)}`);
    }
    console.log(`${"page, scripts, wasm".padEnd(20)} ${kb(raw).padStart(10)} ${kb(gzip).padStart(12)}`);
}

/// Everything the server sends on a first visit, the service worker's copies included.
async function firstVisit(browser, dir) {
    const server = await serve(dir, { gzip: true });
    const context = await browser.newContext();
    try {
        const page = await context.newPage();
        await loadTime(page, server.url);
        await page.evaluate(async () => {
            if (!("serviceWorker" in navigator)) return;
            await navigator.serviceWorker.ready;
        });
        const total = server.served.reduce((sum, s) => sum + s.bytes, 0);
        return { total, count: server.served.length };
    } finally {
        await context.close();
        await server.close();
    }
}

async function keyTime(page) {
    return page.evaluate(() => {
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
}

(async () => {
    sizes(webDir);
    const builds = [{ name: "this build", dir: webDir }];
    if (baselineDir) {
        sizes(baselineDir);
        builds.push({ name: "baseline", dir: baselineDir });
    }
    const browser = await launch();
    const servers = [];
    try {
        for (const build of builds) {
            const visit = await firstVisit(browser, build.dir);
            console.log(`${build.name}: whole first visit, gzip from the server: ${kb(visit.total)} in ` +
                        `${visit.count} answers (goal < 150 KB)`);
            build.server = await serve(build.dir, { gzip: true });
            servers.push(build.server);
            build.cold = [];
            build.warm = [];
        }
        // Turn by turn, so that both builds see the same load on the machine.
        for (let i = 0; i < runs; ++i) {
            for (const build of builds) {
                const context = await browser.newContext({ serviceWorkers: "block" });
                const page = await context.newPage();
                build.cold.push(await loadTime(page, build.server.url));
                await context.close();
            }
        }
        for (const build of builds) {
            const context = await browser.newContext({ serviceWorkers: "block" });
            const page = await context.newPage();
            for (let i = 0; i <= runs; ++i) {
                const time = await loadTime(page, build.server.url);
                if (i > 0) build.warm.push(time); // the first fills the caches
            }
            build.key = await keyTime(page);
            await context.close();
            for (const [label, times] of [["fresh profile", build.cold], ["reload", build.warm]]) {
                console.log(`${build.name}: navigation to usable keypad, ${label}: median ${ms(median(times))}, ` +
                            `min ${ms(Math.min(...times))}, max ${ms(Math.max(...times))} over ${runs} runs`);
            }
            console.log(`${build.name}: one key click handled: ${(build.key * 1000).toFixed(1)} µs on average (goal < 1 ms)`);
        }
        if (baselineDir) {
            const [now, before] = builds;
            console.log(`fresh profile, median against the baseline: ${(median(now.cold) / median(before.cold)).toFixed(2)}x ` +
                        `(goal <= 1.2x); reload: ${(median(now.warm) / median(before.warm)).toFixed(2)}x`);
        }
        // A key with the stack panel shown: every row and bit box follows each key.
        const context = await browser.newContext({ serviceWorkers: "block" });
        await context.addInitScript(() => localStorage.setItem("kalvo.panel", "1"));
        const page = await context.newPage();
        await loadTime(page, builds[0].server.url);
        if (await page.locator("#panel").count() === 1) {
            console.log(`this build, stack panel shown: one key click handled: ` +
                        `${((await keyTime(page)) * 1000).toFixed(1)} µs on average (goal < 1 ms)`);
        }
        await context.close();
    } finally {
        await browser.close();
        for (const server of servers) await server.close();
    }
})();
