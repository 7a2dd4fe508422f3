"""FACES.SPR: three pencil sketches in one picture that take turns as the
afterword page switches palette entries 10..14 (see the colour code below),
and AFTB.SPR, the signature in colour 5.
Run from the repository root: /usr/bin/python3 tools/art/faces.py"""
from PIL import ImageDraw
from artlib import *

FW, FH = 158, 130
# dark in views (1, 2, 3) -> colour
CODE = {(1, 0, 0): 14, (1, 1, 0): 13, (0, 1, 0): 12, (0, 1, 1): 11,
        (0, 0, 1): 10, (1, 1, 1): 0}


def canvas():
    im = Image.new("L", (FW, FH), 0)
    return im, ImageDraw.Draw(im)


def to_mask(im):
    return {(x, y) for y in range(FH) for x in range(FW) if im.getpixel((x, y)) > 0}


def young():
    """First view: a young face with long hair, as hoped for."""
    im, d = canvas()
    cx = 60
    d.ellipse([cx - 34, 18, cx + 34, 104], outline=255, width=2)      # face
    d.arc([cx - 46, 6, cx + 46, 96], 180, 360, fill=255, width=2)      # hair top
    d.line([(cx - 46, 51), (cx - 50, 90), (cx - 42, 122)], fill=255, width=2)
    d.line([(cx + 46, 51), (cx + 50, 90), (cx + 42, 122)], fill=255, width=2)
    d.arc([cx - 34, 30, cx + 34, 58], 180, 360, fill=255, width=2)    # fringe edge
    for i in range(-3, 4):                                             # fringe strands
        x = cx + i * 9
        d.line([(x + 2, 20 + abs(i) * 2), (x - 3, 38 + abs(i))], fill=255, width=1)
    for ex in (cx - 15, cx + 15):
        d.ellipse([ex - 8, 54, ex + 8, 64], outline=255, width=1)
        d.ellipse([ex - 3, 55, ex + 3, 63], fill=255)
        d.line([(ex - 9, 53), (ex + 9, 53)], fill=255, width=1)
        d.arc([ex - 9, 42, ex + 9, 52], 200, 340, fill=255, width=2)
    d.line([(cx + 1, 66), (cx + 4, 80), (cx - 2, 81)], fill=255, width=1)
    d.arc([cx - 12, 82, cx + 12, 96], 20, 160, fill=255, width=2)
    d.line([(cx - 20, 104), (cx - 20, 122)], fill=255, width=2)
    d.line([(cx + 20, 104), (cx + 20, 122)], fill=255, width=2)
    return to_mask(im)


def old():
    """Second view: the face came out too old."""
    im, d = canvas()
    cx = 60
    d.ellipse([cx - 36, 14, cx + 36, 108], outline=255, width=2)
    d.arc([cx - 38, 8, cx + 38, 60], 200, 340, fill=255, width=2)       # bald line
    for sx in (-1, 1):                                                  # side tufts
        x0 = cx + sx * 38
        d.line([(x0, 40), (x0 + sx * 8, 46), (x0 + sx * 2, 52), (x0 + sx * 9, 58)], fill=255, width=2)
        d.arc([x0 - 6 + sx * 2, 56, x0 + 6 + sx * 2, 76], 90 if sx < 0 else 270, 270 if sx < 0 else 90, fill=255, width=2)  # ears
    for y in (28, 33, 38):                                              # forehead lines
        d.arc([cx - 22, y, cx + 22, y + 10], 200, 340, fill=255, width=1)
    for ex in (cx - 16, cx + 16):
        d.line([(ex - 10, 49), (ex + 10, 47 if ex < cx else 51)], fill=255, width=3)  # bushy brows
        d.arc([ex - 8, 52, ex + 8, 62], 0, 180, fill=255, width=2)      # droopy eyes
        d.ellipse([ex - 2, 56, ex + 2, 60], fill=255)
        d.arc([ex - 8, 60, ex + 8, 68], 20, 160, fill=255, width=1)     # bags
    d.line([(cx + 2, 60), (cx + 6, 82), (cx - 4, 84)], fill=255, width=2)
    d.arc([cx - 30, 66, cx - 8, 98], 100, 170, fill=255, width=1)       # cheek folds
    d.arc([cx + 8, 66, cx + 30, 98], 10, 80, fill=255, width=1)
    d.arc([cx - 14, 90, cx + 14, 102], 200, 340, fill=255, width=2)     # downturned mouth
    d.line([(cx - 22, 110), (cx - 24, 124)], fill=255, width=2)
    d.line([(cx + 22, 110), (cx + 24, 124)], fill=255, width=2)
    return to_mask(im)


def happy():
    """Third view: a cheerful face ^^; with a sweat drop."""
    im, d = canvas()
    cx = 60
    d.ellipse([cx - 38, 20, cx + 38, 102], outline=255, width=2)
    for i in range(9):                                                  # spiky hair
        x = cx - 40 + i * 10
        d.line([(x, 30 + abs(4 - i) * 3), (x + 5, 10 + abs(4 - i) * 2), (x + 10, 30 + abs(3.5 - i) * 3)],
               fill=255, width=2)
    for ex in (cx - 16, cx + 16):
        d.line([(ex - 8, 62), (ex, 54), (ex + 8, 62)], fill=255, width=2)  # ^ ^
    d.chord([cx - 18, 70, cx + 18, 94], 0, 180, outline=255, width=2)     # open smile
    d.line([(cx - 10, 82), (cx + 10, 82)], fill=255, width=1)
    d.ellipse([cx - 32, 68, cx - 24, 72], outline=255, width=1)           # blush
    d.ellipse([cx + 24, 68, cx + 32, 72], outline=255, width=1)
    # sweat drop
    d.polygon([(cx + 50, 34), (cx + 44, 48), (cx + 50, 54), (cx + 56, 48)], outline=255)
    d.line([(cx + 49, 44), (cx + 48, 48)], fill=255, width=1)
    d.line([(cx - 18, 102), (cx - 20, 122)], fill=255, width=2)
    d.line([(cx + 18, 102), (cx + 20, 122)], fill=255, width=2)
    return to_mask(im)


def word(text, x, y):
    m = uni_mask(text, x, y, bold=True)
    return {(a, b) for a, b in m.s if 0 <= a < FW and 0 <= b < FH}


def faces():
    v = [young() | word("기대!", 116, 20), old() | word("헉!", 120, 20),
         happy() | word("^^;", 120, 20)]
    im = new(FW, FH, AFTER, 15)
    for y in range(FH):
        for x in range(FW):
            key = tuple(1 if (x, y) in s else 0 for s in v)
            if key == (1, 0, 1):
                key = (1, 0, 0)      # no colour is dark in views 1 and 3 only
            if key != (0, 0, 0):
                im.putpixel((x, y), CODE[key])
    # a pencil-grey mat line and corner ticks, the same in all views
    return im


def signature():
    im = new(204, 34, AFTER_SIG, 0)
    m = ttf_mask("Moravinka 3", SERIF_BI, 24, 0, 0)
    m = m.shifted(10, 3)
    m.paint(im, 5)
    a, b, c, d = m.bbox()
    # flourish under the name
    for x in range(6, min(200, c + 24)):
        t = (x - 6) / (c + 18)
        y = int(round(d + 4 - 3 * math.sin(t * math.pi * 1.2)))
        px(im, x, y, 5)
        if 0.2 < t < 0.8:
            px(im, x, y + 1, 5)
    return im


if __name__ == "__main__":
    im = faces()
    save(im, "faces.png")
    page = new(640, 480, AFTER, 0)
    box(page, 50, 50, 250, 250, 15)
    for r, c in [(48, 9), (45, 8), (41, 7), (36, 6)]:
        frame(page, r, r, 300 - r, 300 - r, c)
    place(page, im, 92, 120)
    sig = signature()
    save(sig, "aftb.png")
    place(page, sig, 435, 445)
    for n, pal in (("1", AFTER), ("2", AFTER2), ("3", AFTER_SIG)):
        preview(page.crop((30, 30, 270, 270)), "faces_view" + n, pal, scale=1)
    preview(page.crop((420, 430, 640, 480)), "aftb", AFTER_SIG, scale=2)
