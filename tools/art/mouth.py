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

WARM = dict(line=1, upper=5, lower=7, lit=10, dimple=9, shade=10, inside=1,
            teeth=15, tongue=4, w=1.6)
COOL = dict(line=0, upper=8, lower=7, lit=6, dimple=8, shade=8, inside=0,
            teeth=15, tongue=8, w=1.0)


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
    pen.poly(upper, k['upper'])
    lower = art.bezier((313, 247), (320, 253.5), (327, 247), 10)
    pen.poly(lower, k['lower'])
    pen.line([(316, 249.5), (319, 250)], k['lit'], 1)
    pen.line(art.bezier((313, 247), (320, 248.2), (327, 247), 8), k['line'], 1)
    pen.line(art.bezier((317, 253.5), (320, 254.5), (323, 253.5), 4),
             k['shade'], 1)


def mouth3(pen, k):
    opening = [(311.5, 244.5), (320, 245.5), (328.5, 244.5)] + \
        art.bezier((328.5, 244.5), (326, 254), (320, 254), 6)[1:] + \
        art.bezier((320, 254), (314, 254), (311.5, 244.5), 6)[1:]
    pen.poly(opening, k['line'])
    inner = [(313, 245.5), (320, 246.5), (327, 245.5)] + \
        art.bezier((327, 245.5), (325, 252.8), (320, 252.8), 6)[1:] + \
        art.bezier((320, 252.8), (315, 252.8), (313, 245.5), 6)[1:]
    pen.poly(inner, k['inside'])
    pen.poly([(313.5, 246), (320, 247), (326.5, 246), (325.5, 248),
              (314.5, 248)], k['teeth'])
    pen.ellipse(320, 252, 3.6, 1.4, k['tongue'])
    pen.line([(310.5, 243.5), (311.5, 245)], k['dimple'], 1)
    pen.line([(329.5, 243.5), (328.5, 245)], k['dimple'], 1)
    pen.line(art.bezier((316, 256), (320, 257), (324, 256), 4), k['shade'], 1)


MOUTHS = {1: mouth1, 2: mouth2, 3: mouth3}


def layer(opt):
    return art.layer_pair(lambda pen: MOUTHS[opt](pen, WARM), art.MOUTH_SIZE,
                        art.MOUTH_POS)


def card(opt, picked):
    def content(pen):
        cards.plain_nose(pen)
        MOUTHS[opt](pen, COOL)
    return cards.zoom_card(opt, picked, 2.0, 247, 38, content)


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
