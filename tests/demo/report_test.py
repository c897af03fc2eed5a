"""The report of the demo flights: renders the tour and the walk the way
./run.sh does and checks the plots, the videos and index.html in headless
Chromium (its screenshot stays in the report folder).
   report_test.py [unittest arguments]   (SV_BUILD_DIR, SV_WINE_STATE)"""
import html
import json
import math
import os
import re
import struct
import subprocess
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(ROOT, 'tools', 'demo'))
import report  # noqa: E402

BUILD = os.environ.get('SV_BUILD_DIR', os.path.join(ROOT, 'build', 'win32'))
REPORT = os.path.join(BUILD, 'demo-report')
FLIGHTS = ('tour', 'walk')

CHECK_PAGE = """<!DOCTYPE html><html><body><pre id="out">waiting</pre>
<iframe id="f" src="index.html" width="1200" height="800"></iframe>
<script>
function check() {
  var d = document.getElementById('f').contentDocument;
  if (!d) { document.getElementById('out').textContent = 'RESULT {"access": false}'; return; }
  var imgs = Array.from(d.images), vids = Array.from(d.querySelectorAll('video'));
  var bad = imgs.filter(i => !(i.complete && i.naturalWidth > 0)).map(i => i.getAttribute('src'));
  bad = bad.concat(vids.filter(v => v.readyState < 1).map(v => v.getAttribute('src')));
  document.getElementById('out').textContent =
    'RESULT ' + JSON.stringify({access: true, images: imgs.length, videos: vids.length, bad: bad});
}
var tries = 0;
function poll() {
  var d = document.getElementById('f').contentDocument;
  var ready = d && d.readyState == 'complete' &&
    Array.from(d.querySelectorAll('video')).every(v => v.readyState >= 1 || v.error);
  if (ready || ++tries > 150) check(); else setTimeout(poll, 100);
}
window.onload = poll;
</script></body></html>
"""


def rows(folder):
    with open(os.path.join(folder, 'views.tsv')) as f:
        return [l.split() for l in f if l.startswith('row ')]


def png_size(path):
    with open(path, 'rb') as f:
        head = f.read(24)
    assert head[:8] == b'\x89PNG\r\n\x1a\n', path
    return struct.unpack('>II', head[16:24])


def frame_count(path):
    out = subprocess.run(['ffprobe', '-v', 'error', '-count_frames', '-select_streams', 'v:0', '-show_entries',
                          'stream=nb_read_frames,width,height', '-of', 'json', path], capture_output=True, text=True,
                         check=True).stdout
    s = json.loads(out)['streams'][0]
    return int(s['nb_read_frames']), int(s['width']), int(s['height'])


def gray_frame(video, index, w, h):
    """One decoded frame as grey bytes."""
    out = subprocess.run(['ffmpeg', '-v', 'error', '-i', video, '-vf', 'select=eq(n\\,%d)' % index, '-frames:v', '1',
                          '-f', 'rawvideo', '-pix_fmt', 'gray', '-'], capture_output=True, check=True).stdout
    assert len(out) == w * h, (video, index, len(out))
    return out


def picture_change(a, b, w, h):
    """Mean difference of two frames without the text at the top and the caption at the bottom."""
    top, bottom = 30, h - 30
    total = sum(abs(a[i] - b[i]) for y in range(top, bottom, 2) for i in range(y * w, y * w + w, 2))
    return total / (((bottom - top) // 2) * (w // 2))


class Report(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        env = dict(os.environ, SV_BUILD_DIR=BUILD, SV_REPORT_DIR=REPORT)
        scenarios = [os.path.join(ROOT, 'standin', 'scenarios', n + '.txt') for n in ('default', 'walk')]
        subprocess.run(['rm', '-rf', REPORT], check=True)
        cls.run_status = subprocess.run([os.path.join(ROOT, 'scripts', 'demo-flights.sh')] + scenarios, env=env,
                                        capture_output=True, text=True)

    def test_renders_without_failure(self):
        self.assertEqual(self.run_status.returncode, 0, self.run_status.stdout + self.run_status.stderr)
        self.assertIn('Report ready', self.run_status.stdout)

    def test_the_summary_gives_the_modules_frame_cost_per_scene(self):
        out = self.run_status.stdout.splitlines()
        starts = [i for i, l in enumerate(out) if l.strip().startswith('Frame cost')]
        self.assertEqual(len(starts), 1, self.run_status.stdout)
        # Real timings: only that each scene has a finite median inside its
        # interval, no threshold.
        scenes = []
        for l in out[starts[0] + 1:]:
            m = re.match(r'^\s+(\w+)\s+(-?\d+) us \[(-?\d+), (-?\d+)\], (-?[\d.]+)% of 60 Hz; tail ', l)
            if not m:
                break
            scenes.append(m.groups())
        self.assertEqual([s[0] for s in scenes], ['cockpit', 'traffic', 'moving', 'walking'], self.run_status.stdout)
        for name, median, low, high, _ in scenes:
            self.assertLessEqual(int(low), int(median), name)
            self.assertLessEqual(int(median), int(high), name)
        with open(os.path.join(REPORT, 'index.html')) as f:
            page = f.read()
        for l in out[starts[0]:starts[0] + 1 + len(scenes)]:
            self.assertIn(html.escape(l.strip()), page)
            self.assertLessEqual(len(l), 100, l)  # fits the report's box

    def test_every_plot_is_an_image_of_the_expected_size(self):
        for flight in FLIGHTS:
            folder = os.path.join(REPORT, flight)
            plots = [n for n in report.PLOTS if os.path.exists(os.path.join(folder, n + '.png'))]
            self.assertIn('top', plots)
            self.assertIn('head' if flight == 'tour' else 'walker', plots)
            self.assertIn('level', plots)  # the captured sound
            for name in plots:
                png = os.path.join(folder, name + '.png')
                self.assertEqual(png_size(png), (report.PLOT_W, report.PLOT_H), png)
                self.assertGreater(os.path.getsize(png), 5000, png)
                with open(os.path.join(folder, name + '.svg')) as f:
                    svg = f.read()
                self.assertRegex(svg, r'<svg[^>]*width="%d"' % report.PLOT_W)
                self.assertRegex(svg, r'<svg[^>]*height="%d"' % report.PLOT_H)
                self.assertGreater(len(re.findall('<path', svg)), 5, name)

    def test_videos_have_a_frame_for_every_frame_of_the_flight(self):
        for flight in FLIGHTS:
            folder = os.path.join(REPORT, flight)
            n = len(rows(folder))
            self.assertGreater(n, 500)
            self.assertEqual(frame_count(os.path.join(folder, flight + '.webm')),
                             (n, report.VIDEO_W, report.VIDEO_H))
        gif = os.path.join(REPORT, 'tour', 'tour.gif')
        step = report.FPS // report.GIF_FPS
        self.assertEqual(frame_count(gif)[0], (len(rows(os.path.join(REPORT, 'tour'))) + step - 1) // step)
        self.assertLess(os.path.getsize(gif), 3 * 1024 * 1024)

    def test_videos_are_heard_as_long_as_they_are_seen_and_where_the_log_plays(self):
        for flight in FLIGHTS:
            folder = os.path.join(REPORT, flight)
            video = os.path.join(folder, flight + '.webm')
            seconds = len(rows(folder)) / report.FPS
            pcm = subprocess.run(['ffmpeg', '-v', 'error', '-i', video, '-map', '0:a', '-f', 's16le', '-ac', '1',
                                  '-ar', '22050', '-'], capture_output=True, check=True).stdout
            samples = struct.unpack('<%dh' % (len(pcm) // 2), pcm[:len(pcm) // 2 * 2])
            self.assertAlmostEqual(len(samples) / 22050.0, seconds, delta=0.1, msg=flight)
            plays = [e for e in report.audio.read_events(os.path.join(folder, 'sound-events.tsv'))
                     if e[3] in ('play', 'once')]
            self.assertTrue(plays, flight)
            for frame, buffer, name, what, _ in plays:
                start = int((frame / report.FPS + 0.05) * 22050)
                window = samples[start:start + 4410]
                rms = math.sqrt(sum(x * x for x in window) / max(1, len(window)))
                self.assertGreater(rms, 30.0, '%s: %s plays at frame %d, silent' % (flight, name, frame))

    def test_frames_change_where_the_camera_moved_and_not_where_it_stood(self):
        folder = os.path.join(REPORT, 'walk')
        table = rows(folder)
        video = os.path.join(folder, 'walk.webm')
        w, h = report.VIDEO_W, report.VIDEO_H
        camera = lambda r: r[19:26]  # noqa: E731  the walker's columns
        walking = [i for i, r in enumerate(table) if r[3] == 'walker' and r[19] == '1']
        # Still for a while: the encoder has settled on the picture.
        still = next(i for i in walking if i >= 30 and i + 10 < len(table) and table[i + 10][3] == 'walker' and
                     all(camera(table[j]) == camera(table[i]) for j in range(i - 30, i + 11)))
        moved = next(i for i in walking if i + 10 < len(table) and
                     abs(float(table[i][20]) - float(table[i + 10][20])) > 1.5)
        for i, want_change in ((still, False), (moved, True)):
            change = picture_change(gray_frame(video, i, w, h), gray_frame(video, i + 10, w, h), w, h)
            if want_change:
                self.assertGreater(change, 0.8, 'frames %d and %d' % (i, i + 10))
            else:
                self.assertLess(change, 0.2, 'frames %d and %d' % (i, i + 10))

    def test_index_loads_every_picture_and_video_in_chromium(self):
        page = os.path.join(REPORT, 'check.html')
        with open(page, 'w') as f:
            f.write(CHECK_PAGE)
        flags = ['--headless', '--no-sandbox', '--disable-gpu', '--allow-file-access-from-files',
                 '--user-data-dir=' + os.path.join(REPORT, 'chromium-profile')]
        out = subprocess.run(['chromium'] + flags + ['--virtual-time-budget=20000', '--dump-dom', 'file://' + page],
                             capture_output=True, text=True, timeout=120).stdout
        m = re.search(r'RESULT (\{.*?\})</pre>', out)
        self.assertTrue(m, out[-2000:])
        result = json.loads(m.group(1))
        self.assertTrue(result['access'])
        self.assertEqual(result['bad'], [])
        self.assertGreaterEqual(result['images'], 6)
        self.assertEqual(result['videos'], len(FLIGHTS))
        shot = os.path.join(REPORT, 'index-screenshot.png')
        subprocess.run(['chromium'] + flags + ['--screenshot=' + shot, '--window-size=1200,3000',
                                               'file://' + os.path.join(REPORT, 'index.html')],
                       capture_output=True, timeout=120)
        self.assertEqual(png_size(shot), (1200, 3000))

    def test_index_fetches_nothing_from_the_network(self):
        with open(os.path.join(REPORT, 'index.html')) as f:
            text = f.read()
        self.assertNotRegex(text, r'(src|href)="(https?:)?//')
        for ref in re.findall(r'(?:src|href)="([^"]+)"', text):
            if ref.startswith('#'):  # the table of contents: a heading of the page itself
                self.assertIn('id="%s"' % ref[1:], text)
                continue
            self.assertTrue(os.path.exists(os.path.join(REPORT, ref)), ref)


if __name__ == '__main__':
    unittest.main()
