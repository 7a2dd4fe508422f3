"""The backdrop tile BACK.SPR and the five progress panels BOARD0.SPR of the
introductory board (board palette).
Run from the repository root: /usr/bin/python3 tools/art/board0.py"""
from artlib import *
from widgets import panel

TW, TH = 95, 93
PW, PH = 100, 125
NAMES = ["OUTLINE", "HAIR", "EYES", "NOSE", "MOUTH"]
HANGUL = ["얼굴형", "머리", "눈", "코", "입"]


def tile():
    """Quilted diamonds in the three mauve greys; seamless by construction:
    the diamond's corners sit on the middles of the tile's edges."""
    im = new(TW, TH, BOARD, 7)
    cx, cy = TW // 2, TH // 2          # 47, 46
    pts_dark, pts_light = set(), set()
    for i in range(0, 48):
        # four edges of the diamond, each 47/46 px long
        t = i / 47
        for (x0, y0, x1, y1) in [(cx, 0, TW - 1, cy), (TW - 1, cy, cx, TH - 1),
                                 (cx, TH - 1, 0, cy), (0, cy, cx, 0)]:
            x = int(round(x0 + (x1 - x0) * t))
            y = int(round(y0 + (y1 - y0) * t))
            pts_dark.add((x % TW, y % TH))
    for x, y in pts_dark:
        pts_light.add(((x + 1) % TW, (y + 1) % TH))
    for x, y in pts_light:
        px(im, x, y, 6)
    for x, y in pts_dark:
        px(im, x, y, 8)

    def emboss(points, ox, oy):
        s = {((x + ox) % TW, (y + oy) % TH) for x, y in points}
        for x, y in s:
            px(im, (x + 1) % TW, (y + 1) % TH, 6)
        for x, y in s:
            px(im, x, y, 8)

    # a small smiling face in the middle of each diamond
    ring = set()
    for x, y in ellipse_pts(0, 0, 9.5, 9.5):
        if (x + 0.5) ** 2 + (y + 0.5) ** 2 > 7.6 ** 2:
            ring.add((x, y))
    face = ring | {(-4, -3), (-4, -2), (3, -3), (3, -2)}
    for dx in range(-4, 4):
        face.add((dx, 3 + (1 if -3 <= dx <= 2 else 0)))
    emboss(face, cx, cy)
    # nothing where the diamonds meet: that is the tile's corner, and along
    # the field's border a mark there would show only in part
    # tiny dots in the quarter fields
    for ox, oy in [(cx // 2, cy // 2), (cx + cx // 2, cy // 2),
                   (cx // 2, cy + cy // 2), (cx + cx // 2, cy + cy // 2)]:
        emboss({(0, 0)}, ox, oy)
    return im


def progress_panel(k):
    im = new(PW, PH, BOARD, 0)
    panel(im, 0, 0, PW - 1, PH - 1)
    # header: numbered disc and the step name
    disc = Mask(0, 0, ellipse_pts(12, 11, 8, 8))
    disc.dilate(1, square=False).paint(im, 0)
    disc.paint(im, lambda x, y: ramp_pick([5, 4, 3, 2], 1 - (y - 3) / 16, x, y))
    digit = uni_mask(str(k), 0, 0, bold=True)
    digit = centred(digit, 12, 11)
    digit.shifted(1, 1).paint(im, 0)
    digit.paint(im, 15)
    name = uni_mask(NAMES[k - 1], 0, 0)
    a, b, c, d = name.bbox()
    name = name.shifted(24 - a, 11 - (b + d + 1) // 2)
    name.shifted(1, 1).paint(im, 15)
    name.paint(im, LABEL)
    hline(im, 24, 94, 19, 11)
    hline(im, 24, 94, 20, 14)
    # the window the thumbnail lands in: 72 x 90 at (5, 22)
    bevel(im, 3, 20, 78, 113, 10, 15, 1)
    frame(im, 4, 21, 77, 112, 0)
    for y in range(22, 112):
        for x in range(5, 77):
            c = 5
            if (x - 5) % 8 == 0 or (y - 22) % 8 == 0:
                c = 4
            px(im, x, y, c)
    if k > 1:
        # a faint question mark until the step is done
        q = uni_mask("?", 0, 0, bold=True)
        q = Mask(0, 0, {(x * 3 + i, y * 3 + j) for x, y in q.s for i in range(3) for j in range(3)})
        q = centred(q, 41, 67)
        q.shifted(1, 1).paint(im, 0)
        q.paint(im, 3)
    # the Hangul name down the right column
    y = 26
    for ch in HANGUL[k - 1]:
        g = uni_mask(ch, 80, y)
        g.shifted(1, 1).paint(im, 15)
        g.paint(im, LABEL)
        y += 18
    # progress dots along the bottom
    for i in range(5):
        x = 12 + i * 14
        dot = Mask(0, 0, ellipse_pts(x, 118, 3, 3))
        dot.dilate(1).paint(im, 0 if i < k else 10)
        dot.paint(im, (9 if i == k - 1 else 3) if i < k else 12)
    return im


if __name__ == "__main__":
    save(tile(), "back.png")
    check_strip(PW, PH, 5153)
    for k in range(1, 6):
        save(progress_panel(k), "board0/%d.png" % k)
    if wants_preview():
        # the introductory board under board 1, and the panels once the
        # outline and the hair are picked
        board1, board3 = program_snaps("straight", [("Board1Scene", 2500), ("Board3Scene", 500)])
        save_preview(board1, "intro")
        save_preview(board3, "intro_panels", (0, 300, 640, 480), 2)
