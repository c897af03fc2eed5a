// Synthesises the module's twelve effect sounds as mono 16-bit PCM wave
// files:  make_effect_sounds OUTPUT_FOLDER
// Every sound is computed from fixed seeds, so each build writes the same
// bytes. Looping sounds end exactly where they begin: noise is cross-faded
// over the loop point, and everything periodic (steps, gusts, flutter) is a
// whole number of cycles per loop, with tails wrapped round to the start.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRate = 22050;
const double kPi = 3.14159265358979323846;

typedef std::vector<double> Signal;

// A small deterministic noise source (xorshift32), white in -1..1.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// Biquad filters after the well-known audio cookbook formulas.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad BandPass(double hz, double q) {
    Biquad f;
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    f.b0 = alpha / a0;
    f.b1 = 0;
    f.b2 = -alpha / a0;
    f.a1 = -2 * std::cos(w) / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  static Biquad LowPass(double hz, double q) {
    Biquad f;
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    f.b0 = (1 - c) / 2 / a0;
    f.b1 = (1 - c) / a0;
    f.b2 = (1 - c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  static Biquad HighPass(double hz, double q) {
    Biquad f;
    double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    f.b0 = (1 + c) / 2 / a0;
    f.b1 = -(1 + c) / a0;
    f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  // Moves the band of a band-pass without disturbing its state.
  void Retune(double hz, double q) {
    Biquad f = BandPass(hz, q);
    b0 = f.b0;
    b1 = f.b1;
    b2 = f.b2;
    a1 = f.a1;
    a2 = f.a2;
  }
  double Run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

int Samples(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// n + fade samples of a continuous signal made into a loop of n samples:
// the extra tail is cross-faded (equal power) over the start, so the last
// sample runs on into the first.
Signal CloseLoop(const Signal& x, int n, int fade) {
  Signal out(x.begin(), x.begin() + n);
  for (int i = 0; i < fade; ++i) {
    double w = static_cast<double>(i) / fade;
    out[i] = x[i] * std::sin(w * kPi / 2) + x[n + i] * std::cos(w * kPi / 2);
  }
  return out;
}

// A loop of filtered noise: shape maps each white noise sample to the
// sound's, with the filters' state carried along.
template <typename Shape>
Signal NoiseLoop(uint32_t seed, double seconds, double fadeSeconds, Shape shape) {
  const int n = Samples(seconds), fade = Samples(fadeSeconds);
  Noise noise(seed);
  Signal x(n + fade);
  for (int i = 0; i < n + fade; ++i) x[i] = shape(noise.Next());
  return CloseLoop(x, n, fade);
}

// Adds an event into a loop of out.size() samples at start, wrapping round.
void AddWrapped(Signal* out, const Signal& event, int start) {
  int n = static_cast<int>(out->size());
  for (size_t i = 0; i < event.size(); ++i) (*out)[(start + static_cast<int>(i)) % n] += event[i];
}

void Normalize(Signal* s, double peak) {
  double m = 0;
  for (double v : *s) m = std::fmax(m, std::fabs(v));
  if (m > 0)
    for (double& v : *s) v *= peak / m;
}

// A step on a hard floor: a low thump and a short gritty scuff.
Signal Footstep(Noise* noise, double weight, double thumpHz, double scuff) {
  Signal s(Samples(0.22));
  Biquad grit = Biquad::BandPass(2200, 0.9);
  Biquad body = Biquad::LowPass(400, 0.7);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double thump = std::sin(2 * kPi * thumpHz * t) * std::exp(-t / 0.025) * weight;
    double n = noise->Next();
    double scrape = grit.Run(n) * std::exp(-t / 0.045) * scuff * std::fmin(1.0, t / 0.004);
    s[i] = body.Run(thump * 1.5) + thump * 0.3 + scrape * 2.0;
  }
  return s;
}

Signal Steps(uint32_t seed, double loopSeconds, int steps, double weight, double scuff) {
  Noise noise(seed);
  Signal out(Samples(loopSeconds));
  int spacing = static_cast<int>(out.size()) / steps;
  for (int k = 0; k < steps; ++k) {
    // Left and right feet differ a little.
    double w = weight * (k % 2 ? 0.85 : 1.0);
    AddWrapped(&out, Footstep(&noise, w, k % 2 ? 95 : 110, scuff), k * spacing + (k % 2 ? spacing / 12 : 0));
  }
  Normalize(&out, 0.7);
  return out;
}

// Air rushing past: noise through a band that wanders, swelling in gusts.
// cycles of the gust pattern per loop keep the loop seamless.
Signal Wind(uint32_t seed, double seconds, double centreHz, double spreadHz, double q, double gustDepth,
            double hiss) {
  const int n = Samples(seconds), fade = Samples(0.5);
  Noise noise(seed);
  Biquad band = Biquad::BandPass(centreHz, q);
  Biquad air = Biquad::HighPass(1800, 0.7);
  Signal x(n + fade);
  for (int i = 0; i < n + fade; ++i) {
    double phase = 2 * kPi * (i % n) / n;
    double centre = centreHz + spreadHz * (0.6 * std::sin(phase * 2) + 0.4 * std::sin(phase * 5 + 1.3));
    if (i % 64 == 0) band.Retune(centre, q);
    double w = noise.Next();
    x[i] = band.Run(w) + hiss * air.Run(w);
  }
  Signal out = CloseLoop(x, n, fade);
  for (int i = 0; i < n; ++i) {
    double phase = 2 * kPi * i / n;
    double gust = 1.0 - gustDepth * (0.5 + 0.3 * std::sin(phase * 3) + 0.2 * std::sin(phase * 7 + 0.7));
    out[i] *= gust;
  }
  Normalize(&out, 0.7);
  return out;
}

// The airframe under load: stick-slip clicks of a slowly varying rate
// ringing in a few wooden/metal resonances.
Signal Stress(uint32_t seed) {
  const int n = Samples(3.0);
  Noise noise(seed);
  Signal out(n);
  Signal clicks(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double p = 2 * kPi * i / n;
    double rate = 38 + 22 * std::sin(p * 2) + 8 * std::sin(p * 5 + 0.4);  // clicks per second
    phase += rate / kRate;
    if (phase >= 1) {
      phase -= 1;
      double swell = 0.55 + 0.45 * std::sin(p * 3 - 0.5);
      clicks[i] = swell * (0.7 + 0.3 * noise.Next());
    }
  }
  // Ring the clicks through resonances twice round the loop: the second
  // pass starts from the first one's state, so the loop point is seamless.
  Biquad r1 = Biquad::BandPass(310, 18), r2 = Biquad::BandPass(740, 22), r3 = Biquad::BandPass(1330, 25);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      double c = clicks[i];
      double v = r1.Run(c) + 0.6 * r2.Run(c) + 0.3 * r3.Run(c);
      if (pass == 1) out[i] = v;
    }
  Normalize(&out, 0.7);
  return out;
}

// Wheels on the runway: deep rumble with the thud of the slab joints.
Signal GroundNoise(uint32_t seed) {
  Biquad low = Biquad::LowPass(180, 0.8), low2 = Biquad::LowPass(180, 0.8), tyre = Biquad::BandPass(900, 1.2);
  Signal out = NoiseLoop(seed, 2.4, 0.4, [&](double w) { return low2.Run(low.Run(w)) * 3.0 + 0.15 * tyre.Run(w); });
  const int n = static_cast<int>(out.size());
  for (int k = 0; k < 4; ++k) {
    Signal thud(Samples(0.18));
    for (size_t i = 0; i < thud.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      thud[i] = 0.5 * std::sin(2 * kPi * 55 * t) * std::exp(-t / 0.04);
    }
    AddWrapped(&out, thud, k * n / 4 + Samples(0.05) * (k % 2));
  }
  Normalize(&out, 0.7);
  return out;
}

// Too fast: a broad roar with a fluttering edge.
Signal OverspeedNoise(uint32_t seed) {
  Biquad roar = Biquad::BandPass(520, 0.6), edge = Biquad::BandPass(1800, 1.5), low = Biquad::LowPass(120, 0.7);
  Signal out =
      NoiseLoop(seed, 2.0, 0.4, [&](double w) { return roar.Run(w) + 0.18 * edge.Run(w) + 1.2 * low.Run(w); });
  const int n = static_cast<int>(out.size());
  for (int i = 0; i < n; ++i) {
    double p = 2 * kPi * i / n;
    out[i] *= 0.8 + 0.2 * std::sin(p * 22) * (0.6 + 0.4 * std::sin(p * 3));
  }
  Normalize(&out, 0.7);
  return out;
}

// A metallic screech: inharmonic partials gliding, with vibrato and grit.
Signal Screech(uint32_t seed, double seconds, double baseHz, double glide) {
  Noise noise(seed);
  Biquad grit = Biquad::BandPass(baseHz * 1.5, 3);
  Signal out(Samples(seconds));
  const double partials[] = {1.0, 1.47, 2.13, 2.71};
  const double gains[] = {1.0, 0.6, 0.35, 0.2};
  double phase[4] = {};
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = baseHz * (1 + glide * t / seconds) * (1 + 0.012 * std::sin(2 * kPi * 7.5 * t));
    double v = 0;
    for (int k = 0; k < 4; ++k) {
      phase[k] += 2 * kPi * f * partials[k] / kRate;
      v += gains[k] * std::sin(phase[k]);
    }
    double env = std::fmin(1.0, t / 0.03) * std::exp(-t / (seconds * 0.45)) * (1 - t / seconds);
    out[i] = env * (v + 0.8 * grit.Run(noise.Next()));
  }
  Normalize(&out, 0.7);
  return out;
}

// A knock of rough air: a low thud with a short rattle of the cabin.
Signal Knock(uint32_t seed, double thudHz, int rattles) {
  Noise noise(seed);
  Signal out(Samples(0.45));
  Biquad click = Biquad::BandPass(1500, 2);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    out[i] = std::sin(2 * kPi * thudHz * t * (1 - 0.3 * t)) * std::exp(-t / 0.07) * std::fmin(1.0, t / 0.002);
  }
  for (int k = 0; k < rattles; ++k) {
    int start = Samples(0.01 + 0.035 * k + 0.01 * (noise.Next() + 1));
    double gain = 0.5 * std::exp(-k * 0.5);
    for (int i = 0; i < Samples(0.03) && start + i < static_cast<int>(out.size()); ++i) {
      double t = static_cast<double>(i) / kRate;
      out[start + i] += gain * click.Run(noise.Next()) * std::exp(-t / 0.006) * 4;
    }
  }
  Normalize(&out, 0.7);
  return out;
}

// Crouching: a rustle of clothing and a soft knee on the ground.
Signal Crouch(uint32_t seed) {
  Noise noise(seed);
  Biquad cloth = Biquad::BandPass(2500, 0.8);
  Signal out(Samples(0.6));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double rustle = std::sin(kPi * std::fmin(1.0, t / 0.35)) * (t < 0.35 ? 1.0 : 0.0);
    double knee = t > 0.3 ? std::sin(2 * kPi * 90 * (t - 0.3)) * std::exp(-(t - 0.3) / 0.03) : 0.0;
    out[i] = 0.6 * rustle * cloth.Run(noise.Next()) + 0.5 * knee;
  }
  Normalize(&out, 0.6);
  return out;
}

// The wheels meeting the runway: a low thump that sags in pitch, the gear's
// short rattle and a scrub of tyre on concrete.
Signal Thump(uint32_t seed) {
  Noise noise(seed);
  Biquad scrub = Biquad::BandPass(900, 1.2);
  Biquad rattle = Biquad::BandPass(2200, 3);
  Signal out(Samples(0.7));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * (62.0 - 20.0 * std::fmin(1.0, t / 0.25)) / kRate;
    double body = std::sin(phase) * std::exp(-t / 0.12) * std::fmin(1.0, t / 0.003);
    double tyre = scrub.Run(noise.Next()) * std::exp(-t / 0.18) * 0.8;
    double gear = t > 0.04 ? rattle.Run(noise.Next()) * std::exp(-(t - 0.04) / 0.03) * 0.6 : 0.0;
    out[i] = body + tyre + gear;
  }
  Normalize(&out, 0.8);
  return out;
}

void Put16(FILE* f, uint16_t v) {
  std::fputc(v & 0xFF, f);
  std::fputc(v >> 8, f);
}
void Put32(FILE* f, uint32_t v) {
  Put16(f, static_cast<uint16_t>(v & 0xFFFF));
  Put16(f, static_cast<uint16_t>(v >> 16));
}

int WriteWave(const std::string& path, const Signal& s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  Put32(f, 36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  Put32(f, 16);
  Put16(f, 1);  // PCM
  Put16(f, 1);  // mono
  Put32(f, kRate);
  Put32(f, kRate * 2);
  Put16(f, 2);
  Put16(f, 16);
  std::fwrite("data", 1, 4, f);
  Put32(f, dataBytes);
  for (double v : s) {
    long q = std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0);
    Put16(f, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  struct Sound {
    const char* file;
    Signal samples;
  };
  const Sound sounds[] = {
      {"Wind 4-9.wav", Wind(11, 4.0, 650, 250, 1.6, 0.45, 0.05)},
      {"Wind 10-X.wav", Wind(12, 4.0, 1000, 450, 0.9, 0.6, 0.12)},
      {"Stress.wav", Stress(13)},
      {"Walk.wav", Steps(14, 1.1, 2, 1.0, 0.8)},
      {"Run.wav", Steps(15, 0.64, 2, 1.3, 1.2)},
      {"Crouch.wav", Crouch(16)},
      {"Ground Noise.wav", GroundNoise(17)},
      {"Overspeed Noise.wav", OverspeedNoise(18)},
      {"Screech1.wav", Screech(19, 1.1, 1850, -0.18)},
      {"Screech2.wav", Screech(20, 0.8, 2450, 0.12)},
      {"Turbulence1.wav", Knock(21, 70, 4)},
      {"Turbulence2.wav", Knock(22, 95, 6)},
      {"Touchdown.wav", Thump(23)},
  };
  std::string folder = argv[1];
  for (const Sound& s : sounds) {
    std::string path = folder + "/" + s.file;
    if (!WriteWave(path, s.samples)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
