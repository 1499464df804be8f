// SPDX-License-Identifier: MIT

// The service worker: keeps every file of the site, and answers from them,
// so that the page loads offline once it has been opened. Each version of
// the site has a cache of its own, filled whole before it is used; the old
// one is dropped once the new one is in place. The build writes VERSION
// and FILES (every file of the site but this one).

const VERSION = "unbuilt";
const FILES = [];
const CACHE = `quadratic-${VERSION}`;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith("quadratic-") && n !== CACHE)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

// The page itself, by whatever address it was opened (with or without
// index.html, with a query), and the site's files, from the cache; anything
// else from the network.
self.addEventListener("fetch", (event) => {
    const scope = self.registration.scope;
    const url = event.request.url.split(/[?#]/)[0];
    const file = url === scope ? "index.html" : url.slice(scope.length);
    if (event.request.method === "GET" && url.startsWith(scope) && FILES.includes(file))
        event.respondWith(caches.match(file, { cacheName: CACHE }).then((response) => response ?? fetch(event.request)));
});
