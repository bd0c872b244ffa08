#!/usr/bin/env python3
# The CD player running at (100, 80), measured through synthetic clicks (XTest):
#
#   vinoreo-click-latency.py N
#       playing: the time from a click on pause during a dance until the pause key shows lit,
#       then play again; N times.
#   vinoreo-click-latency.py tracks N
#       stopped on a disc of tracks longer than 4 s, in normal mode: play, next after 2 s,
#       previous after 2 s, stop; N rounds. The sink's monitor (SUITE_SOUND_MONITOR) is
#       recorded with parec, and for every press the time until sound comes out again is
#       printed: the first 10 ms of sound after the press (for next and previous, after the
#       silence that the press makes).
import ctypes, time, random, sys, os, subprocess, threading
X = ctypes.CDLL('libX11.so.6'); T = ctypes.CDLL('libXtst.so.6')
X.XOpenDisplay.restype = ctypes.c_void_p
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XGetImage.restype = ctypes.c_void_p
X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X.XGetPixel.restype = ctypes.c_ulong
X.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
X.XDestroyImage.argtypes = [ctypes.c_void_p]
X.XFlush.argtypes = [ctypes.c_void_p]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
T.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
T.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
d = X.XOpenDisplay(None)
root = X.XDefaultRootWindow(d)
# Screen places of the keys (window at 100, 80).
PLAY, PAUSE, STOP, PREVIOUS, NEXT = (176, 344), (256, 344), (296, 344), (136, 360), (256, 360)

def key():
    img = X.XGetImage(d, root, 236, 336, 40, 16, 0xffffffff, 2)
    px = tuple(X.XGetPixel(img, x, y) for x in range(2, 38, 2) for y in range(2, 14, 2))
    X.XDestroyImage(img)
    return px

def click(at, hold=0.0):
    """Presses and releases the left button at a place; returns the time of the press."""
    T.XTestFakeMotionEvent(d, -1, at[0], at[1], 0)
    T.XTestFakeButtonEvent(d, 1, 1, 0)
    X.XSync(d, 0)
    pressed = time.monotonic()
    if hold: time.sleep(hold)
    T.XTestFakeButtonEvent(d, 1, 0, 0)
    X.XSync(d, 0)
    return pressed

def pause_latency(n):
    out = []
    for i in range(n):
        time.sleep(1.0 + random.random())
        T.XTestFakeMotionEvent(d, -1, PAUSE[0], PAUSE[1], 0); X.XSync(d, 0)
        time.sleep(0.05)
        base = key()
        t0 = click(PAUSE)
        while key() == base:
            if time.monotonic() - t0 > 2: break
        out.append((time.monotonic() - t0) * 1000)
        time.sleep(0.1)
        click(PLAY)  # play again
        time.sleep(1.0)
    print("pause lit after (ms):", " ".join("%.0f" % v for v in out), " max %.0f" % max(out))

RATE = 8000  # the recording: 16-bit stereo at 8 kHz, of which the left channel is read

class Monitor:
    """Records the sink's monitor with the time each piece of it arrived. A server may stop
    sending while nothing plays (PipeWire suspends an idle sink), so sample counts are no clock:
    every sample is timed from the arrival of its piece."""
    def __init__(self, source):
        self.proc = subprocess.Popen(['parec', '-d', source, '--raw', '--format=s16le', '--rate=%d' % RATE,
                                      '--channels=2', '--latency-msec=10'], stdout=subprocess.PIPE)
        self.pieces = []  # (arrival, bytes)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        while not self.pieces: time.sleep(0.01)
        time.sleep(0.2)
    def _read(self):
        while True:
            chunk = self.proc.stdout.read1(4096)
            if not chunk: break
            self.pieces.append((time.monotonic(), chunk))
    def stop(self):
        """The recording as (time, left sample) pairs."""
        self.proc.terminate(); self.proc.wait(); self.thread.join()
        out, rest = [], b''
        for arrival, chunk in self.pieces:
            data = rest + chunk
            whole = len(data) // 4 * 4
            rest = data[whole:]
            n = whole // 4
            for k in range(n):
                out.append((arrival - (n - k) / RATE, int.from_bytes(data[4 * k:4 * k + 2], 'little', signed=True)))
        return out

def loud_windows(samples):
    """(start time, holds sound) of every 10 ms of the recording; sound: a peak above about
    -40 dBFS."""
    w = RATE // 100
    return [(samples[i][0], max(abs(v) for _, v in samples[i:i + w]) > 300) for i in range(0, len(samples) - w + 1, w)]

def to_sound(loud, pressed, after_silence):
    """Seconds from a press until the first window of sound after it (after a silent window
    first, when the press cuts a sound)."""
    i = 0
    while i < len(loud) and loud[i][0] < pressed: i += 1
    if after_silence:
        while i < len(loud) and loud[i][1]: i += 1
    while i < len(loud) and not loud[i][1]: i += 1
    return None if i >= len(loud) else loud[i][0] - pressed

def track_latency(rounds):
    monitor = Monitor(os.environ['SUITE_SOUND_MONITOR'])
    presses = []  # (name, time)
    for r in range(rounds):
        time.sleep(0.5 + random.random() / 2)
        presses.append(('play', click(PLAY, 0.1))); time.sleep(2)
        presses.append(('next', click(NEXT, 0.1))); time.sleep(2)
        presses.append(('previous', click(PREVIOUS, 0.1))); time.sleep(2)
        click(STOP, 0.1); time.sleep(1)
    samples = monitor.stop()
    loud = loud_windows(samples)
    by = {}
    for name, pressed in presses:
        v = to_sound(loud, pressed, name != 'play')
        by.setdefault(name, []).append(v)
    for name in ('play', 'next', 'previous'):
        vals = by[name]
        shown = " ".join('-' if v is None else "%.0f" % (v * 1000) for v in vals)
        ok = [v for v in vals if v is not None]
        print("%-8s press to sound (ms): %s  max %s" % (name, shown, "%.0f" % (max(ok) * 1000) if ok else '-'))

if len(sys.argv) > 1 and sys.argv[1] == 'tracks':
    track_latency(int(sys.argv[2]) if len(sys.argv) > 2 else 5)
else:
    pause_latency(int(sys.argv[1]))
