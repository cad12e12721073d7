// Helpers of the web build's browser test and measurements: the local
// server, Debian's chromium with a phone profile, and the game's state.
import { spawn } from 'node:child_process';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const chromiumPath = process.env.QM_CHROMIUM || '/usr/bin/chromium';

// Starts web/serve.py on a free loopback port: { url, stop() }.
export function serve(site) {
  const child = spawn('python3', [path.join(here, '..', 'serve.py'), site, '--port', '0'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  let stopped = false;
  const stop = () => new Promise((resolve) => {
    if (stopped || child.exitCode !== null) { stopped = true; resolve(); return; }
    stopped = true;
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });
  return new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    lines.once('line', (url) => resolve({ url, stop }));
    child.once('exit', (code) => reject(new Error(`serve.py exited (${code}) before listening`)));
  });
}

// A persistent browser profile in `profileDir`, as a phone: 390 x 844 CSS
// pixels at `scale` device pixels each, touch, mobile viewport.
export function launchPhone(profileDir, { scale = 3 } = {}) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: scale,
    isMobile: true,
    hasTouch: true,
  });
}

// Evaluates `expression` in the page without counting as a user gesture
// (Playwright's own evaluate does count, which would unlock the page's
// audio before any touch). Promises are awaited; the value is returned.
const sessions = new WeakMap();
export async function evaluate(page, expression) {
  let cdp = sessions.get(page);
  if (!cdp) {
    cdp = await page.context().newCDPSession(page);
    sessions.set(page, cdp);
  }
  const r = await cdp.send('Runtime.evaluate',
                           { expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}

// The game's state (null before it has started or while the page loads).
export async function stateOf(page) {
  try {
    return await evaluate(page, 'window.qmState ? window.qmState() : null');
  } catch {
    return null;   // the page is navigating
  }
}

// Polls until `expect(state)` is true; fails with the last state seen.
export async function waitForState(page, expect, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let s = null;
  for (;;) {
    s = await stateOf(page);
    let ok = false;
    try { ok = s !== null && (await expect(s)); } catch { ok = false; }
    if (ok) return s;
    if (Date.now() > end) {
      const brief = s && { scene: s.scene, settings: s.settings, flags: s.flags };
      throw new Error(`${what}: not reached in ${timeoutMs} ms; last state ${JSON.stringify(brief)}`);
    }
    await page.waitForTimeout(100);
  }
}

// Content units of the game to CSS pixels of the page.
async function toPage(page, s, x, y) {
  const r = await evaluate(page, `(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  })()`);
  const c = s.content;
  return [r.left + (x - c.xMin) / (c.xMax - c.xMin) * r.width,
          r.top + (y - c.yMin) / (c.yMax - c.yMin) * r.height];
}

// Taps the centre of a named object's box on screen.
export async function tapObject(page, name) {
  const s = await stateOf(page);
  const o = s && s.objects[name];
  if (!o || !o.bounds) throw new Error(`no object ${name} on screen`);
  const [x, y] = await toPage(page, s, (o.bounds[0] + o.bounds[2]) / 2, (o.bounds[1] + o.bounds[3]) / 2);
  await page.touchscreen.tap(x, y);
}

// One finger through `points` (content units), a point per animation frame;
// with `paced` a point per 1/60 s of real time instead (a slow page then
// gets the later points of a frame's worth at once, as a finger would).
export async function dragContent(page, points, { paced = false } = {}) {
  const s = await stateOf(page);
  const cdp = await page.context().newCDPSession(page);
  const frame = () => evaluate(page, 'new Promise((r) => requestAnimationFrame(() => r()))');
  const start = Date.now();
  for (let i = 0; i < points.length;) {
    const [x, y] = await toPage(page, s, points[i][0], points[i][1]);
    await cdp.send('Input.dispatchTouchEvent', {
      type: i === 0 ? 'touchStart' : 'touchMove', touchPoints: [{ x, y, id: 1 }] });
    await frame();
    i = paced ? Math.max(i + 1, Math.min(points.length - 1, Math.floor((Date.now() - start) / (1000 / 60)))) : i + 1;
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frame();
  await cdp.detach();
}
