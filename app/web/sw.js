// Keeps the game's files so that it starts at once and plays offline after the first visit.
//
// First visit: the worker fetches nothing when it starts; it takes the page over at once (the page waits
// for that before it loads the game's script), and keeps each file the page downloads as it passes
// through. Once the first frame is up the page asks for the rest ("keep"), and only the files not kept
// yet are fetched (those the page had already taken come from the browser's HTTP cache): every file
// crosses the network once.
// Later visits: every file is answered from the cache at once, whatever the network does. The browser
// looks for a new sw.js in the background at each start (and the page every hour): a build made for
// hosting (make web-dist) names this cache and the files after their contents, so a new build is a new
// worker. It keeps the new build's files before it takes over (a file of the same content-hashed name is
// copied from the old cache, not downloaded again), then tells the page, which says that the new version
// is ready; the page that is open plays on, and the next start is the new version.
const CACHE = 'colorpour-dev';
const FILES = ['index.html', 'colorpour.js', 'colorpour.wasm', 'colorpour.data', 'manifest.webmanifest',
               'favicon.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

// A plain build (make web) keeps its names from build to build, so nothing tells its versions apart:
// there every file is asked of the network first, and the cache is for playing offline only.
const CACHE_FIRST = CACHE !== 'colorpour-dev';
// A content-hashed name (name.<10 hex digits>.ext) always holds the same bytes.
const HASHED = /\.[0-9a-f]{10}\.[a-z]+$/;
const OURS = (name) => name.startsWith('colorpour-');

const url = (name) => new URL(name, self.registration.scope).href;

// The cache's key for a request: the page under its own name (the scope's folder is index.html), any
// other file by its address without the query.
function keyOf(request) {
  const u = new URL(request.url);
  if (u.pathname.endsWith('/')) return url('index.html');
  return u.origin + u.pathname;
}

// A worker whose cache a newer build's worker dropped keeps nothing more (opening the cache would make it
// again): it is the old version, still answering a page opened before the new one took over.
async function retired() {
  if (replaced()) return true;
  const names = await caches.keys();
  return !names.includes(CACHE) && names.some((k) => k !== CACHE && OURS(k));
}
// A newer worker has taken over from this one (where the browser tells a worker its own state).
const replaced = () => !!(self.serviceWorker && self.serviceWorker.state === 'redundant');
// What a replaced worker wrote after the newer one dropped its cache (the two ran at once) goes again.
async function tidy() {
  if (replaced()) await caches.delete(CACHE);
}

// The files of FILES not in this build's cache yet, put there: from an older build's cache when the name
// is content-hashed, else from the network (asking the server whether a kept copy is still good).
async function keepMissing(page) {
  const cache = await caches.open(CACHE);
  const older = (await caches.keys()).filter((k) => k !== CACHE && OURS(k));
  await Promise.all(FILES.map(async (name) => {
    const key = url(name);
    if (await cache.match(key)) return;
    if (HASHED.test(name)) {
      for (const k of older) {
        const copy = await caches.match(key, {cacheName: k});
        if (copy) return cache.put(key, copy);
      }
    }
    // The page is asked for at the address it was opened at, which the browser's own cache holds.
    const from = name === 'index.html' && page ? page : key;
    const response = await fetch(from, {cache: HASHED.test(name) ? 'default' : 'no-cache'});
    if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
    return cache.put(key, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // A new version over an older one: its files are all kept before it takes over, so that the next
    // start finds them (offline too). A first visit fetches nothing here.
    if ((await caches.keys()).some((k) => k !== CACHE && OURS(k))) await keepMissing();
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).filter((k) => k !== CACHE && OURS(k));
    await Promise.all(older.map((k) => caches.delete(k)));
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data !== 'keep') return;
  // The page's own address (the scope's folder or its index.html), for its copy to be revalidated.
  let page;
  if (event.source && event.source.url) {
    const u = new URL(event.source.url);
    u.hash = '';
    u.search = '';
    if (keyOf(new Request(u.href)) === url('index.html')) page = u.href;
  }
  event.waitUntil((async () => {
    if (await retired()) return;
    await keepMissing(page);
    await tidy();
  })().catch(() => {}));
});

// A good answer from the network, kept under its key on its way to the page.
async function passThrough(event, key) {
  const response = await fetch(event.request);
  if (response.ok && response.type === 'basic' && response.status === 200) {
    const copy = response.clone();
    event.waitUntil(retired().then((old) => old || caches.open(CACHE).then((cache) => cache.put(key, copy)).then(tidy)).catch(() => {}));
  }
  return response;
}

async function answer(event) {
  const key = keyOf(event.request);
  // (Looked up by name: opening a cache would make it again after a newer worker dropped it.)
  const cached = () => caches.match(key, {cacheName: CACHE});
  if (CACHE_FIRST) {
    const kept = await cached();
    if (kept) return kept;
    return passThrough(event, key);
  }
  try {
    return await passThrough(event, key);
  } catch (e) {
    const kept = await cached();
    if (kept) return kept;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.headers.has('range')) return;  // parts of files go to the network as asked
  event.respondWith(answer(event));
});
