#!/usr/bin/python3
"""Remakes the README's screenshots in docs/screenshots/ from a headless
replay of the demo session: the title, a board, the finale's face and the
afterword page, each a 640 x 480 paletted PNG as the program showed it, and
an animated GIF of the reveal and the finale (--record), under 3 MB.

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
OUT = os.path.join(SOURCE, "docs", "screenshots")

# Moments of the demo session, in milliseconds of the program's own time.
SHOTS = [
    ("title.png", 13800),     # the title with its caption
    ("board.png", 23000),     # board 2, the hair, waiting for a pick
    ("finale.png", 37810),    # the finale: the picked parts over the face
    ("afterword.png", 67900), # the afterword page, typed out
]
# The reveal and the finale, from the moment the last board has faded out
# to the afterword page, before the closing fade.
MOVIE = ("reveal-finale.gif", 34000, 68000)
MOVIE_LIMIT = 3 * 1000 * 1000


def main():
    parser = argparse.ArgumentParser(description="Remake docs/screenshots/ from the demo session.")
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
        snap = os.path.join(work, "snap")
        moments = ",".join(str(ms) for _, ms in SHOTS)
        movie = os.path.join(work, MOVIE[0])
        result = subprocess.run([args.mk3, "--headless", "--data", data, "--mouse", DEMO, "--snap", snap,
                                 "--snap-at", moments, "--record", movie, "--record-from", str(MOVIE[1]),
                                 "--record-to", str(MOVIE[2])], stdout=subprocess.DEVNULL)
        if result.returncode != 0:
            sys.exit("readme_screenshots: the demo ended with status %d" % result.returncode)
        # A timed snapshot is named by the moment it was taken, at the first
        # poll point from its time on: they come in the order asked for.
        taken = sorted(e for e in os.listdir(snap) if e.startswith("t") and e.endswith(".png"))
        if len(taken) != len(SHOTS):
            sys.exit("readme_screenshots: %d snapshots for %d moments" % (len(taken), len(SHOTS)))
        os.makedirs(OUT, exist_ok=True)
        for (name, ms), picture in zip(SHOTS, taken):
            shutil.copyfile(os.path.join(snap, picture), os.path.join(OUT, name))
            print("readme_screenshots: docs/screenshots/%s (%d ms into the demo)" % (name, ms))
        size = os.path.getsize(movie)
        if size >= MOVIE_LIMIT:
            sys.exit("readme_screenshots: %s is %d bytes, over %d" % (MOVIE[0], size, MOVIE_LIMIT))
        shutil.copyfile(movie, os.path.join(OUT, MOVIE[0]))
        print("readme_screenshots: docs/screenshots/%s (%d to %d ms into the demo, %d bytes)" % (MOVIE + (size,)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
