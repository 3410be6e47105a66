// The service worker: keeps every file of the page, so that after the first visit it opens with
// no network. tools/web names the cache after the build's contents; a new build replaces it.
const CACHE = "kalvo-@VERSION@";
const FILES = ["./", "index.html", "kalvo.css", "app.js", "kalvo.js", "kalvo.wasm",
               "manifest.webmanifest", "kalvo.svg", "kalvo-128.png", "kalvo-192.png",
               "kalvo-256.png", "kalvo-512.png", "stack-32.png"];

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
                        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(names.filter((n) => n !== CACHE)
                                                          .map((n) => caches.delete(n))))
                        .then(() => self.clients.claim()));
});

// The page's own files come from the cache first; anything else goes to the network.
self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET") return;
    event.respondWith(caches.open(CACHE).then((cache) =>
        cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
