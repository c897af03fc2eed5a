"""The module's frame cost for the summary: a short run of the benchmark's
measure-frames scenes, every frame's time recorded.
   framecost.py scenario BENCHMARK OUT FRAMES   BENCHMARK with FRAMES frames per phase
   framecost.py summary RECORD OUT              the summary lines, printed and written to OUT

The figure of a scene is the median of the per-frame differences (the
module's frame less the empty hooks' frame of the same slot of the same
round) with a 95% interval from a block bootstrap of those differences
(blocks of the measurement's own block length, a fixed seed, so the same
record always gives the same interval). A 99th percentile of such
differences is mostly the machine's noise; the tail comes from the
measuring build's step timers when the record has them, else none."""
import math
import random
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

FRAME_US = 1e6 / 60.0
RESAMPLES = 2000
SEED = 2004


def short_scenario(benchmark, out, frames):
    with open(benchmark) as f:
        text = f.read()
    text = re.sub(r'(?m)^measure-frames \d+', 'measure-frames %d' % frames, text)
    text = re.sub(r'(?m)^(measure-frames .*?)\s*$', r'\1 samples on', text)
    with open(out, 'w') as f:
        f.write(text)


def fields(line):
    return dict(p.split('=', 1) for p in line.split()[1:] if '=' in p)


def median(values):
    s = sorted(values)
    n = len(s)
    if n == 0:
        return float('nan')
    return s[n // 2] if n % 2 else 0.5 * (s[n // 2 - 1] + s[n // 2])


def quantile(sorted_values, q):
    """Linear interpolation between the closest ranks."""
    n = len(sorted_values)
    if n == 0:
        return float('nan')
    x = q * (n - 1)
    i = int(math.floor(x))
    j = min(i + 1, n - 1)
    return sorted_values[i] + (sorted_values[j] - sorted_values[i]) * (x - i)


def block_bootstrap(differences, block, resamples=RESAMPLES, seed=SEED):
    """95% interval of the median: whole blocks of consecutive frames drawn
    with replacement, as many as make up the sample; the frames of a block
    ran back to back and are not independent of each other."""
    n = len(differences)
    if n == 0:
        return float('nan'), float('nan')
    block = max(1, min(block, n))
    starts = list(range(0, n - block + 1))
    rng = random.Random(seed)
    medians = []
    count = (n + block - 1) // block
    for _ in range(resamples):
        drawn = []
        for _ in range(count):
            s = starts[rng.randrange(len(starts))]
            drawn.extend(differences[s:s + block])
        medians.append(median(drawn[:n]))
    medians.sort()
    return quantile(medians, 0.025), quantile(medians, 0.975)


def scenes(record_path):
    """Per frame-cost line: label, block, the paired differences, and the
    step timers' 99th percentiles when the record has them."""
    found = []
    samples = {}
    steps = {}
    with open(record_path, errors='replace') as f:
        for line in f:
            if line.startswith('frame-cost '):
                fl = fields(line)
                found.append({'label': fl.get('label', '?'), 'block': int(fl.get('block', '10'))})
            elif line.startswith('frame-samples '):
                fl = fields(line)
                key = (fl.get('label', '?'), fl.get('phase', '?'))
                values = [float(v) for v in fl.get('us', '').split(',') if v]
                samples.setdefault(key, {})[int(fl.get('first', '0'))] = values
            elif line.startswith('frame-steps '):
                fl = fields(line)
                steps[fl.get('label', '?')] = [(k[:-len('-p99-us')], float(v)) for k, v in fl.items()
                                               if k.endswith('-p99-us')]
    for scene in found:
        def phase(name):
            parts = samples.get((scene['label'], name), {})
            out = []
            for first in sorted(parts):
                out.extend(parts[first])
            return out
        module, null = phase('module'), phase('null-hooks')
        n = min(len(module), len(null))
        scene['differences'] = [module[i] - null[i] for i in range(n)]
        scene['steps'] = steps.get(scene['label'])
    return found


def figures(scene):
    d = scene['differences']
    low, high = block_bootstrap(d, scene['block'])
    return median(d), low, high


def lines(found):
    if not found:
        return ['  Frame cost    not measured (no frame-cost line in the record)']
    out = ['  Frame cost    module less empty hooks, median of the per-frame differences [95% interval]:']
    for scene in found:
        if not scene['differences']:
            out.append('                %-8s not measured (no per-frame samples in the record)' % scene['label'])
            continue
        med, low, high = figures(scene)
        out.append('                %-8s %.0f us [%.0f, %.0f], %.2f%% of 60 Hz; tail %s'
                   % (scene['label'], med, low, high, 100.0 * med / FRAME_US,
                      'below' if scene['steps'] else 'none (no step timers)'))
        if scene['steps']:
            out.append('                         tail, p99 of the step timers: '
                       + ', '.join('%s %.0f us' % s for s in scene['steps']))
    return out


def main(argv):
    if len(argv) == 5 and argv[1] == 'scenario':
        short_scenario(argv[2], argv[3], int(argv[4]))
        return 0
    if len(argv) == 4 and argv[1] == 'summary':
        found = scenes(argv[2])
        text = '\n'.join(lines(found))
        with open(argv[3], 'w') as f:
            f.write(text + '\n')
        print(text)
        ok = found and all(s['differences'] and all(math.isfinite(x) for x in figures(s)) for s in found)
        return 0 if ok else 1
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
