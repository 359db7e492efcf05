// sw.js — the page's service worker: every file of one build kept on the device, so that a
// second visit starts without the network and a visit without one plays.
//
// The build (web/pack.mjs) writes in BUILD, a hash of the page's files, and FILES, the files a
// visit loads. Installing caches all of them in a cache named after BUILD; the page's own
// requests for them ("/" being index.html, whatever the query) are answered from that cache,
// anything else goes to the network as it would without a worker. A new build is a new worker:
// it fills its own cache while the old build keeps running, waits until the running page tells
// it that the old build has started (so that page never mixes files of two builds), then takes
// over and drops every older build's cache. The next visit runs the new build.
"use strict";

const BUILD = "dev"; // @build
const FILES = ["index.html", "shell.js", "moonforge.js", "moonforge.wasm", "moonforge.data"]; // @files
const PREFIX = "moonforge-";
const CACHE = PREFIX + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated against the server: a file the browser already holds costs a 304.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })));
    // The first build on this device has nothing to wait for.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "moonforge:started") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The cached file a same-origin GET asks for ("/" is index.html; the query is left out), or
// null for what the build does not cache.
function cachedName(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || "index.html";
  if (FILES.includes(name)) return name;
  return null;
}

self.addEventListener("fetch", (event) => {
  const name = cachedName(event.request);
  if (!name) return;  // the network, untouched
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(name);
    return hit || fetch(event.request);
  })());
});
