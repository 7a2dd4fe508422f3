#!/usr/bin/python3
# The window's period pacing on a real X display (run it under xvfb-run, or
# with --xvfb WxH for an X server of its own):
# the demo session plays by itself, and screenshots are taken as fast as
# the X server gives them while board 1 closes.
#
#  - at --speed original the closing picture condenses over the board in
#    its sixteen passes: some screenshots show it partly condensed, each
#    with the passes done so far complete and the later ones not begun,
#    and later screenshots never show fewer passes done;
#  - at --speed unpaced no screenshot ever shows it partly condensed;
#  - while the demo plays, the arrow is where the script puts the pointer,
#    not at the real mouse.
#
# The pictures before and after the dissolve are the headless run's
# snapshots of the same session.
#
# usage: window_pacing_test.py --mk3 PATH --data DIR [--xvfb WxH] [--sanitized]
import argparse
import glob
import os
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageDraw, ImageGrab

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from mk3test import W, H, program_env, as_shown, check, find_window, finish, fresh_data, geometry, own_display, picture, \
    to_window, work_folder, xdotool  # noqa: E402

# Board 1's closing picture and where it goes.
REGION = (220, 160, 420, 328)
# The order in which the dissolve sets the pixels of each 4 x 4 cell.
PASSES = [(0, 0), (1, 0), (2, 0), (3, 0), (3, 1), (3, 2), (3, 3), (2, 3),
          (1, 3), (0, 3), (0, 2), (0, 1), (1, 1), (2, 1), (1, 2), (2, 2)]
# Where the demo's script puts the pointer on board 1 (20 s and 21 s into
# its clock), and where the real mouse is sent meanwhile.
SCRIPTED = [(380, 250), (380, 315)]
REAL_MOUSE = (600, 60)
ARROW = ["#", "##", "#.#", "#..#", "#...#", "#....#"]
# A pass counts as done when this share of its pixels shows the picture, as
# not begun when at most this share does.
DONE, NOT_BEGUN = 0.98, 0.5

def headless_pictures(mk3, data, workdir):
    """The headless demo's picture just before board 1's dissolve and just after it."""
    trace = os.path.join(workdir, "trace.txt")
    subprocess.run([mk3, "--headless", "--demo", "--data", data, "--trace", trace], check=True,
                   capture_output=True)
    opened = next(int(line.split()[0]) for line in open(trace) if " open BOARD1X.SPR input" in line)
    snap = os.path.join(workdir, "snap")
    os.remove(os.path.join(data, "FACE.DAT"))
    subprocess.run([mk3, "--headless", "--demo", "--data", data, "--snap", snap,
                    "--snap-at", str(opened // 1000 - 1)], check=True, capture_output=True)
    os.remove(os.path.join(data, "FACE.DAT"))
    before = Image.open(glob.glob(os.path.join(snap, "t*.png"))[0])
    after = Image.open(glob.glob(os.path.join(snap, "*-Board2Scene.png"))[0])
    return before, after


class Dissolve:
    """Tells how far the dissolve has got in a picture of the window."""

    def __init__(self, before, after):
        before_rgb, self.palette = as_shown(before)
        after_rgb, _ = as_shown(after)
        self.before = before_rgb.crop(REGION)
        self.after = after_rgb.crop(REGION)
        changed = ImageChops.difference(before_rgb.crop(REGION), self.after)
        changed = lighter_of_bands(changed).point(lambda v: 255 if v else 0)
        # The pixels the dissolve changes, by the pass that sets them.
        self.masks, self.sizes = [], []
        for dc, dr in PASSES:
            mask = Image.new("L", self.after.size, 0)
            draw = ImageDraw.Draw(mask)
            for y in range(dr, self.after.size[1], 4):
                for x in range(dc, self.after.size[0], 4):
                    draw.point((x, y), fill=255)
            mask = ImageChops.multiply(mask, changed)
            self.masks.append(mask)
            self.sizes.append(mask.histogram()[255])

    def board_shown(self, shown):
        """Whether the window shows board 1 as it waits for its last click (the arrow aside)."""
        differ = lighter_of_bands(ImageChops.difference(shown.crop(REGION), self.before)).histogram()
        return differ[0] >= 0.97 * sum(differ)

    def shares(self, shown):
        """The share of each pass's pixels that show the closing picture, in pass order."""
        same = lighter_of_bands(ImageChops.difference(shown.crop(REGION), self.after))
        same = same.point(lambda v: 0 if v else 255)
        return [ImageChops.multiply(same, m).histogram()[255] / n for m, n in zip(self.masks, self.sizes)]


def lighter_of_bands(image):
    r, g, b = image.split()
    return ImageChops.lighter(ImageChops.lighter(r, g), b)


def kind(shares):
    """How far the closing picture has got: "before" it (or covered by the next board), "partial", "after" it."""
    if all(s <= NOT_BEGUN for s in shares):
        return "before"
    if all(s >= DONE for s in shares):
        return "after"
    done = sum(1 for s in shares if s >= DONE)
    # The passes done so far come first; at most the one after them is under
    # way; none later has begun.
    if done >= 1 and all(s >= DONE for s in shares[:done]) and all(s <= NOT_BEGUN for s in shares[done + 1:]):
        return "partial"
    return "other"


def arrow_at(shown, palette, x, y):
    for r, row in enumerate(ARROW):
        for c, p in enumerate(row):
            if shown.getpixel((x + c, y + r)) != (palette[0] if p == "#" else palette[15]):
                return False
    return True


def watch_closing(mk3, data, workdir, speed, dissolve):
    """Plays the demo in the window and classifies screenshots of board 1 until well after its closing."""
    cwd = os.path.join(workdir, speed)
    os.makedirs(cwd)
    process = subprocess.Popen([mk3, "--demo", "--speed", speed, "--data", data], cwd=cwd, env=program_env(cwd),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    frames = []
    try:
        window = find_window()
        if not check(window is not None, f"{speed}: the window opens"):
            if process.poll() is not None:
                print(f"{speed}: the program ended with status {process.returncode}:", process.stderr.read().decode())
            else:
                print(f"{speed}: the program runs, but no window with its title was found")
            return frames
        geo = geometry(window)
        left, top, pw, ph = picture(geo)
        xdotool("mousemove", "--window", window, *to_window(geo, *REAL_MOUSE))
        box = (geo[0] + left, geo[1] + top, geo[0] + left + pw, geo[1] + top + ph)
        board_since = None
        end = time.time() + 90
        while time.time() < end and process.poll() is None:
            shot = ImageGrab.grab(bbox=box, xdisplay="")
            # The screen pixel at each frame pixel's centre.
            shown = shot.resize((W, H), Image.NEAREST) if (pw, ph) != (W, H) else shot
            if board_since is None:
                if not dissolve.board_shown(shown):
                    continue
                board_since = time.time()
            shares = dissolve.shares(shown)
            frames.append((time.time(), "board" if dissolve.board_shown(shown) else kind(shares), shares, shown))
            # Board 1 waits about 2.5 s for the demo's click; its closing
            # takes about a second at the original speed.
            if time.time() - board_since > 7:
                break
    finally:
        if process.poll() is None:
            process.kill()
        process.wait()
        if os.path.exists(os.path.join(data, "FACE.DAT")):
            os.remove(os.path.join(data, "FACE.DAT"))
    return frames


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mk3", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--sanitized", action="store_true",
                        help="the program is a sanitizer build: even at the unpaced speed its drawing "
                             "takes visible time, so that check is left out")
    parser.add_argument("--xvfb", metavar="WxH", help="run on an X server of its own of that size, not on DISPLAY")
    args = parser.parse_args()
    if args.xvfb:
        with own_display(*map(int, args.xvfb.split("x"))):
            return run(args)
    return run(args)


def run(args):
    if not os.environ.get("DISPLAY"):
        print("window_pacing_test: no DISPLAY; run it under xvfb-run, or with --xvfb WxH")
        return 2
    mk3 = os.path.abspath(args.mk3)
    with work_folder("mk3-window-pacing-", keep=args.keep) as workdir:
        data = fresh_data(args.data, workdir)
        before, after = headless_pictures(mk3, data, workdir)
        dissolve = Dissolve(before, after)

        for speed in ("original", "unpaced"):
            frames = watch_closing(mk3, data, workdir, speed, dissolve)
            kinds = [k for _, k, _, _ in frames]
            print(f"{speed}: {len(frames)} screenshots: " + ", ".join(
                f"{kinds.count(k)} {k}" for k in ("board", "before", "partial", "after", "other")), flush=True)
            # Board 1 waiting, then something else: its closing has come.
            seen = bool(kinds) and kinds[0] == "board" and kinds[-1] != "board"
            if not check(seen, f"{speed}: the screenshots show board 1 and then its closing"):
                continue
            partial = [(t, shares) for t, k, shares, _ in frames if k == "partial"]
            if speed == "original":
                done = [sum(1 for s in shares if s >= DONE) for _, shares in partial]
                check(len(partial) >= 2, f"original: screenshots show the picture partly condensed "
                      f"(passes done: {done})")
                check(done == sorted(done), "original: later screenshots never show fewer passes done")
                if partial:
                    took = partial[-1][0] - partial[0][0]
                    check(took >= 0.2, f"original: the condensing is seen over {took:.2f} s")
                # The arrow: on board 1, where the script has the pointer.
                palette = dissolve.palette
                scripted = any(arrow_at(f[3], palette, x, y) for f in frames for x, y in SCRIPTED)
                real = any(arrow_at(f[3], palette, *REAL_MOUSE) for f in frames)
                check(scripted and not real, "the demo's arrow is where the script has the pointer, "
                      "never at the real mouse")
            elif args.sanitized:
                print(f"unpaced: {len(partial)} partly condensed screenshots; not checked in a sanitizer build")
            else:
                check(not partial, "unpaced: no screenshot shows the picture partly condensed")
            if args.keep:
                for i, (_, k, _, shown) in enumerate(frames):
                    if k not in ("board", "before"):
                        shown.save(os.path.join(workdir, f"{speed}-{i:03d}-{k}.png"))
    return finish()

if __name__ == "__main__":
    sys.exit(main())
