"""ANI1.SPR: a little head on its stand looking left and right, a twelve-frame
loop (preset 4, shown on black); frames 1, 5 and 9, where the three copies
stop, show it from the front and from either side.  Ray-cast sphere with a
nose and ears of their own, lit from the upper left.
Run from the repository root: /usr/bin/python3 tools/art/reveal_head.py"""
from artlib import *

FW, FH = 48, 56
CX, CY, R = 24, 24, 18.5
SKIN = [5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]
HAIR = [1, 1, 2, 3, 4]


def frame_img(k):
    im = new(FW, FH, PRESET4, 0)
    th = math.radians(58) * math.sin(k * math.pi / 6)
    L = (-0.55, -0.6, 0.58)
    # stand: neck and a round base (does not turn)
    for y in range(CY + 14, CY + 27):
        for x in range(CX - 7, CX + 8):
            lum = 0.7 - (x - CX + 7) / 14 * 0.6
            px(im, x, y, ramp_pick(SKIN[:8], lum, x, y))
    for x, y in ellipse_pts(CX, CY + 29, 16, 4):
        px(im, x, y, ramp_pick([1, 2, 3, 5, 7], 0.9 - (x - CX + 16) / 32 - (y - CY - 25) / 8, x, y))
    for x in range(CX - 16, CX + 17):
        px(im, x, CY + 30, 1)
    ct, st = math.cos(th), math.sin(th)

    def view(p):
        """An object point (x right, y down, z out of the face) as the view
        sees it once the head has turned by th."""
        x, y, z = p
        return (x * ct + z * st, y, -x * st + z * ct)

    # the nose and the ears: small ellipsoids, round about their upright
    # axis so a turn about the vertical moves them without reshaping them;
    # in the side views the nose stands out of the outline as a bump and
    # the near ear shows on the cheek
    parts = [("nose", view((0.0, 0.16, 1.08)), 0.15, 0.16)]
    for s in (-1, 1):
        parts.append(("ear", view((s * 0.97, 0.06, -0.08)), 0.13, 0.24))
    eyes = [view((ex, -0.02, math.sqrt(1 - ex * ex - 0.0004))) for ex in (-0.36, 0.36)]
    for y in range(FH):
        for x in range(FW):
            dx = (x + 0.5 - CX) / R
            dy = (y + 0.5 - CY) / (R * 1.1)
            d2 = dx * dx + dy * dy
            best, c = None, None
            if d2 <= 1:
                best = math.sqrt(1 - d2)
            for name, (px_, py_, pz_), r, ry in parts:
                q = 1 - ((dx - px_) / r) ** 2 - ((dy - py_) / ry) ** 2
                if q > 0:
                    z = pz_ + r * math.sqrt(q)
                    if best is None or z > best:
                        best = z
                        n = ((dx - px_) / r, (dy - py_) / ry, math.sqrt(q))
                        lum = max(0.0, -0.55 * n[0] - 0.6 * n[1] + 0.58 * n[2])
                        c = ramp_pick(SKIN, lum * (0.95 if name == "nose" else 0.8), x, y)
                        if name == "ear" and abs(dx - px_) < r * 0.45 and abs(dy - py_) < ry * 0.5:
                            c = min(c, 6)
            if best is None:
                continue
            if c is not None:
                px(im, x, y, c)
                continue
            dz = best
            # object coordinates: turn back by th about the vertical axis
            ox = dx * ct - dz * st
            oz = dx * st + dz * ct
            oy = dy
            lum = max(0.0, -0.55 * dx - 0.6 * dy + 0.58 * dz)
            hair = oy < -0.35 + 0.12 * math.cos(ox * 6) * (oz > 0) or \
                (oz < -0.15 and oy < 0.55) or (oz < 0.25 and abs(ox) > 0.85 and oy < 0.35)
            if hair:
                c = ramp_pick(HAIR, lum * 1.0 + 0.06 * math.sin(ox * 20 + oy * 10), x, y)
                if lum > 0.85 and (x + y) % 4 == 0:
                    c = 5
            else:
                c = ramp_pick(SKIN, lum * 1.05, x, y)
                if oz > 0:
                    if abs(oy - 0.42) < 0.06 and abs(ox) < 0.28 + 0.0:
                        c = 1 if abs(oy - 0.42) < 0.035 else 2
                    if abs(oy - 0.38) < 0.05 and abs(ox) > 0.22 and abs(ox) < 0.32:
                        c = 2
                    if (abs(ox) - 0.5) ** 2 + (oy - 0.2) ** 2 < 0.01:
                        c = 7                    # blush, solid
            px(im, x, y, c)
    # dark rim so the head reads on black
    rim = []
    for y in range(FH):
        for x in range(FW):
            if im.getpixel((x, y)) == 0:
                for ddx, ddy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    c = get(im, x + ddx, y + ddy)
                    if c not in (0, 1):
                        rim.append((x, y))
                        break
    for x, y in rim:
        if y < CY + 14:
            px(im, x, y, 1)
    # the jaw: a solid line where the head's lower rim meets the neck
    for x in range(FW):
        for y in range(CY + 10, CY + 21):
            dx = (x + 0.5 - CX) / R
            dy = (y + 0.5 - CY) / (R * 1.1)
            if dx * dx + dy * dy <= 1 and (x + 0.5 - CX) ** 2 / R ** 2 + (y + 1.5 - CY) ** 2 / (R * 1.1) ** 2 > 1:
                if abs(x + 0.5 - CX) < 9:
                    px(im, x, y, 3)
    # the eyes: the same small dark oval with a glint wherever the turn
    # takes them, so they keep their size and move as one pair
    for ex, ey, ez in eyes:
        if ez < 0.25:
            continue
        x0 = int(math.floor(CX + ex * R))
        y0 = int(math.floor(CY + ey * R * 1.1))
        for ddx, ddy in ((-1, -1), (0, -1), (-1, 0), (0, 0), (-1, 1), (0, 1)):
            px(im, x0 + ddx, y0 + ddy, 0)
        if ez > 0.6:
            px(im, x0 + 1, y0 - 1, 1)
            px(im, x0 + 1, y0, 1)
        px(im, x0 - 1, y0 - 1, 15)
    return im


if __name__ == "__main__":
    check_strip(FW, FH, 1657)
    sheet = new(FW * 12 + 22, FH, PRESET4, 0)
    for k in range(1, 13):
        im = frame_img(k - 1)
        save(im, "ani1/%d.png" % k)
        place(sheet, im, (k - 1) * (FW + 2), 0)
    preview(sheet, "ani1", scale=2)
