// Draws the views a recorded flight showed, one picture per frame row of a
// table written by tools/demo/report.py, as raw BGRA frames on stdout (for
// ffmpeg): the tower view from the camera position the module wrote,
// looking at the aircraft; the cockpit view with the head angles and zoom
// the module wrote (horizon, runway, panel outline); the walker's view.
//   render_views TABLE WIDTH HEIGHT [STEP]   (every STEP-th row)
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;
const double kRad = kPi / 180.0;

struct V3 {
  double x, y, z;  // east, up, north
};

V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Scale(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(V3 a) {
  double l = std::sqrt(Dot(a, a));
  return l > 0 ? Scale(a, 1.0 / l) : V3{0, 0, 1};
}

// Heading (clockwise from north) and pitch (positive up) to a direction.
V3 Direction(double heading, double pitchUp) {
  double h = heading * kRad, p = pitchUp * kRad;
  return {std::sin(h) * std::cos(p), std::sin(p), std::cos(h) * std::cos(p)};
}

struct Row {
  double t = 0;
  std::string feature, camera;
  V3 ac{}, tower{}, walker{};
  double hdg = 0, pitch = 0, bank = 0;  // aircraft; pitch positive up
  double vh = 0, vp = 0, vb = 0, zoom = 1;  // head in the cockpit; vp positive down
  double wh = 0, wp = 0, wz = 1;            // walker heading, head pitch (down), zoom
  int hasTower = 0, hasWalker = 0, hasView = 0;
};

struct Box {
  double e, n, w, d, h;
};

struct Scene {
  std::vector<Row> rows;
  std::vector<Box> boxes;
  double ground = 100.0;
};

bool ReadTable(const char* path, Scene* s) {
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char line[2048];
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '#') continue;
    char kind[32] = {};
    if (std::sscanf(line, "%31s", kind) != 1) continue;
    if (!std::strcmp(kind, "box")) {
      Box b{};
      if (std::sscanf(line, "%*s %lf %lf %lf %lf %lf", &b.e, &b.n, &b.w, &b.d, &b.h) == 5) s->boxes.push_back(b);
    } else if (!std::strcmp(kind, "ground")) {
      std::sscanf(line, "%*s %lf", &s->ground);
    } else if (!std::strcmp(kind, "row")) {
      Row r;
      char feature[64] = {}, camera[32] = {};
      double ae, an, au, te, tn, tu, we, wn, wu;
      int n = std::sscanf(line,
                          "%*s %lf %63s %31s %lf %lf %lf %lf %lf %lf %d %lf %lf %lf %d %lf %lf %lf %lf %d %lf %lf %lf "
                          "%lf %lf %lf",
                          &r.t, feature, camera, &ae, &an, &au, &r.hdg, &r.pitch, &r.bank, &r.hasTower, &te, &tn, &tu,
                          &r.hasView, &r.vh, &r.vp, &r.vb, &r.zoom, &r.hasWalker, &we, &wn, &wu, &r.wh, &r.wp, &r.wz);
      if (n != 25) continue;
      r.feature = feature;
      r.camera = camera;
      r.ac = {ae, au, an};
      r.tower = {te, tu, tn};
      r.walker = {we, wu, wn};
      s->rows.push_back(r);
    }
  }
  std::fclose(f);
  return !s->rows.empty();
}

// A pinhole camera: position, forward, right, up; focal length in pixels.
struct Camera {
  V3 pos, fwd, right, up;
  double focal, cx, cy;
};

Camera LookCamera(V3 pos, V3 fwd, double rollDeg, double zoom, int w, int h) {
  Camera c;
  c.pos = pos;
  c.fwd = Unit(fwd);
  V3 worldUp{0, 1, 0};
  V3 r = Cross(worldUp, c.fwd);  // x east, y up, z north: up x north = east
  if (Dot(r, r) < 1e-9) r = {1, 0, 0};
  r = Unit(r);
  V3 u = Cross(c.fwd, r);
  double a = rollDeg * kRad;
  c.right = Add(Scale(r, std::cos(a)), Scale(u, -std::sin(a)));
  c.up = Add(Scale(r, std::sin(a)), Scale(u, std::cos(a)));
  c.focal = w * 0.5 / std::tan(35.0 * kRad) * zoom;
  c.cx = w * 0.5;
  c.cy = h * 0.5;
  return c;
}

bool Project(const Camera& c, V3 p, double* x, double* y) {
  V3 d = Sub(p, c.pos);
  double z = Dot(d, c.fwd);
  if (z < 0.5) return false;
  *x = c.cx + Dot(d, c.right) / z * c.focal;
  *y = c.cy - Dot(d, c.up) / z * c.focal;
  return std::fabs(*x) < 1e5 && std::fabs(*y) < 1e5;
}

// A 3D segment, clipped against the camera's near plane.
void Line(cairo_t* cr, const Camera& c, V3 a, V3 b) {
  double za = Dot(Sub(a, c.pos), c.fwd), zb = Dot(Sub(b, c.pos), c.fwd);
  const double near = 0.5;
  if (za < near && zb < near) return;
  if (za < near) a = Add(a, Scale(Sub(b, a), (near - za) / (zb - za)));
  if (zb < near) b = Add(b, Scale(Sub(a, b), (near - zb) / (za - zb)));
  double x0, y0, x1, y1;
  if (!Project(c, a, &x0, &y0) || !Project(c, b, &x1, &y1)) return;
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void Sky(cairo_t* cr, const Camera& c, int w, int h) {
  cairo_set_source_rgb(cr, 0.55, 0.72, 0.88);
  cairo_paint(cr);
  // The ground: the horizon is where directions turn level.
  V3 far1 = Add(c.pos, Add(Scale(c.fwd, 1e6), Scale(c.right, -3e6)));
  V3 far2 = Add(c.pos, Add(Scale(c.fwd, 1e6), Scale(c.right, 3e6)));
  far1.y = c.pos.y - 1.0;
  far2.y = c.pos.y - 1.0;
  double x0, y0, x1, y1;
  cairo_set_source_rgb(cr, 0.42, 0.55, 0.33);
  if (Project(c, far1, &x0, &y0) && Project(c, far2, &x1, &y1)) {
    // The side of the horizon line that is below the camera.
    double nx = -(y1 - y0), ny = x1 - x0;
    double l = std::sqrt(nx * nx + ny * ny);
    nx /= l, ny /= l;
    V3 down = Add(c.pos, Add(Scale(c.fwd, 10.0), V3{0, -100.0, 0}));
    double dx, dy;
    if (Project(c, down, &dx, &dy) && (dx - x0) * nx + (dy - y0) * ny < 0) nx = -nx, ny = -ny;
    double ux = x1 - x0, uy = y1 - y0;
    double ul = std::sqrt(ux * ux + uy * uy);
    ux /= ul, uy /= ul;
    // From the middle of the horizon's two ends, far enough to cover the picture;
    // cairo's fixed-point coordinates overflow far off it.
    double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    double big = 4.0 * (w + h) + std::fabs(mx) + std::fabs(my);
    cairo_move_to(cr, mx - ux * big, my - uy * big);
    cairo_line_to(cr, mx + ux * big, my + uy * big);
    cairo_line_to(cr, mx + ux * big + nx * big, my + uy * big + ny * big);
    cairo_line_to(cr, mx - ux * big + nx * big, my - uy * big + ny * big);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (Dot(c.fwd, V3{0, 1, 0}) < 0) {
    cairo_paint(cr);
  }
}

void World(cairo_t* cr, const Camera& c, const Scene& s) {
  const double g = s.ground;
  // Ground grid every 200 m around the camera.
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0.25, 0.35, 0.2, 0.7);
  double ce = std::floor(c.pos.x / 200.0) * 200.0, cn = std::floor(c.pos.z / 200.0) * 200.0;
  for (int i = -15; i <= 15; ++i) {
    Line(cr, c, {ce + i * 200.0, g, cn - 3000}, {ce + i * 200.0, g, cn + 3000});
    Line(cr, c, {ce - 3000, g, cn + i * 200.0}, {ce + 3000, g, cn + i * 200.0});
  }
  // The runway: 1500 m east from the start, 45 m wide, with a centre line.
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
  cairo_set_line_width(cr, 2.0);
  V3 r[4] = {{-100, g, -22.5}, {1400, g, -22.5}, {1400, g, 22.5}, {-100, g, 22.5}};
  for (int i = 0; i < 4; ++i) Line(cr, c, r[i], r[(i + 1) % 4]);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
  cairo_set_line_width(cr, 1.0);
  for (double e = -80; e < 1400; e += 60) Line(cr, c, {e, g, 0}, {e + 30, g, 0});
  // The scenery objects.
  for (const Box& b : s.boxes) {
    cairo_set_source_rgb(cr, 0.55, 0.35, 0.2);
    cairo_set_line_width(cr, 1.5);
    double e0 = b.e - b.w / 2, e1 = b.e + b.w / 2, n0 = b.n - b.d / 2, n1 = b.n + b.d / 2, top = g + b.h;
    V3 p[8] = {{e0, g, n0}, {e1, g, n0}, {e1, g, n1}, {e0, g, n1},
               {e0, top, n0}, {e1, top, n0}, {e1, top, n1}, {e0, top, n1}};
    for (int i = 0; i < 4; ++i) {
      Line(cr, c, p[i], p[(i + 1) % 4]);
      Line(cr, c, p[4 + i], p[4 + (i + 1) % 4]);
      Line(cr, c, p[i], p[4 + i]);
    }
  }
}

// The aircraft: fuselage, wings and tail, 12 m span.
void Aircraft(cairo_t* cr, const Camera& c, const Row& r) {
  V3 fwd = Direction(r.hdg, r.pitch);
  V3 right = Unit(Cross(V3{0, 1, 0}, fwd));
  double b = r.bank * kRad;
  V3 up0 = Cross(fwd, right);
  V3 rt = Add(Scale(right, std::cos(b)), Scale(up0, -std::sin(b)));
  V3 up = Cross(fwd, rt);
  V3 p = r.ac;
  cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
  cairo_set_line_width(cr, 3.0);
  Line(cr, c, Add(p, Scale(fwd, 5)), Add(p, Scale(fwd, -5)));
  Line(cr, c, Add(p, Scale(rt, 6)), Add(p, Scale(rt, -6)));
  Line(cr, c, Add(p, Add(Scale(fwd, -4.5), Scale(rt, 2))), Add(p, Add(Scale(fwd, -4.5), Scale(rt, -2))));
  Line(cr, c, Add(p, Scale(fwd, -4.5)), Add(p, Add(Scale(fwd, -5), Scale(up, 2))));
}

// The numbers of the view in the top left corner, black or white.
void Label(cairo_t* cr, const char* text, double grey) {
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_set_font_size(cr, 13);
  cairo_move_to(cr, 10, 20);
  cairo_show_text(cr, text);
}

void Caption(cairo_t* cr, const Row& r, const char* view, int w, int h) {
  char text[160];
  std::snprintf(text, sizeof text, "t = %6.2f s   %s   (%s)", r.t, r.feature.c_str(), view);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_rectangle(cr, 0, h - 26, w, 26);
  cairo_fill(cr);
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 15);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 10, h - 8);
  cairo_show_text(cr, text);
}

void TowerView(cairo_t* cr, const Scene& s, const Row& r, int w, int h) {
  V3 eye = r.hasTower ? r.tower : Add(r.ac, V3{-80, 10, -80});
  V3 d = Sub(r.ac, eye);
  double dist = std::sqrt(Dot(d, d));
  // The host's tower view zooms so that the aircraft stays about the same size.
  double zoom = std::max(1.0, std::min(12.0, dist / 150.0));
  Camera c = LookCamera(eye, d, 0.0, zoom, w, h);
  Sky(cr, c, w, h);
  World(cr, c, s);
  Aircraft(cr, c, r);
  char text[64];
  std::snprintf(text, sizeof text, "camera %.0f m away", dist);
  Label(cr, text, 0);
  Caption(cr, r, "tower view", w, h);
}

void CockpitView(cairo_t* cr, const Scene& s, const Row& r, int w, int h) {
  // The head turns and pitches against the aircraft's axes (pitch positive down).
  double heading = r.hdg + r.vh;
  double pitchUp = r.pitch - r.vp * std::cos(r.vh * kRad);
  V3 eye = Add(r.ac, V3{0, 1.5, 0});
  Camera c = LookCamera(eye, Direction(heading, pitchUp), r.bank * std::cos(r.vh * kRad) + r.vb, r.zoom, w, h);
  Sky(cr, c, w, h);
  World(cr, c, s);
  // The panel: fixed to the aircraft, so it moves on the screen with the head.
  double px = -r.vh * c.focal * kRad, py = r.vp * c.focal * kRad;
  double a = r.vb * kRad;
  cairo_save(cr);
  cairo_translate(cr, w / 2.0 + px, h / 2.0 - py);
  cairo_rotate(cr, -a);
  cairo_set_source_rgb(cr, 0.18, 0.18, 0.2);
  cairo_rectangle(cr, -3.0 * w, h * 0.18 * r.zoom, 6.0 * w, h * 2.0);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 2.0);
  for (int i = -2; i <= 2; ++i) {
    cairo_arc(cr, i * w * 0.16, h * 0.3 * r.zoom, h * 0.07, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  // The windscreen frame.
  cairo_move_to(cr, -w * 0.55, h * 0.18 * r.zoom);
  cairo_line_to(cr, -w * 0.35, -h * 0.6);
  cairo_move_to(cr, w * 0.55, h * 0.18 * r.zoom);
  cairo_line_to(cr, w * 0.35, -h * 0.6);
  cairo_stroke(cr);
  cairo_restore(cr);
  char text[96];
  std::snprintf(text, sizeof text, "head %+6.2f %+6.2f %+6.2f  zoom %.2f", r.vh, r.vp, r.vb, r.zoom);
  Label(cr, text, 1);
  Caption(cr, r, "cockpit view", w, h);
}

void WalkerView(cairo_t* cr, const Scene& s, const Row& r, int w, int h) {
  Camera c = LookCamera(r.walker, Direction(r.wh, -r.wp), 0.0, r.wz, w, h);
  Sky(cr, c, w, h);
  World(cr, c, s);
  Aircraft(cr, c, r);
  char text[64];
  std::snprintf(text, sizeof text, "eye %.1f m above the ground", r.walker.y - s.ground);
  Label(cr, text, 0);
  Caption(cr, r, "walker's view", w, h);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_views TABLE WIDTH HEIGHT [STEP]\n");
    return 2;
  }
  Scene s;
  if (!ReadTable(argv[1], &s)) {
    std::fprintf(stderr, "render_views: no rows in %s\n", argv[1]);
    return 1;
  }
  int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  int step = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  for (size_t i = 0; i < s.rows.size(); i += step) {
    const Row& r = s.rows[i];
    cairo_save(cr);
    if (r.camera == "walker" && r.hasWalker)
      WalkerView(cr, s, r, w, h);
    else if (r.camera == "tower")
      TowerView(cr, s, r, w, h);
    else
      CockpitView(cr, s, r, w, h);
    cairo_restore(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) std::fwrite(data + y * stride, 4, w, stdout);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
