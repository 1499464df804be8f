// SPDX-License-Identifier: MIT

// The site served as a static host serves it (GitHub Pages, Netlify, an
// nginx): HTTP/1.1 with keep-alive, each file compressed with brotli or gzip
// where the browser accepts it, validators (ETag) that answer 304, and the
// headers that CONTRIBUTING.md's "Serving the site" recommends, or one
// Cache-Control for every file. Files are read at each request, so a test
// can replace the site under a running server, as a deployment does;
// compressed copies are kept by the content they were made from.
//
// host(dir, { cacheControl, compress }) resolves to { base, close() }:
// cacheControl "recommended" (the default), a header's value for every
// file, or null for none; compress true (the default) or false.

import { createHash } from "node:crypto";
import { readFile, stat } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".map": "application/json",
};
export const POLICY = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; " +
    "style-src 'self'; img-src 'self' blob:; manifest-src 'self'; worker-src 'self'; base-uri 'none'; " +
    "form-action 'none'; frame-ancestors 'none'";

// What CONTRIBUTING.md recommends for a file of the site.
function recommended(name) {
    if (/\.[0-9a-f]{10}\./.test(name))
        return "public, max-age=31536000, immutable";
    return "no-cache";
}

export function host(dir, { cacheControl = "recommended", compress = true } = {}) {
    const compressed = new Map(); // "encoding hash" → bytes
    const root = normalize(dir + sep);
    const server = createServer(async (request, response) => {
        try {
            let path = decodeURIComponent(new URL(request.url, "http://host").pathname);
            if (path.endsWith("/"))
                path += "index.html";
            const file = normalize(join(root, path));
            if (!file.startsWith(root) || !(await stat(file).catch(() => null))?.isFile()) {
                response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
                return;
            }
            const body = await readFile(file);
            const name = file.slice(file.lastIndexOf(sep) + 1);
            const hash = createHash("sha256").update(body).digest("hex").slice(0, 32);
            const accepted = request.headers["accept-encoding"] ?? "";
            const encoding = !compress ? null : /\bbr\b/.test(accepted) ? "br" : /\bgzip\b/.test(accepted) ? "gzip" : null;
            let sent = body;
            if (encoding !== null) {
                const key = `${encoding} ${hash}`;
                if (!compressed.has(key)) {
                    compressed.set(key, encoding === "br"
                        ? brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })
                        : gzipSync(body, { level: 9 }));
                }
                sent = compressed.get(key);
            }
            const etag = `"${hash}${encoding ? `-${encoding}` : ""}"`;
            const headers = {
                "Content-Type": TYPES[extname(name)] ?? "application/octet-stream",
                "Content-Security-Policy": POLICY,
                "X-Content-Type-Options": "nosniff",
                ETag: etag,
                Vary: "Accept-Encoding",
            };
            const cache = cacheControl === "recommended" ? recommended(name) : cacheControl;
            if (cache !== null)
                headers["Cache-Control"] = cache;
            if (encoding !== null)
                headers["Content-Encoding"] = encoding;
            if (request.headers["if-none-match"] === etag) {
                response.writeHead(304, headers).end();
                return;
            }
            headers["Content-Length"] = sent.length;
            response.writeHead(200, headers).end(request.method === "HEAD" ? undefined : sent);
        } catch (e) {
            response.writeHead(500, { "Content-Type": "text/plain" }).end(`${e}\n`);
        }
    });
    return new Promise((resolve, reject) => {
        server.on("error", reject);
        server.listen(0, "127.0.0.1", () => resolve({
            base: `http://127.0.0.1:${server.address().port}/`,
            close: () => {
                server.closeAllConnections();
                server.close();
            },
        }));
    });
}
