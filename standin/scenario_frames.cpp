// Frames and the simulated clock, the aircraft state behind the variable
// lookups, and the records of the host's memory.
#include <cstdio>
#include <cstring>

#include "scenario.h"

namespace {

const UINT kFrameMessage = 1126;

int g_frame = 0;
double g_lastDt = 0.1;

void RunFrames(int n, double dt, HWND target, bool send) {
  // Frames run from a dialog inside another frame leave that frame's count.
  const int outerInFrame = g_inFrame, outerSeen = g_frameMessagesSeen;
  for (int i = 1; i <= n; ++i) {
    g_clockMs += dt * 1000.0;
    ApplyMotionFlight(dt);
    ApplyRamps(i, n);
    ApplyTrafficTracks(i, n);
    DriftTraffic();
    AdvanceTracker();
    ResetLookups();
    g_frameMessagesSeen = 0;
    int c0 = 0, g0 = 0, c1 = 0, g1 = 0;
    TrafficCalls(&c0, &g0);
    ++g_frame;
    g_inFrame = 1;
    if (send)
      SendMessageA(target, kFrameMessage, 0, 0);
    else
      PostMessageA(target, kFrameMessage, 0, 0);
    PumpMessages();
    g_inFrame = 0;
    TrafficCalls(&c1, &g1);
    char ids[2048], t[32];
    FormatLookupIds(ids, sizeof ids);
    FormatNumber((g_clockMs - g_options.clockStartMs) / 1000.0, 3, t, sizeof t);
    Rec("frame %d t=%s to=%s via=%s passed=%d lookups=%d ids=%s traffic=%d,%d", g_frame, t, WindowName(target),
        send ? "send" : "post", g_frameMessagesSeen, LookupCount(), ids, c1 - c0, g1 - g0);
    ResetLookups();
    RecordRamps(g_frame);
    if (g_options.recordTower) RecordTower(g_frame);
    if (g_options.recordViews) RecordView(g_frame);
    if (g_options.recordWalker) RecordWalkerView(g_frame);
    if (g_options.recordTraffic) RecordTrafficFrame(g_frame);
    if (g_options.recordAircraft) RecordAircraft(g_frame);
  }
  EndRamps();
  EndTrafficTracks();
  if (outerInFrame) {
    g_inFrame = outerInFrame;
    g_frameMessagesSeen = outerSeen;
  }
}

HWND DefaultFrameWindow() { return g_options.frameToMain ? g_mainWindow : g_childWindow; }

// The words after the frame count: dt S, to main|child, via post|send.
bool FrameWords(const Line& l, int from, double* dt, HWND* target, bool* send) {
  *target = DefaultFrameWindow();
  for (int i = from; i < l.count; i += 2) {
    if (i + 1 >= l.count) return false;
    if (Is(l, i, "dt")) {
      if (!ParseDouble(l.token[i + 1], dt)) return Bad("dt wants seconds");
    } else if (Is(l, i, "to")) {
      if (!(*target = TargetFrom(l, i, nullptr))) return false;
    } else if (Is(l, i, "via")) {
      if (!Is(l, i + 1, "post") && !Is(l, i + 1, "send")) return false;
      *send = Is(l, i + 1, "send");
    } else {
      return false;
    }
  }
  return true;
}

int Frames(const Line& l, int first) {
  long n;
  double dt = g_lastDt;
  HWND target;
  bool send = false;
  if (!ParseInt(l.token[first], &n) || n < 0 || !FrameWords(l, first + 1, &dt, &target, &send)) return 0;
  g_lastDt = dt;
  RunFrames(static_cast<int>(n), dt, target, send);
  return 1;
}

int FrameSend(const Line& l, int first) {
  double dt = g_lastDt;
  HWND target;
  bool send = true;
  if (!FrameWords(l, first, &dt, &target, &send) || !send) return 0;
  RunFrames(1, dt, target, true);
  return 1;
}

int Advance(const Line& l, int first) {
  double s;
  if (!ParseDouble(l.token[first], &s)) return 0;
  g_clockMs += s * 1000.0;
  return 1;
}

int Pump(const Line&, int) {
  PumpMessages();
  return 1;
}

int Var(const Line& l, int first) {
  long id;
  double v;
  if (!ParseInt(l.token[first], &id) || !ParseDouble(l.token[first + 1], &v)) return 0;
  SetVar(static_cast<int>(id), v);
  return 1;
}

int VarRamp(const Line& l, int first) {
  long id;
  double from, to;
  if (!ParseInt(l.token[first], &id) || !ParseDouble(l.token[first + 1], &from) ||
      !ParseDouble(l.token[first + 2], &to))
    return 0;
  StartRamp(static_cast<int>(id), from, to);
  return 1;
}

int VarGeo(const Line& l, int first) {
  double lat, lon, feet;
  if (!ParseDouble(l.token[first], &lat) || !ParseDouble(l.token[first + 1], &lon) ||
      !ParseDouble(l.token[first + 2], &feet))
    return 0;
  SetVar(71, lat * 111130.0);
  SetVar(72, lon / 360.0 * 281474976710656.0);
  SetVar(73, feet / 3.28084);
  return 1;
}

int RecordVarsLine(const Line&, int) {
  RecordVars();
  return 1;
}

// The five tower fields as the host would hold them, for checking the decoding.
int TowerRaw(const Line& l, int first) {
  long long v[5];
  for (int i = 0; i < 5; ++i)
    if (!ParseInt64(l.token[first + i], &v[i])) return 0;
  uint8_t* g = GlobalBlock();
  const int offsets[4] = {0x3D50, 0x3D54, 0x3D58, 0x3D5C};
  for (int i = 0; i < 4; ++i) {
    uint32_t w = static_cast<uint32_t>(v[i]);
    std::memcpy(g + offsets[i], &w, 4);
  }
  int16_t alt = static_cast<int16_t>(v[4]);
  std::memcpy(g + 0x3D64, &alt, 2);
  return 1;
}

int RecordViewLine(const Line&, int) {
  RecordView(g_frame);
  return 1;
}

int RecordTowerLine(const Line&, int) {
  RecordTower(g_frame);
  return 1;
}

int RecordWalkerLine(const Line&, int) {
  RecordWalker();
  RecordWalkerView(-1);
  return 1;
}

const CommandRow kRows[] = {
    {"frames", "frames N [dt S] [to main|child] [via post|send]", 1, 7, Frames},
    {"frame-send", "frame-send [dt S] [to main|child]", 0, 4, FrameSend},
    {"advance", "advance S", 1, 1, Advance},
    {"pump", "pump", 0, 0, Pump},
    {"var", "var ID VALUE", 2, 2, Var},
    {"var-ramp", "var-ramp ID FROM TO", 3, 3, VarRamp},
    {"var-geo", "var-geo LAT LON ALT_FT", 3, 3, VarGeo},
    {"record-vars", "record-vars", 0, 0, RecordVarsLine},
    {"tower-raw", "tower-raw LATFRAC LATINT LONFRAC LONINT ALT", 5, 5, TowerRaw},
    {"record-view", "record-view", 0, 0, RecordViewLine},
    {"record-tower", "record-tower", 0, 0, RecordTowerLine},
    {"record-walker", "record-walker", 0, 0, RecordWalkerLine},
};
const int kRegistered = RegisterCommands(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
