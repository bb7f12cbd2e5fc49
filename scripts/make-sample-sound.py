#!/usr/bin/env python3
"""Writes the sample game's start sound: a 0.3 s two-note chime, mono, 22050 Hz, as MP3
through libsndfile (its MPEG encoder), to samples/game/pelsample/Media/Sound/sample_start.mp3. The sound is
made here from nothing but sine waves, so the file is the project's own; rerun to remake it."""
import ctypes
import ctypes.util
import math
import os
import sys

RATE = 22050
SECONDS = 0.3
NOTES = (880.0, 1318.5)  # A5, then E6

SF_FORMAT_MPEG = 0x230000
SF_FORMAT_MPEG_LAYER_III = 0x0082
SFM_WRITE = 0x20


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def samples():
    count = int(RATE * SECONDS)
    half = count // 2
    for i in range(count):
        note = NOTES[0] if i < half else NOTES[1]
        at = i if i < half else i - half
        envelope = math.exp(-6.0 * at / half)
        yield int(12000 * envelope * math.sin(2.0 * math.pi * note * i / RATE))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "samples", "game", "pelsample", "Media", "Sound", "sample_start.mp3")
    library = ctypes.util.find_library("sndfile")
    if library is None:
        sys.exit("libsndfile is not installed (Debian: libsndfile1)")
    sndfile = ctypes.CDLL(library)
    sndfile.sf_open.restype = ctypes.c_void_p
    sndfile.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(SfInfo)]
    sndfile.sf_write_short.restype = ctypes.c_int64
    sndfile.sf_write_short.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_short), ctypes.c_int64]
    sndfile.sf_close.argtypes = [ctypes.c_void_p]
    sndfile.sf_strerror.restype = ctypes.c_char_p
    sndfile.sf_strerror.argtypes = [ctypes.c_void_p]

    info = SfInfo(0, RATE, 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0, 0)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    handle = sndfile.sf_open(target.encode(), SFM_WRITE, ctypes.byref(info))
    if not handle:
        sys.exit("cannot write %s: %s" % (target, sndfile.sf_strerror(None).decode()))
    data = list(samples())
    buffer = (ctypes.c_short * len(data))(*data)
    written = sndfile.sf_write_short(handle, buffer, len(data))
    sndfile.sf_close(handle)
    if written != len(data):
        sys.exit("short write to %s" % target)
    print(target)


if __name__ == "__main__":
    main()
