#!/usr/bin/python3
"""Draws every golden picture of the replayed sessions into one contact sheet
(needs python3-pil): one row per session in tests/golden/, its pictures at
half size in the order they were taken, each labelled with its file name.

  tests/golden/contact_sheet.py SHEET.png

The golden files themselves are remade by the replay test
(MK3_UPDATE_GOLDEN=1, tests/replay_test.cpp); `cmake --build build --target
update-golden` does both, `--target golden-sheet` only draws the sheet. Look
at the sheet, and commit tests/golden/ when the changes are the ones you meant.
"""

import os
import sys

GOLDEN = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.join(GOLDEN, "pictures")


def pictures_of(folder):
    """(name in the run, stored file) of a session's golden pictures."""
    with open(os.path.join(folder, "expected.txt")) as f:
        return [tuple(line.split()[1:3]) for line in f if line.startswith("picture ")]


def viewable(image, caption):
    """The picture as the screen showed it; when the screen showed a single
    colour (a scene that starts under a black or white palette), its indices
    as shades of grey instead, so the sheet shows what is compared."""
    palette = image.getpalette()[:48]
    used = sorted(set(image.getdata()))
    if len({tuple(palette[3 * i:3 * i + 3]) for i in used if i < 16}) <= 1 and len(used) > 1:
        shown = image.copy()
        shown.putpalette([17 * i for i in range(16) for _ in range(3)])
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
        print("contact_sheet: no contact sheet: /usr/bin/python3 lacks PIL (Debian package python3-pil)")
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
    print("contact_sheet: contact sheet of every golden picture: %s" % path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: contact_sheet.py SHEET.png")
    names = sorted(e for e in os.listdir(GOLDEN) if os.path.exists(os.path.join(GOLDEN, e, "expected.txt")))
    contact_sheet(names, sys.argv[1])


if __name__ == "__main__":
    main()
