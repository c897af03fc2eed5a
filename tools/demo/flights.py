"""The demo flights of standin/scenarios, written by flightgen.py:
   python3 tools/demo/flights.py   (rewrites every file)"""
import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flightgen import Flight, GROUND, M_PER_DEG, ORIGIN  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'standin', 'scenarios')

KEYS = ['ToggleFlyBy=F,SHIFT', 'ToggleMouseLook=M', 'SetCockpitView1=1,CONTROL', 'CockpitView1=1',
        'NextTraffic=N', 'NearestTraffic=B', 'ToggleTrafficLock=L', 'SetApproachPosition=P',
        'PilotForward=W,DOUBLE', 'PilotForward=W,SHIFT,DOUBLE', 'PilotBackward=S,DOUBLE', 'PilotHeadLeft=A,DOUBLE',
        'PilotHeadRight=D,DOUBLE', 'PilotCrouch=C,DOUBLE']


def traffic_point(e, n, alt_m):
    lat = ORIGIN[0] + n / M_PER_DEG
    lon = ORIGIN[1] + e / (M_PER_DEG * math.cos(math.radians(ORIGIN[0])))
    return '%.10f %.10f %.1f' % (math.radians(lat), math.radians(lon), alt_m / 0.3048)


def feature(f, name, camera):
    f.raw('note feature=%s camera=%s' % (name, camera))


def press(f, key, shift=False, ctrl=False):
    mods = ' '.join(m for m, on in (('shift', shift), ('ctrl', ctrl)) if on)
    if mods:
        f.raw('modifiers ' + mods)
    f.raw('key down %s' % key, 'key up %s' % key)
    if mods:
        f.raw('modifiers none')


# Controls of the setup dialog.
DURATION, LEFT, RANDOM, RIGHT, TRAVELLING, MIN_DISTANCE = 1000, 1003, 1004, 1002, 1005, 1006
LOOKAT_LAT, LOOKAT_LON, LOOKAT_ALT, GROUND_SOUND = 1021, 1022, 1023, 1024


def setup(f, texts=(), checks=()):
    """The setup dialog from the menu: fields typed in, boxes checked, OK."""
    for control, text in texts:
        f.raw('dialog-set %d %s' % (control, text))
    for control, on in checks:
        f.raw('dialog-check %d %d' % (control, on))
    f.raw('dialog-press 1', 'command Setup')


def start(f, keys=KEYS, on_ground=True, records=True):
    """A fresh simulator: no settings yet, the flight's own key file."""
    f.raw('registry-clear')
    if records:
        f.raw('sound-log on', 'option record-walker on', 'option record-traffic on')
    f.keyfile(*keys)
    f.raw('var 60 %d' % on_ground, 'var 349 32768', 'var 351 624')
    f.state()
    f.raw('load')


def tour():
    f = Flight("""
The tour: a bit of every feature in one flight of about two and a half
minutes. Take-off roll with ground turbulence, rotation with head latency,
a climbing turn watched by the fly-by camera, a stall with buffeting, a dive
into overspeed, a cockpit view stored and recalled, traffic tracked and
locked, an approach watched from the approach point, and a walk onto the
platform after parking. Written by tools/demo/flights.py.""")
    start(f)
    f.gap('Lined up on the runway, heading east. The fly-by off for now; in the setup')
    f.gap('dialog a fly-by every 6 s and the ground noise; then "Internal pilot view".')
    f.raw('command FlyBy post')
    setup(f, [(DURATION, 6)], [(GROUND_SOUND, 1)])
    f.frames(2.0)
    f.raw('command InternalPilotView post')
    f.frames(1.0)

    f.gap('Take-off roll: the ground shakes the head more as the speed grows.')
    feature(f, 'ground-turbulence', 'cockpit')
    f.leg(15.0, e=500.0, kt=130.0)
    f.gap('Rotation and climb: the head lags behind the pitch-up and settles.')
    feature(f, 'head-latency', 'cockpit')
    f.raw('var 60 0')
    f.leg(2.0, e=620.0, alt=GROUND + 10.0, pitch=-10.0)
    f.leg(8.0, e=1150.0, alt=GROUND + 100.0)

    f.gap('Shift+F: the fly-by camera watches the climbing turn from the tower view;')
    f.gap('outside the cockpit the wind is heard.')
    f.raw('view show spot', 'var 343 7')
    press(f, 'F', shift=True)
    feature(f, 'fly-by', 'tower')
    f.leg(10.0, e=1850.0, alt=GROUND + 200.0, pitch=-5.0)
    f.turn(18.0, -180.0, 400.0, alt=GROUND + 300.0)

    f.gap('Back in the cockpit: a stall with buffeting.')
    f.raw('view show cockpit', 'var 343 0')
    feature(f, 'buffeting', 'cockpit')
    f.leg(4.0, e=f.e - 250.0, pitch=-15.0, kt=70.0)
    f.raw('var 349 3000')
    f.leg(4.0, e=f.e - 180.0, kt=60.0)
    f.gap('The nose drops: a dive into overspeed, pulled out at 1.9 g.')
    f.raw('var 349 32768')
    feature(f, 'overspeed', 'cockpit')
    f.leg(2.0, e=f.e - 150.0, alt=f.alt - 20.0, pitch=15.0, kt=150.0)
    f.raw('var 68 1')
    f.leg(5.0, e=f.e - 600.0, alt=f.alt - 90.0, kt=260.0)
    f.raw('var 351 1186')
    f.leg(2.0, e=f.e - 250.0, alt=f.alt - 10.0, pitch=0.0, kt=150.0)
    f.raw('var 68 0', 'var 351 624')

    f.gap('Mouse look to the left wing, stored as cockpit view 1 (Ctrl+1); a look the')
    f.gap('other way zoomed in with the wheel; 1 brings view 1 back smoothly.')
    feature(f, 'presets', 'cockpit')
    press(f, 'M')
    f.raw('mouse move 400 300', 'mouse move 200 320')
    f.leg(2.0, e=f.e - 140.0)
    press(f, 'DIGIT1', ctrl=True)
    f.leg(1.0, e=f.e - 70.0)
    f.raw('mouse move 550 280', 'mouse wheel 120', 'mouse wheel 120')
    f.leg(2.0, e=f.e - 140.0)
    press(f, 'DIGIT1')
    f.leg(2.0, e=f.e - 140.0)
    press(f, 'M')

    f.gap('Traffic in the turn to final: nearest, next (N), locked (L), then off.')
    feature(f, 'traffic', 'cockpit')
    for name, e, n, a in (('Skyhawk', -1500.0, 1100.0, 350.0), ('Baron', -1200.0, 600.0, 320.0),
                          ('Beaver', -3000.0, 1500.0, 400.0)):
        f.raw('traffic add %s %s' % (name, traffic_point(e, n, a)))
    f.raw('command TrafficTrackView post')
    f.raw('traffic track Skyhawk %s' % traffic_point(-1700.0, 800.0, 350.0),
          'traffic track Baron %s' % traffic_point(-900.0, 300.0, 320.0))
    f.leg(3.0, e=f.e - 200.0)
    press(f, 'N')
    f.raw('traffic track Skyhawk %s' % traffic_point(-1800.0, 600.0, 340.0))
    f.leg(2.0, e=f.e - 130.0)
    press(f, 'L')
    f.raw('traffic track Skyhawk %s' % traffic_point(-2200.0, 0.0, 320.0))
    f.turn(12.0, -180.0, 400.0, alt=GROUND + 180.0)
    f.raw('command TrafficTrackView post')

    f.gap('"Activate Approach View": above the transition height the camera flies by,')
    f.gap('below it stands at the approach point (where the aircraft stood at the start).')
    f.raw('view show spot', 'command ApproachView post')
    feature(f, 'approach', 'tower')
    f.leg(12.0, e=-600.0, n=0.0, alt=GROUND + 40.0, pitch=-2.0, kt=120.0)
    f.leg(8.0, e=300.0, alt=GROUND + 1.0, pitch=-5.0, kt=110.0)
    f.raw('var 60 1')
    f.leg(6.0, e=600.0, pitch=0.0, kt=0.0)

    f.gap('Parked: "External pilot view", walk east onto the platform, off its edge,')
    f.gap('crouch, and the cockpit back from the menu.')
    f.raw('view show cockpit', 'scenery place platform 30 10', 'scenery place building 10 45',
          'command ExternalPilotView post')
    feature(f, 'walk', 'walker')
    walk(f, [('W', 16.0), (None, 2.0), ('C', 2.0)])
    f.raw('command ExternalPilotView post')
    f.frames(1.0)
    f.raw('unload')
    return f


def walk(f, steps):
    """Holds each key for its seconds (None: stands)."""
    for key, seconds in steps:
        if key:
            f.raw('key down %s' % key)
        f.frames(seconds)
        if key:
            f.raw('key up %s' % key)




def flyby():
    f = Flight("""
Take-off and climb-out watched by the fly-by camera from the tower view:
right, left and random sides, the travelling camera that lets the aircraft
pass at the minimum distance, and a slow pass at the minimum distance. The
settings are typed into the setup dialog between the parts. Written by
tools/demo/flights.py.""")
    start(f)
    f.raw('command FlyBy post', 'view show spot')
    setup(f, [(DURATION, 6)])
    f.frames(2.0)
    f.gap('Shift+F: the fly-by on; the camera to the right of the take-off run.')
    press(f, 'F', shift=True)
    f.raw('note feature=fly-by camera=tower session=right')
    f.leg(14.0, e=450.0, kt=120.0)
    f.raw('var 60 0')
    f.leg(14.0, e=1500.0, alt=GROUND + 150.0, pitch=-8.0)
    f.gap('The camera to the left.')
    setup(f, checks=[(LEFT, 1), (RIGHT, 0)])
    f.raw('note feature=fly-by camera=tower session=left')
    f.leg(14.0, e=f.e + 880.0, alt=f.alt + 140.0)
    f.gap('Random sides.')
    setup(f, checks=[(RANDOM, 1), (LEFT, 0)])
    f.raw('note feature=fly-by camera=tower session=random')
    f.leg(6.0, e=f.e + 380.0, alt=f.alt + 40.0, pitch=-3.0)
    f.turn(18.0, -90.0, 700.0, alt=f.alt + 100.0)
    f.gap('Travelling: on the flight path, sliding aside to let the aircraft pass at 150 ft.')
    setup(f, [(MIN_DISTANCE, 150)], [(RIGHT, 1), (RANDOM, 0), (TRAVELLING, 1)])
    f.raw('note feature=fly-by camera=tower session=travelling')
    f.leg(20.0, n=f.n + 1250.0, alt=f.alt + 60.0, pitch=-2.0)
    f.gap('Slow, with a minimum distance of 400 ft: the camera waits 122 m ahead.')
    setup(f, [(MIN_DISTANCE, 400)], [(TRAVELLING, 0)])
    f.raw('note feature=fly-by camera=tower session=minimum')
    f.leg(4.0, n=f.n + 200.0, kt=60.0, pitch=0.0)
    f.leg(14.0, n=f.n + 430.0)
    f.raw('unload')
    return f


def approach():
    f = Flight("""
An approach and landing with the approach view. The simulator starts with
the aircraft on the apron beside the runway: that first position is the
approach point. On final the fly-by runs above the transition height (200
ft), below it the camera stands at the approach point. A touch-and-go, a
circuit, and on the second final a point picked with the mouse
(SetApproachPosition, P) replaces it. Then a flight at latitude 0, longitude
0, where the point is predicted from the descent. Written by
tools/demo/flights.py.""")
    f.e, f.n = 500.0, 60.0
    start(f)
    setup(f, [(DURATION, 6)])
    f.frames(3.0)
    f.gap('On final, 2 km out at 450 ft, heading east; "Activate Approach View".')
    f.e, f.n, f.alt, f.kt, f.climb = -1700.0, 0.0, GROUND + 140.0, 110.0, 0.0
    f.raw('var 60 0')
    f.state()
    f.raw('command InternalPilotView post', 'command ApproachView post', 'view show spot')
    f.raw('note feature=approach camera=tower session=seeded')
    f.leg(28.0, e=250.0, alt=GROUND + 1.0, pitch=-3.0, kt=100.0)
    f.raw('var 60 1')
    f.gap('Touch and go, a circuit to the left.')
    f.leg(6.0, e=700.0, pitch=0.0, kt=90.0)
    f.raw('var 60 0')
    f.leg(12.0, e=1500.0, alt=GROUND + 150.0, pitch=-8.0, kt=110.0)
    f.turn(16.0, -180.0, 500.0, alt=GROUND + 200.0)
    f.leg(20.0, e=f.e - 1900.0, pitch=0.0)
    f.turn(16.0, -180.0, 500.0, alt=GROUND + 150.0)
    f.gap('Second final, in the cockpit: the mouse points at the ground ahead and to the')
    f.gap('right of the runway, P puts the approach point there.')
    f.raw('view show cockpit', 'cursor-client 640 470', 'mouse move 640 470')
    f.leg(1.0, e=f.e + 60.0)
    press(f, 'P')
    f.raw('note feature=approach camera=tower session=picked')
    f.raw('view show spot')
    f.leg(24.0, e=250.0, n=0.0, alt=GROUND + 1.0, pitch=-3.0, kt=100.0)
    f.raw('var 60 1')
    f.leg(8.0, e=700.0, pitch=0.0, kt=0.0)

    f.gap('Another flight, at latitude 0, longitude 0: 400 ft up, descending at 3 m/s.')
    f.raw('unload')
    ORIGIN[:] = [0.0, 0.0]
    f.e, f.n, f.alt, f.hdg, f.pitch, f.kt = 0.0, 0.0, GROUND + 122.0, 90.0, -1.0, 116.6
    f.raw('var 60 0')
    f.state()
    f.raw('var 553 -9.84', 'registry-clear', 'load')
    setup(f, [(DURATION, 6)])
    f.frames(2.0)
    f.raw('command InternalPilotView post', 'command ApproachView post', 'view show spot')
    f.raw('note feature=approach camera=tower session=predicted')
    f.climb = -9.84
    f.leg(40.0, e=2400.0, alt=GROUND + 1.0)
    f.raw('var 60 1', 'var 553 0')
    f.leg(6.0, e=2700.0, kt=0.0)
    f.raw('unload')
    return f


def cockpit():
    f = Flight("""
In the virtual cockpit: the take-off roll with ground turbulence, a climb
with head latency, a stall with buffeting, a dive into overspeed, then mouse
look, a view stored (Ctrl+1) and recalled (1) with the smooth transition,
and the wheel zoom. Written by tools/demo/flights.py.""")
    start(f)
    setup(f, checks=[(GROUND_SOUND, 1)])
    f.frames(2.0)
    f.raw('command InternalPilotView post')
    f.frames(1.0)
    f.raw('note feature=ground-turbulence camera=cockpit')
    f.leg(20.0, e=700.0, kt=130.0)
    f.raw('var 60 0', 'note feature=head-latency camera=cockpit')
    f.leg(2.0, e=830.0, alt=GROUND + 10.0, pitch=-10.0)
    f.leg(10.0, e=1500.0, alt=GROUND + 130.0)
    f.leg(2.0, e=1640.0, alt=GROUND + 140.0, pitch=-2.0)
    f.leg(6.0, e=2060.0, alt=GROUND + 160.0)
    f.raw('note feature=buffeting camera=cockpit')
    f.leg(5.0, e=f.e + 300.0, pitch=-16.0, kt=65.0)
    f.raw('var 349 2000')
    f.leg(5.0, e=f.e + 160.0, kt=55.0)
    f.raw('var 349 32768', 'note feature=overspeed camera=cockpit')
    f.leg(3.0, e=f.e + 200.0, alt=f.alt - 30.0, pitch=18.0, kt=150.0)
    f.raw('var 68 1')
    f.leg(3.0, e=f.e + 230.0, alt=f.alt - 70.0)
    f.leg(3.0, e=f.e + 400.0, alt=f.alt - 65.0, kt=215.0)
    f.gap('"Sound on" cleared for a second: the roar stops, and comes back.')
    f.raw('command SoundOn post', 'note feature=overspeed camera=cockpit session=silent')
    f.leg(1.0, e=f.e + 150.0, alt=f.alt - 22.0, kt=237.0)
    f.raw('command SoundOn post', 'note feature=overspeed camera=cockpit session=sound')
    f.leg(2.0, e=f.e + 300.0, alt=f.alt - 43.0, kt=280.0)
    f.raw('var 351 1186')
    f.leg(3.0, e=f.e + 400.0, alt=f.alt - 10.0, pitch=0.0, kt=150.0)
    f.raw('var 68 0', 'var 351 624')
    f.leg(4.0, e=f.e + 300.0, kt=140.0)
    f.raw('note feature=presets camera=cockpit')
    press(f, 'M')
    f.raw('mouse move 400 300', 'mouse move 250 330')
    f.leg(2.0, e=f.e + 140.0)
    press(f, 'DIGIT1', ctrl=True)
    f.leg(2.0, e=f.e + 140.0)
    f.raw('mouse move 600 260')
    f.leg(1.0, e=f.e + 70.0)
    f.raw('mouse wheel 120', 'mouse wheel 120', 'mouse wheel 120')
    f.leg(2.0, e=f.e + 140.0)
    press(f, 'DIGIT1')
    f.leg(3.0, e=f.e + 210.0)
    press(f, 'M')
    f.leg(1.0, e=f.e + 70.0)
    f.raw('unload')
    return f


PADLOCK = (6500.0, -400.0, GROUND + 30.0)  # east, north, altitude (m)
TRAFFIC = (  # name, start east, north, alt (m), where it flies in the first minute
    ('Cub', 1400.0, 500.0, 420.0, 2600.0, 900.0, 420.0),
    ('Baron', 3000.0, -600.0, 450.0, 1500.0, -1600.0, 450.0),
    ('Dash8', 3600.0, 900.0, 380.0, 5000.0, 300.0, 250.0),
    ('Skyhawk', 4500.0, -300.0, 300.0, 5200.0, 0.0, 300.0),
    ('Beaver', -2000.0, 2500.0, 500.0, 500.0, 3000.0, 500.0),
)


def traffic():
    f = Flight("""
Five AI aircraft on their own tracks, watched with the traffic view from a
cruise at 1000 ft: the nearest, the next (N) and the next again, a lock (L)
on that one, a Dash 8, followed down to its landing, the lock let go, then the
scenery padlock on a point typed into the setup dialog: the tower at the
far end of the runway. Written by tools/demo/flights.py.""")
    f.e, f.n, f.alt, f.kt = 0.0, 0.0, GROUND + 300.0, 120.0
    start(f, on_ground=False)
    f.frames(2.0)
    for name, e, n, a, *_ in TRAFFIC:
        f.raw('traffic add %s %s' % (name, traffic_point(e, n, a)))
    f.raw('command InternalPilotView post', 'command TrafficTrackView post')
    f.raw('note feature=traffic camera=cockpit session=nearest')
    tracks = {name: [(e, n, a), (e1, n1, a1)] for name, e, n, a, e1, n1, a1 in TRAFFIC}
    landing = {}
    def fly(seconds, part):
        for name, (p0, p1) in tracks.items():
            p = landing.get(name) or tuple(p0[i] + (p1[i] - p0[i]) * part for i in range(3))
            f.raw('traffic track %s %s' % (name, traffic_point(*p)))
        f.leg(seconds, e=f.e + 61.7 * seconds)
    fly(10.0, 0.2)
    press(f, 'N')
    f.raw('note feature=traffic camera=cockpit session=next')
    fly(8.0, 0.35)
    press(f, 'N')
    f.raw('note feature=traffic camera=cockpit session=next2')
    fly(8.0, 0.5)
    press(f, 'L')
    f.raw('note feature=traffic camera=cockpit session=locked')
    fly(12.0, 0.75)
    landing['Dash8'] = (5600.0, 0.0, GROUND)  # down onto the runway ahead
    fly(10.0, 0.9)
    f.raw('note feature=traffic camera=cockpit session=landed')
    fly(6.0, 1.0)
    press(f, 'L')
    f.raw('note feature=traffic camera=cockpit session=unlocked')
    f.leg(6.0, e=f.e + 370.0)
    f.gap('The scenery padlock: the point typed into the setup dialog, then the menu.')
    lat = ORIGIN[0] + PADLOCK[1] / M_PER_DEG
    lon = ORIGIN[1] + PADLOCK[0] / (M_PER_DEG * math.cos(math.radians(ORIGIN[0])))
    setup(f, [(LOOKAT_LAT, 'N%.5f' % lat), (LOOKAT_LON, 'W%.5f' % -lon), (LOOKAT_ALT, '%.0f' % (PADLOCK[2] / 0.3048))])
    f.raw('command SceneryPadlockView post', 'note feature=padlock camera=cockpit session=padlock')
    f.leg(14.0, e=f.e + 860.0)
    f.raw('unload')
    return f


def walk_flight():
    f = Flight("""
Parked beside the platform: "External pilot view" steps out, the pilot walks
to the platform (W), steps onto it, walks off its edge and falls, turns (A),
runs back with Shift, crouches (C), and the cockpit comes back from the
menu. Written by tools/demo/flights.py.""")
    start(f)
    f.frames(2.0)
    f.raw('command InternalPilotView post')
    f.leg(6.0, e=80.0, kt=15.0)
    f.leg(3.0, e=90.0, kt=0.0)
    f.raw('view show cockpit', 'scenery place platform 30 10', 'scenery place building 10 45',
          'record-view', 'command ExternalPilotView post', 'note feature=walk camera=walker')
    walk(f, [('W', 16.0), (None, 1.0), ('A', 2.0), (None, 1.0)])
    f.raw('modifiers shift')
    walk(f, [('W', 5.0)])
    f.raw('modifiers none')
    walk(f, [(None, 2.0), ('C', 3.0), (None, 1.0)])
    f.raw('command ExternalPilotView post')
    f.frames(0.5)
    f.raw('record-view', 'unload')
    return f


# Controls of the motion dialog and the setup dialog's head effect switches.
MOTION_ON, HEAD_LATENCY_ON, GROUND_TURB_ON = 1100, 1010, 1011
G = 9.80665


def motion_flight():
    f = Flight("""
In the virtual cockpit with the motion effects switched on in their dialog
(head latency and ground turbulence off, so that the motion shows alone): a
coordinated turn each way, a pull-up to 2 g, a pan with the hat during a
turn, a landing at 400 fpm with the nose gear coming down after it, and a taxi
turn. Written by tools/demo/flights.py.""")
    f.kt, f.alt = 120.0, GROUND + 300.0
    start(f, on_ground=False)
    setup(f, checks=[(HEAD_LATENCY_ON, 0), (GROUND_TURB_ON, 0)])
    f.raw('dialog-check %d 1' % MOTION_ON, 'dialog-press 1', 'command Motion')
    f.frames(2.0)
    f.raw('command InternalPilotView post')
    f.raw('note feature=motion-level camera=cockpit')
    f.frames(5.0)
    speed = f.kt * 0.514444
    hdg = f.hdg

    def turn(bank, seconds, feature):
        nonlocal hdg
        rate = math.degrees(G * math.tan(math.radians(bank)) / speed)
        f.raw('note feature=%s camera=cockpit' % feature, 'var 79 %.3f' % -bank,
              'var 351 %.2f' % (624.0 / math.cos(math.radians(bank))),
              'var-ramp 86 %.3f %.3f' % (hdg, hdg + rate * seconds))
        f.frames(seconds)
        hdg += rate * seconds
        f.raw('var 86 %.3f' % (hdg % 360.0))
        hdg %= 360.0

    def level(seconds, feature):
        f.raw('note feature=%s camera=cockpit' % feature, 'var 79 0', 'var 351 624')
        f.frames(seconds)

    turn(30.0, 8.0, 'motion-turn')
    level(4.0, 'motion-level')
    turn(-30.0, 8.0, 'motion-turn')
    level(4.0, 'motion-level')
    f.raw('note feature=motion-pull camera=cockpit', 'var 351 1248')
    f.frames(6.0)
    level(4.0, 'motion-level')
    turn(30.0, 4.0, 'motion-pan')
    f.raw('view rotate 20 0')
    turn(30.0, 5.0, 'motion-pan')
    f.raw('view rotate -20 0')
    turn(30.0, 5.0, 'motion-pan')
    level(4.0, 'motion-level')
    # 400 fpm down with the nose 3 degrees up: the body's vertical velocity
    # carries the angle of attack.
    sink, th = 400.0 * 0.3048 / 60.0, math.radians(3.0)
    up = (-sink - speed * math.sin(th)) / math.cos(th)
    alt = f.alt
    f.raw('note feature=motion-descent camera=cockpit', 'var 77 -3', 'var 553 %.2f' % (up / 0.3048),
          'var-ramp 73 %.3f %.3f' % (alt, alt - 4.0 * sink), 'var 2 %d' % int((alt - 4.0 * sink) * 256))
    f.frames(4.0)
    # The gear takes the sink over 0.3 s; the nose comes down a second later.
    level_up = -speed * math.tan(th) / 0.3048
    f.raw('note feature=motion-touchdown camera=cockpit', 'var 60 1', 'var 73 %.3f' % (alt - 4.0 * sink),
          'var-ramp 553 %.2f %.2f' % (up / 0.3048, level_up))
    f.frames(0.3)
    f.raw('var 553 %.2f' % level_up)
    f.frames(0.7)
    f.raw('var-ramp 77 -3 0', 'var-ramp 553 %.2f 0' % level_up)
    f.frames(1.5)
    f.raw('var 77 0', 'var 553 0', 'note feature=motion-rollout camera=cockpit')
    # Braking to a taxi at 0.3 g.
    taxi = 10.0 * 0.514444 / 0.3048
    roll = (speed - 10.0 * 0.514444) / (0.3 * G)
    f.raw('var-ramp 551 %.2f %.2f' % (speed / 0.3048, taxi), 'var-ramp 832 %.2f 10' % f.kt)
    f.frames(roll)
    f.raw('var 551 %.2f' % taxi, 'var 832 10', 'note feature=motion-taxi camera=cockpit',
          'var-ramp 86 %.3f %.3f' % (hdg, hdg + 60.0))
    f.frames(6.0)
    f.raw('var 86 %.3f' % ((hdg + 60.0) % 360.0), 'var-ramp 551 %.2f 0' % taxi, 'var-ramp 832 10 0')
    f.frames(2.0)
    f.raw('var 551 0', 'var 832 0')
    f.frames(2.0)
    f.raw('unload')
    return f


FLIGHTS = {'default': tour, 'flyby': flyby, 'approach': approach, 'cockpit': cockpit, 'traffic': traffic,
           'walk': walk_flight, 'motion': motion_flight}

if __name__ == '__main__':
    for name, make in FLIGHTS.items():
        make().write(os.path.join(OUT, name + '.txt'))
