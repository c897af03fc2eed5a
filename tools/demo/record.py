"""Reads a stand-in record into one row per frame: the aircraft, the tower
camera and the view the module wrote, the walker, the traffic and the
feature being shown. Each kind of line has its reader in a table, as the
stand-in's commands have their rows: LINE_READERS for the record's own
lines, SCENARIO_READERS for the scenario lines the record repeats. The
aircraft come from `aircraft` lines and each sound buffer's file from
`sound file` lines when the record was made with `option record-aircraft
on` and `option record-sound-files on` (scripts/demo-flights.sh asks for
both); records made without them fall back on the variables the scenario
set and on the order the module makes its buffers in."""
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
    __slots__ = ('n', 't', 'feature', 'camera', 'vars', 'aircraft', 'tower', 'view', 'walker', 'traffic', 'keys', 'origin',
                 'session', 'lookups')

    def __init__(self, n, t):
        self.n, self.t = n, t
        self.feature, self.camera = '', ''
        self.vars = {}
        self.aircraft = None  # the frame's `aircraft` line, when the record has them
        self.tower = None   # (east, north, up) metres, None while the fields are 0
        self.view = None    # dict: name, type, heading, pitch, bank, zoom
        self.walker = None  # (east, north, eye_m, heading, head_pitch, zoom)
        self.traffic = {}   # name -> (east, north, up)
        self.keys = []      # commands run by inputs just before this frame

    # The aircraft, in metres and degrees: from the frame's `aircraft` line,
    # or, in a record made without it, from the host variables the scenario set.
    def ac(self):
        a = self.aircraft
        if a:
            e, n = local(a['lat'], a['lon'], self.origin)
            return e, n, a['alt_m']
        v = self.vars
        e, n = local(v.get(71, 0.0) / HOST_LAT_UNITS, v.get(72, 0.0) / LON_UNITS, self.origin)
        return e, n, v.get(73, 0.0)

    def ground(self):
        return self.aircraft['ground_m'] if self.aircraft else self.vars.get(2, 0.0) / 256.0

    def agl_ft(self):
        return (self.ac()[2] - self.ground()) / 0.3048

    def heading(self):
        return self.aircraft['heading'] if self.aircraft else self.vars.get(86, 0.0)

    def pitch(self):
        return self.aircraft['pitch'] if self.aircraft else self.vars.get(77, 0.0)

    def bank(self):
        return self.aircraft['bank'] if self.aircraft else self.vars.get(79, 0.0)

    def on_ground(self):
        return self.aircraft['on-ground'] != 0 if self.aircraft else self.vars.get(60, 0) != 0

    def speed_kt(self):
        return self.aircraft['speed_kt'] if self.aircraft else self.vars.get(832, 0)

    def overspeed(self):
        return self.aircraft['overspeed'] != 0 if self.aircraft else self.vars.get(68, 0) != 0

    def load_g(self):
        return self.aircraft['load_g'] if self.aircraft else self.vars.get(351, 624.0) / 624.0

    def buffet(self):
        """The buffet source as a fraction (0 to 1)."""
        return self.aircraft['buffet'] if self.aircraft else self.vars.get(349, 0) / 32768.0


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


class Reader:
    """The state of one reading: what the record's lines said so far."""

    def __init__(self, rec):
        self.rec = rec
        # The stand-in's aircraft before any line sets it, for records made
        # without `option record-aircraft on`.
        self.vars = {60: 0.0, 71: 47.5 * HOST_LAT_UNITS, 72: -122.3 * LON_UNITS, 73: 500.0, 86: 90.0, 77: 0.0,
                     79: 0.0, 832: 120.0, 551: 200.0, 2: 25600.0, 68: 0.0, 349: 0.0, 351: 624.0}
        self.feature = self.camera = self.session = ''
        self.traffic = {}
        self.tracks = {}          # name -> target, applied over the next frames command
        self.running_tracks = {}  # name -> (start, target, first frame, count)
        self.keyfile = []
        self.shift = self.ctrl = False
        self.pending_keys = []
        self.buffers = {}  # sound buffer number -> file name
        self.pending_sounds = []
        self.pending_events = []  # (buffer, file, what, volume) of the frame that runs
        self.traffic_ids = {}  # container id -> name
        self.next_id = 1001
        self.by_number = {}
        self.last = None


# ---- the scenario's own lines as the record repeats them ("> N: LINE") ----
# Only what no record line says yet: the aircraft for records made without
# `option record-aircraft on`, the traffic the scenario moves, the key file
# it writes and the keys it presses, the scenery it places.

def scenario_var(r, tok, text):
    if len(tok) >= 3:
        r.vars[int(tok[1])] = num(tok[2])


def scenario_var_geo(r, tok, text):
    if len(tok) >= 4:
        r.vars[71] = num(tok[1]) * HOST_LAT_UNITS
        r.vars[72] = num(tok[2]) * LON_UNITS
        r.vars[73] = num(tok[3]) / 3.28084


def scenario_frames(r, tok, text):
    if len(tok) >= 2:
        count = int(tok[1])
        first = (r.last.n + 1) if r.last else 1
        r.running_tracks = {k: (r.traffic.get(k, v), v, first, count) for k, v in r.tracks.items()}
        r.tracks = {}


def scenario_traffic(r, tok, text):
    if len(tok) < 2:
        return
    if tok[1] == 'add' and len(tok) >= 6:
        ident = next((int(t[3:]) for t in tok[6:] if t.startswith('id=')), r.next_id)
        r.next_id = max(r.next_id, ident) + 1
        r.traffic_ids[ident] = tok[2]
        r.traffic[tok[2]] = traffic_local(num(tok[3]), num(tok[4]), num(tok[5]))
    elif tok[1] == 'move' and len(tok) >= 6:
        r.traffic[tok[2]] = traffic_local(num(tok[3]), num(tok[4]), num(tok[5]))
    elif tok[1] == 'track' and len(tok) >= 6:
        r.tracks[tok[2]] = traffic_local(num(tok[3]), num(tok[4]), num(tok[5]))
    elif tok[1] == 'remove' and len(tok) >= 3:
        r.traffic.pop(tok[2], None)
    elif tok[1] == 'clear':
        r.traffic = {}
    elif tok[1] == 'rename' and len(tok) >= 4 and tok[2] in r.traffic:
        r.traffic[tok[3]] = r.traffic.pop(tok[2])


def scenario_write_file(r, tok, text):
    if len(tok) >= 2 and tok[1].lower() == 'sightvantage2004.cfg':
        if len(tok) == 2:
            r.keyfile = []
        else:
            r.keyfile.append(text.split(None, 2)[2])
        r.rec.bindings = parse_bindings(r.keyfile)


def scenario_modifiers(r, tok, text):
    r.shift, r.ctrl = 'shift' in tok[1:], 'ctrl' in tok[1:]


def scenario_key(r, tok, text):
    if len(tok) >= 3 and tok[1] == 'down':
        key = tok[2].upper()
        key = key[5:] if key.startswith('DIGIT') else key
        cmd = r.rec.bindings.get((key, r.shift, r.ctrl))
        if cmd:
            r.pending_keys.append(cmd)


def scenario_load(r, tok, text):
    lat, lon = r.vars[71] / HOST_LAT_UNITS, r.vars[72] / LON_UNITS
    far = abs(lat - LAT0) > 1.0 or abs(lon - LON0) > 1.0
    ORIGIN[:] = [lat, lon] if far else [LAT0, LON0]


def scenario_command(r, tok, text):
    if len(tok) >= 2:
        r.pending_keys.append('menu:' + tok[1])


def scenario_scenery(r, tok, text):
    if len(tok) >= 5 and tok[1] == 'place':
        ae, an = local(r.vars[71] / HOST_LAT_UNITS, r.vars[72] / LON_UNITS)
        r.rec.objects[tok[2]] = (ae + num(tok[3]), an + num(tok[4]))
    elif len(tok) >= 3 and tok[1] == 'remove':
        r.rec.objects.pop(tok[2], None)


SCENARIO_READERS = {
    'var': scenario_var,
    'var-ramp': scenario_var,
    'var-geo': scenario_var_geo,
    'frames': scenario_frames,
    'traffic': scenario_traffic,
    'write-file': scenario_write_file,
    'modifiers': scenario_modifiers,
    'key': scenario_key,
    'load': scenario_load,
    'command': scenario_command,
    'scenery': scenario_scenery,
}


def read_scenario_line(r, line):
    text = line.split(': ', 1)[1] if ': ' in line else ''
    try:
        tok = shlex.split(text)
    except ValueError:
        tok = text.split()
    if tok and tok[0] in SCENARIO_READERS:
        SCENARIO_READERS[tok[0]](r, tok, text)


# ---- the record's own lines, by their first word ----

def line_frame(r, line):
    n = int(line.split()[1])
    fl = fields(line)
    fr = Frame(n, num(fl.get('t')))
    fr.lookups = int(num(fl.get('lookups')))
    fr.feature, fr.camera = r.feature, r.camera
    fr.origin = list(ORIGIN)
    fr.session = r.session
    fr.aircraft = None
    fr.keys, r.pending_keys = r.pending_keys, []
    for name, (a, b, first, count) in r.running_tracks.items():
        i = n - first + 1
        if 1 <= i <= count:
            k = i / count
            r.traffic[name] = tuple(a[j] + (b[j] - a[j]) * k for j in range(3))
    fr.traffic = dict(r.traffic)
    # Sounds are logged while the frame runs, before its own line.
    r.rec.sounds.extend((fr.t, name, what) for name, what in r.pending_sounds)
    r.pending_sounds = []
    r.rec.sound_events.extend((len(r.rec.frames),) + e for e in r.pending_events)
    r.pending_events = []
    fr.vars = dict(r.vars)
    if n in r.by_number and r.by_number[n] is not None:
        fr.vars.update(r.by_number[n])
    r.rec.frames.append(fr)
    r.last = fr


def line_ramp(r, line):
    fl = fields(line)
    n = int(fl.pop('frame', '0'))
    vals = {int(k): num(v) for k, v in fl.items() if k.isdigit()}
    r.vars.update(vals)
    if r.last and r.last.n == n:
        r.last.vars.update(vals)
    else:
        r.by_number[n] = vals


def line_aircraft(r, line):
    if r.last:
        fl = fields(line)
        r.last.aircraft = {k: num(fl.get(k)) for k in AIRCRAFT_FIELDS}


def line_tower(r, line):
    if r.last:
        fl = fields(line)
        if fl.get('raw') != '0,0,0,0,0':
            e, n = local(num(fl.get('lat')), num(fl.get('lon')))
            r.last.tower = (e, n, num(fl.get('alt_ft')) * 0.3048)


def line_view(r, line):
    fl = fields(line)
    if r.last and 'type' in fl:
        r.last.view = {'name': fl.get('name', ''), 'type': int(num(fl['type'])),
                       'heading': fold(num(fl.get('heading'))), 'pitch': num(fl.get('pitch')),
                       'bank': num(fl.get('bank')), 'zoom': num(fl.get('zoom'), 1.0),
                       'eye': tuple(num(x) for x in (fl.get('eye', '0,0,0').split(',') + ['0'] * 3)[:3])}


def line_walker_view(r, line):
    if r.last:
        fl = fields(line)
        lat = num(fl.get('lat'))
        if lat != 0.0:
            e, n = local(lat * WALKER_LAT_UNITS / HOST_LAT_UNITS, num(fl.get('lon')))
            r.last.walker = (e, n, num(fl.get('eye_m')), num(fl.get('heading')),
                             num(fl.get('head-pitch')), num(fl.get('zoom'), 1.0))


def line_note(r, line):
    r.rec.notes.append(line[5:])
    fl = fields(line)
    if 'feature' in fl:
        r.feature, r.camera, r.session = fl['feature'], fl.get('camera', ''), fl.get('session', '')


def line_crash(r, line):
    r.rec.crash = line


def line_end(r, line):
    r.rec.sounds.extend((r.last.t if r.last else 0.0, name, what) for name, what in r.pending_sounds)
    r.rec.ended = line.strip() == 'end'
    if line.strip() != 'end':
        r.rec.crash = r.rec.crash or line


def line_sound(r, line):
    parts = line.split()
    fl = fields(line)
    what = parts[1] if len(parts) > 1 else ''
    if what == 'create' and 'primary' not in parts:
        # Without `option record-sound-files on`: the order the module makes them in.
        n = len(r.buffers)
        r.buffers[fl.get('buffer')] = SOUND_FILES[n] if n < len(SOUND_FILES) else '?'
    elif what == 'file':
        name = re.search(r'file="([^"]*)"', line)
        if name:
            r.buffers[fl.get('buffer')] = re.sub(r'\.wav$', '', name.group(1), flags=re.I)
    elif what == 'duplicate':
        r.buffers[fl.get('buffer')] = r.buffers.get(fl.get('of'), '?')
    elif what == 'play' and 'result' not in fl:
        r.pending_sounds.append((r.buffers.get(fl.get('buffer'), '?'),
                                 'play' if fl.get('looping') == '1' else 'once'))
        r.pending_events.append((fl.get('buffer'),) + r.pending_sounds[-1] + (0,))
    elif what == 'stop':
        r.pending_sounds.append((r.buffers.get(fl.get('buffer'), '?'), 'stop'))
        r.pending_events.append((fl.get('buffer'),) + r.pending_sounds[-1] + (0,))
    elif what == 'volume':
        r.pending_events.append((fl.get('buffer'), r.buffers.get(fl.get('buffer'), '?'), 'volume',
                                 int(num(fl.get('value', '0')))))
    if what in ('play', 'stop') and 'result' not in fl and 'real' in fl:
        r.rec.sound_real.append((num(fl['real']), r.pending_sounds[-1][0], r.pending_sounds[-1][1]))


def line_traffic(r, line):
    # The container's own list after the frame, by id: where the aircraft really were.
    if line.startswith('traffic frame=') and r.last:
        for k, v in fields(line).items():
            if k.isdigit() and int(k) in r.traffic_ids:
                lat, lon, alt = (num(x) for x in v.split(','))
                r.last.traffic[r.traffic_ids[int(k)]] = traffic_local(lat, lon, alt)


LINE_READERS = {
    'frame': line_frame,
    'ramp': line_ramp,
    'aircraft': line_aircraft,
    'tower': line_tower,
    'view': line_view,
    'walker-view': line_walker_view,
    'note': line_note,
    'crash': line_crash,
    'end': line_end,
    'sound': line_sound,
    'traffic': line_traffic,
}


def read(path):
    ORIGIN[:] = [LAT0, LON0]
    rec = Record()
    r = Reader(rec)
    with open(path, errors='replace') as f:
        for line in f:
            rec.lines += 1
            line = line.rstrip('\n')
            if line.startswith('> '):
                read_scenario_line(r, line)
                continue
            reader = LINE_READERS.get(line.split(' ', 1)[0])
            if reader:
                reader(r, line)
    return rec


# What an `aircraft` line gives (option record-aircraft on).
AIRCRAFT_FIELDS = ('lat', 'lon', 'alt_m', 'ground_m', 'heading', 'pitch', 'bank', 'speed_kt', 'on-ground',
                   'overspeed', 'buffet', 'load_g')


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
