// What the browser tests and the load benchmark share: a static server for build/web on
// localhost, and Debian's chromium, headless, through playwright-core (web/node_modules).
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const root = path.resolve(__dirname, "..", "..");
const { chromium } = require(require.resolve("playwright-core", { paths: [path.join(root, "web")] }));

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
};

/// Serves `folder` on 127.0.0.1 at a free port; resolves to { url, close(), requests, served }:
/// the paths asked for, and each answer's path and body size as sent.
/// With gzip set, answers with gzip-compressed bodies as a web server would.
function serve(folder, { gzip = false } = {}) {
    const zlib = require("zlib");
    const requests = [];
    const served = [];
    const packed = new Map(); // compressed once, as a server with precompressed files would
    const gzipOnce = (file, body) => {
        const key = `${file}@${body.length}`;
        if (!packed.has(key)) packed.set(key, zlib.gzipSync(body, { level: 9 }));
        return packed.get(key);
    };
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
        const file = path.join(folder, name.endsWith("/") ? `${name}index.html` : name);
        requests.push(name);
        if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            response.writeHead(404).end();
            return;
        }
        // Revalidated on every load, as python's http.server answers: a browser may keep what it
        // compiled from an unchanged kalvo.wasm.
        const modified = fs.statSync(file).mtime.toUTCString();
        if (request.headers["if-modified-since"] === modified) {
            response.writeHead(304).end();
            return;
        }
        let body = fs.readFileSync(file);
        const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                          "Cache-Control": "no-cache", "Last-Modified": modified };
        if (gzip && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
            body = gzipOnce(file, body);
            headers["Content-Encoding"] = "gzip";
        }
        headers["Content-Length"] = body.length;
        served.push({ name, bytes: body.length });
        response.writeHead(200, headers).end(body);
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => {
            const sockets = new Set();
            server.on("connection", (socket) => {
                sockets.add(socket);
                socket.on("close", () => sockets.delete(socket));
            });
            resolve({
                url: `http://127.0.0.1:${server.address().port}/`,
                requests,
                served,
                close: () => new Promise((done) => {
                    for (const socket of sockets) socket.destroy();
                    server.close(done);
                }),
            });
        });
    });
}

/// Debian's chromium, headless, with no network of its own and a fresh profile.
function launch() {
    return chromium.launch({
        executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
        headless: true,
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
}

module.exports = { serve, launch, root };
