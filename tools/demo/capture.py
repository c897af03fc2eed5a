"""What the sound device mixed in a run (scripts/wine-run.sh's ALSA file
device), lined up with the sound log on real time.

Wine's mixer writes 32-bit float stereo at 48 kHz. The file device's null
sink takes every write at once, so the mixer fills its whole buffer at each
period and the capture runs faster than real time by a steady factor; the
mapping onto real time is fitted to where the sounds start and stop."""
import array
import math

RATE = 48000
CHANNELS = 2
WINDOW = 480             # samples per channel in one step of the sounding test (10 ms of capture)
BIN_S = 0.01             # real seconds per level value


def read(path):
    """Mono magnitudes (the louder channel) per sample frame, or None."""
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return None
    a = array.array('f')
    a.frombytes(data[:len(data) // (4 * CHANNELS) * 4 * CHANNELS])
    return [max(abs(a[i]), abs(a[i + 1])) for i in range(0, len(a), CHANNELS)]


def stretches(samples):
    """(start, end) in capture seconds of the stretches with sound."""
    out, start = [], None
    for k in range(0, len(samples), WINDOW):
        on = any(s != 0.0 for s in samples[k:k + WINDOW])
        if on and start is None:
            start = k
        elif not on and start is not None:
            out.append((start / RATE, k / RATE))
            start = None
    if start is not None:
        out.append((start / RATE, len(samples) / RATE))
    return out


def playing(sound_real):
    """(play, stop, name) in real seconds of each looping sound, from the log's
    (real, name, what) entries; one still playing at the end has stop None."""
    out, started = [], {}
    for real, name, what in sound_real:
        if what == 'play':
            started.setdefault(name, real)
        elif what == 'stop' and name in started:
            out.append((started.pop(name), real, name))
    out += [(t, None, n) for n, t in started.items()]
    return sorted(out, key=lambda x: x[0])


def fit(found, intervals):
    """(offset, scale): real = offset + scale * capture seconds, fitted to the
    starts and stops of the log matched with the nearest start or end of a
    stretch; None without sound or plays."""
    if not found or not intervals:
        return None
    plays = [p for p, _, _ in intervals]
    stops = [s for _, s, _ in intervals if s is not None]
    first, last = found[0][0], found[-1][1]
    end = max(stops) if stops else max(plays)
    scale = (end - plays[0]) / (last - first) if last > first and end > plays[0] else 1.0
    offset = plays[0] - scale * first
    for _ in range(4):
        pairs = [(min((c for c, _ in found), key=lambda c: abs(offset + scale * c - r)), r) for r in plays]
        pairs += [(min((c for _, c in found), key=lambda c: abs(offset + scale * c - r)), r) for r in stops]
        n = len(pairs)
        mc = sum(c for c, _ in pairs) / n
        mr = sum(r for _, r in pairs) / n
        var = sum((c - mc) ** 2 for c, _ in pairs)
        if var <= 0:
            break
        scale = sum((c - mc) * (r - mr) for c, r in pairs) / var
        offset = mr - scale * mc
    return offset, scale


def sounding(samples, mapping, a, b):
    """Whether the capture has sound anywhere between real times a and b."""
    offset, scale = mapping
    lo = max(0, int((a - offset) / scale * RATE))
    hi = min(len(samples), int((b - offset) / scale * RATE) + 1)
    return any(s != 0.0 for s in samples[lo:hi])


def levels(samples, mapping):
    """(real time, RMS level in dBFS, -100 for silence) per BIN_S of real time."""
    offset, scale = mapping
    step = max(1, int(BIN_S / scale * RATE))
    out = []
    for k in range(0, len(samples), step):
        chunk = samples[k:k + step]
        rms = math.sqrt(sum(s * s for s in chunk) / len(chunk))
        out.append((offset + scale * k / RATE, 20.0 * math.log10(rms) if rms > 1e-5 else -100.0))
    return out
