"""Shared helpers for the part-board and face-layer artwork (make_b_*.py).

Not run by itself: the make_b_<part>.py scripts import it.  Run them with
Debian's Python, which has PIL, from the repository root, e.g.
    /usr/bin/python3 tools/art/make_b_hair.py
Each writes its PNG sources under assets/art/ and, with --preview, composited
previews under /tmp/b-preview/.

Two palettes matter here:
- the board palette (boards 1..5): black, five sky blues, three dim
  grey-purples (6..8), the skin tone (9) and the grey ramp 10..15;
- the warm ramp of the face reveal: black, two dark reds, skin tones 3..14
  ordered by brightness, white.  The finale averages colour INDICES, so the
  face-part layers are drawn in that ramp and blend into the skin.
"""
import math
import os
import sys

from PIL import Image, ImageDraw

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
ART = os.path.join(ROOT, 'assets', 'art')
PREVIEW = '/tmp/b-preview'

PRESET1 = [(0, 0, 0), (25, 57, 63), (18, 50, 63), (13, 45, 58), (6, 38, 51),
           (0, 32, 45), (63, 0, 0), (63, 35, 0), (63, 45, 0), (63, 55, 0),
           (38, 38, 38), (43, 43, 43), (48, 48, 48), (53, 53, 53),
           (58, 58, 58), (63, 63, 63)]
BOARD = list(PRESET1)
BOARD[6:10] = [(35, 30, 36), (32, 27, 33), (28, 23, 29), (63, 49, 37)]
WARM = [(0, 0, 0), (29, 0, 0), (34, 6, 0), (41, 18, 3), (43, 20, 6),
        (46, 23, 9), (49, 27, 13), (52, 30, 17), (55, 34, 22), (57, 38, 27),
        (59, 43, 32), (61, 47, 37), (63, 52, 43), (63, 55, 46), (63, 59, 54),
        (63, 63, 63)]

# The typical outline a user leaves on board 1 (its start values).
START_SLIDERS = (21, 19, 14)

# Where the face-part layers land and how big their frames are.
DATA_POS = (286, 179)
MOUTH_POS = (286, 205)
DATA_SIZE = (96, 132)
MOUTH_SIZE = (96, 64)
OPTION_SIZE = (72, 90)
PANEL_POS = (168, 183)
OPTION_POS = [(173, 205), (250, 205), (327, 205)]


def pal_bytes(pal):
    out = []
    for r, g, b in pal:
        out += [r * 255 // 63, g * 255 // 63, b * 255 // 63]
    return out


def new(w, h, c=0):
    return Image.new('L', (w, h), c)


def save(img, path, pal):
    """Write an 'L' image of indices 0..15 as a 4-bit palette PNG."""
    data = list(img.getdata())
    assert max(data) <= 15, path
    p = Image.new('P', img.size)
    p.putdata(data)
    p.putpalette(pal_bytes(pal))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    p.save(path, bits=4, optimize=False)


def load(path):
    p = Image.open(path)
    assert p.mode == 'P'
    img = Image.new('L', p.size)
    img.putdata(list(p.getdata()))
    return img


def check_strip(size, words):
    w, h = size
    b = (w + 7) // 8
    assert 2 + 2 * b * h <= words, (size, words)


def to_rgb(img, pal, scale=1):
    p = Image.new('P', img.size)
    p.putdata(list(img.getdata()))
    p.putpalette(pal_bytes(pal))
    p = p.convert('RGB')
    if scale != 1:
        p = p.resize((img.size[0] * scale, img.size[1] * scale), Image.NEAREST)
    return p


def preview(img, name, pal, scale=2):
    os.makedirs(PREVIEW, exist_ok=True)
    to_rgb(img, pal, scale).save(os.path.join(PREVIEW, name))


# ---------------------------------------------------------------- drawing
class Pen:
    """Draws shapes given in face coordinates (screen pixels of the finale,
    face centre column 320) onto an image, scaled by s about (fx, fy) which
    lands on (ox, oy) of the image."""

    def __init__(self, img, s=1.0, fx=320, fy=230, ox=None, oy=None):
        self.img = img
        self.d = ImageDraw.Draw(img)
        self.s = s
        self.fx, self.fy = fx, fy
        self.ox = fx if ox is None else ox
        self.oy = fy if oy is None else oy

    def p(self, x, y):
        return (self.ox + (x - self.fx) * self.s,
                self.oy + (y - self.fy) * self.s)

    def poly(self, pts, c):
        self.d.polygon([self.p(x, y) for x, y in pts], fill=c)

    def ellipse(self, cx, cy, rx, ry, c):
        x0, y0 = self.p(cx - rx, cy - ry)
        x1, y1 = self.p(cx + rx, cy + ry)
        self.d.ellipse([x0, y0, x1, y1], fill=c)

    def line(self, pts, c, width=1.0):
        w = max(1, int(round(width * self.s)))
        self.d.line([self.p(x, y) for x, y in pts], fill=c, width=w,
                    joint='curve' if w > 2 else None)

    def dot(self, x, y, c, r=0.5):
        rr = max(0.5, r * self.s)
        px, py = self.p(x, y)
        if rr <= 0.75:
            self.d.point((int(px), int(py)), fill=c)
        else:
            self.d.ellipse([px - rr, py - rr, px + rr - 1, py + rr - 1], fill=c)


def bezier(p0, p1, p2, n=12, p3=None):
    pts = []
    for i in range(n + 1):
        t = i / n
        if p3 is None:
            x = (1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0]
            y = (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]
        else:
            a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
            x = a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0]
            y = a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]
        pts.append((x, y))
    return pts


def mirror(pts, cx=320):
    return [(2 * cx - x, y) for x, y in pts]


# ------------------------------------------------------------ the finale
def _line_pixels(x0, y0, x1, y1):
    pts = []
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx = 1 if x0 < x1 else -1
    sy = 1 if y0 < y1 else -1
    err = dx + dy
    while True:
        pts.append((x0, y0))
        if x0 == x1 and y0 == y1:
            return pts
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def outline_widths(sliders=START_SLIDERS):
    """Half-widths the board-1 outline gives, rows 223..282 (60 values)."""
    s1, s2, s3 = sliders
    cx, top = 285, 223
    v = [(cx + 23, top), (cx + 23, top + 10), (cx + s1, top + 20),
         (cx + s2, top + 40), (cx + s3, top + 50), (cx + 2, top + 60),
         (cx - 2, top + 60), (cx - s3, top + 50), (cx - s2, top + 40),
         (cx - s1, top + 20), (cx - 23, top + 10), (cx - 23, top)]
    px = set()
    for a, b in zip(v, v[1:]):
        px.update(_line_pixels(a[0], a[1], b[0], b[1]))
    out = []
    for y in range(223, 284):
        xs = 346
        for x in range(285, 346):
            if (x, y) in px:
                xs = x
                break
        out.append(xs - 285)
    return out[:60]


class Screen:
    def __init__(self):
        self.w, self.h = 640, 480
        self.px = bytearray(640 * 480)

    def get(self, x, y):
        return self.px[y * 640 + x]

    def set(self, x, y, c):
        if 0 <= x < 640 and 0 <= y < 480:
            self.px[y * 640 + x] = c & 15

    def put(self, img, x0, y0, action=1):
        w, h = img.size
        data = img.load()
        for y in range(h):
            for x in range(w):
                s = data[x, y]
                i = (y0 + y) * 640 + x0 + x
                b = self.px[i]
                if action == 1:
                    self.px[i] = s
                elif action == 3:
                    self.px[i] = s & b
                elif action == 5:
                    self.px[i] = s ^ b

    def crop(self, x0, y0, x1, y1):
        img = new(x1 - x0, y1 - y0)
        img.putdata([self.px[y * 640 + x] for y in range(y0, y1)
                     for x in range(x0, x1)])
        return img


def shaded_face(scr, widths):
    for r in range(1, 61):
        w = widths[r - 1]
        for a in range(-90, 91):
            x = round(w * math.sin(a * 3.1415926 / 180))
            c = 14 if a <= -60 else 13 if a <= -45 else 12 if a <= 44 else \
                11 if a <= 59 else 10
            scr.set(320 + x, 200 + r, c)


def smooth(scr):
    for y in range(174, 275):
        for x in range(282, 381):
            c = scr.get(x, y)
            n, w = scr.get(x, y - 1), scr.get(x - 1, y)
            s, e = scr.get(x, y + 1), scr.get(x + 1, y)
            scr.set(x, y, round((2 * c + n + w + s + e) / 6))


def data_frames(name):
    d = os.path.join(ART, name)
    out = {}
    for f in range(1, 7):
        p = os.path.join(d, '%d.png' % f)
        if os.path.exists(p):
            out[f] = load(p)
    return out


def finale(choices, sliders=START_SLIDERS, smoothing=True, layers=None):
    """The finished face for picks (hair, eyes, nose, mouth)."""
    h, e, n, m = choices
    scr = Screen()
    shaded_face(scr, outline_widths(sliders))
    order = [('data1', h, DATA_POS), ('data3', e, DATA_POS),
             ('data4', n, DATA_POS), ('data5', m, MOUTH_POS),
             ('data2', h, DATA_POS)]
    for name, c, pos in order:
        if layers is not None and name not in layers:
            continue
        fr = data_frames(name)
        if c in fr and c + 3 in fr:
            scr.put(fr[c], pos[0], pos[1], 3)
            scr.put(fr[c + 3], pos[0], pos[1], 5)
    if smoothing:
        smooth(scr)
    return scr


def finale_sheet(combos, path, sliders=START_SLIDERS, scale=3):
    tiles = []
    for combo in combos:
        for sm in (False, True):
            scr = finale(combo, sliders, sm)
            tiles.append(to_rgb(scr.crop(270, 170, 390, 290), WARM, scale))
    tw, th = tiles[0].size
    cols = 4
    rows = (len(tiles) + cols - 1) // cols
    sheet = Image.new('RGB', (cols * (tw + 4), rows * (th + 4)), (40, 40, 60))
    for i, t in enumerate(tiles):
        sheet.paste(t, ((i % cols) * (tw + 4), (i // cols) * (th + 4)))
    os.makedirs(PREVIEW, exist_ok=True)
    sheet.save(path)


def layer_pair(draw_fn, size, pos):
    """Build (mask, image) for a layer: draw_fn(pen, role) paints the part in
    final colours onto an image whose 'nothing' colour is 16 (never a real
    colour); the mask is 0 under the part and 15 elsewhere."""
    w, h = size
    canvas = new(w, h, 16 + 0)
    pen = Pen(canvas, 1.0, fx=320, fy=230, ox=320 - pos[0], oy=230 - pos[1])
    draw_fn(pen)
    data = list(canvas.getdata())
    mask = new(w, h)
    img = new(w, h)
    mask.putdata([15 if v == 16 else 0 for v in data])
    img.putdata([0 if v == 16 else v for v in data])
    return mask, img


def write_layers(name, pairs, size):
    check_strip(size, 3173)
    for c, (mask, img) in enumerate(pairs, 1):
        for x in range(size[0]):
            for y in range(size[1]):
                if mask.getpixel((x, y)) == 15:
                    assert img.getpixel((x, y)) == 0
        save(mask, os.path.join(ART, name, '%d.png' % c), WARM)
        save(img, os.path.join(ART, name, '%d.png' % (c + 3)), WARM)


def write_options(name, frames):
    check_strip(OPTION_SIZE, 3245)
    for f, img in enumerate(frames, 1):
        assert img.size == OPTION_SIZE
        save(img, os.path.join(ART, name, '%d.png' % f), BOARD)
