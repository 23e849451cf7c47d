"""Drives the window on the X display in $DISPLAY through the XTest extension and takes
screenshots with ImageMagick's import. Called by window-screenshots.sh."""

import ctypes
import os
import subprocess
import sys
import tempfile
import time

# Places within the window (menu bar included), in pixels at 100 %.
OPTIONS_TAB = (50, 31)
RESULT_TAB = (150, 31)
HELP_MENU = (112, 9)
START_BUTTON = (240, 189)
RESULT_LIST = (170, 110)
LOGO = (60, 170)

x11 = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
display = x11.XOpenDisplay(None)
percent = int(sys.argv[3])


def settle():
    time.sleep(0.6)


def window_box():
    """The window's place on the screen, as ImageMagick finds it on the black root."""
    geometry = subprocess.run(["convert", "x:root", "-format", "%@", "info:"],
                              check=True, capture_output=True, text=True).stdout
    size, x, y = geometry.split("+")
    width, height = size.split("x")
    return int(x), int(y), int(width), int(height)


def point_at(box, place):
    x, y = (round(coordinate * percent / 100) for coordinate in place)
    xtest.XTestFakeMotionEvent(display, -1, box[0] + x, box[1] + y, 0)
    x11.XFlush(display)
    settle()


def click(box, place):
    point_at(box, place)
    xtest.XTestFakeButtonEvent(display, 1, True, 0)
    xtest.XTestFakeButtonEvent(display, 1, False, 0)
    x11.XFlush(display)
    settle()


def shoot(box, page):
    x, y, width, height = box
    name = page + ("" if percent == 100 else f"-{percent}") + ".png"
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                    "+repage", os.path.join(sys.argv[2], name)], check=True)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="eolvert-") as folder:
        sample = os.path.join(folder, "notes", "meeting", "2026-12-17 minutes.txt")
        os.makedirs(os.path.dirname(sample))
        with open(sample, "wb") as file:
            file.write(b"First line\nSecond line\n")
        window = subprocess.Popen([program, sample])
        try:
            time.sleep(2)
            box = window_box()
            point_at(box, START_BUTTON)
            shoot(box, "options")
            click(box, START_BUTTON)
            click(box, RESULT_TAB)
            point_at(box, RESULT_LIST)
            shoot(box, "modified-files")
            click(box, HELP_MENU)
            point_at(box, LOGO)
            shoot(box, "help")
        finally:
            window.terminate()
            window.wait()


main()
