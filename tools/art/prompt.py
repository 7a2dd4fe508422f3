"""ANI2.SPR and ANI3.SPR: the click prompt, a computer mouse swinging on its
cable above a "CLICK!" sign (preset 4, on black).  ANI2 frames 1..5 and ANI3
frames 1..4 are one swing from left to right.  Everything stays inside
columns 10..92 and rows 0..100 so the final wipe clears it.
Run from the repository root: /usr/bin/python3 tools/art/prompt.py"""
from artlib import *

FW, FH = 96, 101
PIVX, PIVY = 51, 0
ANGLES = [-16, -12, -8, -4, 0, 4, 8, 12, 16]


def pose(i):
    im = new(FW, FH, PRESET4, 0)
    a = math.radians(ANGLES[i])
    ca, sa = math.cos(a), math.sin(a)

    def local(x, y):
        # screen pixel -> coordinates in the unswung drawing
        dx, dy = x + 0.5 - PIVX, y + 0.5 - PIVY
        return PIVX + dx * ca + dy * sa, PIVY - dx * sa + dy * ca

    for y in range(0, 76):
        for x in range(10, 93):
            lx, ly = local(x, y)
            c = None
            # cable with a little loop
            if ly < 34 and abs(lx - (PIVX + 2.5 * math.sin(ly / 6))) < 0.9:
                c = 6 if int(ly) % 4 else 9
            # mouse body: an egg shape from row 32 to 72
            ex, ey = (lx - PIVX) / 15.5, (ly - 53) / 20
            if ex * ex + ey * ey <= 1:
                edge = ex * ex + ey * ey > 0.86
                lum = 0.62 - 0.45 * ex - 0.35 * ey
                c = 1 if edge else ramp_pick([9, 10, 11, 12, 13, 14, 15], lum, x, y)
                # buttons: split line and the left button lit
                if ly < 50 and abs(lx - PIVX) < 0.8:
                    c = 1
                if abs(ly - 50) < 0.7 and not edge:
                    c = 1
                if ly < 50 and lx < PIVX - 1 and not edge:
                    c = ramp_pick([2, 3, 5, 6], 0.8 - 0.3 * ey, x, y)
                if abs(lx - PIVX) < 2.0 and 39 < ly < 46:
                    c = 8 if abs(lx - PIVX) >= 1 else 1
            if c is not None:
                px(im, x, y, c)
    # motion marks beside the mouse on the side it swings toward
    if ANGLES[i] != 0:
        side = 1 if ANGLES[i] < 0 else -1
        cx = PIVX + 53 * math.sin(-a)
        for k in range(3):
            x = int(cx + side * (21 + 4 * k))
            for y in range(48 + k * 2, 58 - k * 2):
                if 10 <= x <= 92:
                    px(im, x, y, 3 if k else 5)
    # the sign under it
    word = ttf_mask("CLICK!", SANS_BOLD, 17, 0, 0)
    word = text_centre(word, 10, 92).shifted(0, 82 - word.bbox()[1])
    word.dilate(1, square=True).shifted(1, 1).paint(im, 1)
    word.dilate(1, square=True).paint(im, 2)
    word.paint(im, lambda x, y: ramp_pick([11, 13, 15], 1 - (y - 82) / 14, x, y, dither=False))
    # keep inside the allowed columns and rows
    for y in range(FH):
        for x in range(FW):
            if not (10 <= x <= 92):
                im.putpixel((x, y), 0)
    return im


if __name__ == "__main__":
    check_strip(FW, FH, 3921)
    sheet = new(FW * 9 + 16, FH, PRESET4, 0)
    for i in range(9):
        im = pose(i)
        if i < 5:
            save(im, "ani2/%d.png" % (i + 1))
        else:
            save(im, "ani3/%d.png" % (i - 4))
        place(sheet, im, i * (FW + 2), 0)
    preview(sheet, "prompt", scale=2)
