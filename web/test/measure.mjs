// Figures of the web build in the phone profile (not a test: nothing is
// asserted). Prints JSON: time to first frame (fresh profile, loopback;
// with and without a 4x CPU slow-down), frame intervals at device scale
// 1, 2 and 3, sizes; saves screenshots of the splash, menu, bridge and cave.
//
//   node web/test/measure.mjs SITE_DIR SHOT_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { evaluate, launchPhone, serve, stateOf, waitForState, tapObject, dragContent } from './phone.mjs';

const [site, shots] = process.argv.slice(2);
if (!site || !shots) { console.error('usage: measure.mjs SITE_DIR SHOT_DIR'); process.exit(2); }
fs.mkdirSync(shots, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const server = await serve(site);
const fresh = () => fs.mkdtempSync(path.join(os.tmpdir(), 'qm-measure-'));
const median = (a) => { const b = [...a].sort((x, y) => x - y); return b[Math.floor(b.length / 2)]; };
const out = { sizes: {} };
for (const f of ['quillmarch.wasm', 'quillmarch.data', 'quillmarch.js', 'index.html']) {
  const gz = path.join(site, f + '.gz');
  out.sizes[f] = { raw: fs.statSync(path.join(site, f)).size, gzip: fs.existsSync(gz) ? fs.statSync(gz).size : null };
}

async function firstFrame(throttle) {
  const ctx = await launchPhone(fresh());
  const page = ctx.pages()[0];
  const cdp = await ctx.newCDPSession(page);
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(server.url);
  await page.waitForFunction(() => window.qmFirstFrameMs, null, { timeout: 60000, polling: 20 });
  const ms = await evaluate(page, 'window.qmFirstFrameMs');
  await ctx.close();
  return ms;
}

for (const throttle of [1, 4]) {
  const runs = [];
  for (let i = 0; i < 3; i++) runs.push(Math.round(await firstFrame(throttle)));
  out[`firstFrameMs_throttle${throttle}`] = { median: median(runs), runs };
}

// Intervals between animation frames over 3 s (the game draws every frame
// while it plays), on the menu.
for (const scale of [1, 2, 3]) {
  const ctx = await launchPhone(fresh(), { scale });
  const page = ctx.pages()[0];
  await page.goto(server.url);
  await waitForState(page, (s) => s.scene === 'menu' && s.objects.panel.y === 0, 'menu');
  const iv = await evaluate(page, `new Promise((done) => {
    const t = []; const end = performance.now() + 3000;
    const f = (now) => { t.push(now); if (now < end) requestAnimationFrame(f); else done(t); };
    requestAnimationFrame(f);
  })`);
  const d = iv.slice(1).map((x, i) => x - iv[i]);
  const canvas = await evaluate(page, '[document.getElementById("canvas").width, document.getElementById("canvas").height]');
  out[`frame_scale${scale}`] = { canvas, medianMs: +median(d).toFixed(2),
    p95Ms: +[...d].sort((a, b) => a - b)[Math.floor(d.length * 0.95)].toFixed(2),
    fps: +(d.length / ((iv[iv.length - 1] - iv[0]) / 1000)).toFixed(1) };
  await ctx.close();
}

// Screenshots in the phone profile: splash, menu, bridge, then the cave
// after the first bridge played with the finger (the path of the bridge
// scenario script, placed relative to where the hero stands here).
{
  const ctx = await launchPhone(fresh());
  const page = ctx.pages()[0];
  await page.goto(server.url);
  await waitForState(page, (s) => s.scene === 'splash', 'splash');
  await page.waitForTimeout(1200);
  await page.screenshot({ path: path.join(shots, 'splash.png') });
  await waitForState(page, (s) => s.scene === 'menu' && s.objects.panel.y === 0, 'menu');
  await page.screenshot({ path: path.join(shots, 'menu.png') });
  await tapObject(page, 'play_button');
  await waitForState(page, (s) => s.scene === 'picker' && s.flags.ready, 'picker');
  await tapObject(page, 'stage_button_1');
  const s = await waitForState(page, (s) => s.scene === 'bridge' && s.objects.gfx_player_run.alpha === 1 &&
                                           s.objects.gfx_player_run.body === 'player', 'bridge');
  await page.screenshot({ path: path.join(shots, 'bridge.png') });
  const hero = s.objects.gfx_player_run;
  const script = fs.readFileSync(path.join(here, '../../tests/scenarios/bridge_level1_run.qms'), 'utf8').split('\n');
  let dx = 0, dy = 0, pts = [], segments = [];
  for (const line of script) {
    const w = line.trim().split(/\s+/);
    if (w[0] === 'touch' && w[1] === 'began') { dx = hero.x - +w[2]; dy = hero.y - +w[3]; pts = [[+w[2] + dx, +w[3] + dy]]; }
    else if (w[0] === 'touch' && w[1] === 'moved') pts.push([+w[2] + dx, +w[3] + dy]);
    else if (w[0] === 'wait' && pts.length) { for (let i = 0; i < Math.round(+w[1] / 16.67); i++) pts.push(pts[pts.length - 1]); }
    else if (w[0] === 'frames' && +w[1] > 1 && pts.length) { for (let i = 0; i < +w[1]; i++) pts.push(pts[pts.length - 1]); }
    else if (w[0] === 'touch' && w[1] === 'ended') { segments.push(pts); pts = []; }
  }
  for (const seg of segments) await dragContent(page, seg, { paced: true });
  try {
    await waitForState(page, (s) => s.scene === 'cave' && s.objects.gfx_player_run && s.objects.gfx_player_run.alpha === 1, 'cave', 15000);
    await page.waitForTimeout(2500);   // the slide in from the bridge is over
    await page.screenshot({ path: path.join(shots, 'cave.png') });
    out.cave = 'reached';
  } catch (e) {
    out.cave = `not reached: ${e.message}`;
    await page.screenshot({ path: path.join(shots, 'cave-attempt.png') });
  }
  await ctx.close();
}
await server.stop();
console.log(JSON.stringify(out, null, 1));
