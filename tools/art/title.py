"""TITLE0.SPR: the title picture (preset 1): a head with blue hair and red
lips on a sky card, under the title lettering.  The title's palette has no
skin tone of its own, so the skin is drawn in its warm ramp (orange 7, gold
8, yellow 9, with white for the brightest light) in clean clusters, without
dither; the sweater is in the greys.
Run from the repository root: /usr/bin/python3 tools/art/title.py"""
from artlib import *

TW, TH = 300, 360
CX = 150
TOP, CHIN = 104, 292
GREY = [10, 11, 12, 13, 14, 15]
BLUE = [5, 4, 3, 2, 1]
SKIN = [7, 8, 9]
SKIN_SHADE, SKIN_MID, SKIN_LIGHT = 7, 8, 9
# blue-black hair: black in its shadows, the sky's darkest blues only in
# its light, so that it stands off the sky card behind it
HAIR = [0, 0, 5, 5, 4]


def half_width(y):
    t = (y - TOP) / (CHIN - TOP)
    if t < 0 or t > 1:
        return 0
    if t < 0.3:
        return 62 * math.sqrt(max(0.0, 1 - ((0.3 - t) / 0.3) ** 2))
    if t < 0.5:
        # the temples give way to the cheekbones, widest at 0.45
        return 62 + 3 * math.sin((t - 0.3) / 0.2 * math.pi / 2)
    s = (t - 0.5) / 0.5
    # the cheeks curve in to the jaw and the chin
    return max(0.0, 65 * (1 - 0.74 * s ** 2.1) * math.sqrt(max(0.0, 1 - s ** 6)))


def face_mask():
    pts = set()
    for y in range(TOP, CHIN + 1):
        w = half_width(y)
        for x in range(int(CX - w), int(CX + w) + 1):
            if abs(x + 0.5 - CX) <= w:
                pts.add((x, y))
    return Mask(0, 0, pts)


def _bump(x, y, cx, cy, rx, ry):
    """A soft round hill, 1 at (cx, cy), falling off over (rx, ry)."""
    return math.exp(-(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2))


def shade(x, y, extra=0.0):
    """Light on the plaster face, 0 (dark) .. 1, lit from the upper left:
    a rounded base, then the planes a sculptor would cut: the brow ridge
    and the forehead catching the light, the eye sockets, the bridge of the
    nose, the cheekbones with the hollow under them, the jaw turning away
    and the chin's ball."""
    w = max(1.0, half_width(y))
    u = max(-1.0, min(1.0, (x + 0.5 - CX) / (w + 4)))
    v = (y - (TOP + CHIN) / 2) / ((CHIN - TOP) / 2)
    nz = math.sqrt(max(0.0, 1 - u * u))
    lum = 0.55 * (-u * 0.8 + nz * 0.6) + 0.2 - 0.15 * max(0.0, v) ** 2 + extra
    lum += 0.22 * _bump(x, y, CX - 14, 168, 34, 14)                       # forehead
    for s in (-1, 1):
        lum -= (0.30 if s > 0 else 0.22) * _bump(x, y, CX + s * 22, 194, 15, 9)  # sockets
        lum -= 0.18 * _bump(x, y, CX + s * 10, 198, 5, 9)                  # inner corners
        lum += (0.22 if s < 0 else 0.10) * _bump(x, y, CX + s * 32, 219, 13, 7)  # cheekbones
        lum -= (0.16 if s < 0 else 0.30) * _bump(x, y, CX + s * 38, 245, 10, 14)  # under them
    lum += 0.28 * _bump(x, y, CX - 2, 222, 2.5, 22)                       # bridge
    lum += 0.22 * _bump(x, y, CX - 3, 283, 9, 5)                          # chin
    lum -= 0.20 * _bump(x, y, CX, 275, 10, 2.5)                           # under the lip
    # the jaw turning away: darker near the outline below the cheeks
    if y > 235:
        edge = w - abs(x + 0.5 - CX)
        lum -= (0.3 if x > CX else 0.18) * max(0.0, 1 - edge / 7) * min(1.0, (y - 235) / 20)
    return lum


def skin_light(x, y):
    """The skin's light in broad planes for three flat colours, lit from the
    upper left: the lit side, the front and the side turned away, the jaw
    darkening as it turns under; no small hills, which would leave blotches
    of one colour on another."""
    w = max(1.0, half_width(y))
    u = max(-1.0, min(1.0, (x + 0.5 - CX) / (w + 4)))
    v = (y - (TOP + CHIN) / 2) / ((CHIN - TOP) / 2)
    lum = 0.47 - 0.6 * u - 0.25 * max(0.0, v) ** 2
    if y > 235:
        edge = w - abs(x + 0.5 - CX)
        lum -= 0.25 * max(0.0, 1 - edge / 6) * min(1.0, (y - 235) / 20)
    return lum


def _along(points, y):
    """The value at row y of a line through (row, value) points."""
    for (y0, v0), (y1, v1) in zip(points, points[1:]):
        if y0 <= y <= y1:
            return v0 + (v1 - v0) * (y - y0) / (y1 - y0)
    return points[0][1] if y < points[0][0] else points[-1][1]


# Where the face turns, as a fraction of the half-width across it: from
# the lit front (yellow) to the front turning away (gold), and from that
# to the side in shadow (orange). Straight runs between these rows, so the
# planes meet in edges, as on a carved head.
LIT_EDGE = [(TOP, 0.30), (176, 0.30), (186, 0.06), (243, 0.05), (252, -0.04),
            (266, -0.06), (278, 0.04), (CHIN, 0.12)]
SHADOW_EDGE = [(TOP, 0.80), (182, 0.70), (204, 0.58), (222, 0.56), (240, 0.38),
               (262, 0.30), (CHIN, 0.22)]


def skin_planes(fm):
    """The skin in planes that turn with the face, lit from the upper left:
    the forehead's front, the temples, the eye sockets, the cheekbones with
    the hollows under them, the jaw's sides and the chin; the nose with its
    shadow side and the shadow it casts."""
    col = {}
    for x, y in fm.s:
        w = max(1.0, half_width(y))
        u = (x + 0.5 - CX) / w
        c = SKIN_LIGHT if u < _along(LIT_EDGE, y) else SKIN_MID if u < _along(SHADOW_EDGE, y) else SKIN_SHADE
        if c == SKIN_LIGHT:
            temple = y < 186 and u < -0.80
            socket = ((x - CX + 27) / 17) ** 2 + ((y - 193) / 10) ** 2 < 1
            hollow = 230 <= y <= 262 and u < -0.42 - 0.45 * abs(y - 243) / 19
            jaw = y > 256 and u < -0.64 + (y - 256) * 0.004
            under_lip = 275 <= y <= 278 and abs(x - CX) < 9
            if temple or socket or hollow or jaw or under_lip:
                c = SKIN_MID
        elif c == SKIN_MID:
            socket = ((x - CX - 27) / 16) ** 2 + ((y - 193) / 10) ** 2 < 1
            hollow = 232 <= y <= 262 and u > 0.2 + 0.2 * abs(y - 246) / 16
            if socket or hollow:
                c = SKIN_SHADE
        # the nose's side away from the light, widening to its tip, and
        # the shadow under it
        if 203 <= y <= 241 and CX + 1 <= x <= CX + 2 + (y - 203) // 6:
            c = SKIN_SHADE
        if 245 <= y <= 248 and abs(x - CX - 2) <= 9 - 2 * (y - 245):
            c = SKIN_SHADE
        col[(x, y)] = c
    return col


def card(im):
    frame(im, 0, 0, TW - 1, TH - 1, 0)
    bevel(im, 1, 1, TW - 2, TH - 2, [15, 14, 13], [10, 10, 11], 3)
    frame(im, 4, 4, TW - 5, TH - 5, 0)
    for y in range(5, TH - 5):
        for x in range(5, TW - 5):
            t = (y - 5) / (TH - 10)
            px(im, x, y, ramp_pick(BLUE, 0.75 * t, x, y))
    # rays from behind the head
    for i in range(24):
        ang = i * math.pi / 12
        for r in range(70, 260):
            x = int(round(CX + r * math.cos(ang)))
            y = int(round(190 + r * math.sin(ang)))
            if 5 <= x < TW - 5 and 5 <= y < TH - 5 and (i % 2 == 0):
                c = im.getpixel((x, y))
                if c in BLUE and c != 1:
                    px(im, x, y, BLUE[BLUE.index(c) + 1])
    # sparkles
    for sx, sy, r in [(30, 110, 5), (268, 130, 4), (40, 250, 3), (262, 260, 5), (60, 180, 2)]:
        for i in range(-r, r + 1):
            px(im, sx + i, sy, 15)
            px(im, sx, sy + i, 15)
        px(im, sx - 1, sy - 1, 15); px(im, sx + 1, sy + 1, 15)
        px(im, sx - 1, sy + 1, 15); px(im, sx + 1, sy - 1, 15)


def body(im):
    # shoulders: red sweater with orange light
    sh = set()
    for x, y in ellipse_pts(CX, 376, 128, 80):
        if y < TH - 5 and 5 <= x < TW - 5:
            sh.add((x, y))
    m = Mask(0, 0, sh)
    m.dilate(1, square=True).paint(im, 0)
    for x, y in sh:
        u = (x - CX) / 128
        lum = 0.6 - 0.8 * u - (y - 296) / 120
        px(im, x, y, ramp_pick([10, 11, 12, 13], lum, x, y, dither=False))
    # collar
    for x, y in ellipse_pts(CX, 300, 40, 15):
        if y >= 298:
            px(im, x, y, 0)
    # neck
    neck = set()
    for y in range(266, 306):
        w = 25 + max(0, y - 292) * 0.9
        for x in range(int(CX - w), int(CX + w) + 1):
            if (x - CX) ** 2 / 40 ** 2 + (y - 300) ** 2 / 15 ** 2 > 1 or y < 300:
                neck.add((x, y))
    nm = Mask(0, 0, neck)
    nm.dilate(1, square=True).paint(im, 0)
    for x, y in neck:
        u = (x - CX) / 30
        lum = 0.45 - 0.5 * u - 0.15 - max(0, 0.35 - (y - 266) / 60)
        px(im, x, y, ramp_pick(SKIN, lum, x, y, dither=False))


def hair_back(im):
    hb = set()
    for x, y in ellipse_pts(CX, 170, 86, 86):
        hb.add((x, y))
    for y in range(170, 300):
        spread = 86 - (y - 170) * 0.12
        for x in range(int(CX - spread), int(CX + spread) + 1):
            if y < 230 + 60 * math.cos((x - CX) / 28) ** 2 or abs(x - CX) > 60:
                hb.add((x, y))
    # the ends of the hair cut in one smooth curve that rounds up at the
    # outer edges, no steps
    m = Mask(0, 0, {(x, y) for x, y in hb if y < 300 - 14 * max(0.0, (abs(x - CX) - 62) / 24) ** 2})
    m.dilate(1, square=True).paint(im, 0)
    for x, y in m.s:
        u = (x - CX) / 86
        streak = 0.25 * math.sin((x - CX) * 0.3)
        lum = 0.55 - 0.6 * u - (y - 90) / 300 + streak
        px(im, x, y, ramp_pick(HAIR, lum, x, y, dither=False))
    return m


def head(im):
    fm = face_mask()
    # ears
    for ex in (CX - 66, CX + 66):
        em = Mask(0, 0, ellipse_pts(ex, 196, 9, 17))
        em.dilate(1, square=True).paint(im, 0)
        em.paint(im, lambda x, y: ramp_pick(SKIN, 0.55 - 0.5 * (x - CX) / 70, x, y, dither=False))
        for y in range(188, 206):
            px(im, ex + (3 if ex > CX else -3), y, SKIN_SHADE)
    fm.dilate(1, square=True).paint(im, 0)
    planes = skin_planes(fm)
    fm.paint(im, lambda x, y: planes[(x, y)])
    return fm


def features(im):
    ey = 196
    # brows: 3 px at the head, 2 at the tail, arched, in the hair's dark blue
    for side in (-1, 1):
        for i in range(-13, 14):
            x = CX + side * 26 + i
            y = ey - 17 - int(round(3 * math.cos(i / 13 * 1.4))) + (1 if side * i > 8 else 0)
            rows = [5, 0, 0] if side * i < 6 else [5, 0]
            for t, c in enumerate(rows):
                px(im, x, y + t, c)
    # eyes: almond shape, white, blue iris, black pupil, lash line
    for side in (-1, 1):
        ex = CX + side * 26
        eye = set()
        for x in range(ex - 13, ex + 14):
            t = (x - ex) / 13
            h_up = 7 * math.sqrt(max(0, 1 - t * t))
            h_dn = 5 * math.sqrt(max(0, 1 - t * t))
            for y in range(int(ey - h_up), int(ey + h_dn) + 1):
                eye.add((x, y))
        em = Mask(0, 0, eye)
        em.paint(im, 15)
        for x, y in em.s:
            if (x, y + 1) not in em:
                px(im, x, y, 14)
        iris = ellipse_pts(ex + 1, ey, 6, 6.5)
        for x, y in iris:
            # the iris stops a row above the lid's edge, so no speck of it
            # is left below the white
            if (x, y) in em and (x, y + 1) in em:
                px(im, x, y, ramp_pick([5, 4, 3, 2], 0.2 + (y - ey + 6) / 12, x, y, dither=False))
        for x, y in ellipse_pts(ex + 1, ey, 3, 3.5):
            if (x, y) in em:
                px(im, x, y, 0)
        px(im, ex - 1, ey - 3, 15); px(im, ex, ey - 3, 15); px(im, ex - 1, ey - 2, 15)
        # upper lash line, thicker at the outer corner
        for x in range(ex - 14, ex + 15):
            t = (x - ex) / 13
            y = int(ey - 7 * math.sqrt(max(0, 1 - min(1, t * t)))) - 1
            px(im, x, y, 0)
            if side * t > 0.3:
                px(im, x, y - 1, 0)
        px(im, ex + side * 15, ey - 3, 0)
        px(im, ex + side * 16, ey - 4, 0)
        # lower lid line
        for x in range(ex - 9, ex + 10):
            t = (x - ex) / 13
            px(im, x, int(ey + 5 * math.sqrt(max(0, 1 - t * t))) + 1, SKIN_SHADE)
    # nose: shadow on the right side, nostrils, highlight on the bridge
    for y in range(212, 236):
        px(im, CX - 1, y, 15 if 216 <= y <= 230 else SKIN_LIGHT)
    for nx in (CX - 6, CX + 6):
        px(im, nx, 243, 0); px(im, nx + 1, 243, 0); px(im, nx, 244, 6)
    # mouth: red lips with a highlight
    for x in range(CX - 19, CX + 20):
        t = (x - CX) / 19
        top = 262 - int(round(3 * (1 - t * t))) + (1 if abs(x - CX) < 3 else 0)
        mid = 266 + int(round(1.5 * (1 - t * t)))
        bot = 266 + int(round(7 * math.sqrt(max(0, 1 - t * t))))
        for y in range(top, mid):
            px(im, x, y, 6)
        px(im, x, mid, 0)
        for y in range(mid + 1, bot + 1):
            px(im, x, y, 6)
    # the lower lip's glint, a small cluster left of the middle
    for x, y in [(CX - 6, mid + 3), (CX - 5, mid + 3), (CX - 4, mid + 3), (CX - 5, mid + 4)]:
        px(im, x, y, 15)
    px(im, CX - 20, 265, 0); px(im, CX + 20, 265, 0)
    for x in range(CX - 6, CX + 7):
        px(im, x, 280, SKIN_SHADE)


def fringe(im, fm, hb):
    fr = set()
    for x in range(CX - 80, CX + 81):
        base = 150 + 10 * math.cos((x - CX) / 80 * 1.5)
        # the fringe's edge in soft rounded locks, not points
        wave = 5 * (1 - math.cos((x - CX + 8) / 13 * math.pi)) / 2 + 2
        for y in range(86, int(base + wave - 6)):
            if (x - CX) ** 2 / 82 ** 2 + (y - 170) ** 2 / 86 ** 2 <= 1:
                fr.add((x, y))
    # side locks in front of the ears
    for side in (-1, 1):
        for y in range(120, 250):
            w = 12 - max(0, y - 150) / 12
            x0 = CX + side * 64
            for x in range(int(x0 - w), int(x0 + w) + 1):
                # each lock ends in a rounded point, not cut flat
                end = 250 - 10 * (1 - math.sqrt(max(0.0, 1 - ((x - x0) / (w + 1)) ** 2)))
                if y < end and (x - CX) ** 2 / 82 ** 2 + (y - 170) ** 2 / 86 ** 2 <= 1:
                    fr.add((x, y))
    m = Mask(0, 0, fr)
    for x, y in m.dilate(1, square=True).minus(m).s:
        if (x, y) in fm:
            px(im, x, y, 0)
        elif (x, y) in hb:
            # over the back hair: a dark line, so the silhouette keeps one
            # closed outline, the back hair's
            px(im, x, y, 0)
        elif im.getpixel((x, y)) in BLUE:
            px(im, x, y, 0)
    for x, y in m.s:
        u = (x - CX) / 80
        streak = 0.3 * math.sin((x - CX) * 0.42 + (y - 86) * 0.02 * (x - CX) / 20)
        # light falling off slowly down the locks, so each strand keeps its
        # width instead of running out in a spike
        lum = 0.52 - 0.55 * u - (y - 86) / 260 + streak
        px(im, x, y, ramp_pick(HAIR, lum, x, y, dither=False))
    # shine band
    for x in range(CX - 60, CX + 20):
        y = int(118 - 12 * math.cos((x - CX + 20) / 45))
        if (x, y) in m and (x // 7) % 4 != 3:
            px(im, x, y, 2 if (x // 7) % 4 != 2 else 3)
            px(im, x, y + 1, 3)
            px(im, x, y - 1, 4)
    # shadow of the fringe on the forehead
    for x, y in fm.s:
        if (x, y) not in m and any((x, y - k) in m for k in (1, 2, 3)):
            px(im, x, y, SKIN_SHADE)


def lettering(im):
    word = ttf_mask("MORAVINKA", SANS_COND_BOLD, 34, 0, 0)
    a, b, c, d = word.bbox()
    three = ttf_mask("3", SANS_BOLD, 44, 0, 0)
    a3, b3, c3, d3 = three.bbox()
    tot = c - a + 1 + 6 + c3 - a3 + 1
    x0 = (TW - tot) // 2
    word = word.shifted(x0, 16)
    three = three.shifted(x0 + c - a + 1 + 6, 10)
    L = word.union(three)
    for k in (3, 2, 1):
        L.dilate(1, square=True).shifted(k, k).paint(im, 0)
    L.shifted(3, 3).paint(im, 6)
    L.shifted(2, 2).paint(im, 6)
    L.shifted(1, 1).paint(im, 7)
    L.dilate(1, square=True).paint(im, 0)
    L.paint(im, lambda x, y: ramp_pick([7, 8, 9, 15], 1 - (y - 12) / 40, x, y))
    for x, y in L.s:
        if (x - 1, y - 1) not in L:
            px(im, x, y, 15)
    # Hangul name under it, on a dark ribbon
    h = uni_mask("모라빈카 3", 0, 0, bold=True)
    h = text_centre(h, 0, TW - 1).shifted(0, 58 - h.bbox()[1])
    x0r, y0r, x1r, y1r = h.bbox()
    ribbon = set()
    for x in range(x0r - 18, x1r + 19):
        for y in range(y0r - 3, y1r + 4):
            ribbon.add((x, y))
    rm = Mask(0, 0, ribbon)
    rm.dilate(1, square=True).paint(im, 0)
    rm.paint(im, 6)
    for y in range(y0r - 3, y1r + 4):
        px(im, x0r - 18, y, 7); px(im, x1r + 18, y, 0)
    h.shifted(1, 1).paint(im, 0)
    h.paint(im, 15)
    # tagline plate at the bottom
    t = uni_mask("얼굴을 만들어 봐요!", 0, 0)
    t = text_centre(t, 0, TW - 1).shifted(0, 332 - t.bbox()[1])
    t.dilate(1, square=True).paint(im, 0)
    t.paint(im, 9)


def title():
    im = new(TW, TH, PRESET1)
    card(im)
    hb = hair_back(im)
    body(im)
    fm = head(im)
    features(im)
    fringe(im, fm, hb)
    lettering(im)
    return im


if __name__ == "__main__":
    im = title()
    save(im, "title0.png")
    if wants_preview():
        shot, = program_snaps("straight", [("TITLE0.SPR", 2000)])
        save_preview(shot, "title_screen")
        preview(im, "title_zoom", scale=2)
