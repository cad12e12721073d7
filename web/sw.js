// The game's service worker: caches every file of the build on install, so
// that a later visit starts with the network off. The cache is named after
// the build (tools/build-web fills in VERSION and FILES); a new build's
// worker takes over and drops older caches.
const CACHE = 'quillmarch-@VERSION@';
const FILES = ["./", "@FILES@"];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quillmarch-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Cache first (the build's files never change under one name), else the
// network; the page itself is looked up without its query string.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((c) =>
    c.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
