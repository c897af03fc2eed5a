// A long flight for the simulator stand-in with every feature of the module
// in use, its inputs drawn from a seed: the same seed gives the same
// scenario. Used by the CI soak test and by scripts/soak.sh (through
// tools/soak/make_soak_scenario.cpp).
#pragma once
#include <cstdio>
#include <string>

// Turns a seed into the text of a scenario, one command per line. SoakScenario writes the settings
// from SoakRegistry and the scene, then load, then stretches of up to 199 frames, each with new
// flight values and one to three random inputs, and ends with unload. The draws come in turn from
// one Random, so an added or dropped draw shifts those after it. The keys it presses are the ones
// bound in SoakKeyFile, so the two have to be changed together.
struct SoakOptions {
  unsigned seed = 1;
  // The total counts the 60 frames run right after the load. Above 60, the last stretch is cut so
  // that the sum comes out exact.
  long frames = 100000;
  // Switching this on also changes the rest of the flight for the same seed, because the file name
  // and the choice of save or load take two extra draws.
  bool fileDialogs = false;   // presets saved and loaded through the file dialogs
  long resourcesEvery = 10000;  // record-resources after every this many frames
  bool sampleViews = false;     // the view, walker and tower fields recorded after every stretch
};

// The key file the flight's inputs are bound in, exactly as the module
// writes it back (so that an untouched file comes back byte for byte).
inline std::string SoakKeyFile() {
  static const char* const kBindings[] = {
      "PilotForward=W",           "PilotBackward=S",           "PilotStepLeft=A",
      "PilotStepRight=D",         "PilotHeadLeft=Q",           "PilotHeadRight=E",
      "PilotHeadUp=R",            "PilotHeadDown=V",           "PilotUp=U",
      "PilotDown=J",              "PilotCrouch=C",             "ToggleMouseLook=M",
      "ToggleHeadLatency=H",      "ToggleGroundTurbulence=G",  "ToggleBuffeting=B",
      "ToggleTrafficLock=L",      "NearestTraffic=N",          "NextTraffic=T",
      "SetLookAtView=K",          "SetApproachPosition=P",     "ToggleWheelZoom=JOYSTICK_1_BUTTON_1",
      "ToggleTrafficView=JOYSTICK_1_BUTTON_2", "ToggleLookAtView=JOYSTICK_1_BUTTON_3",
  };
  std::string text = "[Keyboard]\r\n\r\n";
  for (const char* b : kBindings) text += std::string(b) + "\r\n";
  // Each digit gets two bindings: with Ctrl it stores the view, alone it recalls it.
  // SoakScenario's DIGIT presses use both.
  for (int i = 0; i < 10; ++i) {
    text += "SetCockpitView" + std::to_string(i) + "=" + std::to_string(i) + ",CONTROL\r\n";
    text += "CockpitView" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  }
  return text + "\r\n";
}

// Settings at the start: every feature on. The flight toggles some of them.
inline std::string SoakRegistry() {
  return "registry-set FlyByActive 1\n"
         "registry-set FlyByDuration 8\n"
         "registry-set FlyByCameraPlacement 2\n"
         "registry-set FlyByTravelling 1\n"
         "registry-set GroundTurbSoundOn 1\n"
         "registry-set ViewTurbSoundOn 1\n"
         "registry-set InternalViewActive 1\n"
         "registry-set UseMouseInSpot 1\n"
         "registry-set MaxTracks 60\n"
         "registry-set MaxTrackDistance 40\n";
}

namespace soak_detail {

struct Random {
  unsigned state;
  // The multiplication wraps at 32 bits, and the shift drops the low 8 bits, which repeat after
  // few steps in a generator of this kind. 24 bits are left: state 0 moves to 1013904223 and gives
  // 3960563, so Below(100) would give 63.
  unsigned Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // n has to be above 0, as the remainder is taken by it. The result runs from 0 to n - 1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<unsigned>(n)); }
  // lo can come out, hi cannot: the largest factor is 16777215 / 16777216.
  double Between(double lo, double hi) { return lo + (hi - lo) * (Next() & 0xFFFFFF) / 16777216.0; }
  bool Chance(int percent) { return Below(100) < percent; }
};

// Fixed notation with six decimals keeps exponents out of the scenario. The longest values here,
// the scaled longitudes, take 22 characters, so 32 are enough.
inline std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", v);
  return text;
}

}  // namespace soak_detail

inline std::string SoakScenario(const SoakOptions& o) {
  using soak_detail::Number;
  soak_detail::Random r{o.seed * 2654435761u + 12345u};
  const double lat0 = 47.5, lon0 = -122.3;
  const int kTraffic = 200;
  std::string s = SoakRegistry() +
                  "option record-views off\n"
                  "option record-tower off\n"
                  "option traffic-capacity 600\n"
                  "joystick add Stick 8\n"
                  "scenery grid 100 40\n";
  for (int i = 0; i < kTraffic; ++i)
    s += "traffic add-deg T" + std::to_string(i) + " " + Number(lat0 + r.Between(-0.15, 0.15)) + " " +
         Number(lon0 + r.Between(-0.2, 0.2)) + " " + Number(r.Between(500, 12000)) + "\n";
  s += "load\nframes 60 dt 0.1\n";
  long frame = 60;
  double lat = lat0, lon = lon0, alt = 500.0, heading = 90.0;
  // The Below calls in the switch carry the lengths of these lists as plain numbers, 11, 9 and 9,
  // so a changed list needs its number changed too.
  const char* const walkKeys[] = {"W", "S", "A", "D", "Q", "E", "R", "V", "U", "J", "C"};
  const char* const toggles[] = {"M", "H", "G", "B", "L", "N", "T", "K", "P"};
  const char* const menu[] = {"FlyBy",    "ApproachView",       "InternalPilotView", "ExternalPilotView",
                              "TrafficTrackView", "SceneryPadlockView", "WheelZoom", "MouseInSpot", "SoundOn"};
  int pressed = 0;  // the joystick button held, 0 none
  long nextResources = o.resourcesEvery;
  while (frame < o.frames) {
    // Where the aircraft goes in this stretch: near the field, on the ground
    // now and then, the walker's and the sounds' conditions among it.
    // A stretch on the ground starts there, and the pilot may get out.
    const bool ground = r.Chance(20);
    const double nextAlt = ground ? 100.0 : r.Between(100.0, 1500.0);
    // Without this, a ground stretch after one that ended at 900 would ramp down from there; with
    // it the ramp runs from 100 to 100.
    if (ground) alt = 100.0;
    const double nextLat = lat0 + r.Between(-0.05, 0.05), nextLon = lon0 + r.Between(-0.07, 0.07);
    const double nextHeading = r.Between(0.0, 360.0);
    s += "var-ramp 71 " + Number(lat * 111130.0) + " " + Number(nextLat * 111130.0) + "\n";
    // A full circle is 2^48 units here, so -90 degrees would be written as -70368744177664.
    s += "var-ramp 72 " + Number(lon / 360.0 * 281474976710656.0) + " " +
         Number(nextLon / 360.0 * 281474976710656.0) + "\n";
    s += "var-ramp 73 " + Number(alt) + " " + Number(nextAlt) + "\n";
    s += "var-ramp 86 " + Number(heading) + " " + Number(nextHeading) + "\n";
    s += "var 60 " + std::string(nextAlt <= 100.0 ? "1" : "0") + "\n";
    s += "var 77 " + Number(r.Between(-15, 15)) + "\nvar 79 " + Number(r.Between(-40, 40)) + "\n";
    s += "var 832 " + Number(r.Between(0, 300)) + "\nvar 551 " + Number(r.Between(0, 500)) + "\n";
    s += "var 343 " + Number(r.Between(0, 20)) + "\nvar 349 " + Number(r.Between(0, 32768)) + "\n";
    s += "var 68 " + std::string(r.Chance(10) ? "1" : "0") + "\n";
    lat = nextLat, lon = nextLon, alt = nextAlt, heading = nextHeading;
    if (ground && r.Chance(50)) s += "command ExternalPilotView post\n";

    const int actions = 1 + r.Below(3);
    // Keys kept down through the stretch: they go up only after its frames line. held takes one
    // walk key at most, and a second draw of case 5 does nothing.
    std::string held, released;
    for (int a = 0; a < actions; ++a) {
      switch (r.Below(12)) {
        case 0: s += std::string("command ") + menu[r.Below(9)] + " post\n"; break;
        case 1: s += std::string("view show ") + (r.Chance(60) ? "cockpit" : "spot") + "\n"; break;
        case 2:
          s += "view rotate " + Number(r.Between(-30, 30)) + " " + Number(r.Between(-10, 10)) + "\n";
          break;
        case 3: s += "mouse wheel " + std::string(r.Chance(50) ? "120" : "-120") + "\n"; break;
        case 4:
          s += "mouse move " + std::to_string(r.Below(640)) + " " + std::to_string(r.Below(480)) + "\n";
          break;
        case 5:
          if (held.empty()) {
            held = walkKeys[r.Below(11)];
            if (r.Chance(40)) s += "modifiers shift\n";
            s += "key down " + held + "\n";
          }
          break;
        case 6: {
          const std::string key = toggles[r.Below(9)];
          s += "key down " + key + "\n";
          released += "key up " + key + "\n";
          break;
        }
        case 7: {
          const std::string digit = "DIGIT" + std::to_string(r.Below(10));
          const bool store = r.Chance(40);
          if (store) s += "modifiers ctrl\n";
          s += "key down " + digit + "\nkey up " + digit + "\n";
          if (store) s += "modifiers none\n";
          break;
        }
        case 8:
          // A button stays down across stretches until this case is drawn again, or until the
          // release after the loop.
          if (pressed) {
            s += "joystick release 1 " + std::to_string(pressed) + "\n";
            pressed = 0;
          } else {
            pressed = 1 + r.Below(3);
            s += "joystick press 1 " + std::to_string(pressed) + "\n";
          }
          break;
        case 9:
          for (int i = 0; i < 20; ++i)
            s += "traffic track-deg T" + std::to_string(r.Below(kTraffic)) + " " +
                 Number(lat0 + r.Between(-0.15, 0.15)) + " " + Number(lon0 + r.Between(-0.2, 0.2)) + " " +
                 Number(r.Between(500, 12000)) + "\n";
          break;
        case 10:
          if (o.fileDialogs) {
            const std::string file = "soak" + std::to_string(r.Below(3)) + ".vpf";
            s += "file-dialog " + file + "\ncommand " + (r.Chance(50) ? "SaveViewConfig" : "LoadViewConfig") +
                 " post\n";
          }
          break;
        default: s += "view zoom " + Number(r.Between(0.5, 4.0)) + "\n"; break;
      }
    }
    long n = 20 + r.Below(180);
    // Cut to end exactly on the mark, since the test below asks for equality: at frame 9950 with
    // 120 drawn and the mark at 10000, 50 frames are run.
    if (frame + n > nextResources) n = nextResources - frame;
    if (frame + n > o.frames) n = o.frames - frame;
    const char* const dts[] = {"0.05", "0.1", "0.1", "0.2"};
    s += "frames " + std::to_string(n) + " dt " + dts[r.Below(4)] + "\n";
    frame += n;
    if (o.sampleViews) s += "record-view\nrecord-walker\nrecord-tower\n";
    // Shift is set only together with held, so clearing the modifiers here is enough.
    if (!held.empty()) s += "key up " + held + "\nmodifiers none\n";
    s += released;
    if (frame == nextResources) {
      s += "record-resources\n";
      nextResources += o.resourcesEvery;
    }
  }
  if (pressed) s += "joystick release 1 " + std::to_string(pressed) + "\n";
  return s + "unload\n";
}
