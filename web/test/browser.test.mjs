// The web build in a phone's browser: Debian's chromium, headless, with a
// phone profile (390 x 844 CSS pixels, device scale 3, touch, mobile).
// One walk through the game, a table of steps: each acts on the page and
// then waits until the game's state (window.qmState(), the JSON of the
// headless `state` command) satisfies its expectation.
//
//   QM_WEB_SITE=build-web/game/site node --test web/test/browser.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { evaluate, launchPhone, serve, stateOf, waitForState, tapObject, dragContent } from './phone.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.env.QM_WEB_SITE || path.join(here, '../../build-web/game/site'));

const audioState = (page) => evaluate(page,
  'window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : "none"');

test('the game in a phone browser', async (t) => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no build in ${site} (tools/build-web)`);
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-web-profile-'));
  let ctx = null, page = null;
  const open = async () => {
    ctx = await launchPhone(profile);
    page = ctx.pages()[0] || (await ctx.newPage());
    page.on('pageerror', (e) => console.error('page error:', e.message));
    await page.goto(server.url);
  };
  const at = { door: null };   // values one step keeps for a later one

  // Each step: what it does, then what the state must come to show.
  const steps = [
    { name: 'splash', act: open,
      expect: (s) => s.scene === 'splash' },
    { name: 'menu after the splash', act: async () => {},
      expect: (s) => s.scene === 'menu' && s.objects.panel.y === 0 && s.objects.mute_button.visible },
    { name: 'mute (stored)', act: () => tapObject(page, 'mute_button'),
      expect: (s) => s.settings.muted === true && s.objects.muted_button.visible,
      // Stored in IndexedDB once the store it started has finished.
      after: () => waitForState(page, async () => !(await evaluate(page, 'window.Module.qmPersisting')),
                                'settings stored') },
    { name: 'play opens the picker', act: () => tapObject(page, 'play_button'),
      expect: (s) => s.scene === 'picker' && s.flags.ready === true && s.objects.stage_button_1.visible },
    { name: 'stage 1 starts on the bridge', act: () => tapObject(page, 'stage_button_1'),
      expect: (s) => s.scene === 'bridge' && s.flags.waiting_at_door === true &&
                     s.objects.gfx_player_run.alpha === 1 && s.objects.gfx_player_run.body === 'player',
      after: async () => { at.door = (await stateOf(page)).objects.gfx_player_run; } },
    { name: 'a drag moves the hero off the door', act: async () => {
        // From the hero at the door, down onto the walkway and along it.
        const points = [[at.door.x, at.door.y]];
        for (let dx = 2; dx <= 62; dx += 4) points.push([at.door.x + dx, at.door.y + 20.2]);
        await dragContent(page, points, { paced: true });   // finger speed whatever the frame rate
      },
      expect: (s) => s.flags.waiting_at_door === false && s.objects.gfx_player_run.x > at.door.x + 20 },
    { name: 'a reload keeps the settings', act: () => page.reload(),
      expect: (s) => s.scene === 'splash' && s.settings.muted === true },
    { name: 'a browser restart on the same profile keeps them', act: async () => {
        await ctx.close();
        await open();
      },
      expect: (s) => s.scene === 'splash' && s.settings.muted === true },
    // (Headless Chromium lets audio start without a gesture, whatever the
    // autoplay policy says, so only the state after the tap is checked.)
    { name: 'audio runs after a tap', act: () => page.touchscreen.tap(195, 600),
      expect: async () => (await audioState(page)) === 'running' },
    { name: 'a second visit works offline', act: async () => {
        await evaluate(page, 'navigator.serviceWorker.ready.then(() => true)');
        await server.stop();   // no server any more, and no network either
        await ctx.setOffline(true);
        await page.goto(server.url);
      },
      expect: (s) => s.scene === 'splash' && s.settings.muted === true },
    { name: 'a corrupt stored settings file: defaults, the file kept aside', act: async () => {
        await evaluate(page, `(() => {
          FS.writeFile(window.Module.qmDocs + '/settings.json', '{"muted": tru');
          window.Module.qmPersist();
        })()`);
        await waitForState(page, async () => !(await evaluate(page, 'window.Module.qmPersisting')), 'stored');
        await page.reload();
      },
      // (The load's console line arrives with the first state after it,
      // before the splash may be up.)
      expect: async (s) => s.settings.muted !== true &&   // back to the defaults
        s.events.console.some((l) => /settings\.json.*starting from defaults/.test(l)) &&
        (await evaluate(page, `FS.readFile(window.Module.qmDocs + '/settings.json.bad', { encoding: 'utf8' })`))
          === '{"muted": tru' },
  ];

  try {
    for (const step of steps) {
      await t.test(step.name, async () => {
        await step.act();
        await waitForState(page, step.expect, step.name);
        if (step.after) await step.after();
      });
    }
  } finally {
    if (ctx) await ctx.close().catch(() => {});
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// A browser without what the game needs says so on the page itself.
test('a browser without WebAssembly or WebGL gets a message on the page', async (t) => {
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-web-profile-'));
  const ctx = await launchPhone(profile);
  const cases = [
    { name: 'no WebAssembly', init: () => { delete window.WebAssembly; }, says: 'no WebAssembly' },
    { name: 'no WebGL', init: () => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
        };
      }, says: 'no WebGL' },
  ];
  try {
    for (const c of cases) {
      await t.test(c.name, async () => {
        const page = await ctx.newPage();
        await page.addInitScript(c.init);
        await page.goto(server.url);
        const error = page.locator('#error');
        await error.waitFor({ state: 'visible', timeout: 10000 });
        assert.match(await error.textContent(), new RegExp(c.says));
        assert.equal(await page.evaluate(() => typeof window.Module), 'undefined');   // nothing loaded
        await page.close();
      });
    }
  } finally {
    await ctx.close();
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});
