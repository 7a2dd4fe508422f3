"""Board 1 (the face outline): the panel BOARD1.SPR, the face-area background
BOARD1a.SPR, the widen/narrow buttons BOARD1b.SPR, and the closing pictures
BOARD1X.SPR and BOARD2X.SPR (board palette).  The face area holds no colour
14: the board finds the outline by that colour.
Run from the repository root: /usr/bin/python3 tools/art/board1.py"""
from artlib import *
from widgets import panel, title_bar, done_button, button, check_mark
import lettering

PX, PY = 220, 160          # panel position on the screen
AX, AY, AW, AH = 5, 23, 122, 139   # face area inside the panel
BTN = [(350, 190), (350, 230), (350, 270), (385, 190), (385, 230), (385, 270)]

TINY = {"1": ["010", "110", "010", "010", "111"],
        "2": ["110", "001", "010", "100", "111"],
        "3": ["110", "001", "010", "001", "110"]}


def tiny(im, ch, x, y, c):
    for j, row in enumerate(TINY[ch]):
        for i, v in enumerate(row):
            if v == "1":
                px(im, x + i, y + j, c)


def arrows(widen):
    """Two arrow heads apart (widen) or together (narrow), with a bar."""
    pts = set()
    cy = 11
    if widen:
        for i in range(5):
            for j in range(-i, i + 1):
                pts.add((5 + i, cy + j))
                pts.add((22 - i, cy + j))
        for x in range(10, 18):
            pts.add((x, cy))
            pts.add((x, cy + 1 if False else cy - 1 + 2))
    else:
        for i in range(5):
            for j in range(-i, i + 1):
                pts.add((12 - i, cy + j))
                pts.add((15 + i, cy + j))
        for x in (4, 5, 22, 23):
            for y in range(cy - 5, cy + 6):
                pts.add((x, y))
    return Mask(0, 0, pts)


def buttons():
    return [button(28, 24, False, arrows(True)), button(28, 24, False, arrows(False)),
            button(28, 24, True, arrows(True)), button(28, 24, True, arrows(False))]


def face_area():
    """A dark drafting grid with measuring ticks, faint guides for the skull
    and the ears around the outline, and a shaded neck and shoulders under
    the chin, lit from the left like the finished face.  No colour 14
    anywhere: the board finds the outline by that colour."""
    im = new(AW, AH, BOARD, 5)
    bevel(im, 0, 0, AW - 1, AH - 1, 10, 15, 1)
    frame(im, 1, 1, AW - 2, AH - 2, 0)
    sx, sy = PX + AX, PY + AY          # screen position of this picture
    inside = lambda x, y: 2 <= x < AW - 2 and 2 <= y < AH - 2

    def put(X, Y, c):
        if inside(X - sx, Y - sy):
            px(im, X - sx, Y - sy, c)

    for Y in range(sy + 2, sy + AH - 2):
        for X in range(sx + 2, sx + AW - 2):
            on_grid = (X - 285) % 10 == 0 or (Y - 223) % 10 == 0
            put(X, Y, 4 if on_grid and (X + Y) % 2 == 0 else 5)

    # neck and shoulders, lit from the left: the neck tapers up from the
    # shoulders and tucks under the jaw in a shallow curve (still hidden at
    # the narrowest jaw the sliders allow), the shoulder line flares out of
    # it and rounds down to the frame.  Shading in solid bands that follow
    # the shoulder line, one dithered row between two bands.
    flare = bezier((9.0, 289), (10.5, 297), (30, 298), 64, (60, 313))

    def top(d):
        """The body's top row at column offset d from the centre line."""
        d = abs(d + 0.5)
        if d <= 9.0:
            return 281 - 4 * (d / 8.5) ** 2
        for (x0, y0), (x1, y1) in zip(flare, flare[1:]):
            if x0 <= d <= x1:
                return y0 + (y1 - y0) * (d - x0) / max(1e-6, x1 - x0)
        return 999

    def neck_half(Y):
        """The neck's half-width on row Y, above the flare."""
        return 7.0 + 2.0 * max(0.0, min(1.0, (Y - 277) / 12.0)) ** 1.5

    def band(level, X, Y):
        """Levels 0, 1, 2 are the solid colours 2, 3, 4 (lit to shade); a
        half level is the checker of its two neighbours, on the single row
        or column between two bands."""
        lo = int(level)
        if level - lo and (X + Y) % 2:
            return 2 + lo + 1
        return 2 + lo

    def neck_base(d):
        """The row where the neck meets the chest, lower at the centre."""
        return 296 + 2.5 * (1 - min(1.0, (d / 9.0) ** 2))

    body = {}
    for Y in range(276, sy + AH - 2):
        for X in range(sx + 2, sx + AW - 2):
            d = X - 285
            if Y < 289 and abs(d + 0.5) > neck_half(Y):
                continue
            if Y < top(d):
                continue
            if abs(d + 0.5) <= neck_half(Y) + 0.5 and Y < neck_base(d):
                # the neck, round: lit on the left, in shade on the right,
                # the chin's shadow across its top
                under = Y - int(math.ceil(top(d)))
                if under < 3:
                    level = 2
                elif under == 3:
                    level = 1.5
                else:
                    level = 0 if d < -5 else 0.5 if d == -5 else 1 if d < 4 else 1.5 if d == 4 else 2
                if Y + 1 >= neck_base(d) and level < 2:
                    level = max(level, 1.5)
            else:
                depth = Y - int(math.ceil(top(d)))
                if d < 12:
                    level = 0 if depth < 6 else 0.5 if depth == 6 else 1 if depth < 14 else 1.5 if depth == 14 else 2
                else:
                    # the right shoulder, turned from the light
                    level = 0 if depth < 1 else 1 if depth < 6 else 1.5 if depth == 6 else 2
            body[(X, Y)] = level
    for (X, Y), level in body.items():
        put(X, Y, band(level, X, Y))
    # rim light along the shoulder line on the lit side
    for X in range(sx + 2, 285 - 9):
        put(X, int(math.ceil(top(X - 285))), 1)

    # faint guides: the skull, an arc closing the outline's open top, and
    # the ears beside it
    n = 26
    for i in range(n + 1):
        r = math.pi * i / n
        put(int(round(285 - 23 * math.cos(r))), int(round(223 - 25 * math.sin(r))), 3)
    for sgn in (-1, 1):
        for a in range(-70, 71, 14):
            r = math.radians(a)
            X = 285 + sgn * (25 + 6 * math.cos(r))
            Y = 242 + 11 * math.sin(r)
            put(int(round(X)), int(round(Y)), 3)
    # the centre line
    for Y in range(188, 318, 2):
        if (285, Y) not in body:
            put(285, Y, 3)
    # measuring ticks along the top and the left edge, every 5 px, longer
    # every 10, counted from the outline's centre column and top row
    for X in range(sx + 3, sx + AW - 3):
        if (X - 285) % 5 == 0:
            for Y in range(sy + 2, sy + (6 if (X - 285) % 10 == 0 else 4)):
                put(X, Y, 3)
    for Y in range(sy + 3, sy + AH - 3):
        if (Y - 223) % 5 == 0 and (Y - 223) % 10 != 0:
            put(sx + 2, Y, 3)
            put(sx + 3, Y, 3)
    # slider rows: ticks and tiny numbers at the left margin
    for k, Y in enumerate([243, 263, 273]):
        for X in range(sx + 3, sx + 11):
            put(X, Y, 2)
        tiny(im, "123"[k], 12, Y - sy - 2, 1)
    assert 14 not in im.getdata()
    return im


def board1():
    im = new(200, 168, BOARD)
    panel(im, 0, 0, 199, 167)
    t1 = uni_mask("1 OUTLINE", 8, 4, bold=True)
    t2 = uni_mask("얼굴형 만들기", 0, 4)
    a, b, c, d = t2.bbox()
    t2 = t2.shifted(192 - c, 0)
    title_bar(im, 3, 3, 196, 20, [t1, t2])
    place(im, face_area(), AX, AY)
    ups = buttons()
    for i, (x, y) in enumerate(BTN):
        place(im, ups[0 if i < 3 else 1], x - PX, y - PY)
    # column captions and row numbers between the columns
    for k, (x, y) in enumerate(BTN[:3]):
        tiny(im, "123"[k], 380 - PX, y - PY + 10, LABEL)
    place(im, done_button(False), 350 - PX, 307 - PY)
    return im


def stamp_panel(w, h, title, title_k, lines, rays=True):
    """A closing picture: the panel again, with a big "OK" stamp."""
    im = new(w, h, BOARD)
    panel(im, 0, 0, w - 1, h - 1)
    words = []
    if title:
        words.append(uni_mask(title, 8, 4, bold=True))
    if title_k:
        t2 = uni_mask(title_k, 0, 4)
        words.append(t2.shifted(w - 8 - t2.bbox()[2], 0))
    title_bar(im, 3, 3, w - 4, 20, words)
    # inner sunken field
    bevel(im, 5, 23, w - 6, h - 6, 10, 15, 1)
    frame(im, 6, 24, w - 7, h - 7, 0)
    for y in range(25, h - 7):
        for x in range(7, w - 7):
            t = 1 - (y - 25) / (h - 32)
            px(im, x, y, ramp_pick([5, 4, 3, 2, 1], 0.1 + 0.9 * t, x, y, dither=rays))
    cx = w // 2
    cy = 24 + (h - 30) // 2 if h < 150 else 88
    # radiating sparkle rays behind the stamp, or the squares of a
    # drawing grid, each line a step lighter than the field under it
    if not rays:
        for y in range(25, h - 7):
            for x in range(7, w - 7):
                if (x - cx) % 10 == 0 or (y - 25) % 10 == 9:
                    c = im.getpixel((x, y))
                    px(im, x, y, max(1, c - 1))
    for i in range(16 if rays else 0):
        ang = i * math.pi / 8
        for r in range(34, 200, 1):
            x = int(round(cx + r * math.cos(ang) * 1.3))
            y = int(round(cy + r * math.sin(ang)))
            if 7 <= x < w - 7 and 25 <= y < h - 7 and (r // 3) % 2 == 0:
                px(im, x, y, 1 if r < 80 else 2)
    # the stamp: a round badge with a check mark
    badge = Mask(0, 0, ellipse_pts(cx, cy, 30, 30))
    badge.dilate(2, square=True).paint(im, 0)
    badge.dilate(1).paint(im, 15)
    # in clean bands, not dithered: a dither of two colours reads as a
    # screen door at this size
    badge.paint(im, lambda x, y: ramp_pick([10, 11, 12, 13, 14, 15], 1 - (y - cy + 30) / 60 - 0.2 * (x > cx), x, y,
                                           dither=False))
    pass
    inner = Mask(0, 0, ellipse_pts(cx, cy, 25, 25))
    inner.paint(im, lambda x, y: ramp_pick([8, 9], 1.4 - (y - cy + 25) / 50, x, y, dither=False))
    frame_pts = badge.dilate(0).minus(inner)
    ck = set()
    for i in range(-14, 18):
        # a bold check mark drawn as thick strokes
        if i < 0:
            x, y = cx - 4 + i, cy + 4 + i
        else:
            x, y = cx - 4 + i, cy + 4 - int(i * 1.35)
        for dx in range(-3, 4):
            for dy in range(-3, 4):
                if dx * dx + dy * dy <= 10:
                    ck.add((x + dx, y + dy + 3))
    ckm = Mask(0, 0, ck)
    ckm.dilate(1, square=True).shifted(1, 1).paint(im, 8)
    ckm.dilate(1, square=True).paint(im, 0)
    ckm.paint(im, lambda x, y: 15 if y < cy - 4 else 13)
    # the words on either side
    # the words on either side, in the stamps' own lettering
    for (text, side) in lines:
        tw, th = lettering.text_width(text), lettering.text_height(text)
        if side == "L":
            x0 = 7 + (cx - 36 - 7 - tw) // 2
        else:
            x0 = cx + 36 + (w - 8 - cx - 36 - tw) // 2
        lettering.stamp(im, text, x0, cy - th // 2)
    return im


def board1x():
    # Its top and bottom stay on the screen above and below every later
    # board, so the title bar is left bare and nothing there looks like a
    # button or names board 1.
    im = stamp_panel(200, 168, "", "", [], rays=False)
    # the bar a ruler along its foot, like the drawing grid below it: the
    # board measures the face
    for x in range(7, 193):
        n = x - 100
        tick = 5 if n % 20 == 0 else 3 if n % 10 == 0 else 1 if n % 2 == 0 else 0
        for y in range(19 - tick, 19):
            px(im, x, y, 2)
    for x in range(5, 195):
        px(im, x, 19, 2)
    # words above and below the stamp
    lettering.stamp(im, "GOOD!", (200 - lettering.text_width("GOOD!")) // 2, 30)
    lettering.stamp(im, "잘했어요!", (200 - lettering.text_width("잘했어요!")) // 2, 119)
    return im


def board2x():
    # As wide as the boards' panels, so no sliver of the old panel's edge
    # is left beside it.
    im = stamp_panel(304, 117, "GOOD CHOICE!", "", [("NICE!", "L"), ("멋져요", "R")])
    # the Hangul of the title bar in the stamps' lettering, at its right end
    lettering.stamp(im, "좋아요!", 304 - 8 - lettering.text_width("좋아요!"), 4)
    return im


if __name__ == "__main__":
    b1 = board1()
    fa = face_area()
    # the panel's face area and the background must agree pixel for pixel
    assert list(b1.crop((AX, AY, AX + AW, AY + AH)).getdata()) == list(fa.getdata())
    for x in range(262, 346):
        for y in range(223, 284):
            assert b1.getpixel((x - PX, y - PY)) != 14
    assert 14 not in fa.getdata()
    save(b1, "board1.png")
    save(fa, "board1a.png")
    check_strip(28, 24, 453)
    for i, im in enumerate(buttons(), start=1):
        save(im, "board1b/%d.png" % i)
    x1, x2 = board1x(), board2x()
    assert x1.height <= 168 and x2.height <= 117
    save(x1, "board1x.png")
    save(x2, "board2x.png")

    if wants_preview():
        # board 1 with its start outline, and boards 2 and 3 as they begin,
        # after BOARD1X and BOARD2X have closed the boards before them
        board1, board2, board3 = program_snaps(
            "straight", [("Board1Scene", 2500), ("Board2Scene", 500), ("Board3Scene", 500)])
        save_preview(board1, "board1_screen")
        save_preview(board1, "board1_zoom", (200, 150, 440, 340), 3)
        save_preview(board2, "board2_screen")
        save_preview(board3, "board3_screen")
