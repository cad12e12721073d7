#!/usr/bin/env python3
"""Writes the cave's scenario scripts, tests/scenarios/cave_*.qms.

Each scenario is played once here against the real binary in a closed loop
(`--script -`): this driver reads the state every frame and decides where
the finger goes. What it sent is written out as a plain script, with the
`#!` assertions of the run, so that the scenario replays deterministically
(same size, epoch and seed) without this driver.

Usage: tests/game/cave/make_scenarios.py build/quillmarch [NAME ...]
"""
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'scenarios'))
SIZE = (540, 960)
EPOCH = 1700000000


class Play:
    """One closed-loop run; records the commands that change the game."""

    def __init__(self, exe, title):
        self.dir = tempfile.mkdtemp(prefix='qm-cave-gen-')
        self.p = subprocess.Popen(
            [exe, '--headless', '--size', '%dx%d' % SIZE, '--epoch', str(EPOCH),
             '--data-dir', os.path.join(self.dir, 'data'), '--script', '-'],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.lines = ['# ' + l for l in title.strip().split('\n')]
        self.lines += ['#size %dx%d' % SIZE, '#epoch %d' % EPOCH]
        self.pending = {'sounds': [], 'badges': [], 'analytics': [], 'console': []}
        self.s = None
        self.fx = self.fy = 0.0
        self.frames_run = 0
        self.chasers = []

    # -- the wire
    def send(self, line, record=True):
        self.p.stdin.write(line + '\n')
        self.p.stdin.flush()
        if record:
            if line == 'frames 1' and self.lines and self.lines[-1].startswith('frames '):
                n = int(self.lines[-1].split()[1]) + 1
                self.lines[-1] = 'frames %d' % n
            else:
                self.lines.append(line)

    def probe(self):
        """The state now, without recording a `state` line (its events are
        kept and handed to the next recorded state, as a replay sees them)."""
        self.send('state', record=False)
        s = json.loads(self.p.stdout.readline())
        for k in self.pending:
            self.pending[k] += s['events'][k]
        self.s = s
        return s

    def state(self):
        """A recorded `state`: what the replay's next assertions see."""
        self.send('state')
        s = json.loads(self.p.stdout.readline())
        for k in self.pending:
            s['events'][k] = self.pending[k] + s['events'][k]
            self.pending[k] = []
        self.s = s
        return s

    def check(self, expr):
        """Record an assertion on the last recorded state, and hold it now."""
        s = self.s  # noqa: F841 (used by eval)
        states = None  # noqa: F841
        if not eval(expr):
            raise AssertionError('%s\n  with %s' % (expr, json.dumps({k: self.s[k] for k in ('t', 'scene', 'flags', 'counts', 'settings')})))
        self.lines.append('#! ' + expr)

    def finish(self, name):
        self.send('quit')
        self.p.wait(timeout=60)
        path = os.path.join(OUT, name + '.qms')
        with open(path, 'w') as f:
            f.write('\n'.join(self.lines) + '\n')
        print('%s: %d lines, %d frames' % (path, len(self.lines), self.frames_run))

    # -- time and the finger
    def frame(self):
        self.send('frames 1')
        self.frames_run += 1
        return self.probe()

    def wait(self, ms):
        self.send('wait %d' % ms)
        self.frames_run += int(ms * 60 / 1000)
        return self.probe()

    def touch(self, phase, x, y):
        x, y = float('%.2f' % x), float('%.2f' % y)
        self.fx, self.fy = x, y
        self.send('touch %s %.2f %.2f' % (phase, x, y))

    def obj(self, name):
        return self.s['objects'].get(name)

    @property
    def W(self):
        return self.s['content']['W']

    @property
    def H(self):
        return self.s['content']['H']

    def dead(self):
        return self.s['flags'].get('dead', False)

    def grab(self):
        h = self.obj('gfx_player_run')
        self.touch('began', h['x'], h['y'])
        return self.frame()

    def move(self, x, y):
        # Keep clear of the chasers: a step that would come close to one is
        # turned straight away from it.
        h = self.obj('gfx_player_run')
        for n in self.chasers:
            o = self.obj(n)
            if o and o['visible'] and h and math.hypot(x - o['x'], y - o['y']) < 55:
                dx, dy = h['x'] - o['x'], h['y'] - o['y']
                d = math.hypot(dx, dy) or 1
                ax, ay = dx / d, dy / d
                # ... and round it, on the side of the middle of the floor.
                tx, ty = -ay, ax
                if tx * (0.5 * self.W - h['x']) + ty * (0.7 * self.H - h['y']) < 0:
                    tx, ty = -tx, -ty
                vx, vy = ax + 1.5 * tx, ay + 1.5 * ty
                v = math.hypot(vx, vy) or 1
                x, y = h['x'] + vx / v * 12, h['y'] + vy / v * 12
                x = min(max(x, 0.05 * self.W), 0.95 * self.W)
                y = min(max(y, 0.47 * self.H), 0.92 * self.H)
                break
        self.touch('moved', x, y)
        return self.frame()

    def release(self):
        self.touch('ended', self.fx, self.fy)
        return self.frame()

    def slide(self, x, y, speed=6, hold=0):
        for _ in range(400):
            dx, dy = x - self.fx, y - self.fy
            d = math.hypot(dx, dy)
            if d <= speed:
                break
            self.move(self.fx + dx / d * speed, self.fy + dy / d * speed)
        for _ in range(hold):
            self.move(x, y)

    def chase(self, target, done, frames, speed=8):
        for _ in range(frames):
            if done():
                return True
            tx, ty = target()
            dx, dy = tx - self.fx, ty - self.fy
            d = math.hypot(dx, dy)
            st = min(d, speed)
            if d > 0:
                self.move(self.fx + dx / d * st, self.fy + dy / d * st)
            else:
                self.move(self.fx, self.fy)
        return done()

    # -- the cave
    def enter(self, level, settings=()):
        # Start-up runs to the main menu first (the splash moves on by itself).
        self.send('frames 1')
        self.send('wait 3900')
        for k, v in settings:
            self.send('set %s %s' % (k, json.dumps(v)))
        self.send('set on_deck %d' % level)
        self.send('goto cave')
        self.frame()
        return self.wait(700)

    def ceiling(self, x):
        W, H = self.W, self.H
        mx = W - x if self.s['flags'].get('mirrored') else x
        y = 0.52 * H
        for lo, hi, c in ((0.25, 0.45, 0.5), (-9, 0.26, 0.57), (0.26, 0.32, 0.52), (0.93, 9, 0.5)):
            if lo * W < mx < hi * W and y < c * H:
                y = c * H
        return y + 2

    def item(self):
        for n in ('gfx_coin', 'gfx_apple', 'gfx_cherry', 'gfx_gem', 'gfx_key'):
            o = self.obj(n)
            if o and o['visible'] and o['body']:
                return n, o
        return None, None

    def column_clear(self, x, avoid, last):
        for n in avoid:
            o = self.obj(n)
            if not o or not o['visible']:
                continue
            dx = o['x'] - x
            vx = o['x'] - last.get(n, o['x'])
            last[n] = o['x']
            # Clear when far, or moving away and beyond what it covers while
            # the hero dives and comes back (about 25 frames).
            if abs(dx) < 250 and not (abs(dx) > 30 + 25 * abs(vx) * 0.5 and dx * vx > 0):
                return False
        return True

    def collect(self, avoid=('gfx_spider', 'gfx_knight_1')):
        """Take the item on the floor: wait under the ceiling until the
        column is clear, dive, come back up."""
        for _ in range(120):
            n, o = self.item()
            if o:
                break
            self.frame()
        n, o = self.item()
        assert o, 'no item on the floor'
        x, y = o['x'], o['y']
        # Come down a little towards the middle of the floor and take it
        # from the side: a rock low in a corner would stop a dive from above.
        ax = x - 25 if x > self.W / 2 else x + 25
        safe = self.ceiling(ax)
        self.slide(self.fx, safe)
        self.slide(ax, safe)
        last = {}
        for _ in range(600):
            if self.column_clear(x, avoid, last):
                break
            self.move(ax, safe)
        self.slide(ax, y, 14)
        ok = self.chase(lambda: (x, y), lambda: self.dead() or not (self.obj(n)['visible'] and self.obj(n)['x'] == x), 400)
        assert ok and not self.dead(), 'the item at %.0f,%.0f was not taken' % (x, y)
        self.slide(self.fx, safe, 14)
        return n

    def exit_door(self):
        door = self.obj('gfx_door_1')
        self.slide(self.fx, 0.57 * self.H + 2)
        self.slide(door['x'], 0.57 * self.H + 2)
        ok = self.chase(lambda: (door['x'], door['y']),
                        lambda: self.s['flags'].get('finished') or self.dead(), 200)
        assert ok and self.s['flags'].get('finished'), 'the exit door was not reached'

    def hunt(self, name, frames=60 * 30):
        o = lambda: self.obj(name)  # noqa: E731
        return self.chase(lambda: (min(max(o()['x'], 0.05 * self.W), 0.95 * self.W), max(o()['y'], 0.47 * self.H)),
                          self.dead, frames)

    def retry(self):
        self.release()
        self.wait(1000)
        self.touch('began', 0.5 * self.W, 0.5 * self.H)
        self.frame()
        self.touch('ended', 0.5 * self.W, 0.5 * self.H)
        self.frame()
        return self.wait(400)


# ---------------------------------------------------------------------------


def play_level(exe, name, level, title):
    g = Play(exe, title)
    g.chasers = ['gfx_orge']
    g.enter(level, [('total', 3), ('coins', 1)])
    g.state()
    g.check("s['scene'] == 'cave' and s['flags']['waiting_at_door'] and s['flags']['armed']")
    g.check("s['flags']['mirrored'] == %s" % (level % 2 == 0))
    g.grab()
    target = {1: 6, 2: 8, 3: 15, 4: 10, 5: 12, 6: 19, 8: 10}[level]
    taken = []
    for i in range(target - 1):
        taken.append(g.collect())
    g.state()
    g.check("s['objects']['gfx_door_1']['entry'] == 2 and s['objects']['gfx_door_1']['body'] == 'door'")
    g.check("s['counts']['keys'] == 1 and sum(s['counts'].values()) == %d" % (1 + target - 1))
    assert taken[-1] == 'gfx_key' and 'gfx_key' not in taken[:-1]
    g.exit_door()
    g.state()
    carried = 1 + target - 1
    g.check("s['flags']['finished'] and s['settings']['on_deck'] == %d and s['settings']['level'] == %d"
            % (level + 1, level + 1))
    world = (level + 6) // 7
    g.check("s['settings']['total'] == 3 + %d * %d" % (carried, world))
    g.check("s['settings']['die_cnt_on_this_screen'] == 0")
    g.wait(4300)
    g.state()
    g.check("s['scene'] == 'bridge' and s['settings']['on_deck'] == %d" % (level + 1))
    g.check("s['settings']['coins'] == s['counts']['coins']")
    g.finish(name)


def death(exe, name, level, killer, line, title, before=None):
    g = Play(exe, title)
    g.enter(level, [('coins', 2), ('keys', 1), ('deaths', 3)])
    g.grab()
    g.slide(g.fx, 0.6 * g.H)
    if before:
        before(g)
    assert g.hunt(killer), 'the %s did not get the hero' % killer
    g.state()
    g.check("s['flags']['dead'] and %r in s['events']['console']" % line)
    g.check("sum(s['counts'].values()) == 0 and s['settings']['coins'] == 0 and s['settings']['keys'] == 0")
    g.check("len([l for l in s['events']['console'] if l.endswith('just got you')]) == 1")
    g.retry()
    g.state()
    g.check("not s['flags']['dead'] and s['flags']['waiting_at_door'] and s['flags']['armed']")
    g.check("s['settings']['deaths'] == 4 and s['settings']['die_cnt_on_this_screen'] == 1")
    g.check("['cave', 'death', '1|%d'] in s['events']['analytics']" % level)
    g.check("s['objects']['gfx_door_1']['entry'] == 1 and s['objects']['gfx_door_1']['body'] is None")
    g.check("s['objects']['gfx_door_2']['entry'] == 2 and s['objects']['gfx_blocker']['alpha'] == 0")
    g.check("abs(s['objects']['gfx_player_run']['x'] - s['objects']['gfx_door_2']['x']) < 1e-6")
    g.check("abs(abs(s['objects']['gfx_player_run']['xScale']) - 0.16) < 1e-9")
    g.check("s['objects']['gfx_player_run']['rotation'] == 0 and s['objects']['gfx_player_run']['body'] == 'player'")
    for fb in ('gfx_fb1', 'gfx_fb2'):
        if g.obj(fb):
            g.check("not s['objects'][%r]['visible'] and s['objects'][%r]['body'] is None" % (fb, fb))
    if g.obj('gfx_slug'):
        g.check("s['objects']['gfx_slug']['body'] is None")
    if g.obj('gfx_orge'):
        g.check("abs(s['objects']['gfx_orge']['x'] - s['objects']['gfx_door_1']['x']) < 1.5")
    g.wait(300)
    g.state()
    g.check("[o['visible'] and o['body'] is not None for n, o in s['objects'].items() "
            "if n in ('gfx_coin', 'gfx_apple', 'gfx_cherry', 'gfx_gem', 'gfx_key')].count(True) == 1")
    g.check("not (s['objects']['gfx_key']['visible'])")
    g.finish(name)


def slug_grows_harmless(g):
    # Catch the slug coming out (hidden, without a body, still for 1250 ms),
    # stand on it, and stay there while it grows: nothing happens.
    slug = lambda: g.obj('gfx_slug')  # noqa: E731
    g.chasers = ['gfx_slug']   # keep away from it while it chases
    seen_out = False
    for _ in range(900):
        out = slug()['body'] is not None or slug()['alpha'] > 0
        if seen_out and not out:
            break   # it has just gone into the ground, or come out hidden elsewhere
        seen_out = seen_out or out
        g.move(g.fx, g.fy)
    g.chasers = []
    g.chase(lambda: (slug()['x'], slug()['y']),
            lambda: math.hypot(g.obj('gfx_player_run')['x'] - slug()['x'],
                               g.obj('gfx_player_run')['y'] - slug()['y']) < 12, 60)
    for _ in range(120):
        if 0 < slug()['alpha'] < 1:
            break
        g.move(slug()['x'], slug()['y'])
    g.state()
    g.check("0 < s['objects']['gfx_slug']['alpha'] < 1 and s['objects']['gfx_slug']['body'] is None")
    g.check("not s['flags']['dead']")
    g.check("abs(s['objects']['gfx_slug']['x'] - s['objects']['gfx_player_run']['x']) < 12")
    g.check("abs(s['objects']['gfx_slug']['y'] - s['objects']['gfx_player_run']['y']) < 12")


def menu_during_tally(exe, name):
    g = Play(exe, 'Finishing the cave of level 1, then the menu button during the exit tally:\n'
                  'the picker, and the level stays advanced with its score.')
    g.enter(1, [('total', 0)])
    g.grab()
    for _ in range(5):
        g.collect()
    g.exit_door()
    g.release()
    g.wait(500)
    g.state()
    g.check("s['flags']['finished'] and s['settings']['on_deck'] == 2 and s['settings']['level'] == 2")
    total = g.s['settings']['total']
    g.check("s['settings']['total'] == %d and s['settings']['total'] > 0" % total)
    b = g.obj('gfx_menu_button')['bounds']
    g.send('tap %.2f %.2f' % ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2))
    g.probe()
    g.wait(1500)
    g.state()
    g.check("s['scene'] == 'picker'")
    g.check("s['settings']['on_deck'] == 2 and s['settings']['level'] == 2 and s['settings']['total'] == %d" % total)
    g.wait(3000)
    g.state()
    g.check("s['scene'] == 'picker'")
    g.finish(name)


SCENARIOS = {
    'cave_level1_exit': lambda exe: play_level(
        exe, 'cave_level1_exit', 1,
        'The cave of level 1 (pickup target 6): four items one at a time, the key,\n'
        'the open exit door, the tally, then the bridge of level 2.'),
    'cave_mirrored_exit': lambda exe: play_level(
        exe, 'cave_mirrored_exit', 2,
        'The mirrored cave of level 2 (pickup target 8, the orge chasing): every item,\n'
        'the key, the exit on the right, the tally, then the bridge of level 3.'),
    'cave_death_spider': lambda exe: death(exe, 'cave_death_spider', 1, 'gfx_spider', 'the spider just got you',
                                           'Level 1: the spider kills the hero; the retry resets the cave.'),
    'cave_death_fireball': lambda exe: death(exe, 'cave_death_fireball', 4, 'gfx_fb1', 'the fireball just got you',
                                             'Level 4: a dragon fireball kills the hero; the retry resets the cave.'),
    'cave_death_slug': lambda exe: death(exe, 'cave_death_slug', 9, 'gfx_slug', 'the slug just got you',
                                         'Level 9: standing on the slug while it grows does nothing; once it\n'
                                         'chases it kills; the retry resets the cave.', before=slug_grows_harmless),
    'cave_death_orge': lambda exe: death(exe, 'cave_death_orge', 2, 'gfx_orge', 'the orge just got you',
                                         'Level 2: the orge kills the hero; the retry puts it back at the exit door.'),
    'cave_death_skeleton': lambda exe: death(exe, 'cave_death_skeleton', 18, 'gfx_skeleton_2',
                                             'the skeleton just got you',
                                             'Level 18: a skeleton kills the hero; the retry resets the cave.'),
    'cave_death_knight': lambda exe: death(exe, 'cave_death_knight', 22, 'gfx_knight_1', 'the knight just got you',
                                           'Level 22: the knight kills the hero; the retry resets the cave.'),
    'cave_menu_tally': lambda exe: menu_during_tally(exe, 'cave_menu_tally'),
}

if __name__ == '__main__':
    exe = sys.argv[1]
    names = sys.argv[2:] or list(SCENARIOS)
    for n in names:
        SCENARIOS[n](exe)
