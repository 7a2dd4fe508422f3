"""CIRCLE.SPR: a golden oval ring with glinting beads.  Frame 2 is the ring
(0 outside and inside it), frame 1 its mask (15 shows through, 0 under it).
The ring's middle sits at (44, 40) of the frame, on the face's middle when
the frame is laid at (276, 180); hair.py keeps the hair inside its opening.  Colour 15 parts glow while the title pulses entry 15.
Run from the repository root: /usr/bin/python3 tools/art/circle.py"""
from artlib import *

FW, FH = 104, 104
# An upright oval, a portrait frame: round above its middle, longer below,
# so the head fits with its hair and the long hair's ends.  Its middle is
# the face's middle, (320, 220) with the frame laid at (276, 180).
CX, CY = 44, 40
# half-widths, and half-heights above and below the middle
OUTER = (39.5, 39.5, 57.0)
INNER = (34.5, 34.5, 52.0)
POS = (276, 180)
# In the title the frame lies at (395, 165), where the caption's "h" (x 392
# to 399, y 200 to 215) reaches into its columns 0..4.  The sweep paints
# that letter over in colour 0 and the finished line draws it again, so
# the ring keeps out of those columns on those rows: its coloured pixels
# begin at column 5, its black rim at column 4.
TEXT_ROWS = range(35, 51)
TEXT_COLS = range(0, 5)


def _reach(axes, dx, dy):
    """How far (dx, dy) from the middle lies, 1 on the oval of axes."""
    a, up, down = axes
    b = up if dy < 0 else down
    return math.hypot(dx / a, dy / b)


def in_opening(x, y):
    """Whether the screen pixel (x, y) of the finale shows through the
    ring's opening."""
    return _reach(INNER, x - POS[0] + 0.5 - CX, y - POS[1] + 0.5 - CY) < 1


def ring():
    im = new(FW, FH, PRESET1, 0)
    band = set()
    for y in range(FH):
        for x in range(FW):
            dx, dy = x + 0.5 - CX, y + 0.5 - CY
            if _reach(INNER, dx, dy) >= 1 and _reach(OUTER, dx, dy) <= 1:
                band.add((x, y))
    rm = Mask(0, 0, band)
    rm.dilate(1).paint(im, 0)
    for x, y in band:
        dx, dy = x + 0.5 - CX, y + 0.5 - CY
        ti, to = _reach(INNER, dx, dy), _reach(OUTER, dx, dy)
        # a rounded band: across it the surface turns from the light
        across = ((ti - 1) - (1 - to)) / max(1e-6, (ti - 1) + (1 - to))
        a, up, down = OUTER
        b = up if dy < 0 else down
        gx, gy = dx / (a * a), dy / (b * b)
        g = math.hypot(gx, gy) or 1.0
        nx, ny = gx / g * across, gy / g * across
        nz = math.sqrt(max(0.0, 1 - across * across))
        lum = 0.5 + 0.55 * (-0.6 * nx - 0.6 * ny + 0.5 * nz) - 0.25
        c = ramp_pick([6, 7, 8, 9], lum, x, y, dither=False)
        if lum > 0.92:
            c = 15
        px(im, x, y, c)
    # inner and outer fine edges, dark on the side away from the light
    for x, y in band:
        dx, dy = x + 0.5 - CX, y + 0.5 - CY
        near_edge = not all((x + ex, y + ey) in band for ex, ey in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if near_edge and dx / OUTER[0] + dy / OUTER[2] > 0:
            px(im, x, y, 6)
    # beads round the ring, on its middle line
    mid = [(i + o) / 2 for i, o in zip(INNER, OUTER)]
    for i in range(12):
        t = i * math.pi / 6 + math.pi / 12
        bx = CX + mid[0] * math.cos(t)
        by = CY + (mid[1] if math.sin(t) < 0 else mid[2]) * math.sin(t)
        bead = Mask(0, 0, ellipse_pts(bx, by, 2.4, 2.4))
        bead.dilate(1).paint(im, 0)
        bead.paint(im, 15)
        px(im, int(bx) + 1, int(by) + 1, 9)
    # sparkles outside the ring, on the right and top
    spark = set()
    for sx, sy, r in [(94, 14, 6), (94, 80, 4), (10, 6, 3), (99, 46, 3)]:
        for i in range(-r, r + 1):
            spark.add((sx + i, sy))
            spark.add((sx, sy + i))
        for d in (-1, 1):
            spark.add((sx + d, sy + d))
            spark.add((sx + d, sy - d))
    for x, y in spark:
        if 0 <= x < FW and 0 <= y < FH and im.getpixel((x, y)) == 0:
            px(im, x, y, 15)
    return im, rm.dilate(1).union(Mask(0, 0, spark))


if __name__ == "__main__":
    check_strip(FW, FH, 3745)
    im, under = ring()
    for y in TEXT_ROWS:
        for x in TEXT_COLS:
            assert im.getpixel((x, y)) == 0, (x, y)
    mask = new(FW, FH, PRESET1, 15)
    for y in range(FH):
        for x in range(FW):
            if im.getpixel((x, y)) != 0:
                mask.putpixel((x, y), 0)
    save(mask, "circle/1.png")
    save(im, "circle/2.png")
    if wants_preview():
        # the ring beside the title's sweeping line, and laid over the
        # finished face as the rings begin to close in
        title, finale = program_snaps(
            "straight", [("TitleScene", 2400), ("FACES.SPR", -190)])
        save_preview(title, "circle_title", (180, 140, 520, 290), 2)
        save_preview(finale, "circle_finale", (220, 150, 420, 310), 3)
