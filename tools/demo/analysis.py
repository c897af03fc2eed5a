"""What each feature did in a recorded flight, in numbers."""
import math

SETTLED_DEG = 0.1


def dist(a, b):
    return math.sqrt(sum((a[i] - b[i]) ** 2 for i in range(3)))


def offset_mag(v):
    return math.sqrt(v['pitch'] ** 2 + v['heading'] ** 2 + v['bank'] ** 2)


def rms_shake(views):
    """RMS of the head's angles about their mean, all three axes together."""
    if len(views) < 2:
        return None
    total = 0.0
    for k in ('pitch', 'heading', 'bank'):
        m = sum(v[k] for v in views) / len(views)
        total += sum((v[k] - m) ** 2 for v in views) / len(views)
    return math.sqrt(total)


def cockpit(fr):
    return fr.view is not None and fr.view['type'] == 2


def right_of_track(fr, point):
    e, n, _ = fr.ac()
    h = math.radians(fr.heading())
    de, dn = point[0] - e, point[1] - n
    return de * math.cos(h) - dn * math.sin(h), de * math.sin(h) + dn * math.cos(h)


def flyby(rec):
    """Placements: frames in which the tower camera jumped, outside the
    cockpit view and above the approach view's transition height."""
    placements = []
    closest = None
    prev = None
    for fr in rec.frames:
        if fr.feature != 'fly-by' or fr.tower is None:
            prev = fr.tower
            continue
        if prev is None or dist(prev, fr.tower) > 5.0:
            side, ahead = right_of_track(fr, fr.tower)
            placements.append({'t': fr.t, 'side': side, 'ahead': ahead,
                               'distance': math.hypot(side, ahead)})
        d = dist(fr.ac(), fr.tower)
        if fr.agl_ft() > 50.0 and (closest is None or d < closest):
            closest = d  # in the air: on the roll the camera may stand at 15 m
        prev = fr.tower
    return {'placements': placements, 'closest': closest}


def flyby_line(fb):
    """The fly-by's summary line: right, left and on the flight path (within
    0.5 m of it, the travelling camera's place) add up to the placements."""
    right = sum(1 for p in fb['placements'] if p['side'] > 0.5)
    left = sum(1 for p in fb['placements'] if p['side'] < -0.5)
    on_path = len(fb['placements']) - right - left
    ds = [p['distance'] for p in fb['placements']]
    closest = 'closest pass %.1f m' % fb['closest'] if fb['closest'] is not None else 'no pass in the air'
    return ('  Fly-by        %d placements (%d right, %d left, %d on the flight path), %.0f-%.0f m ahead, %s'
            % (len(ds), right, left, on_path, min(ds), max(ds), closest))


def approach(rec, trans_ft=200.0):
    """Seconds the tower camera stood at an approach point below the
    transition height, the points it stood at, the closest pass."""
    shown, points, closest = 0.0, [], None
    prev = None
    for fr in rec.frames:
        below = fr.feature == 'approach' and fr.tower is not None and fr.agl_ft() <= trans_ft
        if below and prev is not None and prev.tower is not None and dist(prev.tower, fr.tower) < 0.5:
            shown += fr.t - prev.t
            if not points or dist(points[-1], fr.tower) > 5.0:
                points.append(fr.tower)
            d = dist(fr.ac(), fr.tower)
            closest = d if closest is None else min(closest, d)
        prev = fr
    return {'shown': shown, 'points': points, 'closest': closest}


def latency(rec):
    """Peak of the head's offset in the latency segment and the time from the
    peak until it stays within SETTLED_DEG."""
    seg = [fr for fr in rec.frames if fr.feature == 'head-latency' and cockpit(fr)]
    if not seg:
        return None
    mags = [(fr.t, offset_mag(fr.view)) for fr in seg]
    k = max(range(len(mags)), key=lambda i: mags[i][1])
    t_peak, peak = mags[k]
    settle = None
    for i in range(k, len(mags)):
        # Settled: within SETTLED_DEG for the next second.
        if all(m <= SETTLED_DEG for t, m in mags[i:] if t <= mags[i][0] + 1.0) and mags[-1][0] >= mags[i][0] + 1.0:
            settle = mags[i][0] - t_peak
            break
    return {'peak': peak, 't_peak': t_peak, 'settle': settle}


EFFECTS = (
    ('ground turbulence', lambda fr: fr.on_ground() and fr.speed_kt() > 20),
    ('buffeting', lambda fr: not fr.on_ground() and fr.buffet() < 0.3),
    ('overspeed', lambda fr: fr.overspeed()),
)


def shakes(rec):
    out = []
    for name, cond in EFFECTS:
        views = [fr.view for fr in rec.frames if cockpit(fr) and cond(fr) and fr.feature != 'walk']
        r = rms_shake(views)
        if r is not None and r > 0.005:
            out.append((name, r))
    return out


def presets(rec):
    stored, recalled = [], []
    for i, fr in enumerate(rec.frames):
        for k in fr.keys:
            if k.startswith('SetCockpitView'):
                stored.append(i)
            elif k.startswith('CockpitView'):
                recalled.append(i)
    ends = []
    for r in recalled:
        s = max([x for x in stored if x < r], default=None)
        if s is None or s == 0:
            continue
        want = rec.frames[s - 1].view  # the view as it stood when the key went down
        # 1 s after the recall, with the smooth transition done.
        j = min(r + 20, len(rec.frames) - 1)
        got = rec.frames[j].view
        if want and got:
            ends.append(max(abs(want[k] - got[k]) for k in ('pitch', 'heading', 'bank')))
    return {'stored': len(stored), 'recalled': len(recalled), 'ends': ends}


def traffic_angles(fr, point):
    """Heading and pitch (positive down) of a point in the aircraft's axes."""
    e, n, u = fr.ac()
    x, y, z = point[0] - e, point[2] - u, point[1] - n
    h = math.radians(fr.heading())
    x, z = x * math.cos(h) - z * math.sin(h), x * math.sin(h) + z * math.cos(h)
    t = math.radians(-fr.pitch())
    y, z = y * math.cos(t) - z * math.sin(t), y * math.sin(t) + z * math.cos(t)
    b = math.radians(-fr.bank())
    x, y = x * math.cos(b) - y * math.sin(b), x * math.sin(b) + y * math.cos(b)
    return math.degrees(math.atan2(x, z)), -math.degrees(math.atan2(y, math.hypot(x, z)))


def traffic(rec):
    tracked = {}
    seen = set()
    lock_name = None
    locked = False
    series = []
    for fr in rec.frames:
        for k in fr.keys:
            if k == 'ToggleTrafficLock':
                locked = not locked
            if k == 'menu:TrafficTrackView' and locked:
                locked = False
        if fr.feature != 'traffic' or not cockpit(fr) or not fr.traffic:
            continue
        seen.update(fr.traffic)
        best, best_d = None, None
        for name, p in fr.traffic.items():
            h, pch = traffic_angles(fr, p)
            h, pch = max(-90.0, min(90.0, h)), max(-20.0, min(20.0, pch))
            d = math.hypot(h - fr.view['heading'], pch - fr.view['pitch'])
            if best_d is None or d < best_d:
                best, best_d = name, d
        if best is not None and best_d < 25.0:
            tracked[best] = tracked.get(best, 0) + 1
            series.append((fr.t, best))
            if locked and lock_name is None:
                lock_name = best  # the name is captured when the lock goes on
    names = [n for n, c in sorted(tracked.items(), key=lambda x: -x[1]) if c >= 5]
    return {'seen': sorted(seen), 'tracked': names, 'locked': lock_name, 'series': series}


def walk(rec, ground=100.0):
    pts = [(fr.t, fr.walker) for fr in rec.frames if fr.walker]
    if len(pts) < 2:
        return None
    walked = 0.0
    highest = 0.0
    falls = []
    for (t0, a), (t1, b) in zip(pts, pts[1:]):
        walked += math.hypot(b[0] - a[0], b[1] - a[1])
        if t1 > t0 and 5.0 < (a[2] - b[2]) / (t1 - t0) < 15.0:  # falling, not crouching at once
            falls.append((a[2] - b[2]) / (t1 - t0))
    for _, w in pts:
        highest = max(highest, w[2] - 1.7 - ground)
    falls.sort()
    fall = falls[len(falls) // 2] if falls else None
    return {'walked': walked, 'highest': highest, 'fall': fall}


def summarise(rec, title):
    """At most 15 lines."""
    lines = []
    if rec.frames:
        t = rec.frames[-1].t
        lines.append('%s: %.1f s simulated in %d frames' % (title, t, len(rec.frames)))
    else:
        lines.append('%s: no frames' % title)
    fb = flyby(rec)
    if fb['placements']:
        lines.append(flyby_line(fb))
    ap = approach(rec)
    if ap['points']:
        lines.append('  Approach      camera at %d approach point%s for %.1f s below 200 ft, closest pass %.1f m'
                     % (len(ap['points']), 's' if len(ap['points']) > 1 else '', ap['shown'], ap['closest']))
    la = latency(rec)
    if la:
        settle = 'settled within %.1f deg %.1f s after' % (SETTLED_DEG, la['settle']) if la['settle'] is not None \
            else 'not settled by the end'
        lines.append('  Head latency  peak %.2f deg at %.1f s, %s' % (la['peak'], la['t_peak'], settle))
    sh = shakes(rec)
    if sh:
        lines.append('  Shake RMS     ' + ', '.join('%s %.2f deg' % (n, r) for n, r in sh))
    pr = presets(rec)
    if pr['stored'] or pr['recalled']:
        end = ', recall ended %.2f deg from the stored view' % max(pr['ends']) if pr['ends'] else ''
        lines.append('  Presets       %d stored, %d recalled%s' % (pr['stored'], pr['recalled'], end))
    tr = traffic(rec)
    if tr['seen']:
        lock = ', locked "%s"' % tr['locked'] if tr['locked'] else ''
        padlock = sum(b.t - a.t for a, b in zip(rec.frames, rec.frames[1:]) if b.feature == 'padlock')
        padlock = ', scenery padlock %.1f s' % padlock if padlock else ''
        lines.append('  Traffic       %d aircraft, %d tracked (%s)%s%s'
                     % (len(tr['seen']), len(tr['tracked']), ', '.join(tr['tracked']), lock, padlock))
    wk = walk(rec)
    if wk:
        fall = ', fell at %.1f m/s' % wk['fall'] if wk['fall'] else ''
        lines.append('  Walk          %.1f m walked, highest surface %.1f m above the ground%s'
                     % (wk['walked'], wk['highest'], fall))
    if rec.sounds:
        lines.append('  Sounds        ' + sound_line(rec))
    return lines


def sounds(rec):
    """Seconds each looping sound played, and how often each one-shot started."""
    end = rec.frames[-1].t if rec.frames else 0.0
    played, started, once = {}, {}, {}
    for t, name, what in rec.sounds:
        if what == 'play':
            started.setdefault(name, t)
        elif what == 'stop' and name in started:
            played[name] = played.get(name, 0.0) + t - started.pop(name)
        elif what == 'once':
            once[name] = once.get(name, 0) + 1
    for name, t in started.items():
        played[name] = played.get(name, 0.0) + end - t
    return played, once


def sound_line(rec):
    played, once = sounds(rec)
    parts = ['%s %.1f s' % (n, s) for n, s in sorted(played.items())]
    parts += ['%s x%d' % (n, c) for n, c in sorted(once.items())]
    return ', '.join(parts) if parts else 'none played'
