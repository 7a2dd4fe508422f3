"""The board screens' banner MK3.SPR and its two flip-book parts MK3A.SPR
(the mascot winks) and MK3B.SPR (the "3" badge turns and sparkles).
Frame 1 of each strip is cut from the banner itself so it matches exactly.
Run from the repository root: /usr/bin/python3 tools/art/banner.py"""
from artlib import *

BW, BH = 516, 80
FW, FH = 64, 72          # indicator frame size (fits 1253 words)
AX, BX = 0, 296 - 62     # frame positions inside the banner


def background(im):
    frame(im, 0, 0, BW - 1, BH - 1, 0)
    bevel(im, 1, 1, BW - 2, BH - 2, [15, 14], [10, 11], 2)
    # sky gradient, light at the top
    ramp = [5, 4, 3, 2, 1]
    for y in range(3, BH - 3):
        t = 1.0 - (y - 3) / (BH - 7)
        for x in range(3, BW - 3):
            px(im, x, y, ramp_pick(ramp, 0.15 + 0.8 * t, x, y))
    # soft clouds along the bottom
    for cx, cy, r in [(40, 86, 26), (120, 92, 30), (200, 88, 22), (330, 94, 30),
                      (420, 86, 26), (490, 92, 24)]:
        for x, y in ellipse_pts(cx, cy, r * 1.6, r):
            if 3 <= x < BW - 3 and 3 <= y < BH - 3:
                px(im, x, y, 14 if (x + y) % 2 == 0 and y < cy - r + 3 else 15)
    for cx, cy, r in [(40, 86, 26), (120, 92, 30), (200, 88, 22), (330, 94, 30),
                      (420, 86, 26), (490, 92, 24)]:
        for x, y in ellipse_pts(cx, cy + 4, r * 1.6, r):
            if 3 <= x < BW - 3 and 3 <= y < BH - 3:
                px(im, x, y, 14)


def lettering(im, mask, top, bottom, shadow=5):
    """White-to-silver letters with a black outline and a drop shadow."""
    out = mask.dilate(1, square=True)
    out.shifted(2, 2).paint(im, shadow)
    out.paint(im, 0)
    ramp = [11, 12, 13, 14, 15]
    mask.paint(im, lambda x, y: ramp_pick(ramp, 1 - (y - top) / max(1, bottom - top),
                                          x, y, dither=False))
    # bright rim on the upper-left edges
    for x, y in mask.s:
        if (x - 1, y) not in mask or (x, y - 1) not in mask:
            px(im, x, y, 15)


def word_block(im):
    m1 = ttf_mask("MORA", SANS_BOLD, 30, 0, 0, spacing=1)
    m2 = ttf_mask("VINKA", SANS_BOLD, 30, 0, 0, spacing=1)
    a, b, c, d = m1.bbox()
    a2, b2, c2, d2 = m2.bbox()
    m1 = m1.shifted(72, 8)
    m2 = m2.shifted(72 + 14, 8 + (d - b) + 8)
    lettering(im, m1, 8, 8 + d - b)
    lettering(im, m2, 16 + d - b, 16 + d - b + d2 - b2)
    # right part: Hangul title and tagline
    h = uni_mask("모라빈카", 0, 0, bold=True)
    big = Mask(0, 0, {(x * 2 + i, y * 2 + j) for x, y in h.s for i in (0, 1) for j in (0, 1)})
    big = big.shifted(306, 4)
    # the doubled font steps the ㅋ's lower stroke in a jagged stair: redraw
    # the ㅋ in straight strokes, its bars two rows deep and its stem four
    # columns wide like the others
    kieuk = {(x, y) for x, y in big.s if 406 <= x <= 422 and 10 <= y <= 33}
    strokes = {(x, y) for x in range(408, 422) for y in (12, 13)} | \
              {(x, y) for x in range(418, 422) for y in range(12, 30)} | \
              {(x, y) for x in range(408, 418) for y in (20, 21)}
    big = Mask(0, 0, (big.s - kieuk) | strokes)
    big.dilate(1, square=True).shifted(1, 1).paint(im, 5)
    big.dilate(1, square=True).paint(im, 0)
    big.paint(im, lambda x, y: 9 if y > 4 + 16 else 15)
    for x, y in big.s:
        if (x, y - 1) not in big:
            px(im, x, y, 15)
    t1 = uni_mask("Let's make our faces", 306, 40)
    t2 = uni_mask("with me!", 306 + 96, 55)
    # the second line on a plate of its own: it ends over a white cloud,
    # where white letters held only by their outline do not read
    a, b, c, d = t2.bbox()
    box(im, a - 4, b - 2, c + 5, d + 3, 5)
    frame(im, a - 5, b - 3, c + 6, d + 4, 0)
    hline(im, a - 4, c + 5, b - 2, 4)
    for t in (t1, t2):
        t.shifted(1, 1).paint(im, 0)
        t.paint(im, 15)
    # a pencil leaning in the corner
    ang = math.radians(-50)
    ca, sa = math.cos(ang), math.sin(ang)
    ox, oy = 476, 70          # the tip
    pen = {}
    for y in range(4, BH - 4):
        for x in range(440, BW - 5):
            dx, dy = x + 0.5 - ox, y + 0.5 - oy
            u = (dx - dy) * 0.7071        # along the pencil, from the tip
            v = (dx + dy) * 0.7071        # across it
            if u < 0 or u > 62:
                continue
            half = 4.5 if u > 10 else 4.5 * u / 10
            if abs(v) > half:
                continue
            if u < 4:
                c = 0
            elif u < 10:
                c = 13 if v < 1 else 11
            elif u < 50:
                c = 15 if v < -2 else 9 if v < 2 else 8
                if abs(abs(v) - 1.5) < 0.5 and u > 11:
                    c = 9 if v < 0 else 7
            elif u < 54:
                c = 14 if v < 0 else 11
            else:
                c = 6 if v < 0 else 7
            pen[(x, y)] = c
    pm = Mask(0, 0, set(pen))
    pm.dilate(1, square=True).shifted(2, 2).paint(im, 5)
    pm.dilate(1, square=True).paint(im, 0)
    for (x, y), c in pen.items():
        px(im, x, y, c)
    # little hearts
    heart = [".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."]
    for hx, hy in [(500, 8), (448, 14)]:
        for j, row in enumerate(heart):
            for i, ch in enumerate(row):
                if ch == "#":
                    px(im, hx + i, hy + j, 9 if j > 0 or i in (1, 4) else 15)
        px(im, hx + 1, hy + 1, 15)


# ------------------------------------------------------------- mascot (A)
def mascot(im, state):
    """Round-faced mascot in frame A; state 1 open eyes .. 5 full wink."""
    ox, oy = 6, 6
    cx, cy = ox + 26, oy + 34
    face = ellipse_pts(cx, cy, 20, 23)
    hair_back = ellipse_pts(cx, cy - 6, 25, 26)
    hb = Mask(0, 0, hair_back)
    hb.dilate(1, square=True).paint(im, 0)
    hb.paint(im, lambda x, y: ramp_pick([5, 4, 3, 2], 1 - (y - (cy - 32)) / 52 - 0.25 * (x > cx + 8), x, y))
    fm = Mask(0, 0, face)
    fm.dilate(1, square=True).paint(im, 0)
    fm.paint(im, 9)
    # the jaw in shade: a solid line inside the outline round the lower
    # right of the face, thickening towards the chin's right
    for x, y in face:
        if y < cy + 2 or x < cx - 10:
            continue
        edge = any((x + dx, y + dy) not in face for dx, dy in ((1, 0), (0, 1), (1, 1)))
        inner = ((x + 0.5 - cx + 2) / 19) ** 2 + ((y + 0.5 - cy + 2) / 22.5) ** 2 > 1.0
        if edge or (inner and x > cx - 2 and y > cy + 10):
            px(im, x, y, 8)
    # fringe
    fringe = set()
    for x, y in ellipse_pts(cx, cy - 18, 23, 14):
        wave = 4 * math.sin((x - cx) * 0.55) + 3
        if y < cy - 16 + wave:
            fringe.add((x, y))
    fr = Mask(0, 0, fringe)
    fr.dilate(1).minus(hb.dilate(0)).paint(im, 0)
    fr.paint(im, lambda x, y: ramp_pick([4, 3, 2, 1], 1 - (y - (cy - 32)) / 22, x, y))
    for x, y in fringe:
        if (x, y + 1) not in fr and (x, y + 1) in fm:
            px(im, x, y + 1, 0)
    # hair shine
    for i in range(7):
        px(im, cx - 12 + i, cy - 24 + (i // 3), 15)
    # eyes
    ly, lx, rx = cy - 3, cx - 8, cx + 8

    def open_eye(x, y):
        box(im, x - 2, y - 4, x + 2, y + 3, 0)
        hline(im, x - 1, x + 1, y - 5, 0)
        hline(im, x - 1, x + 1, y + 4, 0)
        px(im, x - 1, y - 3, 15)
        px(im, x, y - 3, 15)
        px(im, x - 1, y - 2, 15)
        px(im, x + 1, y + 2, 3)
    open_eye(lx, ly)
    # right eye: open, half, closed arc, closed arc + raised brow, sparkle
    if state == 1:
        open_eye(rx, ly)
    elif state == 2:
        box(im, rx - 2, ly - 1, rx + 2, ly + 3, 0)
        hline(im, rx - 3, rx + 3, ly - 2, 0)
        px(im, rx + 1, ly + 2, 3)
    else:
        for dx, dy in [(-3, 0), (-2, -1), (-1, -2), (0, -2), (1, -2), (2, -1), (3, 0)]:
            px(im, rx + dx, ly + dy + 1, 0)
            px(im, rx + dx, ly + dy + 2, 0 if abs(dx) < 3 else 9)
    # blush: three short hatches on each cheek
    for bx in (cx - 15, cx + 9):
        for i in range(3):
            px(im, bx + 2 * i + 1, cy + 5, 6)
            px(im, bx + 2 * i, cy + 6, 6)
    # mouth: smile widens while winking
    w = 5 if state < 3 else 6
    for dx in range(-w, w + 1):
        yy = cy + 11 + int(round((w * w - dx * dx) / (w * w) * (2 if state < 4 else 3)))
        px(im, cx + dx, yy, 0)
        if state >= 4 and abs(dx) < w - 1:
            for y2 in range(cy + 12, yy):
                px(im, cx + dx, y2, 6 if y2 > cy + 12 else 15)
    # sparkle by the winking eye
    if state >= 4:
        sx, sy = cx + 22, cy - 14
        r = 3 if state == 4 else 5
        for i in range(-r, r + 1):
            px(im, sx + i, sy, 15)
            px(im, sx, sy + i, 15)
        if state == 5:
            for d in (-2, -1, 1, 2):
                px(im, sx + d, sy + d, 14)
                px(im, sx + d, sy - d, 14)
        px(im, sx, sy, 15)


# --------------------------------------------------------------- badge (B)
def badge(im, state):
    """Round "3" badge in frame B; states 2..4 turn it, 5 sparkles."""
    ox = BX
    cx, cy = ox + 32, 38
    squeeze = {1: 1.0, 2: 0.62, 3: 0.18, 4: 0.62, 5: 1.0}[state]
    rx, ry = 27 * squeeze + 0.6, 27
    disc = Mask(0, 0, ellipse_pts(cx, cy, rx, ry))
    disc.dilate(1, square=True).shifted(2, 2).paint(im, 5)
    disc.dilate(1, square=True).paint(im, 0)
    # metal rim: dark ramp outside, bright inside
    inner = Mask(0, 0, ellipse_pts(cx, cy, max(0.6, rx - 4 * squeeze - 0.5), ry - 4))
    for x, y in disc.s:
        lx = (x + 0.5 - cx) / max(rx, 1)
        ly = (y + 0.5 - cy) / ry
        if (x, y) in inner:
            t = 0.55 - 0.45 * ly - 0.25 * lx
            px(im, x, y, ramp_pick([5, 4, 3, 2, 1], t, x, y))
        else:
            t = 0.5 - 0.5 * ly - 0.3 * lx
            px(im, x, y, ramp_pick([10, 11, 12, 13, 14, 15], t, x, y, dither=False))
    if state == 3:
        return
    three = ttf_mask("3", SANS_BOLD, 40, 0, 0)
    a, b, c, d = three.bbox()
    tw, th = c - a + 1, d - b + 1
    pts = set()
    for x, y in three.s:
        nx = cx + int(math.floor((x - a - tw / 2 + 0.5) * squeeze))
        pts.add((nx, cy - th // 2 + (y - b)))
    t = Mask(0, 0, pts)
    t.dilate(1, square=True).paint(im, 0)
    t.paint(im, lambda x, y: ramp_pick([9, 15], 1 - (y - (cy - th // 2)) / th * 1.2, x, y, dither=False))
    for x, y in t.s:
        if (x - 1, y) not in t or (x, y - 1) not in t:
            px(im, x, y, 15)
    if state == 5:
        for sx, sy, r in [(cx - 18, cy - 20, 6), (cx + 20, cy + 14, 4), (cx + 16, cy - 24, 3)]:
            for i in range(-r, r + 1):
                px(im, sx + i, sy, 15)
                px(im, sx, sy + i, 15)
            for d in (-1, 1):
                px(im, sx + d, sy + d, 15)
                px(im, sx + d, sy - d, 15)


def banner(a_state=1, b_state=1):
    im = new(BW, BH, BOARD)
    background(im)
    word_block(im)
    mascot(im, a_state)
    badge(im, b_state)
    return im


if __name__ == "__main__":
    base = banner()
    save(base, "mk3.png")
    check_strip(FW, FH, 1253)
    for f in range(1, 6):
        a = banner(a_state=f).crop((AX, 0, AX + FW, FH))
        b = banner(b_state=f).crop((BX, 0, BX + FW, FH))
        save(a, "mk3a/%d.png" % f)
        save(b, "mk3b/%d.png" % f)
    if wants_preview():
        # the banner over the introductory board, and its frames
        shot, = program_snaps("straight", [("Board1Scene", 2500)])
        save_preview(shot, "mk3_screen", (0, 0, 640, 110), 2)
        sheet = new(FW * 5 + 8, FH * 2 + 4, BOARD, 0)
        for f in range(1, 6):
            place(sheet, banner(a_state=f).crop((AX, 0, AX + FW, FH)), (f - 1) * (FW + 2), 0)
            place(sheet, banner(b_state=f).crop((BX, 0, BX + FW, FH)), (f - 1) * (FW + 2), FH + 4)
        preview(sheet, "mk3_frames", scale=3)
