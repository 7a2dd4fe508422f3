#!/usr/bin/python3
"""Regenerates the stored results of the replayed sessions, on purpose.

Each mouse script tests/sessions/NAME.txt (but face_making.txt, which has
checks of its own) is played headless on a fresh copy of the built data
folder, and tests/golden/NAME/ receives what tests/replay_test.cpp compares:

  FACE.DAT, text.txt     the file board 1 wrote, the final text screen
  expected.txt           the trace's scene entries, its exit line, the
                         --snap-at moment, and the run's snapshots (scene
                         entries NN-Scene.png, one moment into the finale
                         tNNNNNNNNN.png, the end end.png), each named by the
                         file in tests/golden/pictures/ that holds it

The sessions share most of their pictures, so tests/golden/pictures/ keeps
each distinct picture once, named by its content; a picture no session
names any more is removed.

Then it draws every golden picture into one contact sheet (needs python3-pil).

  tests/golden/update_golden.py --mk3 build/mk3 --data build/data [--sheet FILE] [NAME...]

Run it through `cmake --build build --target update-golden`, look at the
sheet, and commit tests/golden/ when the changes are the ones you meant.
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SESSIONS = os.path.join(SOURCE, "tests", "sessions")
GOLDEN = os.path.join(SOURCE, "tests", "golden")
PICTURES = os.path.join(GOLDEN, "pictures")
NOT_REPLAYED = {"face_making"}

# The finale lays the picked parts over the face at its entry; this far in,
# they are on the screen and the click prompt has begun, before any click.
FINALE_LOOK_MS = 500


def session_names():
    names = []
    for entry in sorted(os.listdir(SESSIONS)):
        name, ext = os.path.splitext(entry)
        if ext == ".txt" and name not in NOT_REPLAYED:
            names.append(name)
    return names


def copy_of_data(data, into):
    os.makedirs(into)
    for entry in os.listdir(data):
        path = os.path.join(data, entry)
        if os.path.isfile(path) and entry != "FACE.DAT":
            shutil.copyfile(path, os.path.join(into, entry))


def play(mk3, data, name, work, snap_at_ms=None):
    """One headless run; returns (exit status, trace lines, snapshot folder, data folder)."""
    run_data = os.path.join(work, "data")
    snap = os.path.join(work, "snap")
    trace = os.path.join(work, "trace")
    shutil.rmtree(work, ignore_errors=True)
    copy_of_data(data, run_data)
    args = [mk3, "--headless", "--data", run_data, "--mouse", os.path.join(SESSIONS, name + ".txt"),
            "--trace", trace, "--snap", snap]
    if snap_at_ms is not None:
        args += ["--snap-at", str(snap_at_ms)]
    result = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    with open(trace) as f:
        lines = f.read().splitlines()
    return result.returncode, result.stderr, lines, snap, run_data


def scene_lines(trace):
    """'scene TIME NAME' for every scene entry, then 'exit TIME STATUS'."""
    out = []
    for line in trace:
        time, event = line.split(" ", 1)
        if event.startswith("scene "):
            out.append("scene %s %s" % (time, event[6:]))
        elif event.startswith("exit "):
            out.append("exit %s %s" % (time, event[5:]))
    return out


def update(mk3, data, name, work):
    status, err, trace, _, _ = play(mk3, data, name, work)
    if status != 0:
        sys.exit("update_golden: session %s ends with status %d, not 0: %s" % (name, status, err.strip()))
    finale = [int(line.split()[0]) for line in trace if line.split(" ", 1)[1] == "scene FinaleScene"]
    snap_at_ms = finale[0] // 1000 + FINALE_LOOK_MS
    status, err, trace, snap, run_data = play(mk3, data, name, work, snap_at_ms)
    if status != 0:
        sys.exit("update_golden: session %s ends with status %d the second time" % (name, status))

    golden = os.path.join(GOLDEN, name)
    shutil.rmtree(golden, ignore_errors=True)
    os.makedirs(golden)
    shutil.copyfile(os.path.join(snap, "text.txt"), os.path.join(golden, "text.txt"))
    shutil.copyfile(os.path.join(run_data, "FACE.DAT"), os.path.join(golden, "FACE.DAT"))
    pictures = [(entry, store_picture(os.path.join(snap, entry)))
                for entry in sorted(os.listdir(snap)) if entry.endswith(".png")]
    with open(os.path.join(golden, "expected.txt"), "w") as f:
        f.write("# Written by tests/golden/update_golden.py from tests/sessions/%s.txt; not to be edited.\n" % name)
        f.write("snap-at %d\n" % snap_at_ms)
        f.write("\n".join(scene_lines(trace)) + "\n")
        f.write("".join("picture %s %s\n" % picture for picture in pictures))
    print("update_golden: %s: %d pictures, ends at %s us" % (name, len(pictures), scene_lines(trace)[-1].split()[1]))


def store_picture(path):
    """Keeps a picture in tests/golden/pictures/ under a name of its content;
    returns that name."""
    with open(path, "rb") as f:
        content = f.read()
    stored = hashlib.sha256(content).hexdigest()[:16] + ".png"
    os.makedirs(PICTURES, exist_ok=True)
    target = os.path.join(PICTURES, stored)
    if not os.path.exists(target):
        with open(target, "wb") as f:
            f.write(content)
    return stored


def pictures_of(folder):
    """(name in the run, stored file) of a session's golden pictures."""
    with open(os.path.join(folder, "expected.txt")) as f:
        return [tuple(line.split()[1:3]) for line in f if line.startswith("picture ")]


def remove_unnamed_pictures(names):
    named = set()
    for name in names:
        folder = os.path.join(GOLDEN, name)
        if os.path.exists(os.path.join(folder, "expected.txt")):
            named.update(stored for _, stored in pictures_of(folder))
    for entry in os.listdir(PICTURES):
        if entry not in named:
            os.remove(os.path.join(PICTURES, entry))


# The colours of the standard VGA text palette, to show the pixel indices of
# a picture taken while its palette was a single colour.
STANDARD_COLOURS = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85),
    (255, 255, 255),
]


def viewable(image, caption):
    """The picture as the screen showed it; when the screen showed a single
    colour (a scene that starts under a black or white palette), its indices
    in the standard colours instead, so the sheet shows what is compared."""
    palette = image.getpalette()[:48]
    used = sorted(set(image.getdata()))
    if len({tuple(palette[3 * i:3 * i + 3]) for i in used if i < 16}) <= 1 and len(used) > 1:
        shown = image.copy()
        shown.putpalette([v for colour in STANDARD_COLOURS for v in colour])
        return shown.convert("RGB"), caption + " (indices)"
    return image.convert("RGB"), caption


def taken_at(folder, picture):
    """When a snapshot was taken: a scene entry's from expected.txt, a timed
    one's from its name; scene entries at the same moment keep their order."""
    if picture.startswith("t"):
        return (int(picture[1:-4]), 0)
    with open(os.path.join(folder, "expected.txt")) as f:
        scenes = [line.split() for line in f if line.startswith("scene ")]
    number = int(picture.split("-")[0])
    return (int(scenes[number - 1][1]), -1000 + number)


def contact_sheet(names, path):
    try:
        from PIL import Image, ImageDraw
    except ImportError:
        print("update_golden: no contact sheet: /usr/bin/python3 lacks PIL (Debian package python3-pil)")
        return
    # One row per session, its pictures at half size in the order they were
    # taken, each labelled with its file name.
    scale, label, gap = 2, 14, 6
    cell_w, cell_h = 640 // scale, 480 // scale
    rows = []
    for name in names:
        folder = os.path.join(GOLDEN, name)
        stored = dict(pictures_of(folder))
        pictures = sorted((e for e in stored if e != "end.png"), key=lambda e: taken_at(folder, e)) + ["end.png"]
        rows.append((name, [(p, os.path.join(PICTURES, stored[p])) for p in pictures]))
    columns = max(len(p) for _, p in rows)
    row_h = label + cell_h + label + gap
    sheet = Image.new("RGB", (columns * (cell_w + gap) + gap, len(rows) * row_h + gap), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    for r, (name, pictures) in enumerate(rows):
        top = gap + r * row_h
        draw.text((gap, top), "tests/golden/%s" % name, fill=(0, 0, 0))
        for c, (picture, stored) in enumerate(pictures):
            left = gap + c * (cell_w + gap)
            image, caption = viewable(Image.open(stored), picture)
            sheet.paste(image.resize((cell_w, cell_h), Image.NEAREST), (left, top + label))
            draw.rectangle((left - 1, top + label - 1, left + cell_w, top + label + cell_h), outline=(128, 128, 128))
            draw.text((left, top + label + cell_h + 1), caption, fill=(0, 0, 0))
    sheet.save(path)
    print("update_golden: contact sheet of every golden picture: %s" % path)


def main():
    parser = argparse.ArgumentParser(description="Regenerate tests/golden/ from tests/sessions/.")
    parser.add_argument("--mk3", required=True, help="the program, built")
    parser.add_argument("--data", required=True, help="the built data folder")
    parser.add_argument("--sheet", help="write the contact sheet of every golden picture here")
    parser.add_argument("--sheet-only", action="store_true", help="only draw the contact sheet")
    parser.add_argument("names", nargs="*", help="sessions to regenerate (default: all)")
    args = parser.parse_args()

    names = session_names()
    if not args.sheet_only:
        unknown = [n for n in args.names if n not in names]
        if unknown:
            sys.exit("update_golden: no session %s in tests/sessions" % ", ".join(unknown))
        work = tempfile.mkdtemp(prefix="mk3-golden-")
        try:
            for name in args.names or names:
                update(os.path.abspath(args.mk3), os.path.abspath(args.data), name, os.path.join(work, name))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        os.makedirs(GOLDEN, exist_ok=True)
        remove_unnamed_pictures(names)
        stale = [e for e in os.listdir(GOLDEN)
                 if os.path.isdir(os.path.join(GOLDEN, e)) and e not in names and e != "pictures"]
        for entry in stale:
            print("update_golden: tests/golden/%s has no session any more; remove it" % entry)
    if args.sheet:
        contact_sheet([n for n in names if os.path.isdir(os.path.join(GOLDEN, n))], args.sheet)


if __name__ == "__main__":
    main()
