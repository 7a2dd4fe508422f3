"""Mouth: board 5's option cards (BOARD5a frames 1..6) and the finale layer
DATA5, option c of each drawn from the same shapes.  DATA5 frames are
placed 26 rows lower than the other layers, so they are only 64 rows tall.

Run from the repository root:  /usr/bin/python3 tools/art/mouth.py
(add --preview to write composited previews to /tmp/mk3-art-preview/).

Options: 1 a closed smile, 2 full lips at rest, 3 an open laugh.
"""
import sys

import artlib as art
import cards

# Lips come from the warmest colours each palette has: the dark reds and
# the deep skin tones of the finale's ramp, and on the cards (board palette,
# whose only warm colour is the skin 9) the skin mixed over the darkest
# mauve (codes 24..26, see cards.DITHER) so they read rosy, not bruised.
WARM = dict(line=1, upper=4, lower=6, lit=10, dimple=8, shade=10, inside=1,
            teeth=15, tongue=5, w=1.6)
COOL = dict(line=8, upper=24, lower=25, lit=15, dimple=8, shade=25, inside=0,
            teeth=15, tongue=26, w=1.0)


def mouth1(pen, k):
    smile = art.bezier((312.5, 245), (320, 251), (327.5, 245), 10)
    pen.line(smile, k['line'], k['w'])
    pen.line([(312, 244), (312.5, 245.5)], k['dimple'], 1)
    pen.line([(328, 244), (327.5, 245.5)], k['dimple'], 1)
    pen.line(art.bezier((316.5, 251), (320, 252.5), (323.5, 251), 4),
             k['shade'], 1)


def mouth2(pen, k):
    upper = [(313, 247)] + art.bezier((313, 247), (316.5, 243.2), (320, 245), 5) + \
        art.bezier((320, 245), (323.5, 243.2), (327, 247), 5)
    lower = art.bezier((313, 247), (320, 253.5), (327, 247), 10)
    # a fine rim first, so the lips have an edge on the skin
    pen.poly([(x, y - 0.5) for x, y in upper], k['line'])
    pen.poly([(x, y + 0.5) for x, y in lower], k['line'])
    pen.poly(upper, k['upper'])
    pen.poly(lower, k['lower'])
    pen.line([(316, 249.5), (319, 250)], k['lit'], 1)
    pen.line(art.bezier((313, 247), (320, 248.2), (327, 247), 8), k['line'], 1)
    pen.line(art.bezier((317, 253.5), (320, 254.5), (323, 253.5), 4),
             k['shade'], 1)


def mouth3(pen, k):
    opening = [(311, 244), (320, 245), (329, 244)] + \
        art.bezier((329, 244), (326.5, 255), (320, 255), 6)[1:] + \
        art.bezier((320, 255), (313.5, 255), (311, 244), 6)[1:]
    pen.poly(opening, k['upper'])
    inner = [(312.8, 245.2), (320, 246.2), (327.2, 245.2)] + \
        art.bezier((327.2, 245.2), (325.2, 253.4), (320, 253.4), 6)[1:] + \
        art.bezier((320, 253.4), (314.8, 253.4), (312.8, 245.2), 6)[1:]
    pen.poly(inner, k['inside'])
    # the upper teeth: a band three rows deep, so it stays white when the
    # finale softens the mouth
    pen.poly([(313.2, 245.6), (320, 246.6), (326.8, 245.6), (326.0, 249.2),
              (320, 249.8), (314.0, 249.2)], k['teeth'])
    pen.ellipse(320, 252.4, 3.8, 1.6, k['tongue'])
    pen.line([(310, 243), (311.2, 244.8)], k['dimple'], 1)
    pen.line([(330, 243), (328.8, 244.8)], k['dimple'], 1)
    pen.line(art.bezier((316, 257), (320, 258), (324, 257), 4), k['shade'], 1)


MOUTHS = {1: mouth1, 2: mouth2, 3: mouth3}


def layer(opt):
    return art.layer_pair(lambda pen: MOUTHS[opt](pen, WARM), art.MOUTH_SIZE,
                        art.MOUTH_POS)


def card(opt, picked):
    def content(pen):
        cards.plain_nose(pen)
        MOUTHS[opt](pen, COOL)
    return cards.zoom_card(opt, picked, 2.5, 248, 42, content)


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
