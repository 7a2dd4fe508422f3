#!/usr/bin/python3
"""Remakes the README's screenshots in docs/screenshots/ from headless
replays: the title, a board and the afterword page from the demo session,
each a 640 x 480 paletted PNG as the program showed it; finale.png, the
finished faces of the three pick sessions side by side, cut out of the
finale and enlarged three times (the face is small on the finale's black
screen, and a newcomer should see one); and an animated GIF of the reveal
and the finale (--record), under 3 MB.

  tools/docs/readme_screenshots.py --mk3 build/mk3 --data build/data

Run it through `cmake --build build --target readme-screenshots` and commit
docs/screenshots/ when the pictures are the ones you meant.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO = os.path.join(SOURCE, "assets", "sessions", "demo.txt")
PICKS = [os.path.join(SOURCE, "tests", "sessions", "picks-%d.txt" % n) for n in (1, 2, 3)]
OUT = os.path.join(SOURCE, "docs", "screenshots")

# Moments of the demo session, in milliseconds of the program's own time.
SHOTS = [
    ("title.png", 13800),     # the title with its caption
    ("board.png", 23000),     # board 2, the hair, waiting for a pick
    ("afterword.png", 67900), # the afterword page, typed out
]
# The reveal and the finale, from the moment the reveal has faded in (a
# viewer shows the first frame as the still picture, so it must be a drawn
# one, not the black the fade starts from) to the afterword page, before
# the closing fade.
MOVIE = ("reveal-finale.gif", 35800, 68000)
MOVIE_LIMIT = 3 * 1000 * 1000

# The finale's faces: the part of the screen each is cut from (x, y, width,
# height), how long after the finale starts (the parts laid and smoothed),
# the enlargement and the room around and between them.
FACE_BOX = (284, 178, 74, 94)
FACE_AFTER_MS = 500
FACE_SCALE = 3
FACE_GAP = 8
FACE_MARGIN = 6


def snaps(mk3, data, session, moments, work):
    """The snapshots of a headless run at the moments (ms), in their order."""
    snap = os.path.join(work, "snap")
    shutil.rmtree(snap, ignore_errors=True)
    result = subprocess.run([mk3, "--headless", "--data", data, "--mouse", session, "--snap", snap,
                             "--snap-at", ",".join(str(ms) for ms in moments)], stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit("readme_screenshots: %s ended with status %d" % (os.path.basename(session), result.returncode))
    # A timed snapshot is named by the moment it was taken, at the first
    # poll point from its time on: they come in the order asked for.
    taken = sorted(e for e in os.listdir(snap) if e.startswith("t") and e.endswith(".png"))
    if len(taken) != len(moments):
        sys.exit("readme_screenshots: %d snapshots for %d moments" % (len(taken), len(moments)))
    return [os.path.join(snap, t) for t in taken]


def finale_start(mk3, data, session, work):
    """When the finale starts in a run of the session, in ms."""
    trace = os.path.join(work, "trace.txt")
    result = subprocess.run([mk3, "--headless", "--data", data, "--mouse", session, "--trace", trace],
                            stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit("readme_screenshots: %s ended with status %d" % (os.path.basename(session), result.returncode))
    with open(trace) as f:
        for line in f:
            words = line.split()
            if words[1:3] == ["scene", "FinaleScene"]:
                return int(words[0]) // 1000
    sys.exit("readme_screenshots: %s never comes to the finale" % os.path.basename(session))


def faces_strip(mk3, data, work):
    """The three pick sessions' finished faces side by side, enlarged, in
    the finale's palette."""
    from PIL import Image
    x, y, w, h = FACE_BOX
    tw, th = w * FACE_SCALE, h * FACE_SCALE
    strip = None
    for n, session in enumerate(PICKS):
        face = os.path.join(data, "FACE.DAT")
        if os.path.exists(face):
            os.remove(face)
        shot, = snaps(mk3, data, session, [finale_start(mk3, data, session, work) + FACE_AFTER_MS], work)
        with Image.open(shot) as im:
            if strip is None:
                strip = Image.new("P", (2 * FACE_MARGIN + 3 * tw + 2 * FACE_GAP, 2 * FACE_MARGIN + th), 0)
                strip.putpalette(im.getpalette())
            elif im.getpalette() != strip.getpalette():
                sys.exit("readme_screenshots: the finale's palette differs between the pick sessions")
            tile = im.crop((x, y, x + w, y + h)).resize((tw, th), Image.NEAREST)
            strip.paste(tile, (FACE_MARGIN + n * (tw + FACE_GAP), FACE_MARGIN))
    return strip


def first_frame_drawn(movie):
    """Stops when the movie's first frame is still dark: the reveal draws a
    face in warm skin colours, whose lightest part is near white once it
    has faded in."""
    from PIL import Image
    with Image.open(movie) as im:
        lightest = max(max(rgb) for _, rgb in im.convert("RGB").getcolors(1 << 16))
    if lightest < 192:
        sys.exit("readme_screenshots: %s opens on a dark frame (its lightest colour is %d of 255)"
                 % (os.path.basename(movie), lightest))


def main():
    parser = argparse.ArgumentParser(description="Remake docs/screenshots/ from the demo and pick sessions.")
    parser.add_argument("--mk3", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="mk3-screenshots-")
    try:
        data = os.path.join(work, "data")
        shutil.copytree(args.data, data)
        face = os.path.join(data, "FACE.DAT")
        if os.path.exists(face):
            os.remove(face)
        taken = snaps(args.mk3, data, DEMO, [ms for _, ms in SHOTS], work)
        os.makedirs(OUT, exist_ok=True)
        for (name, ms), picture in zip(SHOTS, taken):
            shutil.copyfile(picture, os.path.join(OUT, name))
            print("readme_screenshots: docs/screenshots/%s (%d ms into the demo)" % (name, ms))
        faces_strip(args.mk3, data, work).save(os.path.join(OUT, "finale.png"), optimize=True)
        print("readme_screenshots: docs/screenshots/finale.png (the pick sessions' faces, enlarged %d times)"
              % FACE_SCALE)
        movie = os.path.join(work, MOVIE[0])
        result = subprocess.run([args.mk3, "--headless", "--data", data, "--mouse", DEMO, "--record", movie,
                                 "--record-from", str(MOVIE[1]), "--record-to", str(MOVIE[2])],
                                stdout=subprocess.DEVNULL)
        if result.returncode != 0:
            sys.exit("readme_screenshots: the recorded demo ended with status %d" % result.returncode)
        first_frame_drawn(movie)
        size = os.path.getsize(movie)
        if size >= MOVIE_LIMIT:
            sys.exit("readme_screenshots: %s is %d bytes, over %d" % (MOVIE[0], size, MOVIE_LIMIT))
        shutil.copyfile(movie, os.path.join(OUT, MOVIE[0]))
        print("readme_screenshots: docs/screenshots/%s (%d to %d ms into the demo, %d bytes)" % (MOVIE + (size,)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
