"""The small desktop icons, assets/linux/icons/mk3-16.txt, -32.txt and
-48.txt: the banner's mascot (banner.py) drawn again at each size,
with the eyes, mouth, cheeks and fringe tuned by hand per size so that each
reads at one pixel per pixel instead of a scaled-down blur. The larger icons
are cut from the banner itself at build time (tools/buildtime/make_icons.cpp).

mk3-16.txt is edited by hand (a rerun leaves it alone); the 32 and 48 px
grids are drawn here.  A grid is one character a pixel: '.' is transparent, 0-9 and a-f are the
board palette's colours. The grids are the committed sources; touch them up
in TOUCH below, not by hand, so that a rerun keeps the touches.
Run: /usr/bin/python3 tools/art/icons.py"""
import math
import os

from artlib import ROOT, ellipse_pts

OUT = os.path.join(ROOT, "assets", "linux", "icons")

# Per size: head centre and radii (hair and face), fringe, eyes, mouth.
SIZES = {
    48: dict(cx=24, cy=24.5, hair=(20.6, 18.6, -3.2), face=(16.8, 17.7, 2.4), fringe_y=-11.5, fringe_n=5,
             fringe_amp=3.5, eye_dx=7, eye_y=-1, eye=(4, 7), mouth_y=9.5, mouth_w=4, mouth_h=2,
             cheek_dx=10.5, cheek_y=5, shine=(-10, -18, 6), dither=True),
    32: dict(cx=16, cy=17.5, hair=(13.5, 13.5, -2.5), face=(11, 12, 1), fringe_y=-8, fringe_n=4,
             fringe_amp=2.5, eye_dx=5, eye_y=-1, eye=(3, 5), mouth_y=7, mouth_w=3, mouth_h=1,
             cheek_dx=8, cheek_y=3, shine=(-7, -12, 4), dither=True),
}

# Every icon leaves the same share of its size free above and below the
# head, as the 64 px icon cut from the banner does (3 of 64 at each end):
# 3/64 of the size, rounded down; the head is centred across.  make_icons
# checks it.
def margin(size):
    return 3 * size // 64


# Hand touches after the drawing: (size, x, y, colour or '.').
TOUCH = [
]


def draw(size, p):
    g = [["."] * size for _ in range(size)]

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            g[y][x] = c

    cx, cy = p["cx"], p["cy"]
    hrx, hry, hdy = p["hair"]
    frx, fry, fdy = p["face"]
    hair = ellipse_pts(cx, cy + hdy, hrx, hry)
    face = ellipse_pts(cx, cy + fdy, frx, fry)
    head = hair | face

    def ring(points):
        return {(x + dx, y + dy) for x, y in points for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - points

    # hair, light at the top, darker to the right and down
    top = cy + hdy - hry
    for x, y in hair:
        t = (y - top) / (2 * hry) + 0.25 * (x > cx + frx * 0.5)
        ramp = "1234"
        c = ramp[min(3, int(t * 4))]
        if p["dither"] and c in "12" and (x + y) % 2 == 0:
            c = "12"["12".index(c) ^ 1] if t * 4 % 1 > 0.5 else c
        put(x, y, c)
    # the face below the fringe
    fringe_top = cy + p["fringe_y"]
    w = 2 * frx
    for x, y in face:
        wave = p["fringe_amp"] * (1 + math.cos((x - (cx - frx)) / w * p["fringe_n"] * 2 * math.pi)) / 2
        if y >= fringe_top + wave or (x, y) not in hair:
            put(x, y, "9")
    # shading on the right of the face, a checker as the banner has it
    for x, y in face:
        if g[y][x] != "9":
            continue
        if ((x + 0.5 - cx + frx * 0.3) / frx) ** 2 + ((y + 0.5 - cy - fdy + fry * 0.2) / fry) ** 2 > 1.0:
            if not p["dither"] or (x + y) % 2:
                put(x, y, "8")
    # outline: around the head, and where the fringe meets the skin
    for x, y in ring(head):
        put(x, y, "0")
    for x, y in face:
        if g[y][x] in "98" and 0 < y and g[y - 1][x] in "1234":
            put(x, y - 1, "0")
    # hair shine
    sx, sy, n = p["shine"]
    for i in range(n):
        put(int(cx + sx + i), int(cy + sy + i // 3), "f")
    # eyes: tall black ovals with a white glint at the upper left
    ew, eh = p["eye"]
    # the right eye is the left one mirrored about the icon's middle
    left = int(round(cx - p["eye_dx"] - ew / 2))
    for ex in (left, 2 * cx - left - ew):
        ey = int(round(cy + p["eye_y"] - eh / 2))
        for y in range(eh):
            for x in range(ew):
                corner = (x in (0, ew - 1)) and (y in (0, eh - 1))
                if not corner or ew < 3:
                    put(ex + x, ey + y, "0")
        put(ex + (1 if ew > 2 else 0), ey + 1, "f")
        if ew > 3:
            put(ex + 1, ey + 2, "f")
    # cheeks
    for side in (-1, 1):
        x0 = int(cx + side * p["cheek_dx"]) - 1
        y0 = int(cy + p["cheek_y"])
        for x in range(x0, x0 + 3):
            if g[y0][x] in "98":
                put(x, y0, "6")
    # mouth: a smile
    mw, mh = p["mouth_w"], p["mouth_h"]
    my = cy + p["mouth_y"]
    # in pairs about the middle, which lies between columns cx - 1 and cx
    for i in range(mw):
        d = i + 0.5
        yy = int(my + round((mw * mw - d * d) / (mw * mw) * mh))
        put(cx - 1 - i, yy, "0")
        put(cx + i, yy, "0")
    return g


def write(size, g):
    for s, x, y, c in TOUCH:
        if s == size:
            g[y][x] = c
    m = margin(size)
    used = [(x, y) for y in range(size) for x in range(size) if g[y][x] != "."]
    xs, ys = [x for x, y in used], [y for x, y in used]
    assert (min(ys), max(ys)) == (m, size - 1 - m) and abs(min(xs) - (size - 1 - max(xs))) <= 1, \
        (size, min(xs), max(xs), min(ys), max(ys))
    with open(os.path.join(OUT, "mk3-%d.txt" % size), "w") as f:
        f.write("".join("".join(row) + "\n" for row in g))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for size, p in SIZES.items():
        write(size, draw(size, p))
