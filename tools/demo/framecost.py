"""The module's frame cost for the summary: a short run of the benchmark's
measure-frames scenes.
   framecost.py scenario BENCHMARK OUT FRAMES   BENCHMARK with FRAMES frames per phase
   framecost.py summary RECORD OUT              the summary line, printed and written to OUT"""
import math
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

FRAME_US = 1e6 / 60.0


def short_scenario(benchmark, out, frames):
    with open(benchmark) as f:
        text = f.read()
    with open(out, 'w') as f:
        f.write(re.sub(r'(?m)^measure-frames \d+', 'measure-frames %d' % frames, text))


def scenes(record_path):
    """(label, own median us, own p99 us) of each frame-cost line."""
    out = []
    with open(record_path, errors='replace') as f:
        for line in f:
            if line.startswith('frame-cost '):
                fl = dict(p.split('=', 1) for p in line.split()[1:] if '=' in p)
                out.append((fl.get('label', '?'), float(fl.get('own-median-us', 'nan')),
                            float(fl.get('own-p99-us', 'nan'))))
    return out


def line(found):
    if not found:
        return '  Frame cost    not measured (no frame-cost line in the record)'
    parts = ['%s %.0f/%.0f us (%.2f%%%s)' % (label, med, p99, 100.0 * med / FRAME_US, ' of 60 Hz' if i == 0 else '')
             for i, (label, med, p99) in enumerate(found)]
    return '  Frame cost    the module\'s own per frame, median/p99: ' + ', '.join(parts)


def main(argv):
    if len(argv) == 5 and argv[1] == 'scenario':
        short_scenario(argv[2], argv[3], int(argv[4]))
        return 0
    if len(argv) == 4 and argv[1] == 'summary':
        found = scenes(argv[2])
        text = line(found)
        with open(argv[3], 'w') as f:
            f.write(text + '\n')
        print(text)
        ok = found and all(math.isfinite(m) and math.isfinite(p) for _, m, p in found)
        return 0 if ok else 1
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
