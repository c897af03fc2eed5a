"""The sound track of a flight's video: the module's own wave files mixed as
the stand-in's sound log played, stopped and turned them up and down, at
the video's time of each frame (one picture per frame of the flight).
   audio.write_events(rec, path)       the log's events, per frame, for render
   audio.render(events, sounds, frames, fps, out.wav)
The listener's position is not rendered: every buffer sounds at its volume
alone (DirectSound's 3D placement is left out)."""
import array
import os
import sys
import wave

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

RATE = 22050


def write_events(rec, path):
    with open(path, 'w') as f:
        f.write('# frame buffer file what value: the sound log by frame of the flight\n')
        for frame, buffer, name, what, value in rec.sound_events:
            f.write('event %d %s %s %s %d\n' % (frame, buffer, name.replace(' ', '_'), what, value))


def read_events(path):
    out = []
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) == 6 and p[0] == 'event':
                out.append((int(p[1]), p[2], p[3].replace('_', ' '), p[4], int(p[5])))
    return out


def load_wave(path):
    """Mono 16-bit samples at RATE as an array of floats, or None."""
    try:
        with wave.open(path) as w:
            if w.getnchannels() != 1 or w.getsampwidth() != 2:
                return None
            data = array.array('h', w.readframes(w.getnframes()))
            rate = w.getframerate()
    except (OSError, wave.Error):
        return None
    if sys.byteorder == 'big':
        data.byteswap()
    if rate != RATE:  # nearest sample: the module's files are all at RATE
        n = len(data) * RATE // rate
        data = array.array('h', (data[i * rate // RATE] for i in range(n)))
    return [float(x) for x in data]


def gain(hundredths_db):
    return 10.0 ** (min(0, hundredths_db) / 2000.0)


def render(events, sounds, frames, fps, out):
    """Writes out (mono, RATE) lasting exactly frames / fps seconds; returns
    the number of samples."""
    total = int(round(frames * RATE / fps))
    mix = [0.0] * total
    waves = {}
    state = {}  # buffer -> [playing, looping, position, gain, file]

    def play_until(end):
        for st in state.values():
            playing, looping, pos, g, name = st
            if not playing:
                continue
            data = waves.get(name)
            if not data:
                st[0] = 0
                continue
            start = play_until.at
            i = start
            while i < end:
                if pos >= len(data):
                    if not looping:
                        st[0] = 0
                        break
                    pos = 0
                n = min(end - i, len(data) - pos)
                mix[i:i + n] = [m + g * x for m, x in zip(mix[i:i + n], data[pos:pos + n])]
                i += n
                pos += n
            st[2] = pos
        play_until.at = end
    play_until.at = 0

    for frame, buffer, name, what, value in sorted(events, key=lambda e: e[0]):
        at = min(total, int(round(frame * RATE / fps)))
        play_until(at)
        if name not in waves:
            waves[name] = load_wave(os.path.join(sounds, name + '.wav'))
        st = state.setdefault(buffer, [0, 0, 0, 1.0, name])
        st[4] = name
        if what in ('play', 'once'):
            if not st[0]:
                st[2] = 0  # a stopped or finished buffer starts again from its beginning
            st[0], st[1] = 1, 1 if what == 'play' else 0
        elif what == 'stop':
            st[0] = 0
        elif what == 'volume':
            st[3] = gain(value)
    play_until(total)
    pcm = array.array('h', (max(-32768, min(32767, int(x))) for x in mix))
    if sys.byteorder == 'big':
        pcm.byteswap()
    with wave.open(out, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return total
