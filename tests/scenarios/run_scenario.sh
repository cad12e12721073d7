#!/bin/bash
# Runs an automation script through the real binary, headless, and checks it.
#
# Usage: run_scenario.sh EXE SCRIPT.qms
#
# The script is an ordinary automation script (see `quillmarch --help`). The
# runner gives it a fresh temporary data directory and runs it with that
# directory as the working directory (so `screenshot shot.png` lands there).
# Comment lines of these forms are read by the runner:
#
#   #size WxH [WxH ...]   pixel size(s) to run at (default 540x960); with
#                         several, the whole script runs once per size
#   #epoch SECONDS        --epoch for the run (default 1700000000)
#   #args ARG ...         more command-line arguments for the binary
#   #expect-exit N        the run must exit with status N (default 0)
#   #repeat-identical     run twice more, once from a file and once through
#                         standard input; both outputs must match byte for byte
#   #closed-loop          run through standard input, sending the next line
#                         only after the answer to each `state` has arrived
#   #! EXPRESSION         a Python assertion, evaluated with:
#                           s       the most recent state printed before
#                                   this line (None if there is none)
#                           states  every state printed before this line
#                           size    (W, H) pixel size of this run
#                           rc      exit status, err its standard error
#                           png_size(path) -> (w, h) of a PNG in the run's
#                                   directory, or None
#
# A failing assertion prints its line and the state it saw, and the runner
# exits non-zero.
set -euo pipefail
if [ $# -ne 2 ]; then echo "usage: $0 EXE SCRIPT.qms" >&2; exit 2; fi
exec python3 - "$1" "$2" <<'PY'
import json, os, re, shutil, struct, subprocess, sys, tempfile

exe, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
with open(script) as f:
    lines = f.read().split('\n')
if lines and lines[-1] == '':
    lines.pop()

sizes, epoch, extra, expect_rc = [(540, 960)], '1700000000', [], 0
repeat, closed = False, False
asserts = []          # (line number, expression, states before it)
n_states = 0
for i, line in enumerate(lines, 1):
    st = line.strip()
    if st.startswith('#!'):
        asserts.append((i, st[2:].strip(), n_states))
        continue
    m = re.match(r'#size\s+(.*)$', st)
    if m:
        sizes = []
        for tok in m.group(1).split():
            w, h = tok.lower().split('x')
            sizes.append((int(w), int(h)))
        continue
    m = re.match(r'#epoch\s+(\d+)$', st)
    if m:
        epoch = m.group(1); continue
    m = re.match(r'#args\s+(.*)$', st)
    if m:
        extra += m.group(1).split(); continue
    m = re.match(r'#expect-exit\s+(\d+)$', st)
    if m:
        expect_rc = int(m.group(1)); continue
    if st == '#repeat-identical':
        repeat = True; continue
    if st == '#closed-loop':
        closed = True; continue
    cmd = st.split('#', 1)[0].split()
    if cmd and cmd[0] == 'state':
        n_states += 1

def png_size_in(d):
    def png_size(path):
        p = os.path.join(d, path)
        try:
            with open(p, 'rb') as f:
                head = f.read(24)
        except OSError:
            return None
        if len(head) < 24 or head[:8] != b'\x89PNG\r\n\x1a\n' or head[12:16] != b'IHDR':
            return None
        return struct.unpack('>II', head[16:24])
    return png_size

def command(size, d):
    return [exe, '--headless', '--size', '%dx%d' % size, '--data-dir', os.path.join(d, 'data'),
            '--epoch', epoch] + extra

def run_file(size, d):
    p = subprocess.run(command(size, d) + ['--script', script], cwd=d, capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=600)
    return p.returncode, p.stdout, p.stderr.decode(errors='replace')

def run_stdin(size, d):
    p = subprocess.run(command(size, d) + ['--script', '-'], cwd=d, capture_output=True,
                       input='\n'.join(lines).encode() + b'\n', timeout=600)
    return p.returncode, p.stdout, p.stderr.decode(errors='replace')

def run_closed_loop(size, d):
    errf = open(os.path.join(d, 'stderr.txt'), 'w+b')
    p = subprocess.Popen(command(size, d) + ['--script', '-'], cwd=d, stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=errf)
    out = b''
    for line in lines:
        try:
            p.stdin.write(line.encode() + b'\n'); p.stdin.flush()
        except BrokenPipeError:   # the run has ended (quit or an error)
            break
        cmd = line.split('#', 1)[0].split()
        if cmd and cmd[0] == 'state':
            answer = p.stdout.readline()   # blocks until the game answered
            if not answer:
                break
            out += answer
    try:
        p.stdin.close()
    except BrokenPipeError:
        pass
    out += p.stdout.read()
    rc = p.wait(timeout=600)
    errf.seek(0)
    return rc, out, errf.read().decode(errors='replace')

failed = False
for size in sizes:
    d = tempfile.mkdtemp(prefix='qm-scenario-')
    try:
        rc, out, err = (run_closed_loop if closed else run_file)(size, d)
        tag = '%s [%dx%d]' % (os.path.basename(script), size[0], size[1])
        if rc != expect_rc:
            print('%s: exit status %d, expected %d\n%s' % (tag, rc, expect_rc, err), end='')
            failed = True
            continue
        if repeat:
            for name, fn in (('a second run', run_file), ('a run through standard input', run_stdin)):
                d2 = tempfile.mkdtemp(prefix='qm-scenario-')
                try:
                    rc2, out2, _ = fn(size, d2)
                finally:
                    shutil.rmtree(d2, ignore_errors=True)
                if rc2 != rc or out2 != out:
                    print('%s: %s gave different output' % (tag, name))
                    a, b = out.split(b'\n'), out2.split(b'\n')
                    for k in range(max(len(a), len(b))):
                        if k >= len(a) or k >= len(b) or a[k] != b[k]:
                            print('  first difference in output line %d' % (k + 1))
                            break
                    failed = True
        try:
            states = [json.loads(l) for l in out.decode().split('\n') if l.strip()]
        except ValueError as e:
            print('%s: output is not one JSON state per line: %s' % (tag, e))
            failed = True
            continue
        for lineno, expr, k in asserts:
            env = {'s': states[k - 1] if 0 < k <= len(states) else None,
                   'states': states[:k], 'size': size, 'rc': rc, 'err': err,
                   'png_size': png_size_in(d), 'json': json}
            try:
                ok = eval(expr, env)
            except Exception as e:   # a broken assertion is a failure too
                ok, why = False, '%s: %s' % (type(e).__name__, e)
            else:
                why = ''
            if not ok:
                failed = True
                print('%s:%d: assertion failed: %s %s' % (tag, lineno, expr, why))
                if env['s'] is not None:
                    print('  state: %s' % json.dumps(env['s'])[:2000])
                if err:
                    print('  stderr: %s' % err[-2000:])
    finally:
        shutil.rmtree(d, ignore_errors=True)
sys.exit(1 if failed else 0)
PY
