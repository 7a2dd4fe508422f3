"""LOGO.SPR: the product wordmark on the logo band (preset 2, night blues).
The letters are rimmed in colour 0 so they still read when the scene bleaches
every other colour to white.
Run from the repository root: /usr/bin/python3 tools/art/logo.py"""
from artlib import *

LW, LH = 290, 64


def logo():
    im = new(LW, LH, PRESET2, 1)
    word = ttf_mask("MORAVINKA", SANS_COND_BOLD, 40, 0, 0, spacing=0)
    a, b, c, d = word.bbox()
    three = ttf_mask("3", SANS_BOLD, 54, 0, 0)
    a3, b3, c3, d3 = three.bbox()
    total = (c - a + 1) + 6 + (c3 - a3 + 1)
    x0 = (LW - 6 - total) // 2
    wh = d - b + 1
    word = word.shifted(x0 - a, 10 - b)
    three = three.shifted(x0 + (c - a + 1) + 6 - a3, 5 - b3)
    letters = word.union(three)
    # extrusion towards the lower right, dark to darker
    depth = 5
    for k in range(depth, 0, -1):
        letters.dilate(1, square=True).shifted(k, k).paint(im, 0)
    for k in range(depth, 0, -1):
        letters.shifted(k, k).paint(im, [3, 4, 5, 6, 7][k - 1] if k > 0 else 7)
    letters.dilate(1, square=True).paint(im, 0)
    top, bot = 4, 10 + wh
    ramp = [9, 10, 11, 12, 13, 14]
    letters.paint(im, lambda x, y: ramp_pick(ramp, 1 - (y - top) / (bot - top), x, y))
    # bevel: bright upper-left rim, a glint line across the upper third
    for x, y in letters.s:
        if (x - 1, y - 1) not in letters:
            px(im, x, y, 15)
        elif (x + 1, y + 1) not in letters:
            px(im, x, y, 9)
    gy = 10 + wh // 3
    for x, y in letters.s:
        if y == gy:
            px(im, x, y, 15)
    # underline swoosh with a star
    under = set()
    for x in range(x0, x0 + (c - a) + 2):
        t = (x - x0) / (c - a + 1)
        y = int(round(10 + wh + 6 + 3 * math.sin(t * math.pi)))
        under.add((x, y))
        under.add((x, y + 1))
    um = Mask(0, 0, under)
    um.dilate(1, square=True).paint(im, 0)
    um.paint(im, lambda x, y: ramp_pick([8, 10, 12, 14], (x - x0) / (c - a + 1), x, y))
    sx, sy = x0 + (c - a) + 4, 10 + wh + 7
    for i in range(-5, 6):
        px(im, sx + i, sy, 15 if abs(i) < 4 else 13)
        px(im, sx, sy + i, 15 if abs(i) < 4 else 13)
    for dd in (-1, 1):
        px(im, sx + dd, sy + dd, 14)
        px(im, sx + dd, sy - dd, 14)
    # faint stars in the band
    for x, y in [(6, 8), (20, 50), (278, 12), (270, 54), (140, 2), (250, 30)]:
        if im.getpixel((x, y)) == 1:
            px(im, x, y, 9)
    return im


if __name__ == "__main__":
    im = logo()
    save(im, "logo.png")
    if wants_preview():
        # the logo on its band, then as the band bleaches
        shown, bleached = program_snaps("straight", [("LogoScene", 2500), ("LogoScene", 5000)])
        save_preview(shown, "logo_screen", (100, 170, 540, 290), 2)
        save_preview(bleached, "logo_bleach", (100, 170, 540, 290))
