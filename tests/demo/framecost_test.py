"""The demo report's figures that need no flight: the frame cost statistic
from a fixed recorded sample, the fly-by summary's sums and the table of
contents.
   framecost_test.py [unittest arguments]"""
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(ROOT, 'tools', 'demo'))
import analysis  # noqa: E402
import array  # noqa: E402
import audio  # noqa: E402
import wave  # noqa: E402
import framecost  # noqa: E402
import report  # noqa: E402


def recorded(label, module, null, block=10, steps=None):
    """The lines measure-frames ... samples on records for one scene."""
    lines = ['frame-cost label=%s frames=%d block=%d module=loaded' % (label, len(module), block)]
    for phase, values in (('module', module), ('null-hooks', null)):
        for first in range(0, len(values), 50):
            lines.append('frame-samples label=%s phase=%s first=%d us=%s'
                         % (label, phase, first, ','.join('%.1f' % v for v in values[first:first + 50])))
    if steps:
        lines.append('frame-steps label=%s ' % label + ' '.join('%s-median-us=1.0 %s-p99-us=%.1f' % (n, n, v)
                                                                  for n, v in steps))
    return lines


class FrameCostTest(unittest.TestCase):
    def scenes(self, lines):
        with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
            f.write('\n'.join(lines) + '\nend\n')
        try:
            return framecost.scenes(f.name)
        finally:
            os.remove(f.name)

    def test_the_median_of_the_per_frame_differences_with_a_fixed_interval(self):
        # 60 frames in pairs: the null-hooks frame of each slot is 100 us,
        # the module's 100 plus a fixed sequence of -5 ... 17 us.
        null = [100.0 + (i % 7) for i in range(60)]
        module = [null[i] + ((i * 37) % 23 - 5) for i in range(60)]
        scene = self.scenes(recorded('cockpit', module, null))[0]
        self.assertEqual(len(scene['differences']), 60)
        median, low, high = framecost.figures(scene)
        self.assertAlmostEqual(median, 6.0)
        self.assertEqual((low, high), (5.0, 7.0))  # the seed is fixed: the same every run
        self.assertEqual(framecost.figures(scene), (median, low, high))

    def test_pairs_frames_by_slot_not_by_quantile(self):
        # The module's slowest frame met the empty hooks' slowest: the
        # difference of the medians says 0 us, every pair says 10 us.
        null = [50.0 if i % 2 else 500.0 for i in range(40)]
        module = [v + 10.0 for v in null]
        median, low, high = framecost.figures(self.scenes(recorded('traffic', module, null))[0])
        self.assertEqual((median, low, high), (10.0, 10.0, 10.0))

    def test_the_tail_from_the_step_timers_or_none_and_the_lines_fit_the_box(self):
        null = [100.0] * 20
        found = self.scenes(recorded('cockpit', [104.0] * 20, null) +
                            recorded('walking', [700.0] * 20, null, steps=[('frame', 812.0), ('surface-search', 90.5)]))
        text = framecost.lines(found)
        self.assertEqual(len(text), 4, text)
        self.assertIn('cockpit  4 us [4, 4]', text[1])
        self.assertIn('tail none (no step timers)', text[1])
        self.assertIn('walking  600 us [600, 600]', text[2])
        self.assertIn('tail, p99 of the step timers: frame 812 us, surface-search 90 us', text[3])
        for line in text:
            self.assertLessEqual(len(line), 100, line)

    def test_a_record_without_samples_is_not_measured(self):
        found = self.scenes(['frame-cost label=cockpit frames=10 block=10 own-median-us=6.0 own-p99-us=-36.0'])
        self.assertIn('not measured', framecost.lines(found)[1])


class SoundTrackTest(unittest.TestCase):
    def test_the_sound_track_lasts_the_video_and_sounds_where_the_log_plays(self):
        with tempfile.TemporaryDirectory() as folder:
            with wave.open(os.path.join(folder, 'Walk.wav'), 'wb') as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(audio.RATE)
                w.writeframes(array.array('h', [1000, -1000] * 1000).tobytes())  # 0.09 s
            # 40 frames at 20 a second: a loop from frame 10 to 20, at -20 dB
            # from frame 15; a single play from frame 30.
            events = [(10, '6', 'Walk', 'play', 0), (15, '6', 'Walk', 'volume', -2000), (20, '6', 'Walk', 'stop', 0),
                      (30, '7', 'Walk', 'once', 0)]
            out = os.path.join(folder, 'sound.wav')
            self.assertEqual(audio.render(events, folder, 40, 20, out), 2 * audio.RATE)
            with wave.open(out) as w:
                pcm = array.array('h', w.readframes(w.getnframes()))
        at = lambda s: abs(pcm[int(s * audio.RATE)])  # noqa: E731
        self.assertEqual(len(pcm), 2 * audio.RATE)
        self.assertEqual(at(0.4), 0)      # before the first play
        self.assertEqual(at(0.6), 1000)   # looping past the file's end
        self.assertEqual(at(0.9), 100)    # turned down by 20 dB
        self.assertEqual(at(1.2), 0)      # stopped
        self.assertEqual(at(1.52), 1000)  # played once ...
        self.assertEqual(at(1.7), 0)      # ... and over


class SummaryTest(unittest.TestCase):
    def test_fly_by_sides_add_up_to_the_placements(self):
        fb = {'placements': [{'side': s, 'distance': 100.0 + i} for i, s in enumerate((30.0, -30.0, 0.2, 0.0, 12.0))],
              'closest': 15.0}
        line = analysis.flyby_line(fb)
        self.assertIn('5 placements (2 right, 1 left, 2 on the flight path)', line)

    def test_the_index_has_a_table_of_contents(self):
        with tempfile.TemporaryDirectory() as folder:
            for d, title in (('tour', 'The tour'), ('walk', 'A walk')):
                os.makedirs(os.path.join(folder, d))
                for name, text in (('summary.txt', title + ': 1 s'), ('title.txt', title)):
                    with open(os.path.join(folder, d, name), 'w') as f:
                        f.write(text + '\n')
            with open(os.path.join(folder, 'frame-cost.txt'), 'w') as f:
                f.write('  Frame cost    ...\n')
            report.index(folder)
            with open(os.path.join(folder, 'index.html')) as f:  # noqa: SIM115
                page = f.read()
        contents = page[page.index('<nav id="contents">'):page.index('</nav>')]
        for anchor, title in (('frame-cost', 'Frame cost'), ('tour', 'The tour'), ('walk', 'A walk')):
            self.assertIn('<a href="#%s">%s</a>' % (anchor, title), contents)
            self.assertIn('<h2 id="%s">' % anchor, page)
        self.assertLess(contents.index('tour'), contents.index('walk'))


if __name__ == '__main__':
    unittest.main()
