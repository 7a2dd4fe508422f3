"""AFTB.SPR: the signature under the afterword, "Moravinka 3" written as one
connected script with a swash underline, all in colour 5 (the scene puts it
while entry 5 is black and then fades that entry in to white).

Each letter is a pen path through hand-placed points in a grid of its own
(baseline 0, x-height 9, ascenders to 19, up is negative); the paths run
through a Catmull-Rom spline, slant to the right and are inked at four times
the size and reduced, which keeps the stroke an even 1-2 px.

Run from the repository root: /usr/bin/python3 tools/art/signature.py"""
from PIL import ImageDraw
from artlib import *

SW, SH = 204, 34
SS = 4
SX, SY = 1.7, 1.22          # grid units to pixels
SLANT = 0.32                # x shift per pixel of height
BASE = 25                   # baseline row
LEFT = 8                    # x of the first letter
PEN = 1.55                  # stroke width in pixels

# Letters as (advance, [paths]); consecutive letters join where one path
# ends and the next begins, so the name is written without lifting the pen.
LETTERS = {
    "M": (15, [[(-2, 1), (0, -4), (2, -11), (3.5, -17), (4.5, -19), (5.5, -16), (6, -9), (6.5, 0),
                (7.5, -8), (9.5, -15), (11, -19), (12, -16), (12, -9), (12.3, -2), (13.5, 0),
                (15, -2.5), (16, -5)]]),
    "o": (9, [[(1, -5), (3, -8.5), (5.5, -9), (3, -8.8), (1, -6.5), (0.8, -2.5), (2.5, 0),
               (5, -0.5), (6.6, -4), (6, -8), (5.5, -9), (7.5, -8.6), (9.5, -8.2)]]),
    "r": (8.5, [[(0.5, -8.2), (2, -9), (3, -7.2), (2.8, -4), (2.6, 0), (3.2, -4.5), (5, -7.8),
                 (7, -8.8), (8.8, -8.2)]]),
    "a": (9.5, [[(7, -8.2), (5, -9), (2.2, -8), (0.8, -4.5), (1.4, -1), (3.4, 0), (5.5, -2.5),
                 (6.8, -6.5), (7.2, -9), (6.8, -5), (6.7, -1.5), (8, 0), (10, -1.8)]]),
    "v": (10, [[(0, -1.8), (1, -6), (2.2, -9), (3, -6.5), (4, -2.5), (4.8, 0), (6.2, -3),
                (7.8, -7.5), (8.6, -9), (9, -7.8), (10.8, -8)]]),
    "i": (5.5, [[(0.8, -8), (1.8, -8.8), (2.4, -6.5), (2.3, -2), (3.4, 0), (5.5, -1.8)]],),
    "n": (10.5, [[(0, -1.8), (0.8, -6), (1.8, -9), (2.4, -6.5), (2.2, 0), (2.8, -4.5), (4.8, -8.4),
                  (6.6, -8.6), (7.4, -6), (7.2, -2), (8.4, 0), (10.5, -1.8)]]),
    "k": (9.5, [[(0, -1.8), (1.5, -9), (3.4, -17), (4.6, -20), (5.4, -18), (4.6, -12), (3.2, -5),
                 (2.4, 0), (3.4, -4.6), (5.6, -8), (7.4, -8.4), (7.4, -6), (5, -4.4), (3.6, -4.2),
                 (5.6, -3.2), (6.8, -0.6), (8, 0), (9.5, -2)]]),
    "3": (9, [[(0.5, -16.5), (3, -19), (6.2, -18.4), (6.8, -15.5), (4.6, -12.6), (2.4, -11.6),
               (5.6, -11), (7.6, -8), (7.2, -3.5), (4.4, -0.4), (1, -0.5), (-0.8, -2.8)]]),
}
DOTS = {"i": (2.9, -13.2)}


def to_px(x, y):
    """Grid point to picture pixel, slanted about the baseline."""
    yy = BASE + y * SY
    return LEFT + x * SX + (BASE - yy) * SLANT, yy


def spline(pts, n=10):
    """Catmull-Rom curve through the points, ends held."""
    pts = [pts[0]] + list(pts) + [pts[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t
                                    + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                             for j in (0, 1)))
    out.append(pts[-2])
    return out


def signature():
    big = Image.new("L", (SW * SS, SH * SS), 0)
    d = ImageDraw.Draw(big)

    def ink(pts, w=PEN):
        pts = [(x * SS, y * SS) for x, y in pts]
        d.line(pts, fill=255, width=int(round(w * SS)), joint="curve")
        r = w * SS / 2
        for x, y in (pts[0], pts[-1]):
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)

    def write(word, x0):
        """One word as a single pen path; returns the x after it."""
        path = []
        x = x0
        for ch in word:
            adv, paths = LETTERS[ch]
            for p in paths:
                for a, b in p:
                    q = to_px(x + a, b)
                    # a letter's entry point may repeat the last exit
                    if not path or math.dist(path[-1], q) > 0.8:
                        path.append(q)
            if ch in DOTS:
                dx, dy = DOTS[ch]
                cx, cy = to_px(x + dx, dy)
                d.ellipse([(cx - 1.1) * SS, (cy - 1.1) * SS, (cx + 1.1) * SS, (cy + 1.1) * SS],
                          fill=255)
            x += adv
        ink(spline(path))
        return x

    end = write("Moravinka", 0)
    write("3", end + 6)
    # the swash: from under the first letter a long, thinning wave that
    # swings under the whole name and flicks up at its end, three rows clear
    # of the letters
    swash = [(4, 32.4), (14, 30.6), (40, 29.4), (80, 29.6), (120, 30.6), (160, 31.0),
             (186, 29.6), (198, 26.4)]
    ink(spline(swash, 12), 1.7)
    small = big.resize((SW, SH), Image.BOX)
    im = new(SW, SH, AFTER_SIG, 0)
    for y in range(SH):
        for x in range(SW):
            if small.getpixel((x, y)) >= 110:
                im.putpixel((x, y), 5)
    return im


if __name__ == "__main__":
    sig = signature()
    assert set(sig.getdata()) <= {0, 5}
    save(sig, "aftb.png")
    if wants_preview():
        shot, = program_snaps("straight", [("AFTB.SPR", 2500)])
        save_preview(shot, "aftb", (420, 430, 640, 480), 4)
