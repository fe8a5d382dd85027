// Keeps the game's files so that it starts and plays offline after the first visit. Each file is
// answered from the network when it can be (so a new build is picked up at once) and from the cache
// when the network fails.
const CACHE = 'colorpour-v1';
const FILES = ['./', 'index.html', 'colorpour.js', 'colorpour.wasm', 'colorpour.data', 'manifest.webmanifest',
               'favicon.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
      caches.keys()
          .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
          .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
      fetch(request)
          .then((response) => {
            if (response.ok) {
              const copy = response.clone();
              caches.open(CACHE).then((cache) => cache.put(request, copy));
            }
            return response;
          })
          .catch(() => caches.match(request, {ignoreSearch: true})));
});
