"""Reads a stand-in record into one row per frame: the aircraft (from the
scenario lines and ramps the record repeats), the tower camera and the view
the module wrote, the walker, the traffic and the feature being shown."""
import math
import re
import shlex

LAT0, LON0 = 47.5, -122.3
M_PER_DEG = 6367310.0 * math.pi / 180.0  # the module's sphere
COS0 = math.cos(math.radians(LAT0))
HOST_LAT_UNITS = 111130.0
WALKER_LAT_UNITS = 111130.52399516014
LON_UNITS = 2.0 ** 48 / 360.0


ORIGIN = [LAT0, LON0]


def local(lat_deg, lon_deg, origin=None):
    """Metres east and north of the runway's start (the stand-in's own, or
    where the aircraft stood when the module was loaded far from it)."""
    o = origin or ORIGIN
    return (lon_deg - o[1]) * M_PER_DEG * math.cos(math.radians(o[0])), (lat_deg - o[0]) * M_PER_DEG


def fields(line):
    out = {}
    for m in re.finditer(r'(\S+?)=(\S+)', line):
        out[m.group(1)] = m.group(2)
    return out


def num(text, default=0.0):
    try:
        return float(text)
    except (TypeError, ValueError):
        return default


class Frame:
    __slots__ = ('n', 't', 'feature', 'camera', 'vars', 'tower', 'view', 'walker', 'traffic', 'keys', 'origin', 'session', 'lookups')

    def __init__(self, n, t):
        self.n, self.t = n, t
        self.feature, self.camera = '', ''
        self.vars = {}
        self.tower = None   # (east, north, up) metres, None while the fields are 0
        self.view = None    # dict: name, type, heading, pitch, bank, zoom
        self.walker = None  # (east, north, eye_m, heading, head_pitch, zoom)
        self.traffic = {}   # name -> (east, north, up)
        self.keys = []      # commands run by inputs just before this frame

    # The aircraft, in metres and degrees.
    def ac(self):
        v = self.vars
        e, n = local(v.get(71, 0.0) / HOST_LAT_UNITS, v.get(72, 0.0) / LON_UNITS, self.origin)
        return e, n, v.get(73, 0.0)

    def ground(self):
        return self.vars.get(2, 0.0) / 256.0

    def agl_ft(self):
        return (self.vars.get(73, 0.0) - self.ground()) / 0.3048


class Record:
    def __init__(self):
        self.frames = []
        self.crash = ''
        self.ended = False
        self.bindings = {}   # (key, shift, ctrl) -> command
        self.objects = {}    # scenery name -> (east, north)
        self.lines = 0
        self.sounds = []     # (t, name, 'play' or 'once' or 'stop') from the stand-in's sound log
        self.sound_real = []  # the same with the real time of each entry, when the log has it
        # (frame index, buffer, file, 'play' 'once' 'stop' or 'volume', volume) for the video's sound
        self.sound_events = []
        self.notes = []


def traffic_local(lat_rad, lon_rad, alt_ft):
    e, n = local(math.degrees(lat_rad), math.degrees(lon_rad))
    return e, n, alt_ft * 0.3048


def read(path):
    ORIGIN[:] = [LAT0, LON0]
    rec = Record()
    vars_ = {60: 0.0, 71: 47.5 * HOST_LAT_UNITS, 72: -122.3 * LON_UNITS, 73: 500.0, 86: 90.0, 77: 0.0,
             79: 0.0, 832: 120.0, 551: 200.0, 2: 25600.0, 68: 0.0, 349: 0.0, 351: 624.0}
    feature, camera, session = '', '', ''
    traffic = {}
    tracks = {}          # name -> target, applied over the next frames command
    running_tracks = {}  # name -> (start, target, first frame, count)
    keyfile = []
    shift = ctrl = False
    pending_keys = []
    buffers = {}  # sound buffer number -> file name
    pending_sounds = []
    pending_events = []  # (buffer, file, what, volume) of the frame that runs
    traffic_ids = {}  # container id -> name
    next_id = 1001
    by_number = {}
    frames_left = 0
    frames_first = 0
    frames_count = 0
    last = None
    with open(path, errors='replace') as f:
        for line in f:
            rec.lines += 1
            line = line.rstrip('\n')
            if line.startswith('> '):
                text = line.split(': ', 1)[1] if ': ' in line else ''
                try:
                    tok = shlex.split(text)
                except ValueError:
                    tok = text.split()
                if not tok:
                    continue
                c = tok[0]
                if c == 'var' and len(tok) >= 3:
                    vars_[int(tok[1])] = num(tok[2])
                elif c == 'var-ramp' and len(tok) >= 4:
                    vars_[int(tok[1])] = num(tok[2])
                elif c == 'var-geo' and len(tok) >= 4:
                    vars_[71] = num(tok[1]) * HOST_LAT_UNITS
                    vars_[72] = num(tok[2]) * LON_UNITS
                    vars_[73] = num(tok[3]) / 3.28084
                elif c == 'frames' and len(tok) >= 2:
                    frames_count = int(tok[1])
                    frames_left = frames_count
                    frames_first = (last.n + 1) if last else 1
                    running_tracks = {k: (traffic.get(k, v), v, frames_first, frames_count) for k, v in tracks.items()}
                    tracks = {}
                elif c == 'traffic' and len(tok) >= 2:
                    if tok[1] == 'add' and len(tok) >= 6:
                        ident = next((int(t[3:]) for t in tok[6:] if t.startswith('id=')), next_id)
                        next_id = max(next_id, ident) + 1
                        traffic_ids[ident] = tok[2]
                        traffic[tok[2]] = traffic_local(num(tok[3]), num(tok[4]), num(tok[5]))
                    elif tok[1] == 'move' and len(tok) >= 6:
                        traffic[tok[2]] = traffic_local(num(tok[3]), num(tok[4]), num(tok[5]))
                    elif tok[1] == 'track' and len(tok) >= 6:
                        tracks[tok[2]] = traffic_local(num(tok[3]), num(tok[4]), num(tok[5]))
                    elif tok[1] == 'remove' and len(tok) >= 3:
                        traffic.pop(tok[2], None)
                    elif tok[1] == 'clear':
                        traffic = {}
                    elif tok[1] == 'rename' and len(tok) >= 4 and tok[2] in traffic:
                        traffic[tok[3]] = traffic.pop(tok[2])
                elif c == 'write-file' and len(tok) >= 2 and tok[1].lower() == 'sightvantage2004.cfg':
                    if len(tok) == 2:
                        keyfile = []
                    else:
                        keyfile.append(text.split(None, 2)[2])
                    rec.bindings = parse_bindings(keyfile)
                elif c == 'modifiers':
                    shift, ctrl = 'shift' in tok[1:], 'ctrl' in tok[1:]
                elif c == 'key' and len(tok) >= 3 and tok[1] == 'down':
                    key = tok[2].upper()
                    key = key[5:] if key.startswith('DIGIT') else key
                    cmd = rec.bindings.get((key, shift, ctrl))
                    if cmd:
                        pending_keys.append(cmd)
                elif c == 'load':
                    lat, lon = vars_[71] / HOST_LAT_UNITS, vars_[72] / LON_UNITS
                    far = abs(lat - LAT0) > 1.0 or abs(lon - LON0) > 1.0
                    ORIGIN[:] = [lat, lon] if far else [LAT0, LON0]
                elif c == 'command' and len(tok) >= 2:
                    pending_keys.append('menu:' + tok[1])
                elif c == 'scenery' and len(tok) >= 5 and tok[1] == 'place':
                    ae, an = local(vars_[71] / HOST_LAT_UNITS, vars_[72] / LON_UNITS)
                    rec.objects[tok[2]] = (ae + num(tok[3]), an + num(tok[4]))
                elif c == 'scenery' and len(tok) >= 3 and tok[1] == 'remove':
                    rec.objects.pop(tok[2], None)
                continue
            kind = line.split(' ', 1)[0]
            if kind == 'frame':
                parts = line.split()
                n = int(parts[1])
                fl = fields(line)
                fr = Frame(n, num(fl.get('t')))
                fr.lookups = int(num(fl.get('lookups')))
                fr.feature, fr.camera = feature, camera
                fr.origin = list(ORIGIN)
                fr.session = session
                fr.keys, pending_keys = pending_keys, []
                for name, (a, b, first, count) in running_tracks.items():
                    i = n - first + 1
                    if 1 <= i <= count:
                        k = i / count
                        traffic[name] = tuple(a[j] + (b[j] - a[j]) * k for j in range(3))
                fr.traffic = dict(traffic)
                # Sounds are logged while the frame runs, before its own line.
                rec.sounds.extend((fr.t, name, what) for name, what in pending_sounds)
                pending_sounds = []
                rec.sound_events.extend((len(rec.frames),) + e for e in pending_events)
                pending_events = []
                fr.vars = dict(vars_)
                if n in by_number and by_number[n] is not None:
                    fr.vars.update(by_number[n])
                rec.frames.append(fr)
                last = fr
                if frames_left > 0:
                    frames_left -= 1
            elif kind == 'ramp':
                fl = fields(line)
                n = int(fl.pop('frame', '0'))
                vals = {int(k): num(v) for k, v in fl.items() if k.isdigit()}
                vars_.update(vals)
                if last and last.n == n:
                    last.vars.update(vals)
                else:
                    by_number[n] = vals
            elif kind == 'tower' and last:
                fl = fields(line)
                if fl.get('raw') != '0,0,0,0,0':
                    e, n = local(num(fl.get('lat')), num(fl.get('lon')))
                    last.tower = (e, n, num(fl.get('alt_ft')) * 0.3048)
            elif kind == 'view' and last:
                fl = fields(line)
                if 'type' in fl:
                    last.view = {'name': fl.get('name', ''), 'type': int(num(fl['type'])),
                                 'heading': fold(num(fl.get('heading'))), 'pitch': num(fl.get('pitch')),
                                 'bank': num(fl.get('bank')), 'zoom': num(fl.get('zoom'), 1.0),
                                 'eye': tuple(num(x) for x in (fl.get('eye', '0,0,0').split(',') + ['0'] * 3)[:3])}
            elif kind == 'walker-view' and last:
                fl = fields(line)
                lat = num(fl.get('lat'))
                if lat != 0.0:
                    e, n = local(lat * WALKER_LAT_UNITS / HOST_LAT_UNITS, num(fl.get('lon')))
                    last.walker = (e, n, num(fl.get('eye_m')), num(fl.get('heading')),
                                   num(fl.get('head-pitch')), num(fl.get('zoom'), 1.0))
            elif kind == 'note':
                rec.notes.append(line[5:])
                fl = fields(line)
                if 'feature' in fl:
                    feature, camera, session = fl['feature'], fl.get('camera', ''), fl.get('session', '')
            elif kind == 'crash':
                rec.crash = line
            elif kind == 'end':
                rec.sounds.extend((last.t if last else 0.0, name, what) for name, what in pending_sounds)
                rec.ended = line.strip() == 'end'
                if line.strip() != 'end':
                    rec.crash = rec.crash or line
            elif kind == 'sound':
                parts = line.split()
                fl = fields(line)
                if len(parts) > 1 and parts[1] == 'create' and 'primary' not in parts:
                    buffers[fl.get('buffer')] = SOUND_FILES[len(buffers)] if len(buffers) < len(SOUND_FILES) else '?'
                elif len(parts) > 1 and parts[1] == 'duplicate':
                    buffers[fl.get('buffer')] = buffers.get(fl.get('of'), '?')
                elif len(parts) > 1 and parts[1] == 'play' and 'result' not in fl:
                    pending_sounds.append((buffers.get(fl.get('buffer'), '?'),
                                           'play' if fl.get('looping') == '1' else 'once'))
                    pending_events.append((fl.get('buffer'),) + pending_sounds[-1] + (0,))
                elif len(parts) > 1 and parts[1] == 'stop':
                    pending_sounds.append((buffers.get(fl.get('buffer'), '?'), 'stop'))
                    pending_events.append((fl.get('buffer'),) + pending_sounds[-1] + (0,))
                elif len(parts) > 1 and parts[1] == 'volume':
                    pending_events.append((fl.get('buffer'), buffers.get(fl.get('buffer'), '?'), 'volume',
                                           int(num(fl.get('value', '0')))))
                if len(parts) > 1 and parts[1] in ('play', 'stop') and 'result' not in fl and 'real' in fl:
                    rec.sound_real.append((num(fl['real']), pending_sounds[-1][0], pending_sounds[-1][1]))
            elif kind == 'traffic' and line.startswith('traffic frame=') and last:
                # The container's own list after the frame, by id: where the aircraft really were.
                for k, v in fields(line).items():
                    if k.isdigit() and int(k) in traffic_ids:
                        lat, lon, alt = (num(x) for x in v.split(','))
                        last.traffic[traffic_ids[int(k)]] = traffic_local(lat, lon, alt)
    return rec


# The effect sounds in the order the module creates their buffers.
SOUND_FILES = ('Wind 4-9', 'Wind 10-X', 'Stress', 'Walk', 'Run', 'Crouch', 'Ground Noise', 'Overspeed Noise',
               'Screech1', 'Screech2', 'Turbulence1', 'Turbulence2',
               'Touchdown')  # the last made only with the motion effects on


def fold(deg):
    d = math.fmod(deg, 360.0)
    if d > 180.0:
        d -= 360.0
    if d <= -180.0:
        d += 360.0
    return d


def parse_bindings(lines):
    out = {}
    for l in lines:
        if '=' not in l:
            continue
        cmd, rest = l.split('=', 1)
        parts = [p.strip().upper() for p in rest.split(',')]
        out[(parts[0], 'SHIFT' in parts[1:], 'CONTROL' in parts[1:])] = cmd.strip()
    return out
