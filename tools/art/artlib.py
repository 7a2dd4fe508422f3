"""Helpers shared by every art script under tools/art/.

Not run by itself.  Each script imports it and writes its PNG sources under
assets/art/; run them from the repository root with Debian's Python, which
has PIL, e.g.
    /usr/bin/python3 tools/art/nose.py
Previews go to /tmp/mk3-art-preview/.  With --preview a script writes the
screens the program shows with its pictures, taken from a headless run of
the build's mk3 on a session (program_snaps), and the board-part scripts
their cards; a few sheets of frames are written every time.

A picture is either a PIL "P" image (new()) or an "L" image (canvas()) whose
pixel value is the program colour 0..15.  The palettes are the 6-bit levels
the program loads, read from the build (so build first); save() writes a
4-bit palette PNG with the 8-bit equivalents so any viewer shows the
picture as the program does.  Lettering
comes from the unifont package (GPL-2.0-or-later, like the project) and from
DejaVu (free font licence) rendered without smoothing.

The palettes that matter most:
- the board palette (boards 1..5): black, five sky blues, three dim
  grey-purples (6..8), the skin tone (9) and the grey ramp 10..15;
- the warm ramp of the face reveal and the finale (preset 4, also called
  WARM): black, two dark reds, skin tones 3..14 ordered by brightness,
  white.  The finale averages colour INDICES, so the face-part layers are
  drawn in that ramp and blend into the skin.
"""
import json
import math  # for the scripts, which take every name from here
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art")
PREVIEW = "/tmp/mk3-art-preview"

# The build folder: its palettes.json holds the program's palettes, and its
# mk3 and data/ make the previews.
BUILD = os.environ.get("MK3_BUILD", os.path.join(ROOT, "build"))


def _program_palettes():
    """The palettes as the program builds them, written by the build's
    palette_dump (the `palettes` target)."""
    path = os.path.join(BUILD, "palettes.json")
    try:
        with open(path) as f:
            table = json.load(f)
    except FileNotFoundError:
        sys.exit("%s is missing: build first (cmake --build build), or set "
                 "MK3_BUILD to the build folder" % path)
    return {name: [tuple(e) for e in levels] for name, levels in table.items()}


_PALETTES = _program_palettes()
PRESET1 = _PALETTES["preset1"]
PRESET2 = _PALETTES["preset2"]
PRESET4 = _PALETTES["preset4"]
BOARD = _PALETTES["board"]
AFTER = _PALETTES["afterword"]
AFTER2 = _PALETTES["afterword-line4"]
AFTER3 = _PALETTES["afterword-line8"]
AFTER_SIG = _PALETTES["signature"]
WARM = PRESET4

# The colour of small lettering on a board's grey panel face (12): black,
# 11.8 : 1 against the face; the darkest blue reaches only 2.4 : 1 and the
# darkest grey-purple 3.3 : 1, too faint for letters one stroke wide.
LABEL = 0


def rgb8(pal, pad=True):
    out = []
    for r, g, b in pal:
        out += [r * 255 // 63, g * 255 // 63, b * 255 // 63]
    return out + [0] * (768 - len(out)) if pad else out


def new(w, h, pal, fill=0):
    im = Image.new("P", (w, h), fill)
    im.putpalette(rgb8(pal))
    return im


def canvas(w, h, c=0):
    """An "L" image of colour indices, every pixel c."""
    return Image.new("L", (w, h), c)


def save(im, rel, pal=None):
    """Write a picture as a 4-bit palette PNG; rel is taken under assets/art/
    unless it is absolute.  An "L" image gets the palette pal.

    The PNGs under assets/art/ are the pictures' sources, edited pixel by
    pixel; a script only seeds them.  So a picture whose pixels differ from
    what the script draws is kept, and the script's drawing goes to
    PREVIEW/seeds/ to compare, unless the script runs with --reseed."""
    path = os.path.join(ART, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    assert max(im.getdata()) <= 15, rel
    if im.mode == "L":
        p = Image.new("P", im.size)
        p.putdata(list(im.getdata()))
        p.putpalette(rgb8(pal, pad=False))
        im = p
    if os.path.exists(path) and "--reseed" not in sys.argv:
        with Image.open(path) as old:
            same = old.size == im.size and list(old.getdata()) == list(im.getdata())
        if not same:
            seed = os.path.join(PREVIEW, "seeds", os.path.relpath(path, ART))
            os.makedirs(os.path.dirname(seed), exist_ok=True)
            im.save(seed, bits=4, optimize=False)
            print("kept %s, which differs from the script's drawing (now in %s); "
                  "rerun with --reseed to replace it" % (os.path.relpath(path, ROOT), seed),
                  file=sys.stderr)
            return path
    im.save(path, bits=4, optimize=False)
    return path


def load(path):
    """A palette PNG as an "L" image of its indices."""
    p = Image.open(path)
    assert p.mode == "P"
    img = Image.new("L", p.size)
    img.putdata(list(p.getdata()))
    return img


def preview(im, name, pal=None, scale=2):
    os.makedirs(PREVIEW, exist_ok=True)
    p = im.copy()
    if pal is not None:
        p.putpalette(rgb8(pal))
    p = p.convert("RGB").resize((p.width * scale, p.height * scale),
                                Image.NEAREST)
    p.save(os.path.join(PREVIEW, name + ".png"))


def check_strip(w, h, words):
    """A frame of w x h needs 2 + 2 * ceil(w / 8) * h words of its strip."""
    b = (w + 7) // 8
    need = 2 + 2 * b * h
    assert need <= words, (w, h, need, words)


# ---------------------------------------------------------------- pixels
def px(im, x, y, c):
    if 0 <= x < im.width and 0 <= y < im.height:
        im.putpixel((x, y), c)


def get(im, x, y, default=0):
    if 0 <= x < im.width and 0 <= y < im.height:
        return im.getpixel((x, y))
    return default


def box(im, x0, y0, x1, y1, c):
    ImageDraw.Draw(im).rectangle([x0, y0, x1, y1], fill=c)


def frame(im, x0, y0, x1, y1, c):
    ImageDraw.Draw(im).rectangle([x0, y0, x1, y1], outline=c)


def hline(im, x0, x1, y, c):
    for x in range(x0, x1 + 1):
        px(im, x, y, c)


def vline(im, x, y0, y1, c):
    for y in range(y0, y1 + 1):
        px(im, x, y, c)


def fill_rect(im, x0, y0, x1, y1, c):
    """Every pixel of the box, corners included, in colour c."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            im.putpixel((x, y), c)


def square_bevel(im, x0, y0, x1, y1, tl, br):
    """A one-pixel edge, tl on top and left, br on bottom and right; the
    right and bottom sides win the two corners they share with the others."""
    for x in range(x0, x1 + 1):
        im.putpixel((x, y0), tl)
        im.putpixel((x, y1), br)
    for y in range(y0, y1 + 1):
        im.putpixel((x0, y), tl)
        im.putpixel((x1, y), br)


def bevel(im, x0, y0, x1, y1, light, dark, width=1):
    """Raised edge: light on top and left, dark on bottom and right."""
    for i in range(width):
        hline(im, x0 + i, x1 - i, y0 + i, light[i] if isinstance(light, list) else light)
        vline(im, x0 + i, y0 + i, y1 - i, light[i] if isinstance(light, list) else light)
        hline(im, x0 + i, x1 - i, y1 - i, dark[i] if isinstance(dark, list) else dark)
        vline(im, x1 - i, y0 + i + 1, y1 - i, dark[i] if isinstance(dark, list) else dark)


# ---------------------------------------------------------------- masks
class Mask:
    """A set of pixels (a boolean bitmap) with simple morphology."""

    def __init__(self, w, h, pts=None):
        self.w, self.h = w, h
        self.s = set(pts or [])

    def __contains__(self, p):
        return p in self.s

    def shifted(self, dx, dy):
        return Mask(self.w, self.h, {(x + dx, y + dy) for x, y in self.s})

    def dilate(self, r=1, square=False):
        out = set()
        for x, y in self.s:
            for dy in range(-r, r + 1):
                for dx in range(-r, r + 1):
                    if square or abs(dx) + abs(dy) <= r:
                        out.add((x + dx, y + dy))
        return Mask(self.w, self.h, out)

    def minus(self, other):
        return Mask(self.w, self.h, self.s - other.s)

    def union(self, other):
        return Mask(self.w, self.h, self.s | other.s)

    def paint(self, im, c, ox=0, oy=0):
        for x, y in self.s:
            px(im, x + ox, y + oy, c(x, y) if callable(c) else c)

    def bbox(self):
        xs = [p[0] for p in self.s]
        ys = [p[1] for p in self.s]
        return min(xs), min(ys), max(xs), max(ys)


def mask_from_image(img_l, thresh=128, ox=0, oy=0):
    w, h = img_l.size
    pts = set()
    data = img_l.load()
    for y in range(h):
        for x in range(w):
            if data[x, y] >= thresh:
                pts.add((x + ox, y + oy))
    return Mask(w, h, pts)


def ttf_mask(text, font_path, size, ox=0, oy=0, spacing=0, stretch=1.0):
    """Text rendered without smoothing; top-left of the ink at (ox, oy)."""
    font = ImageFont.truetype(font_path, size)
    pts = set()
    x = 0
    for ch in text:
        l, t, r, b = font.getbbox(ch)
        im = Image.new("L", (r + 4, b + 4), 0)
        d = ImageDraw.Draw(im)
        d.fontmode = "1"
        d.text((0, 0), ch, font=font, fill=255)
        if stretch != 1.0:
            im = im.resize((max(1, int(im.width * stretch)), im.height), Image.NEAREST)
        m = mask_from_image(im, 128, x, 0)
        pts |= m.s
        x += int(font.getlength(ch) * stretch) + spacing
    if not pts:
        return Mask(0, 0)
    minx = min(p[0] for p in pts)
    miny = min(p[1] for p in pts)
    return Mask(0, 0, {(a - minx + ox, b - miny + oy) for a, b in pts})


DEJAVU = "/usr/share/fonts/truetype/dejavu/"
SANS_BOLD = DEJAVU + "DejaVuSans-Bold.ttf"
SANS_COND_BOLD = DEJAVU + "DejaVuSansCondensed-Bold.ttf"
SERIF_BOLD = DEJAVU + "DejaVuSerif-Bold.ttf"
SERIF_BI = DEJAVU + "DejaVuSerif-BoldItalic.ttf"
SANS_BO = DEJAVU + "DejaVuSans-BoldOblique.ttf"

# ---------------------------------------------------------------- unifont
_UNI = None


def unifont():
    global _UNI
    if _UNI is None:
        _UNI = {}
        with open("/usr/share/unifont/unifont.hex") as f:
            for line in f:
                k, v = line.strip().split(":")
                _UNI[int(k, 16)] = v
    return _UNI


def glyph_rows(ch):
    v = unifont()[ord(ch)]
    wide = len(v) == 64
    n = 4 if wide else 2
    rows = [int(v[i:i + n], 16) for i in range(0, len(v), n)]
    return rows, (16 if wide else 8)


def uni_mask(text, ox=0, oy=0, bold=False, gap=0):
    """Unifont text; bold doubles each stroke one pixel to the right."""
    pts = set()
    x = ox
    for ch in text:
        rows, w = glyph_rows(ch)
        for r, bits in enumerate(rows):
            for c in range(w):
                if bits & (1 << (w - 1 - c)):
                    pts.add((x + c, oy + r))
                    if bold:
                        pts.add((x + c + 1, oy + r))
        x += w + gap
    return Mask(0, 0, pts)


def uni_width(text, gap=0):
    return sum(glyph_rows(ch)[1] + gap for ch in text)


def centred(mask, cx, cy):
    x0, y0, x1, y1 = mask.bbox()
    return mask.shifted(cx - (x0 + x1 + 1) // 2, cy - (y0 + y1 + 1) // 2)


def text_centre(mask, x0, x1, y0=None, y1=None):
    a, b, c, d = mask.bbox()
    dx = (x0 + x1 + 1) // 2 - (a + c + 1) // 2
    dy = 0 if y0 is None else (y0 + y1 + 1) // 2 - (b + d + 1) // 2
    return mask.shifted(dx, dy)


# ---------------------------------------------------------------- shapes
def ellipse_pts(cx, cy, rx, ry):
    pts = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                pts.add((x, y))
    return pts


def _mask_of(im, w, h):
    """The lit pixels of a greyscale drawing, as a mask."""
    pts = set()
    bb = im.getbbox()
    if bb:
        d = im.load()
        for y in range(bb[1], bb[3]):
            for x in range(bb[0], bb[2]):
                if d[x, y]:
                    pts.add((x, y))
    return Mask(w, h, pts)


def poly_mask(points, w=2000, h=2000):
    im = Image.new("L", (w, h), 0)
    ImageDraw.Draw(im).polygon(points, fill=255)
    return _mask_of(im, w, h)


def line_mask(points, width=1, w=2000, h=2000):
    im = Image.new("L", (w, h), 0)
    ImageDraw.Draw(im).line(points, fill=255, width=width)
    return _mask_of(im, w, h)


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def ramp_pick(ramp, t, x, y, dither=True):
    """Colour from a ramp (dark to light) for t in 0..1, ordered dither."""
    t = max(0.0, min(1.0, t))
    f = t * (len(ramp) - 1)
    i = int(f)
    frac = f - i
    if i >= len(ramp) - 1:
        return ramp[-1]
    if dither and frac * 16 > BAYER4[y % 4][x % 4] + 0.5:
        return ramp[i + 1]
    if not dither and frac >= 0.5:
        return ramp[i + 1]
    return ramp[i]


def place(dst, src, x, y, transparent=None):
    for yy in range(src.height):
        for xx in range(src.width):
            c = src.getpixel((xx, yy))
            if transparent is not None and c == transparent:
                continue
            px(dst, x + xx, y + yy, c)


# ---------------------------------------------------------- face parts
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


# ------------------------------------------------------ face-part drawing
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


# ------------------------------------------------------ the face outline
def outline_vertices(cx, top, sliders=START_SLIDERS):
    """The twelve corners of the board-1 face outline, centre column cx and
    top row top, for the slider values (s1, s2, s3): the outline is the
    closed path through them."""
    s1, s2, s3 = sliders
    return [(cx + 23, top), (cx + 23, top + 10), (cx + s1, top + 20),
            (cx + s2, top + 40), (cx + s3, top + 50), (cx + 2, top + 60),
            (cx - 2, top + 60), (cx - s3, top + 50), (cx - s2, top + 40),
            (cx - s1, top + 20), (cx - 23, top + 10), (cx - 23, top)]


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
    """Half-widths of a face silhouette, rows 1..60 below its top (60
    values), from the board-1 outline's corners joined by straight lines.
    The portraits and the hair's reach are drawn to this shape; it is the
    art's own, not the program's measure of its outline (the program draws
    its lines by a rule of its own, and the previews show that)."""
    cx, top = 285, 223
    v = outline_vertices(cx, top, sliders)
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


def data_frames(name):
    """The frames 1..6 of a strip's source folder under assets/art that
    exist, by frame number, as "L" images."""
    d = os.path.join(ART, name)
    out = {}
    for f in range(1, 7):
        p = os.path.join(d, '%d.png' % f)
        if os.path.exists(p):
            out[f] = load(p)
    return out


# ---------------------------------------------- previews from the program
SESSIONS = os.path.join(ROOT, "tests", "sessions")


def picks_session(hair, eyes, nose, mouth):
    """A session that is done on board 1 with the outline as it starts,
    picks option hair, eyes, nose and mouth (1..3) on boards 2 to 5 and
    clicks at the finale's prompt."""
    lines = ["20000 380 315 1", "300 380 315 0"]
    for pick in (hair, eyes, nose, mouth):
        x = 120 + 80 * pick
        lines += ["1000 %d 250 1" % x, "300 %d 250 0" % x,
                  "300 430 287 1", "300 430 287 0"]
    lines += ["7000 320 300 1", "300 320 300 0"]
    return "\n".join(lines) + "\n"


def _build_for_previews():
    """The program and the data files made from the art as it is now."""
    if not os.path.isdir(BUILD):
        sys.exit("%s is missing: build first (cmake --build build), or set "
                 "MK3_BUILD to the build folder" % BUILD)
    run = subprocess.run(["cmake", "--build", BUILD, "--target", "mk3", "art"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("building mk3 and the data files for the previews failed:\n"
                 + run.stdout + run.stderr)


def _mk3(tmp, session, *args):
    run = subprocess.run([os.path.join(BUILD, "mk3"), "--headless",
                          "--data", os.path.join(tmp, "data"),
                          "--mouse", session] + list(args),
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("mk3 %s failed (status %d):\n%s" % (" ".join(args),
                 run.returncode, run.stderr))


def program_snaps(session, marks):
    """Runs the program headless and returns what the screen shows (RGB
    pictures of 640 x 480) at each mark.  session is the name of a file in
    tests/sessions/ or a session's text; a mark (WORD, MS) is MS
    milliseconds after the first trace event whose first word is WORD: a
    scene's name or a data file's."""
    _build_for_previews()
    with tempfile.TemporaryDirectory(prefix="mk3-art-preview-") as tmp:
        # FACE.DAT goes to the data folder, so the run gets a copy of it.
        shutil.copytree(os.path.join(BUILD, "data"), os.path.join(tmp, "data"))
        path = os.path.join(SESSIONS, session + ".txt")
        if "\n" in session:
            path = os.path.join(tmp, "session.txt")
            with open(path, "w") as f:
                f.write(session)
        trace = os.path.join(tmp, "trace.txt")
        _mk3(tmp, path, "--trace", trace)
        starts = {}
        with open(trace) as f:
            for line in f:
                words = line.split()
                if len(words) >= 3:
                    starts.setdefault(words[2], int(words[0]))
        times = []
        for word, ms in marks:
            if word not in starts:
                sys.exit("the run of %s never comes to %s" % (session, word))
            times.append(starts[word] // 1000 + ms)
        snap = os.path.join(tmp, "snap")
        _mk3(tmp, path, "--snap", snap,
             "--snap-at", ",".join(str(t) for t in sorted(set(times))))
        taken = sorted(int(f[1:-4]) for f in os.listdir(snap)
                       if f.startswith("t") and f.endswith(".png"))
        out = []
        for t in times:
            at = next((u for u in taken if u >= t * 1000), None)
            if at is None:
                sys.exit("the run of %s ends before %d ms" % (session, t))
            with Image.open(os.path.join(snap, "t%09d.png" % at)) as im:
                out.append(im.convert("RGB"))
        return out


def wants_preview():
    return "--preview" in sys.argv


def save_preview(im, name, crop=None, scale=1):
    """An RGB picture (from program_snaps) to PREVIEW/name.png."""
    if crop is not None:
        im = im.crop(crop)
    if scale != 1:
        im = im.resize((im.width * scale, im.height * scale), Image.NEAREST)
    os.makedirs(PREVIEW, exist_ok=True)
    im.save(os.path.join(PREVIEW, name + ".png"))


def sheet_preview(tiles, name, cols=4):
    """RGB pictures of one size side by side, cols to a row."""
    tw, th = tiles[0].size
    rows = (len(tiles) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * (tw + 4), rows * (th + 4)), (40, 40, 60))
    for i, t in enumerate(tiles):
        sheet.paste(t, ((i % cols) * (tw + 4), (i // cols) * (th + 4)))
    save_preview(sheet, name)


def finale_sheet(combos, name, scale=3):
    """Preview: the finished face the program makes for each combination of
    picks (hair, eyes, nose, mouth), once the parts are laid and smoothed."""
    tiles = []
    for combo in combos:
        shot, = program_snaps(picks_session(*combo), [("FinaleScene", 500)])
        tiles.append(shot.crop((270, 170, 390, 290)).resize((120 * scale, 120 * scale), Image.NEAREST))
    sheet_preview(tiles, name)


def layer_pair(draw_fn, size, pos):
    """Build (mask, image) for a layer: draw_fn(pen, role) paints the part in
    final colours onto an image whose 'nothing' colour is 16 (never a real
    colour); the mask is 0 under the part and 15 elsewhere."""
    w, h = size
    area = canvas(w, h, 16 + 0)
    pen = Pen(area, 1.0, fx=320, fy=230, ox=320 - pos[0], oy=230 - pos[1])
    draw_fn(pen)
    data = list(area.getdata())
    mask = canvas(w, h)
    img = canvas(w, h)
    mask.putdata([15 if v == 16 else 0 for v in data])
    img.putdata([0 if v == 16 else v for v in data])
    return mask, img


def write_layers(name, pairs, size):
    check_strip(*size, 3173)
    for c, (mask, img) in enumerate(pairs, 1):
        for x in range(size[0]):
            for y in range(size[1]):
                if mask.getpixel((x, y)) == 15:
                    assert img.getpixel((x, y)) == 0
        save(mask, '%s/%d.png' % (name, c), WARM)
        save(img, '%s/%d.png' % (name, c + 3), WARM)


def write_options(name, frames):
    check_strip(*OPTION_SIZE, 3245)
    for f, img in enumerate(frames, 1):
        assert img.size == OPTION_SIZE
        save(img, '%s/%d.png' % (name, f), BOARD)
