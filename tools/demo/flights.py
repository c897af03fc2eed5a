"""The demo flights of standin/scenarios, written by flightgen.py:
   python3 tools/demo/flights.py   (rewrites every file)"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flightgen import Flight, GROUND, M_PER_DEG, LAT0, LON0  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'standin', 'scenarios')

KEYS = ['ToggleFlyBy=F,SHIFT', 'ToggleMouseLook=M', 'SetCockpitView1=Q', 'CockpitView1=E',
        'NextTraffic=N', 'NearestTraffic=B', 'ToggleTrafficLock=L', 'SetApproachPosition=P',
        'PilotForward=W,DOUBLE', 'PilotBackward=S,DOUBLE', 'PilotHeadLeft=A,DOUBLE',
        'PilotHeadRight=D,DOUBLE', 'PilotCrouch=C,DOUBLE']


def traffic_point(e, n, alt_m):
    lat = LAT0 + n / M_PER_DEG
    lon = LON0 + e / (M_PER_DEG * math.cos(math.radians(LAT0)))
    return '%.10f %.10f %.1f' % (math.radians(lat), math.radians(lon), alt_m / 0.3048)


def feature(f, name, camera):
    f.raw('note feature=%s camera=%s' % (name, camera))


def press(f, key, shift=False):
    if shift:
        f.raw('modifiers shift')
    f.raw('key down %s' % key, 'key up %s' % key)
    if shift:
        f.raw('modifiers none')


def start(f, settings=(), keys=KEYS):
    f.raw('registry-clear')
    for name, value in settings:
        f.raw('registry-set %s %s' % (name, value))
    f.keyfile(*keys)
    f.raw('var 60 1', 'var 349 32768', 'var 351 624')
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
    start(f, [('FlyByActive', 0), ('FlyByDuration', 6), ('FlyByCameraPlacement', 0),
              ('GroundTurbSoundOn', 1), ('ViewTurbSoundOn', 1)])
    f.gap('Lined up on the runway, heading east; the start delay, then "Internal pilot view".')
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

    f.gap('Shift+F: the fly-by camera watches the climbing turn from the tower view.')
    f.raw('view show spot')
    press(f, 'F', shift=True)
    feature(f, 'fly-by', 'tower')
    f.leg(10.0, e=1850.0, alt=GROUND + 200.0, pitch=-5.0)
    f.turn(18.0, -180.0, 400.0, alt=GROUND + 300.0)

    f.gap('Back in the cockpit: a stall with buffeting.')
    f.raw('view show cockpit')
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

    f.gap('Mouse look to the left wing, stored as cockpit view 1 (Q); a look the other')
    f.gap('way zoomed in with the wheel; E brings view 1 back smoothly.')
    feature(f, 'presets', 'cockpit')
    press(f, 'M')
    f.raw('mouse move 400 300', 'mouse move 200 320')
    f.leg(2.0, e=f.e - 140.0)
    press(f, 'Q')
    f.leg(1.0, e=f.e - 70.0)
    f.raw('mouse move 550 280', 'mouse wheel 120', 'mouse wheel 120')
    f.leg(2.0, e=f.e - 140.0)
    press(f, 'E')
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


def walk(f, steps, every=0.2):
    """Holds each key for its seconds (None: stands), recording the walker."""
    f.raw('record-walker')
    for key, seconds in steps:
        if key:
            f.raw('key down %s' % key)
        for _ in range(int(round(seconds / every))):
            f.frames(every)
            f.raw('record-walker')
        if key:
            f.raw('key up %s' % key)


if __name__ == '__main__':
    tour().write(os.path.join(OUT, 'default.txt'))
