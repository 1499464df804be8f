// SPDX-License-Identifier: MIT

// The service worker: keeps every file of the site, and answers from them,
// so that the page loads offline once it has been opened, and always as one
// version. The build writes VERSION, a hash of this code and of every file,
// and FILES: every file of the site but this one, each with the start of its
// SHA-256, which a hashed name carries too.
//
// A version is kept in a cache of its own, filled only when every file
// arrived whole and is the one FILES lists: the browser's HTTP cache may
// hold an older index.html (a host's max-age, or the browser's own guess
// where the server says nothing), so a file that is not is fetched again
// past it. A new version then waits, and the page (boot.js) offers it; it
// takes over when the visitor asks for it or when no page of the old one is
// open, and only then deletes the old one's cache. Caches are named by the
// worker's scope, so that two copies of the site on one origin (/a/ and
// /b/) leave each other's alone.

const VERSION = "unbuilt";
const FILES = {};
const PREFIX = `quadratic ${self.registration.scope} `;
const CACHE = PREFIX + VERSION;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, "0")).join("");

// The response for `file` that has its hash, from the HTTP cache where it
// is there, or from the server; null if neither has it.
async function whole(file) {
    for (const cache of ["default", "reload"]) {
        const response = await fetch(file, { cache }).catch(() => null);
        if (response?.ok && hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()))
            .startsWith(FILES[file]))
            return response;
    }
    return null;
}

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const names = Object.keys(FILES);
        const responses = await Promise.all(names.map(whole));
        const missing = names.filter((file, i) => responses[i] === null);
        if (missing.length > 0)
            throw new Error(`${missing.join(", ")} did not arrive whole`);
        const cache = await caches.open(CACHE);
        await Promise.all(names.map((file, i) => cache.put(file, responses[i])));
    })().catch(async (e) => {
        await caches.delete(CACHE);
        throw e;
    }));
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            // Those of earlier versions, and those of before caches were named
            // by their scope (quadratic-<version>): each of those workers
            // deleted every cache but its own.
            if (name !== CACHE && (name.startsWith(PREFIX) || /^quadratic-[0-9a-f]{16}$/.test(name)))
                await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

// The visitor asked for the waiting version (boot.js).
self.addEventListener("message", (event) => {
    if (event.data === "update")
        self.skipWaiting();
});

// The page itself, by whatever address it was opened (with or without
// index.html, with a query), and the site's files, from the cache; anything
// else from the network.
self.addEventListener("fetch", (event) => {
    const scope = self.registration.scope;
    const url = event.request.url.split(/[?#]/)[0];
    const file = url === scope ? "index.html" : url.slice(scope.length);
    if (event.request.method === "GET" && url.startsWith(scope) && Object.keys(FILES).includes(file))
        event.respondWith(caches.match(file, { cacheName: CACHE }).then((response) => response ?? fetch(event.request)));
});
