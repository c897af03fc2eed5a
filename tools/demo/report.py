"""The summary of a recorded flight and its report.
   report.py summary RECORD TITLE FOLDER   prints the summary, writes FOLDER/summary.txt and the data
   report.py render FOLDER RENDERER [--gif]  plots (gnuplot) and the video (cairo + ffmpeg) of one flight
   report.py index REPORT                  REPORT/index.html over every flight folder"""
import html
import math
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import analysis  # noqa: E402
import audio  # noqa: E402
import capture  # noqa: E402
import record  # noqa: E402

PLOT_W, PLOT_H = 800, 450
VIDEO_W, VIDEO_H = 640, 360
FPS = 20
GIF_W, GIF_FPS = 400, 5
GROUND = 100.0
HEAD_EFFECTS = ('ground-turbulence', 'head-latency', 'buffeting', 'overspeed')
OBJECTS = {'platform': (20.0, 20.0, 12.0), 'building': (15.0, 15.0, 20.0)}


def write_data(rec, folder):
    os.makedirs(folder, exist_ok=True)
    j = lambda *p: os.path.join(folder, *p)  # noqa: E731
    audio.write_events(rec, j('sound-events.tsv'))
    with open(j('track.dat'), 'w') as f:
        f.write('# t east north alt_m agl_ft\n')
        for fr in rec.frames:
            e, n, u = fr.ac()
            f.write('%.2f %.2f %.2f %.2f %.1f\n' % (fr.t, e, n, u, fr.agl_ft()))
    with open(j('cameras.dat'), 'w') as f:
        f.write('# t east north up feature (tower camera where it was put down)\n')
        prev = None
        for fr in rec.frames:
            if fr.tower and fr.feature in ('fly-by', 'approach') and (prev is None or analysis.dist(prev, fr.tower) > 5):
                f.write('%.2f %.2f %.2f %.2f %s\n' % (fr.t, fr.tower[0], fr.tower[1], fr.tower[2], fr.feature))
            prev = fr.tower
    with open(j('sight.dat'), 'w') as f:
        f.write('# lines of sight: aircraft to camera, every 3 s\n')
        last = -1e9
        for fr in rec.frames:
            if fr.tower and fr.feature in ('fly-by', 'approach') and fr.t - last >= 3.0:
                e, n, _ = fr.ac()
                f.write('%.2f %.2f\n%.2f %.2f\n\n' % (e, n, fr.tower[0], fr.tower[1]))
                last = fr.t
    with open(j('head.dat'), 'w') as f:
        f.write('# t pitch heading bank zoom feature: the cockpit view while a head effect is shown\n')
        last = None
        for fr in rec.frames:
            if analysis.cockpit(fr) and fr.feature in HEAD_EFFECTS:
                if last is not None and last != fr.feature:
                    f.write('\n')  # a break in the lines between the effects
                v = fr.view
                f.write('%.2f %.4f %.4f %.4f %.4f %s\n' % (fr.t, v['pitch'], v['heading'], v['bank'], v['zoom'],
                                                          fr.feature))
                last = fr.feature
    write_motion(rec, j)
    tr = analysis.traffic(rec)
    with open(j('traffic.dat'), 'w') as f:
        f.write('# t head_heading head_pitch tracked\n')
        names = dict(tr['series'])
        for fr in rec.frames:
            if fr.feature == 'traffic' and analysis.cockpit(fr):
                f.write('%.2f %.3f %.3f %s\n' % (fr.t, fr.view['heading'], fr.view['pitch'], names.get(fr.t, '-')))
    with open(j('walker.dat'), 'w') as f:
        f.write('# t eye_m surface_m (the object or the ground under him)\n')
        for fr in rec.frames:
            if fr.walker:
                f.write('%.2f %.3f %.3f\n' % (fr.t, fr.walker[2], surface_under(rec, fr.walker)))
    with open(j('sounds.dat'), 'w') as f:
        f.write('# row start end name: when each effect sound played (the stand-in\'s sound log)\n')
        rows = {}
        end = rec.frames[-1].t if rec.frames else 0.0
        started = {}
        for t, name, what in rec.sounds:
            row = rows.setdefault(name, len(rows))
            if what == 'play':
                started.setdefault(name, t)
            elif what == 'stop' and name in started:
                f.write('%d %.2f %.2f "%s"\n' % (row, started.pop(name), t, name))
            elif what == 'once':
                f.write('%d %.2f %.2f "%s"\n' % (row, t, t + 0.3, name))
        for name, t in started.items():
            f.write('%d %.2f %.2f "%s"\n' % (rows[name], t, end, name))
    write_table(rec, j('views.tsv'))
    write_capture(rec, folder)


def signed(deg):
    return deg - 360.0 if deg > 180.0 else deg


def write_motion(rec, j):
    """The motion effects: the eye (mm from where it sat before them) and the
    look against the load factor and the bank; the touchdown; the pan."""
    frames = [fr for fr in rec.frames if analysis.cockpit(fr) and fr.feature.startswith('motion')]
    base = frames[0].view['eye'] if frames else (0.0, 0.0, 0.0)
    def row(fr):
        v = fr.view
        return '%.2f %.2f %.2f %.2f %.3f %.3f %.3f %.3f %.3f %s\n' % (
            fr.t, 1000 * (v['eye'][0] - base[0]), 1000 * (v['eye'][1] - base[1]), 1000 * (v['eye'][2] - base[2]),
            signed(v['heading']), signed(v['pitch']), signed(v['bank']), fr.load_g(),
            -fr.bank(), fr.feature)
    head = '# t eye_x_mm eye_y_mm eye_z_mm heading pitch bank load_g bank_right feature\n'
    for name, keep in (('motion.dat', lambda fr: True),
                       ('touchdown.dat', lambda fr: fr.feature == 'motion-touchdown'),
                       ('pan.dat', lambda fr: fr.feature == 'motion-pan')):
        with open(j(name), 'w') as f:
            f.write(head)
            f.writelines(row(fr) for fr in frames if keep(fr))


def write_capture(rec, folder):
    """The captured sound's level on real time and the log's plays and stops
    (nothing without a capture of the run)."""
    samples = capture.read(os.path.join(folder, 'capture.raw'))
    mapping = capture.fit(capture.stretches(samples), capture.playing(rec.sound_real)) if samples else None
    if mapping is None:
        return
    with open(os.path.join(folder, 'level.dat'), 'w') as f:
        f.write('# real_s level_dbfs: RMS of the capture per %g s of real time\n' % capture.BIN_S)
        for t, db in capture.levels(samples, mapping):
            f.write('%.3f %.1f\n' % (t, db))
    with open(os.path.join(folder, 'marks.dat'), 'w') as f:
        f.write('# real_s name what: the sound log\'s plays and stops\n')
        for t, name, what in rec.sound_real:
            f.write('%.3f "%s" %s\n' % (t, name, what))


def surface_under(rec, w):
    top = GROUND
    for name, (e, n) in rec.objects.items():
        sw, sd, sh = OBJECTS.get(name, (0, 0, 0))
        if abs(w[0] - e) <= sw / 2 and abs(w[1] - n) <= sd / 2:
            top = max(top, GROUND + sh)
    return top


def write_table(rec, path):
    with open(path, 'w') as f:
        f.write('# frame rows for render_views\nground %.1f\n' % GROUND)
        for name, (e, n) in rec.objects.items():
            sw, sd, sh = OBJECTS.get(name, (0, 0, 0))
            f.write('box %.2f %.2f %.1f %.1f %.1f\n' % (e, n, sw, sd, sh))
        walker = None
        for fr in rec.frames:
            e, n, u = fr.ac()
            t = fr.tower or (0, 0, 0)
            v = fr.view if analysis.cockpit(fr) else None
            if fr.walker:
                walker = fr.walker
            w = walker if fr.camera == 'walker' else None
            f.write('row %.3f %s %s %.2f %.2f %.2f %.3f %.3f %.3f %d %.2f %.2f %.2f %d %.4f %.4f %.4f %.4f %d '
                    '%.3f %.3f %.3f %.3f %.3f %.4f\n' % (
                        fr.t, fr.feature or 'start', fr.camera or 'cockpit', e, n, u, fr.heading(),
                        -fr.pitch(), fr.bank(), 1 if fr.tower else 0, t[0], t[1], t[2],
                        1 if v else 0, v['heading'] if v else 0, v['pitch'] if v else 0, v['bank'] if v else 0,
                        v['zoom'] if v else 1, 1 if w else 0, w[0] if w else 0, w[1] if w else 0,
                        w[2] if w else 0, w[3] if w else 0, w[4] if w else 0, w[5] if w else 1))


def summary(record_path, title, folder):
    rec = record.read(record_path)
    lines = analysis.summarise(rec, title)
    os.makedirs(folder, exist_ok=True)
    write_data(rec, folder)
    with open(os.path.join(folder, 'summary.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')
    with open(os.path.join(folder, 'title.txt'), 'w') as f:
        f.write(title + '\n')
    print('\n'.join(lines))
    if rec.crash or not rec.ended:
        return 3  # the caller names the crash
    return 0


PLOTS = {
    'top': ('Top view: the track, every camera position and lines of sight', '''
set title "Top view"
set xlabel "east (m)"; set ylabel "north (m)"
set size ratio -1
plot "track.dat" using 2:3 with lines lw 2 lc rgb "#1f4e9c" title "track", \\
     "sight.dat" using 1:2 with lines lc rgb "#999999" title "line of sight", \\
     "cameras.dat" using 2:(strcol(5) eq "fly-by" ? $3 : NaN) with points pt 7 ps 0.9 lc rgb "#c05000" title "fly-by camera", \\
     "cameras.dat" using 2:(strcol(5) eq "approach" ? $3 : NaN) with points pt 5 ps 1.1 lc rgb "#008040" title "approach camera"
'''),
    'altitude': ('Altitude and height above ground, with the transition height', '''
set title "Altitude"
set xlabel "simulated time (s)"; set ylabel "feet"
plot "track.dat" using 1:($4/0.3048) with lines lw 2 title "altitude", \\
     "track.dat" using 1:5 with lines lw 2 title "height above ground", \\
     200 with lines dt 2 lc rgb "#aa0000" title "transition height 200 ft"
'''),
    'head': ('Head offsets in the cockpit (latency, ground turbulence, buffeting, overspeed)', '''
set title "Head offsets: ground turbulence, latency, buffeting, overspeed"
set xlabel "simulated time (s)"; set ylabel "degrees"
plot "head.dat" using 1:2 with lines title "pitch", "head.dat" using 1:3 with lines title "heading", \\
     "head.dat" using 1:4 with lines title "bank"
'''),
    'motion': ('Motion effects: the eye and the look against the load factor and the bank', '''
set title "Motion effects"
set xlabel "simulated time (s)"; set ylabel "mm of eye, degrees of look"; set y2label "g, degrees of bank / 10"
set y2tics
plot "motion.dat" using 1:3 with lines lw 2 title "eye up (mm)", "motion.dat" using 1:4 with lines title "eye forward (mm)", \\
     "motion.dat" using 1:5 with lines lw 2 title "look heading", "motion.dat" using 1:6 with lines title "look pitch", \\
     "motion.dat" using 1:8 axes x1y2 with lines dt 2 title "load factor (g)", \\
     "motion.dat" using 1:($9/10) axes x1y2 with lines dt 3 title "bank / 10"
'''),
    'touchdown': ('Motion effects: the touchdown nod, pitch and roll', '''
set title "Touchdown at 400 fpm"
set xlabel "simulated time (s)"; set ylabel "degrees"; set y2label "mm"
set y2tics
plot "touchdown.dat" using 1:6 with linespoints title "pitch (down positive)", "touchdown.dat" using 1:7 with lines title "bank", \\
     "touchdown.dat" using 1:3 axes x1y2 with steps title "eye up (mm)"
'''),
    'pan': ('Motion effects giving way around a pan of 20 degrees with the hat', '''
set title "A pan during a turn: the look into the turn gives way and comes back"
set xlabel "simulated time (s)"; set ylabel "degrees"
plot "pan.dat" using 1:5 with lines lw 2 title "view heading"
'''),
    'traffic': ('Traffic view: the head angles and the tracked aircraft', '''
set title "Traffic view"
set xlabel "simulated time (s)"; set ylabel "degrees"
plot "traffic.dat" using 1:2 with lines lw 2 title "head heading", "traffic.dat" using 1:3 with lines lw 2 title "head pitch", \\
     "traffic.dat" every 40 using 1:2:4 with labels offset 0,1 notitle
'''),
    'walker': ("The walker's eye height and the surface under him", '''
set title "Walking pilot"
set xlabel "simulated time (s)"; set ylabel "metres above sea level"
plot "walker.dat" using 1:2 with lines lw 2 title "eye", "walker.dat" using 1:3 with steps lw 2 title "surface under him"
'''),
    'sounds': ('The effect sounds: when each played, from the sound log', '''
set title "Effect sounds"
set xlabel "simulated time (s)"
set yrange [-1:*]
set ytics ()
plot "sounds.dat" using 2:1:($3-$2):(0):ytic(4) with vectors nohead lw 8 lc rgb "#7030a0" title "playing"
'''),
    'level': ("Sound level of the captured audio per 10 ms of real time, with the sound log's plays and stops", '''
set title "Captured sound"
set xlabel "real time since the stand-in started (s)"; set ylabel "level (dBFS)"
set yrange [-100:5]
plot "level.dat" using 1:2 with steps lw 1.5 lc rgb "#1f4e9c" title "level", \\
     "marks.dat" using 1:(strcol(3) eq "stop" ? NaN : -98):(0):(96) with vectors nohead dt 2 lc rgb "#008040" title "play", \\
     "marks.dat" using 1:(strcol(3) eq "stop" ? -98 : NaN):(0):(96) with vectors nohead dt 3 lc rgb "#aa0000" title "stop", \\
     "marks.dat" using 1:(strcol(3) eq "stop" ? NaN : 0):2 with labels rotate by 90 right offset -0.7,0 font ",8" notitle
'''),
}


def has_rows(path):
    try:
        with open(path) as f:
            return any(not l.startswith('#') and l.strip() for l in f)
    except OSError:
        return False


def plots(folder):
    made = []
    for name, (caption, body) in PLOTS.items():
        need = {'top': 'track.dat', 'altitude': 'track.dat', 'head': 'head.dat', 'traffic': 'traffic.dat',
                'walker': 'walker.dat', 'sounds': 'sounds.dat', 'level': 'level.dat', 'motion': 'motion.dat',
                'touchdown': 'touchdown.dat', 'pan': 'pan.dat'}[name]
        if not has_rows(os.path.join(folder, need)):
            continue
        for term, ext in (('pngcairo size %d,%d' % (PLOT_W, PLOT_H), 'png'), ('svg size %d,%d' % (PLOT_W, PLOT_H), 'svg')):
            script = 'set terminal %s\nset output "%s.%s"\nset grid\nset key outside bottom center horizontal\n%s' % (
                term, name, ext, body)
            subprocess.run(['gnuplot'], input=script, text=True, cwd=folder, check=True,
                           stderr=subprocess.DEVNULL)
        made.append(name)
    return made


def sound_folder(renderer):
    """The module's own wave files, built beside the renderer's tools folder."""
    return os.environ.get('SV_SOUND_DIR') or os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(renderer))), 'Sightvantage', 'Sound')


def add_sound(folder, out, renderer):
    """The sound track, as long as the video, muxed into it."""
    events_path = os.path.join(folder, 'sound-events.tsv')
    sounds = sound_folder(renderer)
    if not os.path.exists(events_path) or not os.path.isdir(sounds):
        return
    with open(os.path.join(folder, 'views.tsv')) as f:
        frames = sum(1 for line in f if line.startswith('row '))
    wav = os.path.join(folder, 'sound.wav')
    audio.render(audio.read_events(events_path), sounds, frames, FPS, wav)
    muxed = out + '.muxed.webm'
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-i', out, '-i', wav, '-map', '0:v', '-map', '1:a', '-c:v', 'copy',
                    '-c:a', 'libopus', '-b:a', '48k', muxed], check=True)
    os.replace(muxed, out)


def video(folder, renderer, gif):
    table = os.path.join(folder, 'views.tsv')
    name = os.path.basename(os.path.normpath(folder))
    out = os.path.join(folder, name + '.webm')
    r = subprocess.Popen([renderer, table, str(VIDEO_W), str(VIDEO_H)], stdout=subprocess.PIPE)
    subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'bgra', '-s',
                    '%dx%d' % (VIDEO_W, VIDEO_H), '-r', str(FPS), '-i', '-', '-c:v', 'libvpx-vp9', '-b:v', '0',
                    '-crf', '40', '-deadline', 'realtime', '-cpu-used', '8', '-row-mt', '1', '-pix_fmt', 'yuv420p',
                    out], stdin=r.stdout, check=True)
    r.stdout.close()
    if r.wait() != 0:
        raise SystemExit('render_views failed on ' + table)
    add_sound(folder, out, renderer)
    if gif:
        step = FPS // GIF_FPS
        gh = VIDEO_H * GIF_W // VIDEO_W
        r = subprocess.Popen([renderer, table, str(GIF_W), str(gh), str(step)], stdout=subprocess.PIPE)
        subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'bgra', '-s',
                        '%dx%d' % (GIF_W, gh), '-r', str(GIF_FPS), '-i', '-', '-vf',
                        'split[a][b];[a]palettegen=max_colors=48:stats_mode=diff[p];[b][p]paletteuse=dither=none',
                        os.path.join(folder, name + '.gif')], stdin=r.stdout, check=True)
        r.stdout.close()
        r.wait()


def render(folder, renderer, gif=False):
    plots(folder)
    video(folder, renderer, gif)


def index(report):
    flights = sorted(d for d in os.listdir(report) if os.path.isfile(os.path.join(report, d, 'summary.txt')))
    flights.sort(key=lambda d: (d != 'tour', d))
    out = ['<!DOCTYPE html>', '<html lang="en"><head><meta charset="utf-8">',
           '<title>Sightvantage 2004: demo flights</title>',
           '<style>body{font-family:sans-serif;max-width:1100px;margin:auto;padding:1em;background:#fafafa}'
           'pre{background:#fff;border:1px solid #ccc;padding:.6em;overflow-x:auto}'
           'figure{display:inline-block;margin:.5em;vertical-align:top}figcaption{font-size:.9em;max-width:800px}'
           'img,video{max-width:100%;border:1px solid #ccc;background:#fff}</style></head><body>',
           '<h1>Sightvantage 2004: demo flights</h1>',
           '<p>Each flight is a scenario of the simulator stand-in played with the real module under Wine; '
           'the numbers, plots and videos come from its record.</p>']
    cost = os.path.join(report, 'frame-cost.txt')
    titles = {}
    for d in flights:
        path = os.path.join(report, d, 'title.txt')
        titles[d] = open(path).read().strip() if os.path.exists(path) else d
    contents = ([('frame-cost', 'Frame cost')] if os.path.exists(cost) else []) + [(d, titles[d]) for d in flights]
    out.append('<nav id="contents"><h2>Contents</h2><ol>%s</ol></nav>'
               % ''.join('<li><a href="#%s">%s</a></li>' % (html.escape(a), html.escape(t)) for a, t in contents))
    if os.path.exists(cost):
        out.append('<h2 id="frame-cost">Frame cost</h2>')
        out.append('<p>What the module costs per frame in the heavy scenes of the benchmark, from a short '
                   'measure-frames run in the stand-in: for every frame, the frame message\'s round trip with the '
                   'module less that of the same slot of the same round with two empty hooks; the median of these '
                   'differences in microseconds with its 95% interval (a block bootstrap with a fixed seed), and '
                   'the median\'s share of a 60 Hz frame. The tail comes from the step timers of the measuring '
                   'build when it ran, else none is given. Real timings: they vary from run to run.</p>')
        out.append('<pre>%s</pre>' % html.escape(open(cost).read()))
    for d in flights:
        folder = os.path.join(report, d)
        out.append('<h2 id="%s">%s</h2>' % (html.escape(d), html.escape(titles[d])))
        out.append('<pre>%s</pre>' % html.escape(open(os.path.join(folder, 'summary.txt')).read()))
        if os.path.exists(os.path.join(folder, d + '.webm')):
            out.append('<figure><video controls preload="metadata" width="%d" height="%d" src="%s/%s.webm"></video>'
                       '<figcaption>The views the module drove, frame by frame; each caption gives the simulated '
                       'time and the feature driving the camera.</figcaption></figure>' % (VIDEO_W, VIDEO_H, d, d))
        if os.path.exists(os.path.join(folder, d + '.gif')):
            out.append('<figure><img src="%s/%s.gif" alt="animation of the flight" width="%d">'
                       '<figcaption>The same views as an animated GIF, 5 pictures a second.</figcaption></figure>'
                       % (d, d, GIF_W))
        for name, (caption, _) in PLOTS.items():
            if os.path.exists(os.path.join(folder, name + '.png')):
                out.append('<figure><img src="%s/%s.png" alt="%s" width="%d" height="%d"><figcaption>%s '
                           '(<a href="%s/%s.svg">SVG</a>)</figcaption></figure>'
                           % (d, name, html.escape(caption), PLOT_W, PLOT_H, html.escape(caption), d, name))
    out.append('</body></html>')
    with open(os.path.join(report, 'index.html'), 'w') as f:
        f.write('\n'.join(out) + '\n')


def main(argv):
    if len(argv) >= 5 and argv[1] == 'summary':
        return summary(argv[2], argv[3], argv[4])
    if len(argv) >= 4 and argv[1] == 'render':
        render(argv[2], argv[3], '--gif' in argv[4:])
        return 0
    if len(argv) >= 3 and argv[1] == 'index':
        index(argv[2])
        return 0
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
