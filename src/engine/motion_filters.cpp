#include "engine/motion_filters.h"

#include <cmath>

void StepFirstOrder(FirstOrder* f, double u0, double u1, double timeConstant, double h) {
  // With u = u0 + s t the particular solution is u - s T; the rest decays.
  const double s = (u1 - u0) / h;
  const double decay = std::exp(-h / timeConstant);
  f->y = u1 - s * timeConstant + (f->y - u0 + s * timeConstant) * decay;
}

OscillatorStep FreeOscillatorStep(double sigma, double wd, double h) {
  const double decay = std::exp(-sigma * h);
  const double c = std::cos(wd * h);
  const double sn = std::sin(wd * h);
  const double w2 = sigma * sigma + wd * wd;
  OscillatorStep k;
  k.a11 = decay * (c + sigma / wd * sn);
  k.a12 = decay * (sn / wd);
  k.a21 = decay * (-w2 / wd * sn);
  k.a22 = decay * (c - sigma / wd * sn);
  return k;
}

void StepFreeOscillator(SecondOrder* s, const OscillatorStep& k) {
  const double x = k.a11 * s->x + k.a12 * s->v;
  const double v = k.a21 * s->x + k.a22 * s->v;
  s->x = x;
  s->v = v;
}

void StepSecondOrder(SecondOrder* s, double u0, double u1, double w, double zeta, const OscillatorStep& k,
                     double h) {
  // Particular solution for u = u0 + r t: x = u - 2 zeta r / w, x' = r.
  const double r = (u1 - u0) / h;
  const double lag = 2.0 * zeta * r / w;
  SecondOrder e = {s->x - (u0 - lag), s->v - r};
  StepFreeOscillator(&e, k);
  s->x = e.x + u1 - lag;
  s->v = e.v + r;
}
