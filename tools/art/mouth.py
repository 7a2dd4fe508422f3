"""Mouth: board 5's option cards (BOARD5a frames 1..6) and the finale layer
DATA5, option c of each drawn from the same shapes.  DATA5 frames are
placed 26 rows lower than the other layers, so they are only 64 rows tall.

Run from the repository root:  /usr/bin/python3 tools/art/mouth.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 a closed smile, 2 full lips at rest, 3 an open laugh.

Lips in solid colours: the upper lip darker than the lower, the lower with
a one-pixel highlight, a parting line between them.  Every mouth starts on
row 244 or below, so skin shows between it and the nose (nose.py).
"""
import sys

import artlib as art
import cards

# Lips come from the warmest colours each palette has: the dark reds and
# the deep skin tones of the finale's ramp, and on the cards (board palette,
# whose only warm colour is the skin 9) the mauves, the darker 7 for the
# upper lip and 6 for the lower.  smile is the closed smile's thickness at
# its middle, in face pixels: 2 pixels of the finale, 2 of the card.
WARM = dict(line=1, upper=4, lower=6, lit=10, part=1, dimple=8, crease=10,
            inside=1, teeth=15, tshade=13, tline=10, tongue=5, smile=2.0, w=1.6)
COOL = dict(line=8, upper=7, lower=6, lit=13, part=0, dimple=8, crease=6,
            inside=0, teeth=15, tshade=13, tline=11, tongue=6, smile=0.8, w=1.0)

# The highest row any mouth may reach (the noses end 5 rows above).
HIGHEST_ROW = 244


def mouth1(pen, k):
    """A closed smile: a crescent about ten face pixels wide, full at the
    middle and tapering to a point at each corner, with a short tuck
    there."""
    t = k['smile']
    top = art.bezier((313, 246.2), (320, 250.4 - t * 1.2), (327, 246.2), 10)
    bot = art.bezier((327, 246.2), (320, 250.4 + t * 0.8), (313, 246.2), 10)
    pen.poly(top + bot[1:], k['line'])
    pen.line([(312.2, 245.2), (313, 246.4)], k['dimple'], 1)
    pen.line([(327.8, 245.2), (327, 246.4)], k['dimple'], 1)


def mouth2(pen, k):
    """Full lips at rest."""
    upper = [(313, 248.2)] + art.bezier((313, 248.2), (316.5, 244.4), (320, 246.2), 5) + \
        art.bezier((320, 246.2), (323.5, 244.4), (327, 248.2), 5)
    lower = art.bezier((313, 248.2), (320, 254.6), (327, 248.2), 10)
    # a fine rim first, so the lips have an edge on the skin
    pen.poly([(x, y - 0.5) for x, y in upper], k['line'])
    pen.poly([(x, y + 0.5) for x, y in lower], k['line'])
    pen.poly(upper, k['upper'])
    pen.poly(lower, k['lower'])
    pen.line([(316.6, 250.4), (318.8, 250.7)], k['lit'], 0.4)
    pen.line(art.bezier((313.8, 248.3), (320, 249.4), (326.2, 248.3), 8), k['part'], 0.4)
    # one short crease under the lower lip
    pen.line([(318.6, 256.4), (321.4, 256.4)], k['crease'], 1)


def mouth3(pen, k):
    """An open laugh: both rows of teeth, a tongue below them."""
    opening = [(311, 245), (320, 246), (329, 245)] + \
        art.bezier((329, 245), (326.5, 256), (320, 256), 6)[1:] + \
        art.bezier((320, 256), (313.5, 256), (311, 245), 6)[1:]
    pen.poly(opening, k['upper'])
    inner = [(312.8, 246.2), (320, 247.2), (327.2, 246.2)] + \
        art.bezier((327.2, 246.2), (325.2, 254.4), (320, 254.4), 6)[1:] + \
        art.bezier((320, 254.4), (314.8, 254.4), (312.8, 246.2), 6)[1:]
    pen.poly(inner, k['inside'])
    # the upper teeth, three rows deep so they stay white when the finale
    # softens the mouth, shaded where they turn into the corners
    upper = [(313.2, 246.6), (320, 247.6), (326.8, 246.6), (326.0, 250.2),
             (320, 250.8), (314.0, 250.2)]
    pen.poly(upper, k['teeth'])
    for sx in (-1, 1):
        pen.poly([(320 + sx * 6.8, 246.6), (320 + sx * 5.0, 247.0), (320 + sx * 4.8, 250.4),
                  (320 + sx * 6.0, 250.2)], k['tshade'])
    # the lower teeth under them, a line between the rows
    pen.poly([(315.6, 251.2), (324.4, 251.2), (323.4, 252.4), (316.6, 252.4)], k['teeth'])
    for sx in (-1, 1):
        pen.poly([(320 + sx * 4.4, 251.2), (320 + sx * 3.2, 251.2), (320 + sx * 3.0, 252.4),
                  (320 + sx * 3.4, 252.4)], k['tshade'])
    pen.line(art.bezier((314.2, 250.6), (320, 251.6), (325.8, 250.6), 6), k['tline'], 1)
    pen.ellipse(320, 253.6, 3.2, 1.0, k['tongue'])
    pen.line([(310, 244), (311.2, 245.8)], k['dimple'], 1)
    pen.line([(330, 244), (328.8, 245.8)], k['dimple'], 1)


MOUTHS = {1: mouth1, 2: mouth2, 3: mouth3}

# The finale's grin, placed pixel by pixel: the left half and the middle
# column (x 309..320 from row 244 down), mirrored for the right.  An upper
# lip, three rows of teeth shaded into the corners, the dark line of the
# mouth's inside, and the lower lip with a highlight: teeth between lips,
# which the finale's smoothing keeps.  '.' is the skin; the other
# characters name the colours of the finale's ramp below.
GRIN_LEFT = [
    "8...........",
    ".44444444444",
    ".41dffffffff",
    "..41dfffffff",
    "..411dffffff",
    "...411111111",
    "...4111ddfff",
    "....41111111",
    "....41155555",
    ".....4411111",
    ".......44444",
]
# The finale's closed smile, the same way: a line about sixteen pixels
# wide that rises to a tuck at each corner, two pixels deep at its middle,
# so that the smoothing leaves a smile, not a short dark pout.
SMILE_LEFT = [
    "8........",
    ".11......",
    "...11....",
    "....11111",
    "......111",
]
SMILE_X = 312
GRIN_COLOURS = {"1": WARM["line"], "4": WARM["upper"], "6": WARM["lower"], "a": WARM["lit"],
                "f": WARM["teeth"], "d": WARM["tshade"], "8": WARM["dimple"], "5": WARM["tongue"]}
GRIN_X, GRIN_Y = 309, 244
AXIS = 320      # the face's middle column; a mouth is mirrored about it


def grid_layer(left, x0, y0=GRIN_Y):
    w, h = art.MOUTH_SIZE
    mask, img = art.canvas(w, h, 15), art.canvas(w, h, 0)
    ox, oy = art.MOUTH_POS
    for j, row in enumerate(left):
        for i, ch in enumerate(row):
            if ch == ".":
                continue
            for x in {x0 + i, 2 * AXIS - (x0 + i)}:
                mask.putpixel((x - ox, y0 + j - oy), 0)
                img.putpixel((x - ox, y0 + j - oy), GRIN_COLOURS[ch])
    return mask, img


def mirrored(mask, img):
    """The layer's left half and middle column mirrored onto its right, so
    that the mouth sits on the face's middle to the pixel."""
    ox = art.MOUTH_POS[0]
    for y in range(mask.height):
        for x in range(AXIS - ox + 1, mask.width):
            src = 2 * (AXIS - ox) - x
            mask.putpixel((x, y), mask.getpixel((src, y)) if src >= 0 else 15)
            img.putpixel((x, y), img.getpixel((src, y)) if src >= 0 else 0)
    return mask, img


def layer(opt):
    if opt == 3:
        mask, img = grid_layer(GRIN_LEFT, GRIN_X)
    elif opt == 1:
        mask, img = grid_layer(SMILE_LEFT, SMILE_X, 245)
    else:
        mask, img = mirrored(*art.layer_pair(lambda pen: MOUTHS[opt](pen, WARM), art.MOUTH_SIZE,
                                             art.MOUTH_POS))
    rows = [y for y in range(mask.height)
            if any(mask.getpixel((x, y)) == 0 for x in range(mask.width))]
    assert art.MOUTH_POS[1] + min(rows) >= HIGHEST_ROW, (opt, art.MOUTH_POS[1] + min(rows))
    return mask, img


def card(opt, picked):
    def content(pen):
        cards.plain_nose(pen)
        MOUTHS[opt](pen, COOL)
    return cards.zoom_card(opt, picked, 2.5, 249, 42, content, shoulders=True)


def main():
    art.write_layers('data5', [layer(o) for o in (1, 2, 3)], art.MOUTH_SIZE)
    frames = [card(o, False) for o in (1, 2, 3)] + \
             [card(o, True) for o in (1, 2, 3)]
    art.write_options('board5a', frames)
    if '--preview' in sys.argv:
        sheet = art.canvas(6 * 76, 94, 0)
        for i, f in enumerate(frames):
            sheet.paste(f, (2 + i * 76, 2))
        art.preview(sheet, 'mouth-cards', art.BOARD, 3)
        art.finale_sheet([(1, 1, 1, 1), (2, 2, 2, 2), (3, 3, 3, 3),
                          (2, 1, 3, 3), (1, 3, 2, 2), (3, 2, 1, 1)],
                         'mouth-finale')


if __name__ == '__main__':
    main()
