#!/usr/bin/env python3
# The CD player running at (100, 80) and playing: the time from a synthetic click on pause (XTest)
# during a dance until the pause key shows lit, then play again; N times.
#   vinoreo-click-latency.py N
import ctypes, time, random, sys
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
def key():
    img = X.XGetImage(d, root, 236, 336, 40, 16, 0xffffffff, 2)
    px = tuple(X.XGetPixel(img, x, y) for x in range(2, 38, 2) for y in range(2, 14, 2))
    X.XDestroyImage(img)
    return px
def click(x, y):
    T.XTestFakeMotionEvent(d, -1, x, y, 0)
    T.XTestFakeButtonEvent(d, 1, 1, 0)
    T.XTestFakeButtonEvent(d, 1, 0, 0)
    X.XSync(d, 0)
out = []
for i in range(int(sys.argv[1])):
    time.sleep(1.0 + random.random())
    T.XTestFakeMotionEvent(d, -1, 256, 344, 0); X.XSync(d, 0)
    time.sleep(0.05)
    base = key()
    t0 = time.monotonic()
    click(256, 344)
    while key() == base:
        if time.monotonic() - t0 > 2: break
    out.append((time.monotonic() - t0) * 1000)
    time.sleep(0.1)
    click(176, 344)  # play again
    time.sleep(1.0)
print("pause lit after (ms):", " ".join("%.0f" % v for v in out), " max %.0f" % max(out))
