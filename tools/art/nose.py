"""Nose: board 4's option cards (BOARD4a frames 1..6) and the finale layer
DATA4, option c of each drawn from the same shapes.

Run from the repository root:  /usr/bin/python3 tools/art/nose.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 a small button nose, 2 a long straight nose, 3 a broad nose
with flared wings and a round tip.  The face is lit from its left, so the
line runs down the right side of the bridge and on into the right wing's
crease, and the flat shadow lies on the right.

Drawn in line and flat colour like the other boards' parts: one line, two
wing creases, solid nostrils with a one-pixel core, one small highlight.
Every nose ends on row 239 or above and every mouth (mouth.py) starts on
row 244 or below, so skin shows between them in the finale.
"""
import sys

import artlib as art
import cards

# Colour roles.  In the finale's warm ramp the face is 12 around the nose,
# and the finale averages every pixel with its neighbours, so the line and
# the nostrils are drawn in its darkest colours: the smoothing leaves them
# some six steps below the skin.  On the cards
# (board palette) the mauve 8 draws the line, 7 the nostrils; the skin
# stays flat there (half is the skin), as on the other boards' cards.
WARM = dict(skin=12, half=10, line=1, hole=2, core=0, lit=14, w=1.4)
COOL = dict(skin=9, half=9, line=8, hole=7, core=0, lit=15, w=1.0)

# The lowest row any nose may reach (the mouths start 5 rows below).
LOWEST_ROW = 239


def crease(pen, k, top, out, bottom):
    """The lit wing's crease: an arc from the top of the wing round its
    outside to where the wing meets the cheek."""
    pen.line(art.bezier(top, out, bottom, 8), k['line'], k['w'])


def nostrils(pen, k, dx, y, rx, ry):
    for sx in (-1, 1):
        pen.ellipse(320 + sx * dx, y, rx, ry, k['hole'])
        pen.dot(320 + sx * dx + 0.3 * sx, y + 0.2, k['core'], 0.3)


def nose1(pen, k):
    """A small button nose, turned up (rows 230-239)."""
    # flat shadow under the ball of the tip and down its right side
    pen.poly([(322.4, 232), (324, 235.5), (323, 238), (318, 238.4), (322.6, 236.6)], k['half'])
    # the line: down the right of the short bridge and round the right wing
    pen.line([(321.6, 229.6), (322.6, 233.4)] +
             art.bezier((322.6, 233.4), (327, 235.2), (324, 238.8), 8), k['line'], k['w'])
    crease(pen, k, (317.4, 234.2), (313.6, 236.0), (316, 238.8))
    nostrils(pen, k, 2.3, 238.2, 1.3, 0.75)
    pen.dot(320.2, 235.4, k['lit'], 0.5)


def nose2(pen, k):
    """A long straight nose, a narrow ridge from the brows (rows 225-239)."""
    pen.poly([(322, 226), (323.4, 226), (324.6, 234.6), (323.4, 235.2)], k['half'])
    pen.line([(321.8, 224.6), (323.2, 234.6)] +
             art.bezier((323.2, 234.6), (327.6, 236.2), (324.4, 239), 8), k['line'], k['w'])
    crease(pen, k, (317.4, 235.2), (314, 237), (316.4, 239))
    # the tip hangs a little: its underside a short flat shadow
    pen.poly([(318.6, 238.2), (322.4, 238.2), (321.2, 239.4), (319.4, 239.4)], k['half'])
    nostrils(pen, k, 2.5, 238.4, 1.3, 0.7)
    pen.dot(320.4, 236, k['lit'], 0.5)


def nose3(pen, k):
    """A broad nose with flared wings and a big round tip (rows 228-239)."""
    pen.poly([(322.4, 229), (324, 229), (325.4, 233.6), (324, 234.4)], k['half'])
    pen.poly([(323.8, 235.6), (324.2, 237.6), (320, 238.6), (316.4, 238)], k['half'])
    pen.line([(322.2, 228), (324, 233.4)] +
             art.bezier((324, 233.4), (330.6, 235.4), (326.4, 239), 10), k['line'], k['w'])
    crease(pen, k, (316.2, 233.6), (310.2, 235.6), (313.8, 239))
    nostrils(pen, k, 3.5, 238.1, 1.9, 0.85)
    pen.dot(320, 235, k['lit'], 0.5)


NOSES = {1: nose1, 2: nose2, 3: nose3}


CHIN_ROW = 261      # the first row below every face the reveal shades


def bust(x, y):
    """The colour of the neck and shoulders under the chin at the finale's
    pixel (x, y), or None. The head sits on them, so it does not float on
    the black; they go down to the layer's foot, cut straight there like a
    portrait's. Lit from the left like the face: the neck in the skin's
    tones with the chin's shadow across its top, the clothes in the ramp's
    deep browns under a dark line along the shoulders, a lighter collar
    and the shadow the neck casts on the chest."""
    dx = x - 320
    a = abs(dx)
    if y < CHIN_ROW or a > 33:
        return None
    collar = 276 - 5 * min(1.0, a / 9) ** 2        # a round neckline
    if a <= 9:
        top = collar
    elif a <= 21:
        top = 271 + 3 * ((a - 9) / 12) ** 2        # the slope to the shoulder
    else:
        top = 274 + 14 * ((a - 21) / 12) ** 2      # round over the arm
    if y < top:
        if a > 8:
            return None
        if y <= CHIN_ROW + 1:
            return 8
        return 12 if dx < -2 else 11 if dx <= 3 else 10
    if y < top + 1:
        return 3 if a <= 9 else 1
    if a <= 7 and y < collar + 4:
        return 4                                   # the neck's shadow
    return 6 if dx < -13 + (y - 280) * 0.15 else 5 if dx <= 13 else 4


def layer(opt):
    def draw(pen):
        NOSES[opt](pen, WARM)
        # the nose ends well above the chin; the layer's lower part carries
        # the neck and shoulders, the same under every nose
        for y in range(pen.img.size[1]):
            for x in range(pen.img.size[0]):
                c = bust(x + art.DATA_POS[0], y + art.DATA_POS[1])
                if c is not None:
                    pen.img.putpixel((x, y), c)
    mask, img = art.layer_pair(draw, art.DATA_SIZE, art.DATA_POS)
    rows = [y for y in range(mask.height)
            if any(mask.getpixel((x, y)) == 0 for x in range(mask.width))
            and art.DATA_POS[1] + y < CHIN_ROW]
    assert art.DATA_POS[1] + max(rows) <= LOWEST_ROW, (opt, art.DATA_POS[1] + max(rows))
    return mask, img


def card(opt, picked):
    # the zoom of the eyes' and the mouths' cards: the inner ends of the
    # brows and eyes at the top, the upper lip at the bottom, so the three
    # cards show one face with a different nose
    def content(pen):
        cards.plain_eyes(pen)
        cards.plain_mouth(pen)
        NOSES[opt](pen, COOL)
    return cards.zoom_card(opt, picked, 2.2, 231, 44, content, ears=False)


def main():
    art.write_layers('data4', [layer(o) for o in (1, 2, 3)], art.DATA_SIZE)
    frames = [card(o, False) for o in (1, 2, 3)] + \
             [card(o, True) for o in (1, 2, 3)]
    art.write_options('board4a', frames)
    if '--preview' in sys.argv:
        sheet = art.canvas(6 * 76, 94, 0)
        for i, f in enumerate(frames):
            sheet.paste(f, (2 + i * 76, 2))
        art.preview(sheet, 'nose-cards', art.BOARD, 3)
        art.finale_sheet([(1, 1, o, m) for o in (1, 2, 3) for m in (1, 2, 3)],
                         'nose-finale')


if __name__ == '__main__':
    main()
