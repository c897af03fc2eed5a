#!/usr/bin/env python3
"""Measures the current code and writes docs/performance.md.

    scripts/performance.py [--rounds N] [--output FILE] [--no-native] [--no-dll]

Runs the native benchmarks (scripts/bench.sh, and its --floors mode where
there is one) and the frame cost in the DLL under Wine
(scripts/frame-cost.sh --steps, rounds in turns, warm and cold where the
script has a cold mode), then writes every table with the date, the commit
and the command that produced it. Everything from the heading
"## Dated comparisons" on is kept as it stands in the output file: figures
of older code belong there, each with its own date and commits, and the
script never touches them.
"""
import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATED = '## Dated comparisons'

# What each native benchmark measures, by its name before the first '/'.
NATIVE_NAMES = {
    'BM_FrameUpdateInCockpit': 'one frame in the virtual cockpit, internal view functions on',
    'BM_MotionEffectsFrame': 'the motion effects, every one on, one frame',
    'BM_HeaviestFrame': 'heaviest frame: cockpit, every head effect, traffic view over 512 aircraft standing still',
    'BM_ComposeHostRotation': "the view's rotation composed from the host's angles",
    'BM_TrafficStep': 'traffic step, aircraft standing still (argument: aircraft)',
    'BM_TrafficStep512': 'traffic step over 512 aircraft (argument: 0 standing still, 1 all moving)',
    'BM_TrafficStep512Floor': "the traffic step's floor (the same argument)",
    'BM_MeasureAndSortHoisted': 'measuring and sorting aircraft already read (aircraft; 1: all moving)',
    'BM_MeasureAndSortLiteral': 'the same as first written, without the kept positions',
    'BM_KeyDownBoundAmong256': 'a key message bound in the last of 256 slots',
    'BM_KeyDownUnbound': 'a key message bound nowhere',
    'BM_FindWalkerSurface': "walker's surface search (arguments: objects; 0 the grid, 1 varied geometry)",
    'BM_FindWalkerSurfaceFloor': "the surface search's floor (the same arguments)",
    'BM_WalkingFrame': 'one walking frame (argument: objects)',
}


def run(cmd, **kw):
    return subprocess.run(cmd, cwd=ROOT, capture_output=True, text=True, **kw)


def git(*args):
    return run(['git', *args]).stdout.strip()


def stamp():
    commit = git('rev-parse', '--short', 'HEAD')
    if git('status', '--porcelain', '--untracked-files=no'):
        commit += ' with uncommitted changes'
    return datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%d %H:%M UTC'), commit


def machine():
    model = ''
    with open('/proc/cpuinfo') as f:
        for line in f:
            if line.startswith('model name'):
                model = line.split(':', 1)[1].strip()
                break
    l3 = ''
    m = re.search(r'L3 cache:\s*(.+)', run(['lscpu']).stdout)
    if m:
        l3 = ', last-level cache ' + m.group(1).strip()
    return '%s, %d cores%s' % (model, os.cpu_count(), l3)


def load():
    with open('/proc/loadavg') as f:
        return f.read().split()[0]


def spread(values, digits=1):
    """'median (low-high)' of a list of numbers."""
    fmt = '%.' + str(digits) + 'f'
    med = fmt % statistics.median(values)
    if len(values) < 2:
        return med
    return '%s (%s–%s)' % (med, fmt % min(values), fmt % max(values))


def to_us(value, unit):
    return value * {'ns': 1e-3, 'us': 1.0, 'ms': 1e3, 's': 1e6}[unit]


# ---- native benchmarks ----

def native_section(rounds):
    out = tempfile.NamedTemporaryFile(suffix='.json', delete=False).name
    cmd = ['scripts/bench.sh', '--benchmark_repetitions=%d' % rounds,
           '--benchmark_enable_random_interleaving=true',
           '--benchmark_report_aggregates_only=false',
           '--benchmark_out=' + out, '--benchmark_out_format=json']
    when, commit = stamp()
    before = load()
    r = run(cmd)
    if r.returncode != 0:
        sys.exit('native benchmarks failed:\n' + r.stdout[-2000:] + r.stderr[-2000:])
    with open(out) as f:
        data = json.load(f)
    os.unlink(out)
    times = {}
    for b in data['benchmarks']:
        if b.get('run_type') != 'iteration':
            continue
        times.setdefault(b['run_name'], []).append(to_us(b['real_time'], b['time_unit']))
    lines = ['## Native benchmarks', '',
             'Google Benchmark, Release, no sanitizers, against the fake host: every',
             "host read goes through the fake seam's page index, so these figures are",
             'the portable code plus a small known overhead, not the DLL.', '',
             'Measured %s at commit %s, load average %s to %s. Command:' % (when, commit, before, load()), '',
             '    ' + ' '.join(cmd[:4]), '',
             '%d repetitions interleaved at random; µs, median (range):' % rounds, '',
             '| Benchmark | What | µs |', '|---|---|---|']
    known = list(NATIVE_NAMES)

    def order(name):
        parts = name.split('/')
        rank = known.index(parts[0]) if parts[0] in known else len(known)
        return rank, parts[0], [int(x) if x.isdigit() else 0 for x in parts[1:]]

    for name in sorted(times, key=order):
        values = times[name]
        base = name.split('/')[0]
        lines.append('| `%s` | %s | %s |' % (name, NATIVE_NAMES.get(base, ''), spread(values, 2)))
    lines.append('')
    lines += native_floors_section(rounds)
    return lines


def native_floors_section(rounds):
    if 'floors' not in open(os.path.join(ROOT, 'scripts/bench.sh')).read():
        return []
    cmd = ['scripts/bench.sh', '--floors', str(rounds)]
    when, commit = stamp()
    r = run(cmd)
    rows = []
    pattern = re.compile(r'^\s+(\S+)\s+(\S+) \[(\S+)-(\S+)\]\s+floor\s+(\S+) \[(\S+)-(\S+)\]\s+ratio (\S+)')
    for line in r.stdout.splitlines():
        m = pattern.match(line)
        if m:
            n, a, alo, ahi, b, blo, bhi, ratio = m.groups()
            rows.append('| `%s` | %s (%s–%s) | %s (%s–%s) | %s |' % (n, a, alo, ahi, b, blo, bhi, ratio))
    if r.returncode != 0 or not rows:
        sys.exit('native floors failed:\n' + r.stdout[-2000:] + r.stderr[-2000:])
    return ['### Beside their floors', '',
            'The surface search and the traffic step beside their floors (bare loops',
            'over the same data, results compared bit for bit). Information only:',
            "natively the floors' reads go through the fake seam too.", '',
            'Measured %s at commit %s. Command:' % (when, commit), '',
            '    ' + ' '.join(cmd), '',
            '%d rounds interleaved at random; µs, median (range):' % rounds, '',
            '| Benchmark | Step | Floor | Step / floor |', '|---|---|---|---|'] + rows + ['']


# ---- frame cost in the DLL ----

COST = re.compile(r'^\s+(\S+)\s+(?:(warm|cold)\s+)?module (\S+) / (\S+) \((\S+)% of a 60 Hz frame\); '
                  r'round trip (\S+) with the module, (\S+) with null hooks, (\S+) without hooks')
STEPS = re.compile(r'^\s+(\S+)\s+(?:(warm|cold)\s+)?inside the module:(.*)$')
PAIR = re.compile(r'(\S+) (\S+) / (\S+)')


def frame_cost_runs(rounds, scenario):
    """Per (scene, mode): figure name -> list of values over the rounds."""
    cold = '--cold' in open(os.path.join(ROOT, 'scripts/frame-cost.sh')).read()
    figures = {}
    order = []
    for i in range(rounds):
        modes = [[]]
        if cold:
            modes = [['--cold'], []] if i % 2 else [[], ['--cold']]
        for mode in modes:
            r = run(['scripts/frame-cost.sh', '--steps', *mode, scenario])
            if r.returncode != 0:
                sys.exit('frame cost failed:\n' + r.stdout[-2000:] + r.stderr[-2000:])
            # The record's lines may keep Windows line ends inside the figures.
            for line in r.stdout.replace('\r', '').splitlines():
                m = COST.match(line)
                if m:
                    key = (m.group(1), m.group(2) or 'warm')
                    vals = dict(zip(['own median', 'own p99', 'frame %', 'round trip', 'null hooks', 'no hooks'],
                                    m.groups()[2:]))
                else:
                    m = STEPS.match(line)
                    if not m:
                        continue
                    key = (m.group(1), m.group(2) or 'warm')
                    parts = m.group(3).split(';')
                    vals = {}
                    for name, med, p99 in PAIR.findall(parts[0]):
                        vals[name + ' median'] = med
                        vals[name + ' p99'] = p99
                    for extra in parts[1:]:
                        r2 = re.match(r'\s*(.+) / floor (\S+)', extra)
                        if r2:
                            vals[r2.group(1) + ' / floor'] = r2.group(2)
                        r3 = re.match(r'\s*floor mismatches (\S+) of (\S+)', extra)
                        if r3:
                            vals['floor mismatches'] = r3.group(1)
                if key not in figures:
                    figures[key] = {}
                    order.append(key)
                for k, v in vals.items():
                    try:
                        figures[key].setdefault(k, []).append(float(v))
                    except ValueError:
                        pass
    return cold, order, figures


def med(f, name):
    return statistics.median(f[name]) if name in f else None


def dll_section(rounds, scenario):
    when, commit = stamp()
    before = load()
    cold, order, figures = frame_cost_runs(rounds, scenario)
    cmd = 'scripts/frame-cost.sh --steps %s%s' % ('[--cold] ' if cold else '', scenario)
    lines = ['### `%s`' % scenario, '',
             'Measured %s at commit %s, load average %s to %s. Command, %d rounds%s:' % (
                 when, commit, before, load(), rounds,
                 ', warm and cold taking turns, each round starting with the other mode' if cold else ''), '',
             '    ' + cmd, '',
             "The module's own cost per frame message (its round trip less the empty",
             "hooks'), median and 99th percentile, and the frame update inside the",
             "module (the measuring build's timer), median / 99th percentile; µs, the",
             'median over the rounds (range). A 60 Hz frame is 16,667 µs.', '',
             '| Scene | Mode | Module, median | Module, p99 | % of a frame | Frame update inside |',
             '|---|---|---|---|---|---|']
    for key in order:
        f = figures[key]
        frame = ''
        if 'frame median' in f:
            frame = '%s / %s' % (spread(f['frame median']), spread(f['frame p99']))
        lines.append('| %s | %s | %s | %s | %s | %s |' % (
            key[0], key[1], spread(f.get('own median', [0])), spread(f.get('own p99', [0])),
            spread(f.get('frame %', [0]), 2), frame))
    lines.append('')
    steps = []
    for key in order:
        f = figures[key]
        for step, floor, ratio in (('traffic-step', 'traffic-floor', 'traffic step / floor'),
                                   ('surface-search', 'surface-floor', 'surface search / floor')):
            if med(f, step + ' median') is None or med(f, step + ' median') < 0.5:
                continue
            part = ''
            if step == 'traffic-step' and 'traffic-list median' in f:
                part = 'of it the list %s' % spread(f['traffic-list median'])
            steps.append('| %s | %s | %s | %s | %s | %s | %s | %s |' % (
                key[0], key[1], step, spread(f[step + ' median']),
                spread(f[floor + ' median']) if floor + ' median' in f else '',
                spread(f[ratio], 2) if ratio in f else '',
                '%d' % sum(f['floor mismatches']) if 'floor mismatches' in f and floor + ' median' in f else '',
                part))
    if steps:
        lines += ['The steps inside the module, medians in µs over the rounds (range); the',
                  "floor is the frozen bare loop over the same data in the same frames, the",
                  "ratio the median of the rounds' step median over floor median, the",
                  "mismatches the frames whose floor result differed from the step's:", '',
                  '| Scene | Mode | Step | Median | Floor | Step / floor | Mismatches | Part |',
                  '|---|---|---|---|---|---|---|---|'] + steps + ['']
    lines += fixed_part(figures)
    return lines


def fixed_part(figures):
    """The surface search at two grid sizes as a straight line: its fixed part
    and its cost per object, and the ratio at 1,000 objects after the fixed
    parts."""
    out = []
    for mode in ('warm', 'cold'):
        small, large = figures.get(('walk-1k', mode)), figures.get(('walk-10k', mode))
        if not small or not large:
            continue
        fit = {}
        for step in ('surface-search', 'surface-floor'):
            a, b = med(small, step + ' median'), med(large, step + ' median')
            if a is None or b is None:
                break
            per = (b - a) / 9000.0
            fit[step] = (a - 1000.0 * per, per, a)
        if len(fit) < 2:
            continue
        (fs, ps, s1), (ff, pf, f1) = fit['surface-search'], fit['surface-floor']
        after = (s1 - fs) / (f1 - ff) if f1 - ff > 0 else float('nan')
        out.append('| %s | %.1f | %.1f | %.1f | %.1f | %.2f |' % (mode, fs, ff, ps * 1000, pf * 1000, after))
    if not out:
        return []
    return ['The surface search from its two grid sizes as a straight line: the fixed',
            'part of a search (µs) and the cost of each object (ns), for the search and',
            'its floor, and the ratio at 1,000 objects after the fixed parts:', '',
            '| Mode | Fixed, search | Fixed, floor | Per object, search | Per object, floor | Ratio at 1,000 after the fixed parts |',
            '|---|---|---|---|---|---|'] + out + ['']


def dll_sections(rounds):
    lines = ['## In the DLL under Wine', '',
             'The real DLL in the stand-in. Each `measure-frames` line of the scenario',
             "times the frame message's round trip on the module's window thread, on a",
             "thread without hooks and on one where `standin/nullhooks.dll` installed the",
             "module's two hooks doing nothing, the three taking turns in blocks of 10",
             "frames on one processor, because Wine's round trip switches between a fast",
             'and a slow state for seconds at a time. The measuring build',
             '(`build/win32-measuring`, never packaged) sends the frame update and its',
             'steps through timers with `-Wl,--wrap`, so the code timed is the shipped',
             'code.', '',
             'Each step runs beside its floor, a frozen bare loop over the same host',
             'data (`src/win32/measure/surface_floor.h`, `traffic_floor.h`), in the same',
             'frames, the two taking turns at going first; the floor\'s result is',
             "compared with the step's bit for bit. The surface search's floor reads",
             'what the search must read and makes the same decisions, without probes,',
             'budgets, reads ahead or calls through the seam. The traffic step\'s floor',
             "does the same operations in the same order: the list read through the",
             "container's interface, the positions kept while their bits stay the same,",
             'the six chained rotations, the length and the sort.', '',
             '- **warm**: nothing is done between frames.',
             '- **cold**: 64 MB (twice the last-level cache), written once, are read',
             '  before every timed frame of every phase, and inside the measuring build',
             '  before each timed step and before its floor, outside the timed intervals.', '']
    for scenario in ('standin/scenarios/benchmark.txt', 'standin/scenarios/floors.txt'):
        if os.path.exists(os.path.join(ROOT, scenario)):
            lines += dll_section(rounds, scenario)
    return lines


def kept_tail(path):
    if not os.path.exists(path):
        return []
    text = open(path).read()
    i = text.find(DATED)
    return text[i:].rstrip('\n').split('\n') if i >= 0 else []


def main():
    p = argparse.ArgumentParser(description='Measures the current code and writes docs/performance.md.')
    p.add_argument('--rounds', type=int, default=5)
    p.add_argument('--output', default=os.path.join(ROOT, 'docs', 'performance.md'))
    p.add_argument('--no-native', action='store_true')
    p.add_argument('--no-dll', action='store_true')
    a = p.parse_args()
    lines = ['# Performance', '',
             'Made by `scripts/performance.py` (one command: it measures the current',
             'code and writes every table above "Dated comparisons" anew; edit the',
             'script, not the tables). Machine: %s; other builds and test suites may' % machine(),
             'share it, and its load moves single figures by a fifth or more.', '']
    if not a.no_native:
        lines += native_section(a.rounds)
    if not a.no_dll:
        lines += dll_sections(a.rounds)
    tail = kept_tail(a.output)
    lines += tail or [DATED, '', 'None yet.']
    with open(a.output, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print('wrote', os.path.relpath(a.output, ROOT))


if __name__ == '__main__':
    main()
