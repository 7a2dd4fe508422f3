"""Hair: board 2's three option cards (BOARD2a frames 1..6) and the two
finale layers DATA1 (hair behind the face) and DATA2 (fringe and locks laid
over everything), option c of each drawn from the same shapes.

Run from the repository root:  /usr/bin/python3 tools/art/hair.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 short hair with a side parting, 2 long straight hair with a
straight fringe, 3 a round curly perm.
"""
import math
import sys

import artlib as art
import cards
from circle import in_opening

WARM = dict(deep=0, dark=1, base=2, light=4, shine=6)
COOL = dict(deep=0, dark=0, base=8, light=6, shine=10)

MAXW = art.outline_widths((23, 21, 18))


def in_max_face(x, y):
    return 201 <= y <= 260 and abs(x - 320) <= MAXW[y - 201]


def ellipse_pts(cx, cy, rx, ry, a0=0, a1=360, n=48):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n)))
            for i in range(n + 1)]


def curl(pen, x, y, r, k):
    """One shaded curl: dark rim low right, body, lit crescent up left."""
    pen.ellipse(x, y, r, r, k['dark'])
    pen.ellipse(x - 0.4, y - 0.4, r * 0.8, r * 0.8, k['base'])
    pen.ellipse(x - r * 0.35, y - r * 0.35, r * 0.42, r * 0.42, k['light'])
    if r >= 3.5:
        pen.dot(x - r * 0.45, y - r * 0.45, k['shine'])


# ------------------------------------------------------------- option 1
def back1(pen, k):
    pen.poly(ellipse_pts(320, 207, 27.5, 23, 180, 360), k['dark'])
    pen.poly([(292.5, 207), (347.5, 207), (347, 219), (344, 221),
              (296, 221), (293, 219)], k['dark'])
    pen.poly(ellipse_pts(320, 208, 25.5, 21.5, 180, 360), k['base'])


def front1(pen, k):
    # the cap over the crown and the fringe swept to the right
    edge = [(296.5, 217), (295.5, 210), (298, 205), (302, 202.5),
            (306.5, 202), (311, 203), (318, 204.5), (327, 206),
            (335, 208), (340, 210.5), (343, 213), (344.5, 217)]
    top = ellipse_pts(320, 207, 26, 22, 0, -180, 40)
    pen.poly([(346, 207)] + top + [(294, 207)] + edge[:1] + edge +
             [(346, 214)], k['base'])
    # darker underside of the fringe
    pen.line(bezier_edge(edge), k['dark'], 1)
    # parting and strands combed away from it
    # (a soft line, short of the crown's outline, so it reads as a
    # parting and not as a scratch)
    pen.line([(306.2, 189), (306.6, 192), (307, 195)], k['dark'], 1)
    for i, (dy, c) in enumerate([(0, 'light'), (3, 'dark'), (6, 'light'),
                                 (9, 'shine'), (12, 'dark'), (15, 'light')]):
        pen.line(art.bezier((308, 187 + dy * 0.35), (328, 185 + dy),
                          (343, 198 + dy * 0.75), 10), k[c], 1)
    for dy, c in [(1, 'light'), (5, 'dark'), (9, 'light')]:
        pen.line(art.bezier((305, 188 + dy * 0.5), (298, 192 + dy * 0.6),
                          (296, 199 + dy * 0.8), 6), k[c], 1)
    pen.line(art.bezier((313, 189), (326, 189), (333, 193), 6), k['shine'], 1)
    # short sideburns in front of the ears
    for sx in (-1, 1):
        pen.poly([(320 + sx * 24.5, 208), (320 + sx * 22, 210),
                  (320 + sx * 22, 219), (320 + sx * 23.5, 221),
                  (320 + sx * 25.5, 219)], k['base'])
        pen.line([(320 + sx * 23.5, 211), (320 + sx * 23.5, 219)], k['dark'], 1)


def bezier_edge(edge):
    return edge[1:-1]


# ------------------------------------------------------------- option 2
def back2(pen, k):
    pen.poly(ellipse_pts(320, 206, 28.5, 22.5, 180, 360), k['dark'])
    for sx in (-1, 1):
        o = [(320 + sx * 28.5, 206), (320 + sx * 30, 236),
             (320 + sx * 31, 262), (320 + sx * 28, 266), (320 + sx * 24, 268),
             (320 + sx * 20, 266), (320 + sx * 18, 262), (320 + sx * 18, 206)]
        pen.poly(o, k['dark'])
        i = [(320 + sx * 27, 206), (320 + sx * 28.5, 236),
             (320 + sx * 29.5, 260), (320 + sx * 26, 264), (320 + sx * 21, 262),
             (320 + sx * 19, 206)]
        pen.poly(i, k['base'])
        for dx, c in [(27, 'light'), (24, 'dark'), (21.5, 'light')]:
            pen.line([(320 + sx * dx, 222), (320 + sx * (dx + 1.2), 246),
                      (320 + sx * (dx + 1.0), 260)], k[c], 1)
    pen.poly(ellipse_pts(320, 207, 26.5, 21, 180, 360), k['base'])


def front2(pen, k):
    top = ellipse_pts(320, 207, 27, 22, 0, -180, 40)
    # straight-cut fringe, its lower edge in little strand tips
    tips = []
    for i, x in enumerate(range(297, 345, 3)):
        tips.append((x, 209 if i % 2 == 0 else 207.5))
    pen.poly([(347, 207)] + top + [(293, 207), (296, 209)] + tips +
             [(344, 209), (347, 208)], k['base'])
    for x in range(299, 343, 4):
        pen.line([(x + (x - 320) * 0.15, 196), (x, 207)], k['dark'], 1)
    for x in range(301, 341, 4):
        pen.line([(x + (x - 320) * 0.1, 200), (x, 206)], k['light'], 1)
    # the shine across the crown
    pen.line(art.bezier((301, 194), (320, 186), (339, 194), 12), k['light'], 1)
    pen.line(art.bezier((305, 192), (320, 185.5), (335, 192), 10), k['shine'], 1)
    # locks falling down beside the cheeks, over the face's edge
    for sx in (-1, 1):
        lock = [(320 + sx * 27.5, 204), (320 + sx * 22.5, 207),
                (320 + sx * 20.5, 222), (320 + sx * 20, 238),
                (320 + sx * 21, 252), (320 + sx * 23, 259),
                (320 + sx * 26, 258), (320 + sx * 28, 236)]
        pen.poly(lock, k['base'])
        pen.line([(320 + sx * 21.5, 210), (320 + sx * 21, 238),
                  (320 + sx * 22, 254)], k['dark'], 1)
        pen.line([(320 + sx * 24.5, 208), (320 + sx * 24, 236),
                  (320 + sx * 24.5, 254)], k['light'], 1)


# ------------------------------------------------------------- option 3
CROWN = [(320, 214), 24]


def back3(pen, k):
    cx, cy = 320, 215
    pen.ellipse(cx, cy, 26, 25, k['dark'])
    pen.ellipse(cx, cy + 1, 24, 23, k['base'])
    # curls all round the outside, down to the jaw at the sides
    ring = []
    for a in range(180, 361, 20):
        ring.append((cx + 27 * math.cos(math.radians(a)),
                     cy + 27 * math.sin(math.radians(a)) * 0.93))
    ring += [(cx - 29, 228), (cx + 29, 228), (cx - 28.5, 238),
             (cx + 28.5, 238), (cx - 26, 246), (cx + 26, 246)]
    for x, y in ring:
        curl(pen, x, y, 5, k)
    for x, y in [(305, 196), (320, 193), (335, 196), (312, 204), (328, 204),
                 (298, 207), (342, 207)]:
        curl(pen, x, y, 4.5, k)


def front3(pen, k):
    row = [(299, 205.5), (305.5, 202), (312.5, 200.5), (320, 200),
           (327.5, 200.5), (334.5, 202), (341, 205.5)]
    # a bed of hair under the curls so no skin shows between them
    pen.poly([(295, 210), (296, 201), (305, 195), (320, 193), (335, 195),
              (344, 201), (345, 210), (338, 204), (320, 202), (302, 204)],
             k['dark'])
    for x, y in [(308, 196), (320, 194), (332, 196)]:
        curl(pen, x, y, 4.5, k)
    for x, y in row:
        curl(pen, x, y, 4.2, k)
    for sx in (-1, 1):
        curl(pen, 320 + sx * 23.5, 215, 4, k)
        curl(pen, 320 + sx * 24, 223, 3.6, k)


class Mirrored:
    """A pen that draws everything mirrored about the face's middle."""

    def __init__(self, pen):
        self.pen, self.img = pen, pen.img

    @staticmethod
    def _m(pts):
        return [(640 - x, y) for x, y in pts]

    def poly(self, pts, c):
        self.pen.poly(self._m(pts), c)

    def line(self, pts, c, width=1.0):
        self.pen.line(self._m(pts), c, width)

    def ellipse(self, cx, cy, rx, ry, c):
        self.pen.ellipse(640 - cx, cy, rx, ry, c)

    def dot(self, x, y, c, r=0.5):
        self.pen.dot(640 - x, y, c, r)


def front1_lit_left(pen, k):
    """Option 1 as drawn above is lit from the right, the parting on the
    left; mirrored, its light comes from the left like every other part's,
    and the hair is combed from a parting on the right."""
    front1(Mirrored(pen), k)


def back1_lit_left(pen, k):
    back1(Mirrored(pen), k)


BACK = {1: back1_lit_left, 2: back2, 3: back3}
FRONT = {1: front1_lit_left, 2: front2, 3: front3}


# The columns of every option's brows, and the rows the hair must keep
# clear above them: two rows of skin between the fringe and the brows
# (which begin on row 212), so that fringe, brows and lids do not run
# into one dark bar, before or after the finale's smoothing.
BROW_COLUMNS = range(301, 340)
BROW_CLEAR_ROWS = range(210, 225)


def kept(x, y):
    """Whether the hair may lie on the finale's pixel (x, y): inside the
    ring's opening, and not in the skin above the brows."""
    if not in_opening(x, y):
        return False
    return not (x in BROW_COLUMNS and y in BROW_CLEAR_ROWS)


def layer(fn, opt, behind_face):
    def draw(pen):
        fn[opt](pen, WARM)
        img = pen.img
        for y in range(img.size[1]):
            for x in range(img.size[0]):
                sx, sy = x + art.DATA_POS[0], y + art.DATA_POS[1]
                if (behind_face and in_max_face(sx, sy)) or not kept(sx, sy):
                    img.putpixel((x, y), 16)
    mask, img = art.layer_pair(draw, art.DATA_SIZE, art.DATA_POS)
    return close_notches(mask, img)


def close_notches(mask, img):
    """Fills the one- or two-pixel notches where two curls meet on the
    outline, with hair on both sides and below: on the finale's black they
    read as pin holes in the hair."""
    w, h = mask.size
    part = lambda x, y: 0 <= x < w and 0 <= y < h and mask.getpixel((x, y)) == 0
    for y in range(1, h - 1):
        for x in range(1, w - 1):
            if part(x, y) or not part(x, y + 1):
                continue
            left = part(x - 1, y) or part(x - 2, y) and part(x - 1, y + 1)
            right = part(x + 1, y) or part(x + 2, y) and part(x + 1, y + 1)
            if left and right and part(x - 1, y) + part(x + 1, y) >= 1:
                mask.putpixel((x, y), 0)
                img.putpixel((x, y), WARM['dark'])
    return mask, img


def card(opt, picked):
    img = cards.background(picked)
    under = cards.frame(img.copy(), opt, picked)
    pen = art.Pen(img, 1.0, fx=320, fy=184, ox=36, oy=8)
    BACK[opt](pen, COOL)
    cards.draw_face(pen)
    cards.draw_plain_features(pen)
    FRONT[opt](pen, COOL)
    cards.clip_window(img, under)
    return cards.frame(img, opt, picked)


def main():
    art.write_layers('data1', [layer(BACK, o, True) for o in (1, 2, 3)],
                   art.DATA_SIZE)
    art.write_layers('data2', [layer(FRONT, o, False) for o in (1, 2, 3)],
                   art.DATA_SIZE)
    frames = [card(o, False) for o in (1, 2, 3)] + \
             [card(o, True) for o in (1, 2, 3)]
    art.write_options('board2a', frames)
    if '--preview' in sys.argv:
        sheet = art.canvas(6 * 76, 94, 0)
        for i, f in enumerate(frames):
            sheet.paste(f, (2 + i * 76, 2))
        art.preview(sheet, 'hair-cards', art.BOARD, 3)
        art.finale_sheet([(o, 1, 1, 1) for o in (1, 2, 3)],
                       'hair-finale')


if __name__ == '__main__':
    main()
