// Linear filters stepped by the exact solution of their continuous model over
// one frame, the input taken as a straight line between its value at the
// previous frame and at this one. A frame's output is then the continuous
// model's at that instant whatever the frame rate, never a count of frames.
#pragma once

// y' = (u - y) / T.
struct FirstOrder {
  double y;
};

// x'' + 2 zeta w x' + w^2 x = w^2 u (a spring-damper; zeta < 1).
struct SecondOrder {
  double x;
  double v;
};

// Coefficients of an underdamped second-order system for one step h.
struct OscillatorStep {
  double a11, a12, a21, a22;  // e(h) = A e(0) for the free motion
};

// u0, u1: the input at the previous and at this frame; h > 0 seconds.
void StepFirstOrder(FirstOrder* f, double u0, double u1, double timeConstant, double h);

// sigma = zeta w, wd = w sqrt(1 - zeta^2).
OscillatorStep FreeOscillatorStep(double sigma, double wd, double h);
void StepSecondOrder(SecondOrder* s, double u0, double u1, double w, double zeta, const OscillatorStep& free,
                     double h);
// Free motion only (x'' + 2 sigma x' + (sigma^2 + wd^2) x = 0).
void StepFreeOscillator(SecondOrder* s, const OscillatorStep& free);
