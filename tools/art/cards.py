"""Option cards of boards 2..5 (72 x 90, board palette): the frame in its
normal and picked look, the number badge and the little portrait face the
part options are shown on.  Imported by hair.py, eyes.py, nose.py and
mouth.py; not run by itself.
"""
from artlib import canvas, Pen, outline_widths, bezier, fill_rect, square_bevel, START_SLIDERS

W, H = 72, 90
# Inner window of a card, where the portrait lies.
IX0, IY0, IX1, IY1 = 5, 5, 66, 84

DIGITS = {
    1: ["..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "#####"],
    2: [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    3: ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
}
CHECK = ["........#", ".......##", "#.....##.", "##...##..",
         ".##.##...", "..###....", "...#....."]


def background(picked):
    """The inner window: a soft vertical gradient, greys when normal, the
    sky blues when picked, in even bands of clean colour.  A dither
    between two of these colours makes a half-and-half checker that reads
    as a haze at this size, not as a blend."""
    img = canvas(W, H, 0)
    ramp = [15, 14, 13, 12] if not picked else [1, 2, 3, 4]
    for y in range(IY0, IY1 + 1):
        k = (y - IY0) * len(ramp) // (IY1 - IY0 + 1)
        for x in range(IX0, IX1 + 1):
            img.putpixel((x, y), ramp[k])
    return img


def frame(img, n, picked):
    """Draw the card frame and number badge over img (in place)."""
    # outer dark line, raised bevel, face of the frame, sunken inner bevel
    square_bevel(img, 0, 0, W - 1, H - 1, 0, 0)
    if picked:
        square_bevel(img, 1, 1, W - 2, H - 2, 1, 5)
        square_bevel(img, 2, 2, W - 3, H - 3, 2, 4)
        square_bevel(img, 3, 3, W - 4, H - 4, 3, 3)
        square_bevel(img, 4, 4, W - 5, H - 5, 5, 1)
    else:
        square_bevel(img, 1, 1, W - 2, H - 2, 15, 10)
        square_bevel(img, 2, 2, W - 3, H - 3, 14, 11)
        square_bevel(img, 3, 3, W - 4, H - 4, 12, 12)
        square_bevel(img, 4, 4, W - 5, H - 5, 10, 15)
    # number badge at the lower left corner of the window
    bx, by = IX0, IY1 - 10
    face = 5 if picked else 8
    fill_rect(img, bx, by, bx + 10, by + 10, face)
    square_bevel(img, bx, by, bx + 10, by + 10, 1 if picked else 6, 0)
    for j, row in enumerate(DIGITS[n]):
        for i, ch in enumerate(row):
            if ch == '#':
                img.putpixel((bx + 3 + i, by + 2 + j), 15)
    if picked:
        # a check mark on a badge of its own at the lower right, the number
        # badge's twin, so that it lies on no drawing
        bx = IX1 - 10
        fill_rect(img, bx, by, bx + 10, by + 10, 5)
        square_bevel(img, bx, by, bx + 10, by + 10, 1, 0)
        for j, row in enumerate(CHECK):
            for i, ch in enumerate(row):
                if ch == '#':
                    img.putpixel((bx + 1 + i, by + 2 + j), 15)
    return img


def clip_window(img, under):
    """Copy the frame pixels of `under` back over img (keeps art inside)."""
    for y in range(H):
        for x in range(W):
            if not (IX0 <= x <= IX1 and IY0 <= y <= IY1):
                img.putpixel((x, y), under.getpixel((x, y)))


def face_polygon(sliders=START_SLIDERS):
    """The face outline as a closed polygon in finale coordinates."""
    ws = outline_widths(sliders)
    right = [(320 + ws[r - 1] + 0.5, 200 + r) for r in range(1, 61)]
    left = [(320 - ws[r - 1] - 0.5, 200 + r) for r in range(60, 0, -1)]
    return [(320.5, 200.5)] + right + [(320, 261)] + left


def draw_face(pen, with_ears=True, shoulders=False):
    """The skin of the portrait: flat skin tone with a dark outline and a
    touch of shadow under the jaw line, in the board palette; under the
    jaw, where the card reaches so low, the shoulders in solid clothes."""
    poly = face_polygon()
    if shoulders:
        for sx in (-1, 1):
            pen.poly([(320 + sx * 8, 256), (320 + sx * 40, 232), (320 + sx * 40, 280),
                      (320 + sx * 8, 280)], 8)
            pen.poly([(320 + sx * 8, 257), (320 + sx * 40, 233), (320 + sx * 40, 280),
                      (320 + sx * 8, 280)], 7 if sx < 0 else 6)
    # neck first, so the jaw line lies over it
    pen.poly([(312, 250), (328, 250), (329, 274), (311, 274)], 8)
    pen.poly([(313, 250), (327, 250), (327.5, 274), (312.5, 274)], 9)
    pen.poly([(313, 256), (327, 256), (326.5, 259.5), (313.5, 259.5)], 8)
    if with_ears:
        for sx in (-1, 1):
            pen.ellipse(320 + sx * 23, 224, 3.2, 5.5, 8)
            pen.ellipse(320 + sx * 22.6, 224, 2.4, 4.6, 9)
    pen.poly(poly, 8)
    inner = [(320 + (x - 320) * 0.96, 201 + (y - 201) * 0.985) for x, y in poly]
    pen.poly(inner, 9)


def draw_plain_features(pen):
    """Quiet eyes, nose and mouth for the hair portraits."""
    for sx in (-1, 1):
        cx = 320 + sx * 10
        pen.line([(cx - 4 * sx, 216), (cx, 215), (cx + 4 * sx, 216.5)], 8, 1)
        pen.ellipse(cx, 222, 3.5, 1.6, 15)
        pen.ellipse(cx, 222, 1.6, 1.6, 0)
        pen.line([(cx - 3.8, 220.6), (cx + 3.8, 220.6)], 0, 1)
    pen.line([(321, 228), (322.5, 236), (320, 237)], 8, 1)
    pen.line([(314, 246), (320, 247), (326, 246)], 8, 1)


def neutral_fringe(pen):
    """A plain dark fringe for the close-up cards, so the skin reads as a
    face and not as a flat plate: short hair combed from a parting at the
    left, its edge a row of locks, a few strands catching the light."""
    top = [(292, 207), (296, 196), (305, 189), (320, 186), (335, 189),
           (344, 196), (348, 207)]
    # the hairline, right to left: locks that end in points towards the brow
    edge = bezier((344.5, 214), (342.5, 207), (337, 205), 4) + \
        bezier((337, 205), (333, 206.2), (330, 207.4), 3)[1:] + \
        bezier((330, 207.4), (327, 204.4), (322, 204), 3)[1:] + \
        bezier((322, 204), (318, 205.2), (314, 206.6), 3)[1:] + \
        bezier((314, 206.6), (311, 203.8), (305, 204.4), 3)[1:] + \
        bezier((305, 204.4), (298, 206), (295.5, 214), 4)[1:]
    pen.poly(top + edge, 8)
    pen.line(edge, 0, 1)
    # strands from the parting, curving down with the locks
    for x0, x1, y1 in ((314, 300, 205), (316, 308, 203.4), (318, 326, 203.2),
                       (320, 334, 204.2), (322, 340, 206.4)):
        pen.line(bezier((x0, 190), (x0 + (x1 - x0) * 0.3, 197), (x1, y1), 6), 6, 0.6)
    pen.line(bezier((312.6, 189), (312, 194), (311, 199), 4), 0, 0.6)


def plain_eyes(pen, dx=10.5):
    """Quiet eyes and brows for the nose's cards, at the eyes' spacing."""
    for sx in (-1, 1):
        cx = 320 + sx * dx
        pen.poly(bezier((cx - 4.6 * sx, 216.4), (cx, 213.6), (cx + 5 * sx, 215.6), 6) +
                 bezier((cx + 5 * sx, 215.6), (cx, 216.4), (cx - 4.6 * sx, 217.8), 6), 8)
        pen.ellipse(cx, 222, 3.9, 1.7, 15)
        pen.ellipse(cx, 222.2, 1.6, 1.6, 5)
        pen.dot(cx, 222.2, 0)
        pen.line(bezier((cx - 4.2, 222.2), (cx, 219.2), (cx + 4.2, 222.2), 6), 0, 1)


def plain_nose(pen):
    """One stroke: down the shadow side of the bridge, round the right wing
    and along the base of the nose to the left nostril."""
    pen.line([(321.4, 228.6), (322.6, 234)] +
             bezier((322.6, 234), (326.4, 236), (323.4, 238.4), 6)[1:] +
             bezier((323.4, 238.4), (321, 239.4), (318.4, 238.4), 4)[1:], 8, 1)


def plain_mouth(pen):
    """A closed mouth at rest, the upper lip's bow a shade over the line."""
    pen.line(bezier((312.6, 247.2), (320, 248.6), (327.4, 247.2), 6), 8, 1)
    pen.line(bezier((316.8, 245.5), (318.4, 244.9), (320, 245.6), 3) +
             bezier((320, 245.6), (321.6, 244.9), (323.2, 245.5), 3)[1:], 6, 0.6)


# Codes above 15 that the close-up cards paint with: each turns into an
# ordered mix of two colours (a, b, and how many of every four pixels take
# b), the soft tones between the board palette's skin (9), its greys and
# white, and the warm lip tones of skin over the darkest mauve (8).
DITHER = {20: (9, 12, 2), 21: (12, 10, 2), 22: (9, 14, 2), 23: (9, 15, 2),
          24: (9, 8, 2), 25: (9, 8, 1), 26: (8, 9, 1)}
_ORDER = [[0, 2], [3, 1]]


def dither_codes(img):
    for y in range(img.height):
        for x in range(img.width):
            v = img.getpixel((x, y))
            if v in DITHER:
                a, b, n = DITHER[v]
                img.putpixel((x, y), b if _ORDER[y & 1][x & 1] < n else a)


def zoom_card(opt, picked, s, fy, oy, content, ears=True, shoulders=False):
    """A close-up card: the face enlarged s times, row fy of the face at row
    oy of the card, with content(pen) drawn on the skin."""
    img = background(picked)
    under = frame(img.copy(), opt, picked)
    pen = Pen(img, s, fx=320, fy=fy, ox=36, oy=oy)
    draw_face(pen, ears, shoulders)
    content(pen)
    dither_codes(img)
    clip_window(img, under)
    return frame(img, opt, picked)
