"""Writes the demo flights of standin/scenarios from a few lines of Python
each: straight legs and turns become var-ramp lines in the stand-in's units.
   python3 tools/demo/flightgen.py   (rewrites the files)"""
import math

LAT0, LON0 = 47.5, -122.3
M_PER_DEG = 6367310.0 * math.pi / 180.0   # metres per degree on the module's sphere
GROUND = 100.0                              # ground elevation, metres
KT_TO_FTS = 1852.0 / 3600.0 / 0.3048


ORIGIN = [LAT0, LON0]  # where east and north are counted from


def lat_units(north):
    return (ORIGIN[0] + north / M_PER_DEG) * 111130.0


def lon_units(east):
    return (ORIGIN[1] + east / (M_PER_DEG * math.cos(math.radians(ORIGIN[0])))) / 360.0 * 2.0 ** 48


class Flight:
    def __init__(self, header, dt=0.05):
        self.lines = ['# ' + h for h in header.strip().split('\n')]
        self.dt = dt
        self.e, self.n, self.alt = 0.0, 0.0, GROUND + 1.0
        self.hdg, self.pitch, self.bank = 90.0, 0.0, 0.0
        self.kt, self.climb = 0.0, 0.0
        self.first = True
        ORIGIN[:] = [LAT0, LON0]

    def raw(self, *lines):
        self.lines.extend(lines)

    def gap(self, comment=None):
        self.lines.append('')
        if comment:
            self.lines.append('# ' + comment)

    def keyfile(self, *bindings):
        self.raw('write-file Sightvantage2004.cfg', 'write-file Sightvantage2004.cfg [Keyboard]')
        for b in bindings:
            self.raw('write-file Sightvantage2004.cfg ' + b)

    def state(self):
        """The aircraft where it is now, as immediate var lines."""
        self.raw('var 71 %.3f' % lat_units(self.n), 'var 72 %.1f' % lon_units(self.e),
                 'var 73 %.3f' % self.alt, 'var 86 %.3f' % (self.hdg % 360.0), 'var 77 %.3f' % self.pitch,
                 'var 79 %.3f' % self.bank, 'var 832 %.2f' % self.kt, 'var 551 %.2f' % (self.kt * KT_TO_FTS),
                 'var 553 %.2f' % self.climb, 'var 2 %d' % int(GROUND * 256))

    def frames(self, seconds):
        n = max(1, int(round(seconds / self.dt)))
        if self.first:
            self.raw('frames %d dt %g' % (n, self.dt))
            self.first = False
        else:
            self.raw('frames %d' % n)

    def leg(self, seconds, e=None, n=None, alt=None, hdg=None, pitch=None, bank=None, kt=None, note=None):
        """Everything given ramps from its present value to the new one."""
        if note:
            self.raw('# ' + note)
        changes = []
        def ramp(vid, old, new, fmt):
            if new is not None and abs(new - old) > 1e-9:
                changes.append(('var-ramp %d ' + fmt + ' ' + fmt) % (vid, old, new))
        ramp(71, lat_units(self.n), lat_units(n if n is not None else self.n), '%.3f')
        ramp(72, lon_units(self.e), lon_units(e if e is not None else self.e), '%.1f')
        ramp(73, self.alt, alt, '%.3f')
        if hdg is not None:
            start = self.hdg % 360.0
            ramp(86, start, start + (hdg - self.hdg), '%.3f')
        ramp(77, self.pitch, pitch, '%.3f')
        ramp(79, self.bank, bank, '%.3f')
        ramp(832, self.kt, kt, '%.2f')
        if kt is not None:
            ramp(551, self.kt * KT_TO_FTS, kt * KT_TO_FTS, '%.2f')
        rate = 0.0 if alt is None else (alt - self.alt) / seconds / 0.3048
        if abs(rate - self.climb) > 1e-9:
            changes.append('var 553 %.2f' % rate)
            self.climb = rate
        self.raw(*changes)
        self.frames(seconds)
        for k, v in (('e', e), ('n', n), ('alt', alt), ('hdg', hdg), ('pitch', pitch), ('bank', bank),
                     ('kt', kt)):
            if v is not None:
                setattr(self, k, v)

    def ahead(self, metres):
        h = math.radians(self.hdg)
        return self.e + metres * math.sin(h), self.n + metres * math.cos(h)

    def turn(self, seconds, degrees, radius, alt=None, chunks=6, bank=25.0, note=None):
        """A turn to the right (degrees > 0) or left on a circle, in chunks of straight ramps."""
        side = 1.0 if degrees > 0 else -1.0
        h0 = math.radians(self.hdg)
        ce = self.e + side * radius * math.cos(h0)
        cn = self.n - side * radius * math.sin(h0)
        alt0 = self.alt
        for i in range(1, chunks + 1):
            hd = self.hdg + degrees / chunks
            h = math.radians(hd)
            e = ce - side * radius * math.cos(h)
            n = cn + side * radius * math.sin(h)
            a = None if alt is None else alt0 + (alt - alt0) * i / chunks
            self.leg(seconds / chunks, e=e, n=n, alt=a, hdg=hd, bank=side * bank if i == 1 else None,
                     note=note if i == 1 else None)
        self.leg(0.5, bank=0.0)

    def write(self, path):
        with open(path, 'w') as f:
            f.write('\n'.join(self.lines) + '\n')
