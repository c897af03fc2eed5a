"""The demo flights of standin/scenarios played with the real module in the
stand-in: each asserts what the feature it shows did, from the record.
   flights_test.py [unittest arguments]   (SV_BUILD_DIR: the win32 build;
   SV_WINE_STATE: a Wine state folder of its own)"""
import math
import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(ROOT, 'tools', 'demo'))
import analysis  # noqa: E402
import capture  # noqa: E402
import record  # noqa: E402

BUILD = os.environ.get('SV_BUILD_DIR', os.path.join(ROOT, 'build', 'win32'))
GROUND = 100.0
SIN15, COS15 = math.sin(math.radians(15.0)), math.cos(math.radians(15.0))
_records = {}


def play(name):
    """The record of one scenario, played once per test run."""
    if name not in _records:
        out = os.path.join(BUILD, 'demo-records')
        os.makedirs(out, exist_ok=True)
        path = os.path.join(out, name + '.txt')
        sound = os.path.join(out, name + '.raw')  # what the sound device mixed
        with open(path, 'w') as f:
            status = subprocess.run([os.path.join(ROOT, 'scripts', 'run-standin.sh'),
                                     os.path.join(ROOT, 'standin', 'scenarios', name + '.txt')],
                                    stdout=f, env=dict(os.environ, SV_BUILD_DIR=BUILD,
                                                       SV_SOUND_CAPTURE=sound)).returncode
        rec = record.read(path)
        _records[name] = (rec, status, path, sound)
    return _records[name]


class Flight(unittest.TestCase):
    name = ''

    @classmethod
    def setUpClass(cls):
        if not cls.name:
            raise unittest.SkipTest('the common part of the flights')
        cls.rec, cls.status, cls.path, cls.capture = play(cls.name)

    def test_runs_to_its_end(self):
        self.assertEqual(self.status, 0, self.path)
        self.assertTrue(self.rec.ended, self.path)
        self.assertEqual(self.rec.crash, '')
        self.assertGreater(len(self.rec.frames), 500)

    def assertHeardWhilePlaying(self):
        """The capture has sound while the log says a looping sound plays,
        and none where the log says nothing plays, on real time."""
        self.assertEqual([(n, w) for _, n, w in self.rec.sound_real], [(n, w) for _, n, w in self.rec.sounds],
                         'every play and stop has its real time')
        samples = capture.read(self.capture)
        self.assertTrue(samples, 'nothing captured in ' + self.capture)
        intervals = capture.playing(self.rec.sound_real)
        self.assertGreaterEqual(len(intervals), 3)
        mapping = capture.fit(capture.stretches(samples), intervals)
        self.assertIsNotNone(mapping, 'the capture is silent')
        self.assertTrue(0.05 < mapping[1] < 2.0, mapping)
        # The mixer fills the capture in bursts, so a straight line from its
        # seconds to real time can miss one stretch on a busy machine; one
        # stretch of each kind may miss, a silent or misplaced sound still fails.
        silent = []
        for play, stop, name in intervals:
            # A stretch shorter than the mixer's bursts (as the quiet gaps
            # below) cannot be told apart from its neighbours in the capture.
            if stop is None or stop - play <= 0.05:
                continue
            third = (stop - play) / 3
            if not capture.sounding(samples, mapping, play + third, stop - third):
                silent.append('%s silent between %.3f and %.3f s' % (name, play, stop))
        self.assertLessEqual(len(silent), 1, silent)
        if any(w == 'once' for _, _, w in self.rec.sound_real):
            return  # a one-shot sound has no stop to end its stretch
        times = sorted(t for t, _, _ in self.rec.sound_real)
        quiet = [(a, b) for a, b in zip(times, times[1:]) if b - a > 0.05 and
                 not any(p <= a and (q is None or q >= b) for p, q, _ in intervals)]
        heard = []
        for a, b in quiet:
            third = (b - a) / 3
            if capture.sounding(samples, mapping, a + third, b - third):
                heard.append('sound between %.3f and %.3f s with nothing playing' % (a, b))
        self.assertLessEqual(len(heard), 1, heard)

    def session(self, name):
        frames = [fr for fr in self.rec.frames if fr.session == name]
        self.assertTrue(frames, 'no frames in session ' + name)
        return frames


def placements(frames):
    """Frames in which the tower camera was put down anew (it jumped)."""
    out, prev = [], None
    for fr in frames:
        if fr.tower and (prev is None or analysis.dist(prev, fr.tower) > 5.0):
            out.append(fr)
        prev = fr.tower
    return out


def ahead_and_right(fr, point):
    right, ahead = analysis.right_of_track(fr, point)
    return ahead, right


def first_lookup_frame(rec, before=None):
    """The first frame after the start delay of the load that led to frame
    number before (the first load when None): the module's first reading of
    the aircraft."""
    i = 0 if before is None else next(k for k, fr in enumerate(rec.frames) if fr.n == before)
    while i > 0 and rec.frames[i].lookups > 0:
        i -= 1
    return next(fr for fr in rec.frames[i:] if fr.lookups > 0)


class FlyBy(Flight):
    name = 'flyby'
    # Session: side (+1 right, -1 left, 0 either), FlyByMinDistance (ft), travelling.
    SESSIONS = {'right': (1, 50, 0), 'left': (-1, 50, 0), 'random': (0, 50, 0), 'travelling': (1, 150, 1),
                'minimum': (1, 400, 0)}

    def test_camera_is_put_down_ahead_on_the_chosen_side_at_the_set_distance(self):
        sides = set()
        for session, (side, min_ft, travelling) in self.SESSIONS.items():
            found = placements(self.session(session))
            self.assertGreaterEqual(len(found), 3, session)
            for fr in found[1:]:  # the first one of a session may follow the last camera of the one before
                d = max(fr.vars[832] * 1852.0 / 3600.0 * 6.0 * 0.5, min_ft * 0.3048)
                pitch = math.radians(-fr.vars[77])
                ahead, right = ahead_and_right(fr, fr.tower)
                want_right = 0.0 if travelling else d * SIN15
                msg = '%s at %.2f s: ahead %.2f right %.2f, distance %.2f' % (session, fr.t, ahead, right, d)
                self.assertAlmostEqual(ahead, d * COS15 * math.cos(pitch), delta=0.3 + 0.003 * d, msg=msg)
                if side:
                    self.assertAlmostEqual(right, side * want_right, delta=0.3, msg=msg)
                else:
                    self.assertAlmostEqual(abs(right), want_right, delta=0.3, msg=msg)
                    sides.add(right > 0)
                climb = fr.tower[2] - fr.ac()[2]  # the tower's altitude is kept in whole metres
                self.assertAlmostEqual(climb, 0.5 * d * COS15 * math.sin(pitch), delta=1.0, msg=msg)
        self.assertEqual(sides, {True, False}, 'random placements on both sides')

    def test_placements_follow_the_duration(self):
        found = placements(self.session('left'))[1:]
        self.assertGreaterEqual(len(found), 2)
        for a, b in zip(found, found[1:]):
            self.assertAlmostEqual(b.t - a.t, 6.0, delta=0.06)

    def test_travelling_camera_lets_the_aircraft_pass_at_the_minimum_distance(self):
        frames = self.session('travelling')
        found = placements(frames)[1:]
        self.assertGreaterEqual(len(found), 2)
        for a, b in zip(found, found[1:]):
            # Abeam the point where it was put down, the camera stands the minimum distance aside.
            between = [fr for fr in frames if a.n <= fr.n < b.n]
            abeam = min(between, key=lambda fr: abs(ahead_and_right(fr, a.tower)[0]))
            self.assertLess(abs(ahead_and_right(abeam, a.tower)[0]), 2.0)
            aside = ahead_and_right(abeam, abeam.tower)[1]
            self.assertAlmostEqual(aside, 150 * 0.3048, delta=2.0, msg='at %.2f s' % abeam.t)


class Approach(Flight):
    name = 'approach'

    def below(self, session, trans_ft=200.0):
        return [fr for fr in self.session(session) if fr.agl_ft() <= trans_ft and fr.tower]

    def assertCameraAt(self, frames, point):
        for fr in frames:
            self.assertLess(analysis.dist(fr.tower, point), 0.5, 'at %.2f s: %s, not %s' % (fr.t, fr.tower, point))

    def test_below_the_transition_height_the_camera_stands_at_the_first_position(self):
        seed = first_lookup_frame(self.rec)
        point = seed.ac()
        self.assertAlmostEqual(point[0], 500.0, delta=1.0)  # on the apron
        below = self.below('seeded')
        self.assertGreater(len(below), 100)
        self.assertCameraAt(below, point)

    def test_above_the_transition_height_the_fly_by_runs(self):
        frames = self.session('seeded')
        # The fly-by's countdown runs on from before: its first placement comes within 6 s.
        above = [fr for fr in frames if fr.agl_ft() > 210.0 and fr.tower and fr.t > frames[0].t + 6.1]
        self.assertGreaterEqual(len(placements(above)), 3)
        point = first_lookup_frame(self.rec).ac()
        for fr in above:
            self.assertGreater(analysis.dist(fr.tower, point), 100.0, 'at %.2f s' % fr.t)

    def test_a_point_picked_with_the_mouse_replaces_it(self):
        frames = self.session('picked')
        below = self.below('picked')
        self.assertGreater(len(below), 100)
        point = below[0].tower
        self.assertCameraAt(below, point)
        self.assertAlmostEqual(point[2], GROUND + 10 * 0.3048, delta=0.1)  # ApproachViewY above the ground
        seeded = first_lookup_frame(self.rec).ac()
        self.assertGreater(analysis.dist(point, seeded), 100.0)
        ahead, right = ahead_and_right(frames[0], point)
        self.assertGreater(ahead, 100.0)  # where the mouse pointed: ahead and right
        self.assertGreater(right, 20.0)

    def test_at_latitude_0_longitude_0_the_point_is_predicted_from_the_descent(self):
        frames = self.session('predicted')
        seed = first_lookup_frame(self.rec, frames[0].n)
        self.assertEqual(seed.origin, [0.0, 0.0])
        along = seed.agl_ft() * 0.3048 * abs(seed.vars[551] / seed.vars[553])
        e, n, _ = seed.ac()
        h = math.radians(seed.vars[86])
        right = 25.0 * 0.3048  # ApproachViewX
        want = (e + along * math.sin(h) + right * math.cos(h), n + along * math.cos(h) - right * math.sin(h),
                GROUND + 10 * 0.3048)
        below = self.below('predicted')
        self.assertGreater(len(below), 100)
        self.assertCameraAt(below, want)


def jitter(frames):
    """Mean second difference of the head's angles from frame to frame
    (degrees): shaking, not the smooth lag and settling of the latency."""
    d = [max(abs(c.view[k] - 2 * b.view[k] + a.view[k]) for k in ('pitch', 'heading', 'bank'))
         for a, b, c in zip(frames, frames[1:], frames[2:])]
    return sum(d) / max(1, len(d))


class Cockpit(Flight):
    name = 'cockpit'

    def feature(self, name):
        return [fr for fr in self.rec.frames if fr.feature == name and analysis.cockpit(fr)]

    def test_ground_turbulence_grows_with_the_speed(self):
        roll = self.feature('ground-turbulence')
        slow = [fr for fr in roll if 5 < fr.vars[832] < 40]
        fast = [fr for fr in roll if fr.vars[832] > 100]
        self.assertGreater(jitter(fast), 2.0 * jitter(slow))
        self.assertGreater(analysis.rms_shake([fr.view for fr in fast]), 0.2)

    def test_the_head_lags_behind_the_pitch_up_and_settles(self):
        frames = self.feature('head-latency')
        ramp = [fr for fr in frames if fr.t <= frames[0].t + 2.0]
        self.assertGreater(max(fr.view['pitch'] for fr in ramp), 0.5)  # looking down: behind the nose
        settled = [fr for fr in frames if frames[0].t + 8.0 <= fr.t <= frames[0].t + 11.5]
        self.assertTrue(settled)
        for fr in settled:
            self.assertLess(analysis.offset_mag(fr.view), 0.1, 'at %.2f s' % fr.t)

    def test_buffeting_shakes_the_head_only_while_the_source_is_low(self):
        frames = self.feature('buffeting')
        low = [fr for fr in frames if fr.vars[349] < 0.3 * 32768]
        high = [fr for fr in frames if fr.vars[349] >= 0.3 * 32768]
        self.assertGreater(len(low), 50)
        self.assertGreater(jitter(low), 3.0 * jitter(high))

    def test_overspeed_shakes_the_head_above_1_2_times_the_speed_it_came_on_at(self):
        frames = self.feature('overspeed')
        on = next(fr for fr in frames if fr.vars[68])
        ref = on.vars[551]
        fast = [fr for fr in frames if fr.vars[68] and fr.vars[551] > 1.25 * ref]
        slow = [fr for fr in frames if fr.vars[68] and fr.vars[551] < 1.15 * ref and fr.t > on.t + 1.5]
        self.assertGreater(len(fast), 40)
        self.assertGreater(len(slow), 20)
        self.assertGreater(jitter(fast), 3.0 * jitter(slow))

    def test_a_stored_view_is_recalled_smoothly_and_exactly(self):
        frames = self.rec.frames
        store = next(i for i, fr in enumerate(frames) if 'SetCockpitView1' in fr.keys)
        recall = next(i for i, fr in enumerate(frames) if 'CockpitView1' in fr.keys)
        stored = frames[store - 1].view
        before = frames[recall - 1].view
        self.assertGreater(abs(before['heading'] - stored['heading']), 10.0)  # looked elsewhere
        self.assertGreater(before['zoom'], 1.5)  # and zoomed in with the wheel
        halfway = frames[recall + 4].view  # 0.2 s into the 0.5 s transition
        self.assertLess(abs(halfway['heading'] - stored['heading']), abs(before['heading'] - stored['heading']) - 1)
        self.assertGreater(abs(halfway['heading'] - stored['heading']), 0.5)
        after = frames[recall + 20].view
        for k in ('pitch', 'heading', 'bank'):
            self.assertAlmostEqual(after[k], stored[k], delta=0.05, msg=k)
        self.assertAlmostEqual(after['zoom'], stored['zoom'], delta=1e-4)


    def sound_times(self, name, what):
        return [t for t, n, w in self.rec.sounds if n == name and w == what]

    def test_each_sound_plays_while_its_cause_holds(self):
        frames = self.rec.frames
        def first(cond):
            return next(fr.t for fr in frames if cond(fr))
        # Ground noise: on the roll once faster than 5 m/s, until the wheels leave the ground.
        rolling = first(lambda fr: fr.vars[60] and fr.vars[551] * 0.3048 > 5.0)
        airborne = first(lambda fr: fr.t > rolling and not fr.vars[60])
        play = self.sound_times('Ground Noise', 'play')[0]
        self.assertGreaterEqual(play, rolling)  # no sound in the first 5 s after loading, nor below 5 m/s
        self.assertLessEqual(play, max(rolling, 5.05))
        self.assertAlmostEqual(self.sound_times('Ground Noise', 'stop')[0], airborne, delta=0.001)
        # Stress: while the buffeting is strong; its level is drawn anew every 0.05 to 1 s.
        low = first(lambda fr: fr.vars[349] < 0.3 * 32768 and not fr.vars[60])
        high = first(lambda fr: fr.t > low and fr.vars[349] >= 0.3 * 32768)
        play, stop = self.sound_times('Stress', 'play')[0], self.sound_times('Stress', 'stop')[0]
        self.assertTrue(low <= play <= low + 1.0, (low, play))
        self.assertTrue(high <= stop <= high + 1.0, (high, stop))

    def test_the_capture_is_not_silent_while_a_sound_plays(self):
        self.assertHeardWhilePlaying()

    def test_clearing_sound_on_stops_the_overspeed_roar_and_checking_it_resumes_it(self):
        on = next(fr for fr in self.rec.frames if fr.vars[68])
        fast = next(fr.t for fr in self.rec.frames if fr.vars[68] and fr.vars[551] > 1.2 * on.vars[551])
        plays = self.sound_times('Overspeed Noise', 'play')
        stops = self.sound_times('Overspeed Noise', 'stop')
        silent = self.session('silent')[0].t
        sound = self.session('sound')[0].t
        self.assertAlmostEqual(plays[0], fast, delta=0.06)
        self.assertEqual([t for t in stops if t < sound], [silent])
        self.assertIn(sound, plays)


EXCLUDE_NEAR_GROUND_FT = 500.0


def expected_traffic(fr, index, locked=None):
    """The aircraft the traffic view should look at: by distance, the ones
    near the ground below an airborne aircraft last."""
    items = []
    for name, p in fr.traffic.items():
        d = analysis.dist(fr.ac(), p)
        excluded = d > 15 * 1852 or (fr.agl_ft() > 10 and abs(p[2] - fr.ground()) / 0.3048 < EXCLUDE_NEAR_GROUND_FT)
        items.append((excluded, d, name))
    items.sort()
    if locked:
        return locked
    if index >= len(items) or items[index][0]:
        index = 0
    return items[index][2]


class Traffic(Flight):
    name = 'traffic'

    def assertLooksAt(self, session, index, locked=None):
        frames = self.session(session)[3:]  # the key's frame and a short settling
        self.assertGreater(len(frames), 50)
        for fr in frames:
            name = expected_traffic(fr, index, locked)
            h, p = analysis.traffic_angles(fr, fr.traffic[name])
            h, p = max(-90.0, min(90.0, h)), max(-20.0, min(20.0, p))
            msg = '%s at %.2f s: view %.2f %.2f, %s at %.2f %.2f' % (session, fr.t, fr.view['heading'],
                                                                      fr.view['pitch'], name, h, p)
            self.assertAlmostEqual(fr.view['heading'], h, delta=0.3, msg=msg)
            self.assertAlmostEqual(fr.view['pitch'], p, delta=0.3, msg=msg)

    def test_nearest_next_and_next_again(self):
        self.assertLooksAt('nearest', 0)
        self.assertLooksAt('next', 1)
        self.assertLooksAt('next2', 2)

    def test_the_locked_aircraft_is_followed_to_its_landing(self):
        self.assertEqual(expected_traffic(self.session('locked')[0], 2), 'Dash8')
        self.assertLooksAt('locked', 0, 'Dash8')
        self.assertLooksAt('landed', 0, 'Dash8')
        landed = self.session('landed')[-1]
        self.assertLess(landed.traffic['Dash8'][2] - GROUND, 1.0)

    def test_unlocked_the_view_goes_back_to_the_nearest(self):
        self.assertLooksAt('unlocked', 0)

    def test_the_scenery_padlock_looks_at_the_point_typed_into_the_setup_dialog(self):
        frames = self.session('padlock')[3:]
        self.assertGreater(len(frames), 100)
        point = (6500.0, -400.0, GROUND + 30.0)  # as typed, to five decimals of a degree
        for fr in frames:
            h, p = analysis.traffic_angles(fr, point)  # no limits for the padlock
            msg = 'at %.2f s: view %.2f %.2f, point at %.2f %.2f' % (fr.t, fr.view['heading'], fr.view['pitch'], h, p)
            self.assertAlmostEqual(fr.view['heading'], h, delta=0.3, msg=msg)
            self.assertAlmostEqual(fr.view['pitch'], p, delta=0.3, msg=msg)
        self.assertGreater(abs(frames[-1].view['heading'] - frames[0].view['heading']), 2.0)  # it turned


class Walk(Flight):
    name = 'walk'

    def walker(self):
        return [(fr, fr.walker) for fr in self.rec.frames if fr.walker]

    def test_stands_on_the_platform_at_its_height(self):
        pe, pn = self.rec.objects['platform']
        on = [w for _, w in self.walker() if abs(w[0] - pe) < 9.5 and abs(w[1] - pn) < 9.5]
        self.assertGreater(len(on), 100)
        for w in on:  # the head bobs 3 cm while walking
            self.assertAlmostEqual(w[2], GROUND + 12.0 + 1.7, delta=0.031)

    def test_falls_at_10_m_per_s_off_the_edge(self):
        pts = self.walker()
        falls, fall = [], []
        for a, b in zip(pts, pts[1:]):
            rate = (a[1][2] - b[1][2]) / (b[0].t - a[0].t)
            if 5.0 < rate < 15.0:  # crouching drops the eye 0.95 m in one frame
                fall.append(rate)
            elif fall:
                falls.append(fall)
                fall = []
        self.assertGreaterEqual(len(falls), 1)
        middle = [v for f in falls for v in f[1:-1]]  # not the steps leaving the edge and landing
        self.assertGreaterEqual(len(middle), 15)
        for v in middle:  # each with the head's bob of 3 cm
            self.assertAlmostEqual(v, 10.0, delta=0.7)
        self.assertAlmostEqual(sum(middle) / len(middle), 10.0, delta=0.1)
        self.assertTrue(any(abs(w[2] - (GROUND + 1.7)) < 0.035 for _, w in pts[-20:]))

    def test_walks_at_2_and_runs_at_5_m_per_s_and_crouches(self):
        pts = self.walker()
        speeds = sorted(round(math.hypot(b[1][0] - a[1][0], b[1][1] - a[1][1]) / (b[0].t - a[0].t), 1)
                        for a, b in zip(pts, pts[1:]))
        self.assertIn(2.0, speeds)
        self.assertIn(5.0, speeds)
        crouched = [w for fr, w in pts if fr.t > pts[-1][0].t - 3.0]
        self.assertAlmostEqual(min(w[2] for w in crouched), GROUND + 0.75, delta=0.01)

    def test_the_cockpit_comes_back(self):
        views = [fr.view for fr in self.rec.frames if fr.view]
        walking = [v for v in views if v['type'] == 1250]
        self.assertGreater(len(walking), 100)
        last = views[-1]
        self.assertEqual(last['type'], 2)
        start = next(i for i, v in enumerate(views) if v['type'] == 1250)
        first = views[start - 1]
        for k in ('pitch', 'heading', 'bank'):
            self.assertAlmostEqual(last[k], first[k], delta=0.1, msg=k)


class Motion(Flight):
    name = 'motion'

    def frames(self, feature):
        return [fr for fr in self.rec.frames if fr.feature == feature and analysis.cockpit(fr)]

    @staticmethod
    def signed(deg):
        return deg - 360.0 if deg > 180.0 else deg

    def test_the_head_looks_into_each_turn(self):
        turn = [self.signed(fr.view['heading']) for fr in self.frames('motion-turn')]
        self.assertAlmostEqual(max(turn), 7.5, delta=1.0)
        self.assertAlmostEqual(min(turn), -7.5, delta=1.0)
        level = self.frames('motion-level')
        self.assertLess(abs(self.signed(level[-1].view['heading'])), 0.05)

    def test_the_pull_up_pushes_the_eye_down_and_it_washes_out(self):
        pull = self.frames('motion-pull')
        base = self.frames('motion-level')[0].view['eye'][1]
        lowest = min(fr.view['eye'][1] for fr in pull)
        self.assertAlmostEqual(base - lowest, 0.015, delta=0.003 + 1 / 256)
        self.assertLess(base - pull[-1].view['eye'][1], 0.30 * (base - lowest) + 1 / 256)

    def test_the_touchdown_nods_the_head_and_thumps_once(self):
        nod = [fr.view['pitch'] for fr in self.frames('motion-touchdown')]
        self.assertAlmostEqual(max(nod), 2.2 * 0.8, delta=0.5)  # 400 fpm: four fifths
        thumps = [s for s in self.rec.sounds if s[1] == 'Touchdown']
        self.assertEqual(len(thumps), 1)

    def test_the_effects_give_way_to_a_pan_and_come_back(self):
        heading = [self.signed(fr.view['heading']) for fr in self.frames('motion-pan')]
        start = next(i for i in range(1, len(heading)) if abs(heading[i] - heading[i - 1]) > 10)  # the hat
        before = heading[start - 1]
        self.assertAlmostEqual(before, 7.5, delta=1.0)
        # 20 frames a second: below 10 % by 0.2 s, all back by 3 s.
        self.assertAlmostEqual(heading[start + 4], 20.0, delta=0.1 * before)
        self.assertAlmostEqual(heading[start + 60], 20.0 + before, delta=0.3)

    def test_the_taxi_turn_looks_ahead(self):
        taxi = [self.signed(fr.view['heading']) for fr in self.frames('motion-taxi')]
        self.assertAlmostEqual(max(taxi), 8.0, delta=2.0)


class Tour(Flight):
    name = 'default'

    def test_every_feature_shows_in_the_summary(self):
        text = '\n'.join(analysis.summarise(self.rec, 'tour'))
        for word in ('Fly-by', 'Approach', 'Head latency', 'Shake RMS', 'Presets', 'Traffic', 'Walk'):
            self.assertIn(word, text)
        self.assertLessEqual(len(text.split('\n')), 15)

    def test_the_capture_is_not_silent_while_a_sound_plays(self):
        self.assertHeardWhilePlaying()

    def test_its_outcome_is_the_same_every_run(self):
        again = os.path.join(BUILD, 'demo-records', 'default-again.txt')
        with open(again, 'w') as f:
            subprocess.run([os.path.join(ROOT, 'scripts', 'run-standin.sh'),
                            os.path.join(ROOT, 'standin', 'scenarios', 'default.txt')], stdout=f,
                           env=dict(os.environ, SV_BUILD_DIR=BUILD), check=True)
        with open(self.path) as a, open(again) as b:
            first, second = a.read(), b.read()
        # Plays and stops carry the real time too: every other character is compared.
        stamp = re.compile(r'^(sound (?:play|stop) .* t=\S+) real=\d+\.\d{3}(.*)$', re.M)
        self.assertEqual(len(stamp.findall(first)), len(re.findall(r'^sound (?:play|stop) ', first, re.M)))
        self.assertGreater(len(stamp.findall(first)), 5)
        self.assertEqual(stamp.sub(r'\1 real=*\2', first), stamp.sub(r'\1 real=*\2', second))


if __name__ == '__main__':
    unittest.main()
