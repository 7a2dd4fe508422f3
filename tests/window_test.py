#!/usr/bin/python3
# The mk3 window on a real X display (run it under xvfb-run, or with --xvfb
# WxH for an X server of its own), started as a user would start it and
# driven with xdotool:
#
#  - the window opens with its title, as large as fits in 9/10 of the
#    screen (a whole-number scale from 2 x up), the picture 4:3 and centred;
#  - what the X screen shows (an xwd screenshot) is exactly the headless
#    snapshot of the same moment, colour for colour;
#  - clicks (press and release sent together) reach the boards at the right
#    640 x 480 positions: each click's effect matches the headless run that
#    made the same clicks, and FACE.DAT comes out the same;
#  - the pointer is the program's arrow in colours 0 and 15;
#  - F12 writes the picture into the data folder, every pixel of it through
#    its palette the window's pixel at the same place;
#  - a close request, Ctrl+Q and Alt+F4 (no window manager turns them into
#    a close here), SIGINT, SIGTERM and SIGHUP end the program at once with
#    the text screen printed and the statuses 0, 0, 0, 130, 143 and 129;
#  - Alt+F12 held through the opening brings board 1 well before its time;
#  - F11 and back, with no window manager and under openbox: the picture
#    is laid out for the window's real size every time (the largest 4:3
#    picture, centred), and the second F11 gives back the window at its size;
#  - on screens of 1366 x 768 and 1920 x 1080 of their own, with no window
#    manager and under openbox: the first size, F11 (1024 x 768 and
#    1440 x 1080 pictures, centred), and a window resized to 1000 x 700,
#    each picture's every frame-pixel centre the headless colour, and a
#    click on a board button acting through the layout;
#  - the arrow keys move the pointer 8 pixels, 1 with Shift; Space, Return
#    and the keypad's Enter are the left button, and the arrows alone bring
#    the pointer to a board's button; F12 let go after Alt+F12 (Alt first)
#    ends fast-forward, and is the screenshot key again;
#  - Ctrl+F12 pressed during the logo and again on board 1 records a WebM
#    into the data folder that plays and shows the logo and board 1, while
#    the logo's fades keep their time (within 1 %); a recording that a
#    signal ends is completed and plays;
#  - the session the window keeps (last-session.txt) replays headless to
#    the window's FACE.DAT through its scenes, whole or ended by Ctrl+Q
#    once board 1 is done;
#  - without a display, none named or one with no server, the program says
#    so, and what to do, with status 1;
#  - F1 lays the help over the picture, F1 or Esc takes it away, and a
#    screenshot meanwhile has none of it; the title names a screenshot for
#    about 3 s, counts a recording's seconds and names its file at its end;
#    --save-dir takes both;
#  - with standard error in a pipe, a refused start shows a message box;
#  - under openbox, F11's state is kept for the next run; --windowed,
#    --scale and --speed win for their run alone and are not kept;
#  - under openbox, keys held down before the start (Ctrl and Q) do
#    nothing: only a press that begins in the window acts;
#  - the English captions, on by default in an English locale: over the
#    picture's bottom edge when the window has no band under it, in the
#    band when it has, switched off and on by C, new with board 2's panel
#    in the first picture that shows it, and in no screenshot; headless,
#    --captions leaves the snapshots as they are and burns the caption into
#    --record's pictures alone;
#
#  - scripts played in the window (a page's link of a whole session, whose
#    presses last a few milliseconds; a hand-written script with presses
#    of 300 ms, in full screen too; the demo; the session the window kept
#    of the link's run), unpaced and at the original speed, and the link
#    with Alt+F12 held throughout: each goes through the headless run's
#    scenes in its order to its FACE.DAT, its trace the headless one to the
#    script's end;
#
# usage: window_test.py --mk3 PATH --data DIR [--xvfb WxH] [--only GROUP]
#                       [--link-maker PATH]
#        window_test.py --list-groups   (the groups' names, one a line, for
#                                        tests/window.cmake's tests)
import argparse
import contextlib
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from mk3test import W, H, TITLE, as_shown, chord, find_message_box, program_env, check, find_window, finish, first_window_size, fresh_data, geometry, \
    layout, own_display, picture, send_close_request, to_window, wait_for_focus, work_folder, xdotool  # noqa: E402

# Where the mouse rests between clicks, in screen pixels; its arrow covers
# the corner from there, which the comparisons leave out.
PARK = (634, 474)
PARK_BOX = (630, 470, 640, 480)
# The indicator animates the banner of the boards at every tick.
BANNER_BOX = (0, 0, 640, 100)
# The headless run's arrow at rest, before the script first moves it.
ARROW_BOX = (318, 238, 332, 262)
# The click prompt of the finale animates its corner.
PROMPT_BOX = (520, 350, 621, 451)


# --- the headless reference --------------------------------------------------

def click_lines(clicks):
    """Mouse script lines for (absolute ms, x, y) clicks: down, up 100 ms later."""
    events = []
    for t, x, y in clicks:
        events += [(t, x, y, 1), (t + 100, x, y, 0)]
    lines, previous = [], 0
    for t, x, y, b in events:
        lines.append(f"{t - previous} {x} {y} {b}")
        previous = t
    return "\n".join(lines) + "\n"


# The session: board 1 widens the top row twice and narrows the bottom row
# once, boards 2 to 5 take their second option, the finale's prompt is
# clicked. Times are the headless run's virtual milliseconds.
BOARD_CLICKS = [(20000, 365, 203), (21000, 365, 203), (22000, 400, 283), (23000, 382, 315)]
for board in range(4):
    BOARD_CLICKS += [(28000 + 6000 * board, 285, 249), (30000 + 6000 * board, 434, 287)]
FINALE_CLICK = (57000, 320, 240)


def run_headless(mk3, data, workdir):
    script = os.path.join(workdir, "script.txt")
    with open(script, "w") as f:
        f.write(click_lines(BOARD_CLICKS + [FINALE_CLICK]))
    trace = os.path.join(workdir, "headless-trace.txt")
    first = subprocess.run([mk3, "--headless", "--data", data, "--mouse", script, "--trace", trace],
                           capture_output=True)
    if first.returncode != 0:
        raise SystemExit("headless run failed: " + first.stderr.decode())
    face_dat = open(os.path.join(data, "FACE.DAT"), "rb").read()

    # The logo holds still during its WaitSeconds: the longest gap between
    # two events of the logo scene.
    times, in_logo = [], False
    for line in open(trace):
        t, event = line.split(" ", 1)
        if event.startswith("scene LogoScene"):
            in_logo = True
        elif event.startswith("scene ") and in_logo:
            break
        if in_logo:
            times.append(int(t))
    gap = max(range(1, len(times)), key=lambda i: times[i] - times[i - 1])
    logo_ms = (times[gap - 1] + times[gap]) // 2000

    # One snapshot just before each click: the board waiting for it.
    moments = [logo_ms] + [t - 300 for t, _, _ in BOARD_CLICKS] + [FINALE_CLICK[0] - 1000]
    snap = os.path.join(workdir, "snap")
    os.remove(os.path.join(data, "FACE.DAT"))
    second = subprocess.run([mk3, "--headless", "--data", data, "--mouse", script, "--snap", snap,
                             "--snap-at", ",".join(str(m) for m in moments)], capture_output=True)
    if second.returncode != 0:
        raise SystemExit("headless snapshot run failed: " + second.stderr.decode())
    os.remove(os.path.join(data, "FACE.DAT"))
    snaps = sorted(glob.glob(os.path.join(snap, "t*.png")))
    if len(snaps) != len(moments):
        raise SystemExit(f"expected {len(moments)} timed snapshots, got {len(snaps)}")
    return face_dat, [Image.open(s) for s in snaps]


# --- the X side --------------------------------------------------------------

def capture_screen():
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True).stdout
    png = subprocess.run(["convert", "xwd:-", "png:-"], input=xwd, capture_output=True).stdout
    import io
    return Image.open(io.BytesIO(png)).convert("RGB")


def logical(screen, geo):
    """The window's picture in 640 x 480 pixels: the screen pixel at the
    centre of each frame pixel (which a nearest-neighbour resize takes)."""
    left, top, pw, ph = picture(geo)
    x0, y0 = geo[0] + left, geo[1] + top
    window = screen.crop((x0, y0, x0 + pw, y0 + ph))
    return window.resize((W, H), Image.NEAREST) if (pw, ph) != (W, H) else window


def masked(image, boxes):
    image = image.copy()
    draw = ImageDraw.Draw(image)
    for box in boxes:
        draw.rectangle((box[0], box[1], box[2] - 1, box[3] - 1), fill=(0, 0, 0))
    return image


def same(a, b, boxes=()):
    return ImageChops.difference(masked(a, boxes), masked(b, boxes)).getbbox() is None


def wait_for_picture(expected, geo, boxes, timeout, process=None):
    """Captures the screen until it shows expected (outside boxes)."""
    end = time.time() + timeout
    last = None
    while time.time() < end:
        if process is not None and process.poll() is not None:
            return False, last
        last = logical(capture_screen(), geo)
        if same(last, expected, boxes):
            return True, last
    return False, last


def click(window, geo, x, y):
    # Press and release go together, then the mouse goes back to rest.
    xdotool("mousemove", "--window", window, *to_window(geo, x, y), "click", "1",
            "mousemove", "--window", window, *to_window(geo, *PARK))


def end_if_running(process):
    """Kills a program a case leaves running (its checks done or failed)
    and waits for it, so that no process outlives its case."""
    if process.poll() is None:
        process.kill()
        process.wait()


def start_mk3(mk3, data, cwd, extra=()):
    return start_mk3_as([mk3, "--data", data, *extra], cwd)


def start_mk3_as(command, cwd, env=None):
    env = program_env(cwd) if env is None else env
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process.started_as = (command, cwd, env)  # to start it again the same way
    return process


# What the program says when SDL cannot connect to the X server at all.
NO_X_CONNECTION = "mk3: no display could be opened at DISPLAY="


def opened_window(process, what):
    """The program's window once it opens, and the process that opened it;
    None when it does not, said as the check `what` with why (whether the
    program ended, with its status and what it wrote, or runs on, and which
    windows the display has).

    With the whole suite side by side, a run now and then found the tests'
    own X server, alive before and after, refusing its one connection: that
    run is started once more, and the line says so."""
    window = find_window()
    if window is None and process.poll() is not None:
        _, err = process.communicate()
        said = err.decode(errors="replace")
        if said.startswith(NO_X_CONNECTION):
            print(f"     the X server refused the program's connection ({said.strip()[:120]!r}); started again")
            process = start_mk3_as(*process.started_as)
            window = find_window()
        else:
            process.said = said
    if check(window is not None, what):
        return window, process
    if process.poll() is None:
        names = [xdotool("getwindowname", w).strip() for w in xdotool("search", "--name", ".").split()]
        print("     the program runs on; the display's named windows:", [n for n in names if n])
    else:
        said = getattr(process, "said", None)
        if said is None:
            _, err = process.communicate()
            said = err.decode(errors="replace")
        print(f"     the program ended with status {process.returncode}: {said.strip()[-400:]!r}")
    return None, process


# --- the cases ---------------------------------------------------------------

POINTER_CORNER = ["#", "##", "#.#", "#..#", "#...#", "#....#"]


def whole_session(mk3, data, workdir, face_dat, snaps):
    logo, board_snaps, finale = snaps[0], snaps[1:-1], snaps[-1]
    cwd = os.path.join(workdir, "session")
    os.makedirs(cwd)
    trace = os.path.join(workdir, "window-trace.txt")
    process = start_mk3(mk3, data, cwd, ["--trace", trace])
    try:
        window, process = opened_window(process, "the window opens with the title " + repr(TITLE))
        opened = time.time()
        if window is None:
            return
        geo = geometry(window)
        root = capture_screen().size
        first = first_window_size(*root)
        check(geo[2:] == first, f"the window is {geo[2]} x {geo[3]} (want {first[0]} x {first[1]}) "
                                f"on a {root[0]} x {root[1]} screen")
        xdotool("mousemove", "--window", window, *to_window(geo, *PARK))

        expected, _ = as_shown(logo)
        ok, _ = wait_for_picture(expected, geo, (), 20, process)
        check(ok, "the logo on the X screen is the headless snapshot, every pixel")
        opening = None

        for i, (snap, (_, x, y)) in enumerate(zip(board_snaps, BOARD_CLICKS)):
            expected, palette = as_shown(snap)
            ok, shown = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), 30, process)
            if not check(ok, f"before click {i + 1} at ({x}, {y}) the board is the headless one"):
                if shown is not None:
                    shown.save(os.path.join(workdir, f"click{i + 1}-window.png"))
                    expected.save(os.path.join(workdir, f"click{i + 1}-expected.png"))
                return
            if i == 0:
                opening = time.time() - opened
                check_pointer(geo, palette)
                check_screenshot_key(window, geo, data, expected)
                check_fullscreen_round_trip(window, geo, expected, "no window manager", process)
            click(window, geo, x, y)

        expected, _ = as_shown(finale)
        ok, _ = wait_for_picture(expected, geo, (PROMPT_BOX, PARK_BOX), 40, process)
        check(ok, "the finale's face is the headless one")
        # The prompt's first phase ignores clicks: click until it goes.
        for _ in range(10):
            click(window, geo, FINALE_CLICK[1], FINALE_CLICK[2])
            time.sleep(2)
            still, _ = wait_for_picture(expected, geo, (PROMPT_BOX, PARK_BOX), 0.1, process)
            if not still:
                break
        # The window stays on its closing text screen, names what was saved
        # and offers another session.
        title = wait_for_title(window, r"saved mk3-face-\d{8}-\d{6}\.png, last-session\.txt - .*", 120)
        if not check(process.poll() is None and title.startswith("saved "),
                     f"the window stays at the end, naming the face and the session (title {title!r})"):
            return
        history = os.path.join(data, "sessions")
        kept = sorted(os.listdir(history)) if os.path.isdir(history) else []
        check(len(kept) == 2 and kept[0].endswith(".png") and kept[1].endswith(".txt"),
              f"the session and its face are kept in sessions/ (got {kept})")
        last = open(os.path.join(data, "last-session.txt"), "rb").read()
        # Enter starts a fresh run of the program; one quit on board 0
        # keeps nothing.
        xdotool("key", "--window", window, "Return")
        window, _ = window_titled(re.escape(TITLE), 30, process)
        if not check(window is not None, "Enter at the end starts a new session in a new window"):
            return
        expected, _ = as_shown(logo)
        ok, _ = wait_for_picture(expected, geometry(window), (), 20, process)
        check(ok, "the new session begins with the logo")
        xdotool("key", "--window", window, "ctrl+q")
        try:
            out, err = process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            check(False, "Ctrl+Q ends the new session")
            return
        check(process.returncode == 0, f"the sessions end with status 0 (got {process.returncode})")
        check(b"Thank you for using 'MK3'." in out, "the closing text screen is printed")
        check(b"mk3: face picture saved as " in err and b"mk3: session kept as " in err,
              "standard error names the face picture and the kept session")
        check(open(os.path.join(data, "last-session.txt"), "rb").read() == last
              and sorted(os.listdir(history)) == kept,
              "a session quit before board 1 was done leaves the kept ones as they were")
        written = open(os.path.join(data, "FACE.DAT"), "rb").read()
        check(written == face_dat, "FACE.DAT from the window's clicks is the headless run's")
        replayed = replay_kept_session(mk3, data, workdir, "whole")
        if replayed is not None:
            status, face, scenes = replayed
            check(status == 0 and face == written, f"the kept session replayed headless ends with status 0 "
                                                   f"(got {status}) and the window's FACE.DAT")
            check(scenes == trace_scenes(trace), "the kept session replayed headless goes through the window's "
                                                 "scenes in the window's order")
        return opening
    finally:
        end_if_running(process)


def pointer_drawn(shown, palette, at=PARK):
    for r, row in enumerate(POINTER_CORNER):
        for c, p in enumerate(row):
            x, y = at[0] + c, at[1] + r
            if x >= W or y >= H or p == " ":
                continue
            if shown.getpixel((x, y)) != (palette[0] if p == "#" else palette[15]):
                return False
    return True


def check_pointer(geo, palette):
    # The board shows the pointer once its picture is up.
    end = time.time() + 5
    ok = False
    while time.time() < end and not ok:
        ok = pointer_drawn(logical(capture_screen(), geo), palette)
    check(ok, "the pointer is the arrow in colours 0 and 15, its tip at the mouse")


def check_screenshot_key(window, geo, folder, expected):
    # The indicator animates the banner for a fifth of every second: a
    # screenshot taken then is neither the picture before it nor after it,
    # and is taken again.
    for attempt in range(6):
        for old in glob.glob(os.path.join(folder, "mk3-*.png")):
            os.remove(old)
        before = logical(capture_screen(), geo)
        xdotool("key", "--window", window, "F12")
        end = time.time() + 5
        files = []
        while time.time() < end and not files:
            files = glob.glob(os.path.join(folder, "mk3-????????-??????.png"))
            time.sleep(0.1)
        if not check(len(files) == 1, "F12 writes mk3-YYYYMMDD-HHMMSS.png into the data folder"):
            return
        time.sleep(0.3)
        after = logical(capture_screen(), geo)
        picture = Image.open(files[0])
        shot = picture.convert("RGB")
        if same(shot, before) or same(shot, after):
            break
    check(picture.size == (W, H) and picture.mode == "P", "the screenshot is a 640 x 480 paletted PNG")
    check(same(shot, before) or same(shot, after),
          "every pixel of the screenshot, through its palette, is the window's pixel, arrow included")
    check(same(shot, expected, (BANNER_BOX, PARK_BOX)), "the screenshot is the headless picture")


def settled_geometry(window, wanted=None, timeout=10):
    """The window's geometry once it has stopped changing (or is the wanted
    size): a window manager carries out a change of mode in its own time."""
    end = time.time() + timeout
    last = geometry(window)
    while time.time() < end:
        time.sleep(0.3)
        now = geometry(window)
        if (wanted is not None and now[2:] == wanted) or (wanted is None and now == last):
            return now
        last = now
    return last


def check_fullscreen_round_trip(window, geo, expected, where, process):
    boxes = (BANNER_BOX, PARK_BOX)
    for step in ("full screen", "back"):
        xdotool("key", "--window", window, "F11")
        now = settled_geometry(window)
        # The mouse goes back to rest in the corner of the picture.
        xdotool("mousemove", "--window", window, *to_window(now, *PARK))
        ok, shown = wait_for_picture(expected, now, boxes, 10, process)
        scale, left, top = layout(now)
        check(ok, f"{where}, {step}: the picture fills the {now[2]} x {now[3]} window at scale {scale}, "
                  f"at ({left}, {top})")
    check(geometry(window)[2:] == geo[2:], f"{where}: the second F11 gives back the window at {geo[2]} x {geo[3]}")
    # Clicks go where the picture is: the mouse rests where it rested.
    xdotool("mousemove", "--window", window, *to_window(geo, *PARK))


def check_keyboard_pointer(window, geo, board):
    """The arrow keys move the pointer 8 pixels, 1 with Shift."""
    _, palette = as_shown(board)
    for keys, at in ((["Left"], (PARK[0] - 8, PARK[1])), (["Left", "shift+Up"], (PARK[0] - 16, PARK[1] - 1))):
        for key in keys:
            xdotool("key", "--window", window, key)
        end = time.time() + 5
        ok = False
        while time.time() < end and not ok:
            ok = pointer_drawn(logical(capture_screen(), geo), palette, at)
        check(ok, f"the keys {', '.join(keys)} bring the arrow to {at}")


def fullscreen_under_a_window_manager(mk3, data, workdir, board):
    """Under openbox: F11 really makes the window cover the screen."""
    if shutil.which("openbox") is None:
        check(False, "openbox is installed (Debian package openbox)")
        return
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The window manager is ready once it has said so on the root window;
    # a window mapped before that is framed and moved afterwards.
    end = time.time() + 15
    while time.time() < end:
        said = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
        if "window id" in said:
            break
        time.sleep(0.2)
    cwd = os.path.join(workdir, "wm")
    os.makedirs(cwd)
    process = start_mk3(mk3, data, cwd, ["--speed", "unpaced"])
    try:
        window, process = opened_window(process, "under openbox the window opens")
        if window is None:
            return
        expected, _ = as_shown(board)
        # Where the window manager puts the window, once it has.
        end = time.time() + 40
        ok, shown, geo = False, None, geometry(window)
        while time.time() < end and not ok and process.poll() is None:
            geo = settled_geometry(window)
            xdotool("mousemove", "--window", window, *to_window(geo, *PARK))
            ok, shown = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), 2, process)
        if not check(ok, f"under openbox board 1 is the headless one (window at {geo})"):
            if shown is not None:
                shown.save(os.path.join(workdir, "openbox-window.png"))
                expected.save(os.path.join(workdir, "openbox-expected.png"))
            return
        root = capture_screen().size
        xdotool("key", "--window", window, "F11")
        full = settled_geometry(window, root)
        xdotool("mousemove", "--window", window, *to_window(full, *PARK))
        check(full[2:] == root, f"under openbox F11 covers the {root[0]} x {root[1]} screen (got {full[2]} x {full[3]})")
        ok, _ = wait_for_picture(expected, full, (BANNER_BOX, PARK_BOX), 20, process)
        scale, left, top = layout(full)
        check(ok, f"under openbox, full screen: the picture is at scale {scale}, at ({left}, {top})")
        xdotool("key", "--window", window, "F11")
        back = settled_geometry(window, geo[2:])
        xdotool("mousemove", "--window", window, *to_window(back, *PARK))
        check(back[2:] == geo[2:], f"under openbox the second F11 gives back the window at {geo[2]} x {geo[3]} "
                                   f"(got {back[2]} x {back[3]})")
        ok, _ = wait_for_picture(expected, back, (BANNER_BOX, PARK_BOX), 20, process)
        check(ok, "under openbox, back: the picture is the headless one")
        check_keyboard_pointer(window, back, board)
    finally:
        end_if_running(process)
        wm.terminate()
        wm.wait()


def start_openbox():
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.time() + 15
    while time.time() < end:
        said = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
        if "window id" in said:
            break
        time.sleep(0.2)
    return wm


def shows_board(window, geo, board, where, workdir, timeout=20):
    """The mouse to rest, then the picture checked at every frame pixel's
    centre; the picture's place is said."""
    xdotool("mousemove", "--window", window, *to_window(geo, *PARK))
    ok, shown = wait_for_picture(board, geo, (BANNER_BOX, PARK_BOX), timeout)
    left, top, pw, ph = picture(geo)
    if not check(ok, f"{where}: the {geo[2]} x {geo[3]} window shows the {pw} x {ph} picture at ({left}, {top}), "
                     f"every frame pixel's centre the headless colour"):
        if shown is not None:
            shown.save(os.path.join(workdir, where.replace(" ", "-").replace(",", "") + ".png"))
    if os.environ.get("MK3_KEEP_SHOTS"):
        capture_screen().save(os.path.join(os.environ["MK3_KEEP_SHOTS"], where.replace(" ", "-").replace(",", "")
                                           + ".png"))
    return ok


def one_screen(mk3, data, workdir, size, with_wm, board):
    """The window on a screen of its own size: its first size, F11 and back,
    a resize to 1000 x 700, and a click through the layout there."""
    where = f"{size[0]} x {size[1]}, {'openbox' if with_wm else 'no window manager'}"
    with own_display(*size):
        one_screen_on_its_display(mk3, data, workdir, size, with_wm, board, where)


def one_screen_on_its_display(mk3, data, workdir, size, with_wm, board, where):
    wm = start_openbox() if with_wm else None
    cwd = os.path.join(workdir, where.replace(" ", "").replace(",", "-"))
    os.makedirs(cwd)
    process = start_mk3(mk3, data, cwd, ["--speed", "unpaced"])
    try:
        window, process = opened_window(process, f"{where}: the window opens")
        if window is None:
            return
        geo = settled_geometry(window)
        first = first_window_size(*size)
        check(geo[2:] == first, f"{where}: the window opens at {geo[2]} x {geo[3]} (want {first[0]} x {first[1]})")
        expected, _ = as_shown(board)
        if not shows_board(window, geo, expected, f"{where}, first size", workdir, 60):
            return
        xdotool("key", "--window", window, "F11")
        full = settled_geometry(window, size)
        check(full[2:] == size, f"{where}: F11 covers the screen (got {full[2]} x {full[3]})")
        shows_board(window, full, expected, f"{where}, full screen", workdir)
        xdotool("key", "--window", window, "F11")
        back = settled_geometry(window, geo[2:])
        check(back[2:] == geo[2:], f"{where}: the second F11 gives back the window at {geo[2]} x {geo[3]}")
        xdotool("windowsize", window, 1000, 700)
        resized = settled_geometry(window, (1000, 700))
        check(resized[2:] == (1000, 700), f"{where}: the window is resized to 1000 x 700 "
                                          f"(got {resized[2]} x {resized[3]})")
        if not shows_board(window, resized, expected, f"{where}, resized", workdir):
            return
        # Board 1's first button widens the face's top row: the board changes
        # outside the banner, the resting corner and the arrow at the button.
        x, y = BOARD_CLICKS[0][1:]
        click(window, resized, x, y)
        still, end = True, time.time() + 5
        while still and time.time() < end:
            still = same(logical(capture_screen(), resized), expected, (BANNER_BOX, PARK_BOX, (x, y, x + 12, y + 19)))
        check(not still, f"{where}: a click at ({x}, {y}) in the resized window acts on board 1")
    finally:
        end_if_running(process)
        if wm is not None:
            wm.terminate()
            wm.wait()


def fast_forward_opening(mk3, data, workdir, board, opening):
    """Alt+F12 held from the window's first moment: board 1, the same
    picture, comes well before the opening's own length (the whole
    session's, measured the same way)."""
    if opening is None:
        return
    cwd = os.path.join(workdir, "fast-forward")
    os.makedirs(cwd)
    process = start_mk3(mk3, data, cwd)
    try:
        window, process = opened_window(process, "fast-forward: the window opens")
        started = time.time()
        if window is None:
            return
        xdotool("keydown", "--window", window, "alt+F12")
        geo = geometry(window)
        xdotool("mousemove", "--window", window, *to_window(geo, *PARK))
        expected, _ = as_shown(board)
        ok, _ = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), opening, process)
        took = time.time() - started
        xdotool("keyup", "--window", window, "alt+F12")
        # Sooner by a good part of the opening's pauses; a sanitizer build's
        # drawing, which no key hurries, takes much of the rest.
        check(ok and took < opening - 2,
              f"fast-forward: Alt+F12 held, board 1 is shown after {took:.1f} s (the opening takes {opening:.1f} s)")
        # Let go, the run goes on at its own pace and still ends as asked.
        chord(window, "ctrl+q")
        try:
            out, _ = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            check(False, "fast-forward: Ctrl+Q afterwards ends the program")
            return
        check(process.returncode == 0 and out.strip() != b"",
              f"fast-forward: Ctrl+Q on board 1 ends with status 0 and the text screen (got {process.returncode})")
    finally:
        end_if_running(process)


def kept_fullscreen(mk3, data, workdir):
    """Under openbox: F11's state is kept for the next run, which starts
    filling the screen; the command line's --windowed, --scale and --speed
    win for their run alone, and a run they started, ended by a signal,
    leaves the file as it was."""
    if shutil.which("openbox") is None:
        return  # fullscreen_under_a_window_manager says it is missing
    cwd = os.path.join(workdir, "kept")
    os.makedirs(cwd)
    conf = os.path.join(cwd, "config", "mk3", "mk3.conf")
    root = capture_screen().size
    wm = start_openbox()
    one_off = ["--windowed", "--scale", "integer", "--speed", "unpaced"]
    try:
        for step, extra, key, full in (("F11", [], "F11", True), ("next run", [], None, True),
                                       ("one-off options", one_off, None, False), ("after them", [], None, True)):
            process = start_mk3(mk3, data, cwd, extra)
            try:
                window, process = opened_window(process, f"kept settings, {step}: the window opens")
                if window is None:
                    return
                if key:
                    xdotool("key", "--window", window, key)
                geo = settled_geometry(window, root if full else None)
                check((geo[2:] == root) == full, f"kept settings, {step}: the window is {geo[2]} x {geo[3]} "
                                                 f"({'filling' if full else 'not filling'} the {root[0]} x {root[1]} screen)")
                if extra:
                    process.send_signal(signal.SIGTERM)
                else:
                    # A window that starts filling the screen is there at
                    # once, before openbox has given it the keyboard.
                    wait_for_focus(window)
                    chord(window, "ctrl+q")
                process.communicate(timeout=10)
            finally:
                end_if_running(process)
            kept = open(conf).read().splitlines() if os.path.exists(conf) else []
            check("fullscreen = yes" in kept and not any(l.startswith(("scale", "speed")) for l in kept),
                  f"kept settings, {step}: {conf} says fullscreen = yes, and nothing of scale or speed ({kept})")
    finally:
        wm.terminate()
        wm.wait()


def keys_held_before_the_start(mk3, data, workdir):
    """Under openbox, which gives the new window the keyboard: Ctrl and Q
    held in the X server before the start end nothing, however long they
    stay down; Q let go and pressed again, in the window, ends the run."""
    if shutil.which("openbox") is None:
        return  # fullscreen_under_a_window_manager says it is missing
    cwd = os.path.join(workdir, "held")
    os.makedirs(cwd)
    wm = start_openbox()
    xdotool("keydown", "ctrl", "keydown", "q")
    process = None
    try:
        process = start_mk3(mk3, data, cwd)
        window, process = opened_window(process, "keys held before the start: the window opens")
        if window is None:
            return
        focused = wait_for_focus(window)
        time.sleep(2)  # the server repeats the held Q meanwhile
        if not check(focused and process.poll() is None,
                     f"Ctrl+Q held before the start ends nothing once the window has the keyboard "
                     f"(focused: {focused}, status {process.poll()})"):
            return
        xdotool("keyup", "q")
        time.sleep(0.3)
        xdotool("key", "q")
        try:
            process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            check(False, "keys held before the start: Q let go and pressed again with Ctrl ends the program")
            return
        check(process.returncode == 0, f"keys held before the start: Q let go and pressed again with Ctrl "
                                       f"ends the program with status 0 (got {process.returncode})")
    finally:
        xdotool("keyup", "q", "keyup", "ctrl")
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        wm.terminate()
        wm.wait()


# Keys the window itself turns into a close, with no window manager.
KEYS_THAT_END = ("ctrl+q", "alt+F4")


def trace_scenes(path):
    return [line.split(" ", 2)[2].strip() for line in open(path) if line.split(" ", 2)[1:2] == ["scene"]]


def replay_kept_session(mk3, data, workdir, name):
    """The window's last-session.txt replayed headless in a copy of the data
    folder: (status, FACE.DAT, scenes), or None when there is none."""
    kept = os.path.join(data, "last-session.txt")
    if not check(os.path.exists(kept), f"{name}: the window keeps its session as last-session.txt"):
        return None
    copy = os.path.join(workdir, "replay-" + name)
    shutil.copytree(data, copy)
    face = os.path.join(copy, "FACE.DAT")
    if os.path.exists(face):
        os.remove(face)
    trace = os.path.join(copy, "trace.txt")
    run = subprocess.run([mk3, "--headless", "--data", copy, "--mouse", kept, "--trace", trace], capture_output=True)
    written = open(face, "rb").read() if os.path.exists(face) else None
    return run.returncode, written, trace_scenes(trace)


def board1_then_quit(mk3, data, workdir, snaps, face_dat):
    """Board 1 played with the pointer, then Ctrl+Q on board 2: the session
    the window kept replays headless to the same FACE.DAT."""
    cwd = os.path.join(workdir, "board1-quit")
    os.makedirs(cwd)
    face = os.path.join(data, "FACE.DAT")
    if os.path.exists(face):
        os.remove(face)
    trace = os.path.join(cwd, "trace.txt")
    process = start_mk3(mk3, data, cwd, ["--trace", trace])
    try:
        window, process = opened_window(process, "board 1 then Ctrl+Q: the window opens")
        if window is None:
            return
        geo = geometry(window)
        xdotool("mousemove", "--window", window, *to_window(geo, *PARK))
        # The four clicks of board 1 (the last one its Done), then board 2.
        for i, snap in enumerate(snaps[1:6]):
            expected, _ = as_shown(snap)
            ok, _ = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), 30, process)
            if not check(ok, f"board 1 then Ctrl+Q: the board before click {i + 1} is the headless one"):
                return
            if i < 4:
                click(window, geo, *BOARD_CLICKS[i][1:])
        chord(window, "ctrl+q")
        try:
            process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            check(False, "board 1 then Ctrl+Q: Ctrl+Q ends the program")
            return
        written = open(face, "rb").read() if os.path.exists(face) else None
        check(written == face_dat, "board 1 then Ctrl+Q: board 1 wrote the headless run's FACE.DAT")
        replayed = replay_kept_session(mk3, data, workdir, "board1")
        if replayed is not None:
            status, replay_face, scenes = replayed
            check(replay_face == written, "board 1 then Ctrl+Q: the kept session replayed headless gives the "
                                          "window's FACE.DAT")
            window_scenes = trace_scenes(trace)
            check(scenes[:len(window_scenes)] == window_scenes and status == 3,
                  f"board 1 then Ctrl+Q: the replay goes through the window's scenes and then waits on board 2 "
                  f"(status {status}, want 3)")
    finally:
        end_if_running(process)


def ending_by(mk3, data, workdir, how, status):
    cwd = os.path.join(workdir, "end-" + how)
    os.makedirs(cwd)
    trace = os.path.join(cwd, "trace.txt")
    process = start_mk3(mk3, data, cwd, ["--trace", trace])
    try:
        window, process = opened_window(process, f"{how}: the window opens")
        if window is None:
            return
        time.sleep(1.5)  # into the logo
        started = time.time()
        if how == "close":
            send_close_request(window)
        elif how in KEYS_THAT_END:
            chord(window, how)
        else:
            process.send_signal(getattr(signal, how))
        try:
            out, err = process.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            check(False, f"{how} ends the program")
            return
        took = time.time() - started
        # Ending at all within the wait above is what counts; how long it
        # took is only reported (speed belongs to the benchmark).
        check(process.returncode == status,
              f"{how} ends the program ({took:.2f} s) with status {status} (got {process.returncode})")
        check(b"All files existed." in out, f"{how}: the text screen is printed on the way out")
        last = open(trace).read().splitlines()[-1].split(" ", 1)[1]
        check(last == f"exit {status}", f"{how}: the trace ends with 'exit {status}'")
    finally:
        end_if_running(process)


def message_box_on_refusal(mk3, workdir):
    """Standard error not a terminal (a menu's start): a refused start shows
    its message in a box too, and ends once the box is closed."""
    missing = os.path.join(workdir, "no-such-folder")
    env = program_env(workdir, message_boxes=True)
    process = subprocess.Popen([mk3, "--data", missing], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    try:
        box = find_message_box(alive=lambda: process.poll() is None)
        if not check(box is not None, "a refused start with standard error in a pipe shows a message box"):
            return
        check(process.poll() is None, "the program waits while its message box is open")
        send_close_request(box)
        try:
            _, err = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            check(False, "closing the message box ends the program")
            return
        check(process.returncode == 2 and missing.encode() in err,
              f"closing the box ends the refused run with status 2 (got {process.returncode}), "
              f"standard error naming the folder")
    finally:
        end_if_running(process)


# --- scripts played in the window ---------------------------------------------

def script_moments(text):
    """A pointer script's lines as (absolute ms, x, y, buttons)."""
    moments, at = [], 0
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            at += int(words[0])
            moments.append((at, int(words[1]), int(words[2]), int(words[3])))
    return moments


def script_text(moments):
    lines, previous = [], 0
    for t, x, y, b in moments:
        lines.append(f"{t - previous} {x} {y} {b}")
        previous = t
    return "\n".join(lines) + "\n"


def quick_presses(text, hold_ms):
    """The script with each press but the last (the finale's prompt wants a
    longer one) let go hold_ms after it, as a quick hand would; every other
    line keeps its moment."""
    moments = script_moments(text)
    last_press = max(i for i, m in enumerate(moments) if m[3] != 0)
    for i in range(1, last_press):
        t, x, y, b = moments[i]
        if b == 0 and moments[i - 1][3] != 0:
            moments[i] = (moments[i - 1][0] + hold_ms, x, y, b)
    return script_text(moments)


def played_headless(mk3, data, workdir, name, mouse):
    """mouse (a script's path or a link, or --demo) played headless: (status,
    FACE.DAT, the trace's lines)."""
    copy = fresh_data(data, os.path.join(workdir, "headless-" + name))
    trace = os.path.join(copy, "trace.txt")
    played = ["--demo"] if mouse == "--demo" else ["--mouse", mouse]
    run = subprocess.run([mk3, "--headless", "--data", copy, *played, "--trace", trace], capture_output=True)
    face = os.path.join(copy, "FACE.DAT")
    return run.returncode, open(face, "rb").read() if os.path.exists(face) else None, open(trace).read().splitlines()


class WindowReplay:
    """mouse played in a window of its own, with its own data folder."""

    def __init__(self, mk3, data, workdir, name, mouse, extra=()):
        self.name = name
        self.cwd = os.path.join(workdir, "window-" + name)
        os.makedirs(self.cwd)
        self.data = fresh_data(data, self.cwd)
        self.trace = os.path.join(self.cwd, "trace.txt")
        played = ["--demo"] if mouse == "--demo" else ["--mouse", mouse]
        # Played to its end with nobody there: the window closes by itself,
        # not waiting on its closing screen for another session.
        env = program_env(self.cwd)
        env["MK3_NO_END_OFFER"] = "1"
        self.process = start_mk3_as([mk3, "--data", self.data, *played, "--trace", self.trace, *extra], self.cwd, env)
        self.started = time.time()

    def wait(self, timeout):
        try:
            self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()
            return None
        self.took = time.time() - self.started
        face = os.path.join(self.data, "FACE.DAT")
        return (self.process.returncode, open(face, "rb").read() if os.path.exists(face) else None,
                open(self.trace).read().splitlines() if os.path.exists(self.trace) else [])


def scenes_of(lines):
    return [line.split(" ", 2)[2] for line in lines if line.split(" ", 2)[1:2] == ["scene"]]


def before(lines, end_ms):
    """The trace's lines before the script's last moment: after it the real
    mouse has the pointer, and the window's clock goes on from there."""
    return [line for line in lines if int(line.split(" ", 1)[0]) < end_ms * 1000]


def check_replayed(name, window, headless, end_ms):
    if not check(window is not None, f"{name}: the window plays the script to its end by itself"):
        return False
    status, face, lines = window
    h_status, h_face, h_lines = headless
    check(status == 0 and h_status == 0, f"{name}: the window's run ends with status 0 (got {status}), "
                                         f"as the headless one ({h_status})")
    check(scenes_of(lines) == scenes_of(h_lines), f"{name}: the window goes through the headless run's scenes "
                                                  f"in its order ({len(scenes_of(lines))} of "
                                                  f"{len(scenes_of(h_lines))})")
    check(face is not None and face == h_face, f"{name}: FACE.DAT is the headless run's, byte for byte")
    if end_ms is not None:
        same = before(lines, end_ms) == before(h_lines, end_ms)
        check(same, f"{name}: up to the script's end the window's trace is the headless one, line for line")
    return True


def replays(mk3, data, workdir, link_maker):
    """Scripts played in the window, at both speeds: each goes through the
    headless run's scenes in its order to its FACE.DAT (and, to the script's
    end, its very trace): a page's link of a whole session (presses of a few
    milliseconds, as the program read them), a hand-written script with
    presses of 300 ms (in full screen too), the demo, and the session the
    window kept of the link's run; fast-forward held all through changes
    nothing but the time."""
    if not check(bool(link_maker) and os.path.exists(link_maker), "the test has the program's link maker"):
        return
    session = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sessions", "picks-2.txt")).read()
    quick = os.path.join(workdir, "quick.txt")
    with open(quick, "w") as f:
        f.write(quick_presses(session, 8))
    # The page keeps a session as the program read it, and so links it.
    read = os.path.join(workdir, "as-read.txt")
    copy = fresh_data(data, os.path.join(workdir, "as-read"))
    subprocess.run([mk3, "--headless", "--data", copy, "--mouse", quick, "--save-session", read], check=True,
                   capture_output=True)
    link = "http://localhost:8000/mk3.html" + subprocess.run([link_maker, read], check=True, capture_output=True,
                                                             text=True).stdout.strip()
    presses = [b[0] - a[0] for a, b in zip(script_moments(open(read).read()), script_moments(open(read).read())[1:])
               if a[3] != 0 and b[3] == 0]
    check(presses and max(presses) <= 20, f"the link's presses are short, as the page's are ({presses} ms)")
    handwritten = os.path.join(workdir, "handwritten.txt")
    with open(handwritten, "w") as f:
        f.write(quick_presses(click_lines(BOARD_CLICKS + [FINALE_CLICK]), 300))
    end_of = {"link": script_moments(open(read).read())[-1][0],
              "handwritten": script_moments(open(handwritten).read())[-1][0], "demo": None}
    headless = {name: played_headless(mk3, data, workdir, name, mouse)
                for name, mouse in (("link", link), ("handwritten", handwritten), ("demo", "--demo"))}

    # Fast-forward held from the window's first moment to its end, alone on
    # the display so that the key reaches its window.
    ff = WindowReplay(mk3, data, workdir, "link-fast-forward", link, ["--speed", "original"])
    window, ff.process = opened_window(ff.process, "link, fast-forward: the window opens")
    if window is not None:
        xdotool("keydown", "--window", window, "alt+F12")
        result = ff.wait(300)
        if check_replayed("link at the original speed, Alt+F12 held", result, headless["link"], end_of["link"]):
            print(f"     the fast-forwarded replay took {ff.took:.1f} s")

    # A replay is never kept as the user's session: the link's run keeps
    # its own where --save-session asks.
    kept = os.path.join(workdir, "kept-of-the-link.txt")
    runs = [WindowReplay(mk3, data, workdir, f"{name}-{speed}", mouse,
                         ["--speed", speed, *extra, *(["--save-session", kept] if name == "link" and speed == "unpaced"
                                                      else [])])
            for name, mouse, extra in (("link", link, []), ("handwritten", handwritten, ["--fullscreen"]),
                                       ("demo", "--demo", []))
            for speed in ("unpaced", "original")]
    results = [(run, run.wait(300)) for run in runs]
    for run, result in results:
        check_replayed(run.name, result, headless[run.name.rsplit("-", 1)[0]], end_of[run.name.rsplit("-", 1)[0]])

    # The session the window kept of the link's run, played in the window.
    if not check(os.path.exists(kept), "the window keeps the link's session where --save-session asks"):
        return
    kept_headless = played_headless(mk3, data, workdir, "kept", kept)
    check(kept_headless[1] == headless["link"][1] and scenes_of(kept_headless[2]) == scenes_of(headless["link"][2]),
          "the kept session replays headless to the link's FACE.DAT through its scenes")
    kept_end = script_moments(open(kept).read())[-1][0]
    runs = [WindowReplay(mk3, data, workdir, f"kept-{speed}", kept, ["--speed", speed])
            for speed in ("unpaced", "original")]
    for run in runs:
        check_replayed(run.name, run.wait(300), kept_headless, kept_end)


# --- the record key ------------------------------------------------------------

def logo_fades(trace):
    """The logo's fades in a trace: runs of 30 000 us pauses with only colour
    table writes between them (the trace does not show the clock reads of a
    wait, so a run also ends where a pause starts late by more than 20 ms),
    as (second pause's start us, pauses, us from the second pause's start to
    the last one's). The first is left out: at the original speed the rests
    that pace the logo's loading take the place of the first pause."""
    fades, run, in_logo = [], None, False
    for line in open(trace):
        t, event = line.rstrip("\n").split(" ", 1)
        t = int(t)
        if event == "scene LogoScene":
            in_logo = True
            continue
        if not in_logo:
            continue
        ends = event.startswith("scene ") or not (event.startswith("dac ") or event == "delay 30000")
        if run is not None and (ends or event == "delay 30000" and t - run[2] > 50000):
            fades.append((run[3], run[1], run[2] - run[3]))
            run = None
        if event.startswith("scene "):
            break
        if event == "delay 30000":
            run = [t, 0, t, t] if run is None else run
            run[1] += 1
            run[2] = t
            if run[1] == 2:
                run[3] = t
    return [f for f in fades if f[1] >= 32]


def recording_frames(path, fps=4):
    """The recording decoded a few times a second, as 640 x 480 pictures."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vf", f"fps={fps},format=rgb24,scale={W}:{H}:flags=neighbor",
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    size = W * H * 3
    return [Image.frombytes("RGB", (W, H), raw[i * size:(i + 1) * size]) for i in range(len(raw) // size)]


def close_to(frame, expected, boxes=()):
    """Every pixel outside boxes within 3 levels of expected (the video's
    colour conversion rounds)."""
    d = ImageChops.difference(masked(frame, boxes), masked(expected, boxes)).convert("L")
    return d.point(lambda v: 255 if v > 3 else 0).getbbox() is None


def recording_length(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height,r_frame_rate,nb_read_frames", "-of", "default=nw=1", path],
                         capture_output=True, text=True).stdout
    return dict(line.split("=", 1) for line in out.split())


def record_key(mk3, data, workdir, logo, board, attempt=0):
    """Ctrl+F12 during the logo, again on board 1; returns the logo's fades
    from the same run's trace (None when the run failed)."""
    cwd = os.path.join(workdir, f"record-{attempt + 1}")
    os.makedirs(cwd)
    for old in glob.glob(os.path.join(data, "mk3-*.webm")):
        os.remove(old)
    trace = os.path.join(cwd, "trace.txt")
    process = start_mk3(mk3, data, cwd, ["--trace", trace])
    try:
        window, process = opened_window(process, "record key: the window opens")
        if window is None:
            return None
        geo = geometry(window)
        xdotool("mousemove", "--window", window, *to_window(geo, *PARK))
        chord(window, "ctrl+F12")
        pressed = time.time()
        expected, _ = as_shown(board)
        ok, _ = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), 40, process)
        check(ok, "record key: board 1 shows while recording")
        # Board 1 a while in the recording, which is looked at four times a
        # second: stopped the moment it showed, it was now and then in no
        # sample at all.
        time.sleep(1.5)
        chord(window, "ctrl+F12")
        length = time.time() - pressed
        time.sleep(1)
        send_close_request(window)
        try:
            _, err = process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            check(False, "record key: the program ends on the close request")
            return None
    finally:
        end_if_running(process)
    err = err.decode()
    files = glob.glob(os.path.join(data, "mk3-????????-??????.webm"))
    if not check(len(files) == 1, f"Ctrl+F12 twice writes one mk3-YYYYMMDD-HHMMSS.webm into the data folder "
                                  f"(got {files})"):
        print(err)
        return None
    path = os.path.abspath(files[0])
    check(f"recording to {path}" in err and f"recording saved as {path}" in err,
          "standard error names the recording's full path when it starts and when it is saved")
    check(process.returncode == 0, f"record key: the run ends with status 0 (got {process.returncode})")
    probe = recording_length(path)
    frames = int(probe.get("nb_read_frames", 0))
    check(probe.get("width") == "1280" and probe.get("height") == "960" and probe.get("r_frame_rate") == "60/1",
          f"the recording is 1280 x 960 at 60 frames a second (got {probe})")
    check(abs(frames / 60 - length) < 1.0,
          f"the recording lasts {frames / 60:.2f} s, about the {length:.2f} s between the presses")
    pictures = recording_frames(path)
    shown_logo = [i for i, f in enumerate(pictures) if close_to(f, as_shown(logo)[0])]
    shown_board = [i for i, f in enumerate(pictures) if close_to(f, expected, (BANNER_BOX, PARK_BOX, ARROW_BOX))]
    check(bool(shown_logo), f"the recording shows the logo ({len(shown_logo)} of {len(pictures)} samples)")
    check(bool(shown_board) and (not shown_logo or shown_board[0] > shown_logo[-1]),
          f"the recording shows board 1 after the logo ({len(shown_board)} samples)")
    return logo_fades(trace)


def fade_figures(fades):
    """Each fade's time from its second pause's start to its last one's
    against its pauses there (the colour writes between them included), in
    per cent off."""
    return [(took - (pauses - 2) * 30000) * 100 / ((pauses - 2) * 30000) for _, pauses, took in fades]


def plain_fades(mk3, data, workdir, attempt):
    """The logo's fades of a run with no recording, to weigh a busy machine."""
    cwd = os.path.join(workdir, f"plain-{attempt + 1}")
    os.makedirs(cwd)
    trace = os.path.join(cwd, "trace.txt")
    process = start_mk3(mk3, data, cwd, ["--trace", trace])
    try:
        if find_window() is None:
            return []
        time.sleep(9)  # past the logo's fade-out
        process.send_signal(signal.SIGTERM)
        process.communicate(timeout=20)
    finally:
        end_if_running(process)
    return logo_fades(trace)


def record_key_keeps_the_fades(mk3, data, workdir, logo, board):
    """The record key's run, and the logo's fades of its trace within 1 %.
    A machine busy with other work makes the fades late with no recording
    too: a run whose fades are off is made again, up to three runs, each
    beside a run without recording, and the recording is then held to add
    no more than 1 % to that run's fades."""
    said, worst_extra = [], None
    for attempt in range(3):
        fades = record_key(mk3, data, workdir, logo, board, attempt)
        if fades is None:
            return
        figures = fade_figures(fades)
        said.append(", ".join(f"{n} pauses at {s / 1e6:.2f} s: {f:+.2f} %" for (s, n, _), f in zip(fades, figures)))
        print(f"     the logo's fades while recording, run {attempt + 1}: {said[-1]}")
        if len(fades) >= 2 and all(abs(f) <= 1 for f in figures):
            check(True, f"the logo's fade-in and fade-out while recording keep their pauses within 1 % ({said[-1]})")
            return
        plain = fade_figures(plain_fades(mk3, data, workdir, attempt))
        print(f"     the logo's fades without recording beside it: {', '.join(f'{f:+.2f} %' for f in plain)}")
        if len(fades) >= 2 and len(plain) >= 2:
            extra = max(figures) - max(plain)
            worst_extra = extra if worst_extra is None else min(worst_extra, extra)
            if extra <= 1:
                break
    check(worst_extra is not None and worst_extra <= 1,
          f"the logo's fades while recording are within 1 % of a run without recording on this busy machine "
          f"({'; '.join(said)})")


def record_key_then_signal(mk3, data, workdir):
    """A recording that SIGTERM ends is completed: it plays."""
    cwd = os.path.join(workdir, "record-signal")
    os.makedirs(cwd)
    for old in glob.glob(os.path.join(data, "mk3-*.webm")):
        os.remove(old)
    process = start_mk3(mk3, data, cwd)
    try:
        window, process = opened_window(process, "record key, SIGTERM: the window opens")
        if window is None:
            return
        chord(window, "ctrl+F12")
        time.sleep(3)
        process.send_signal(signal.SIGTERM)
        try:
            _, err = process.communicate(timeout=20)
        except subprocess.TimeoutExpired:
            check(False, "record key, SIGTERM: the program ends")
            return
    finally:
        end_if_running(process)
    files = glob.glob(os.path.join(data, "mk3-*.webm"))
    check(process.returncode == 143, f"record key, SIGTERM: status 143 (got {process.returncode})")
    if not check(len(files) == 1, "record key, SIGTERM: the recording is kept"):
        return
    frames = int(recording_length(files[0]).get("nb_read_frames", 0))
    check(f"recording saved as {os.path.abspath(files[0])}" in err.decode() and 120 <= frames <= 240,
          f"record key, SIGTERM: the recording is completed and plays ({frames} frames, about 3 s)")
    os.remove(files[0])


def window_title(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.rstrip("\n")


def wait_for_title(window, pattern, timeout):
    """The window's title once it matches pattern (or the last one seen)."""
    end = time.time() + timeout
    title = window_title(window)
    while not re.fullmatch(pattern, title) and time.time() < end:
        time.sleep(0.05)
        title = window_title(window)
    return title


def signs_and_help(mk3, data, workdir, board):
    """On board 1: F1 lays the help over the picture and F1 or Esc takes it
    away, a screenshot taken meanwhile has none of it; the title names a
    screenshot for about 3 s, counts a recording's seconds while it runs
    and names its file when it ends. Saves go to --save-dir."""
    cwd = os.path.join(workdir, "signs")
    saves = os.path.join(cwd, "saves")
    os.makedirs(cwd)
    expected, _ = as_shown(board)
    process = start_mk3(mk3, data, cwd, ["--save-dir", saves])
    try:
        window, process = opened_window(process, "signs: the window opens")
        if window is None:
            return
        geo = geometry(window)
        if not shows_board(window, geo, expected, "signs, board 1", workdir, timeout=40):
            return
        title = re.escape(TITLE)
        for hide in ("F1", "Escape"):
            xdotool("key", "--window", window, "F1")
            time.sleep(0.5)
            shown = logical(capture_screen(), geo)
            covered = ImageChops.difference(masked(shown, (BANNER_BOX, PARK_BOX)),
                                            masked(expected, (BANNER_BOX, PARK_BOX))).getbbox()
            check(covered is not None and covered[2] - covered[0] > W // 2,
                  f"F1 lays the help over the picture (changed {covered})")
            if hide == "F1":
                xdotool("key", "--window", window, "F12")
                name = wait_for_title(window, r"saved mk3-\d{8}-\d{6}\.png - " + title, 5)
                check(re.fullmatch(r"saved mk3-\d{8}-\d{6}\.png - " + title, name),
                      f"after F12 the title names the screenshot ({name!r})")
                shots = glob.glob(os.path.join(saves, "mk3-*.png"))
                check(len(shots) == 1 and same(Image.open(shots[0]).convert("RGB"), expected, (BANNER_BOX, PARK_BOX)),
                      "the screenshot taken under the help is the picture alone, in the --save-dir folder")
                saved_at = time.time()
            xdotool("key", "--window", window, hide)
            ok, _ = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), 5, process)
            check(ok, f"{hide} takes the help away again")
        name = wait_for_title(window, title, 6)
        check(name == TITLE and 2.0 < time.time() - saved_at < 6,
              f"the title is its own again about 3 s after the screenshot ({name!r})")

        chord(window, "ctrl+F12")
        time.sleep(1.5)
        name = window_title(window)
        check(re.fullmatch("\u25CF REC 0:0[12] - " + title, name), f"while recording the title counts ({name!r})")
        chord(window, "ctrl+F12")
        name = wait_for_title(window, r"saved mk3-\d{8}-\d{6}\.webm - " + title, 5)
        check(re.fullmatch(r"saved mk3-\d{8}-\d{6}\.webm - " + title, name),
              f"the recording's end names its file in the title ({name!r})")
        check(len(glob.glob(os.path.join(saves, "mk3-*.webm"))) == 1, "the recording went to the --save-dir folder")
        chord(window, "ctrl+q")
        process.communicate(timeout=10)
    finally:
        end_if_running(process)


# The caption line's ink (host/window/sdl_display.cpp).
CAPTION_INK = (255, 255, 160)


def inked(image):
    """How many pixels of image are the caption's ink."""
    return sum(1 for p in image.getdata() if p == CAPTION_INK)


def caption_strip(geo):
    """Where the caption line lies in the window (x0, y0, x1, y1, in the band
    under the picture or not), as the layout rule puts it for one line."""
    left, top, pw, ph = picture(geo)
    scale = max(1, min(pw // W, ph // H))
    height = 24 * scale
    bottom = top + ph
    if geo[3] - bottom >= height:
        return (left, bottom, left + pw, bottom + height), True
    return (left, bottom - height, left + pw, bottom), False


def window_part(screen, geo, box):
    return screen.crop((geo[0] + box[0], geo[1] + box[1], geo[0] + box[2], geo[1] + box[3]))


def captions_in_the_window(mk3, data, workdir, board1, board2):
    """Board 1 in an English locale: its caption over the picture's bottom
    edge (the first size has no band), gone with C and back with C, absent
    from a screenshot; the window made taller, the caption in the band under
    the whole picture; done clicked, the first picture of board 2's panel
    has board 2's caption."""
    cwd = os.path.join(workdir, "captions")
    saves = os.path.join(cwd, "saves")
    os.makedirs(cwd)
    env = program_env(cwd)
    env.pop("MK3_NO_CAPTIONS")
    for name in ("LC_ALL", "LANGUAGE", "LC_MESSAGES"):
        env.pop(name, None)
    env["LANG"] = "en_GB.UTF-8"
    command = [mk3, "--data", data, "--save-dir", saves]
    process = start_mk3_as(command, cwd, env)
    expected, _ = as_shown(board1)
    try:
        window, process = opened_window(process, "captions: the window opens")
        if window is None:
            return
        geo = settled_geometry(window)
        strip, in_band = caption_strip(geo)
        check(not in_band, f"captions: the first size ({geo[2]} x {geo[3]}) leaves no band for the caption line")
        # The picture above the strip is the program's, the strip is the
        # picture darkened with the caption over it.
        _, top, _, ph = picture(geo)
        strip_rows = (geo[3] - strip[1]) * H // ph + 2
        bottom = (0, H - strip_rows, W, H)
        xdotool("mousemove", "--window", window, *to_window(geo, *PARK))
        ok, _ = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX, bottom), 60, process)
        check(ok, "captions: board 1 shows above the caption strip")
        shown = capture_screen()
        over = window_part(shown, geo, strip)
        check(inked(over) > 100, f"captions: board 1's caption is over the picture's bottom edge ({inked(over)} pixels "
                                 "of ink)")

        xdotool("key", "--window", window, "F12")
        deadline = time.time() + 5
        while time.time() < deadline and not glob.glob(os.path.join(saves, "mk3-*.png")):
            time.sleep(0.1)
        shots = glob.glob(os.path.join(saves, "mk3-*.png"))
        check(len(shots) == 1 and same(Image.open(shots[0]).convert("RGB"), expected, (BANNER_BOX, PARK_BOX)),
              "captions: a screenshot has the picture alone, no caption")

        xdotool("key", "--window", window, "c")
        ok, _ = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), 5, process)
        check(ok, "captions: C takes the caption away, the whole picture is the program's")
        xdotool("key", "--window", window, "c")
        time.sleep(0.5)
        check(inked(window_part(capture_screen(), geo, strip)) > 100, "captions: C brings the caption back")

        # Taller than the picture needs: a band under it.
        xdotool("windowmove", window, "0", "0")
        xdotool("windowsize", window, "1280", "1100")
        geo = settled_geometry(window, (1280, 1100))
        strip, in_band = caption_strip(geo)
        check(in_band, f"captions: the {geo[2]} x {geo[3]} window has a band under the picture")
        ok, _ = wait_for_picture(expected, geo, (BANNER_BOX, PARK_BOX), 10, process)
        check(ok, "captions: with a band, the whole picture is the program's")
        band_board1 = window_part(capture_screen(), geo, strip)
        check(inked(band_board1) > 100, "captions: board 1's caption is in the band under the picture")

        # Board 2's panel (its progress row shows another outline than the
        # reference's, which shaped its face).
        click(window, geo, 382, 315)
        panel = (168, 183, 168 + 304, 183 + 117)
        expected2 = as_shown(board2)[0].crop(panel)
        deadline = time.time() + 30
        first = None
        while time.time() < deadline and process.poll() is None:
            screen = capture_screen()
            if same(logical(screen, geo).crop(panel), expected2):
                first = window_part(screen, geo, strip)
                break
        check(first is not None and inked(first) > 100 and ImageChops.difference(first, band_board1).getbbox(),
              "captions: the first picture of board 2's panel shows board 2's caption, not board 1's")
        chord(window, "ctrl+q")
        process.communicate(timeout=10)
    finally:
        end_if_running(process)


def captions_headless(mk3, data, workdir):
    """Headless, --captions changes no snapshot, and burns the caption into
    --record's pictures under the picture's bottom edge alone."""
    cwd = os.path.join(workdir, "captions-headless")
    os.makedirs(cwd)
    script = os.path.join(cwd, "script.txt")
    with open(script, "w") as f:
        f.write(click_lines(BOARD_CLICKS + [FINALE_CLICK]))
    moments = ",".join(str(t - 300) for t, _, _ in BOARD_CLICKS)
    runs = {}
    for name, extra in (("plain", []), ("captions", ["--captions"])):
        snap = os.path.join(cwd, name)
        gif = os.path.join(cwd, name + ".gif")
        run = subprocess.run([mk3, "--headless", "--data", data, "--mouse", script, "--snap", snap, "--snap-at",
                              moments, "--record", gif, "--record-from", "27000", "--record-to", "27500", *extra],
                             capture_output=True)
        if not check(run.returncode == 0, f"captions: the headless run {name} ends well ({run.stderr[-300:]!r})"):
            return
        runs[name] = (snap, gif)
    plain, captioned = runs["plain"], runs["captions"]
    names = sorted(os.listdir(plain[0]))
    check(names == sorted(os.listdir(captioned[0])) and all(
        open(os.path.join(plain[0], n), "rb").read() == open(os.path.join(captioned[0], n), "rb").read()
        for n in names), f"captions: the {len(names)} snapshots of a --captions run are those of a run without")
    a = Image.open(plain[1]).convert("RGB")
    b = Image.open(captioned[1]).convert("RGB")
    changed = ImageChops.difference(a, b).getbbox()
    check(changed is not None and changed[1] >= H - 24,
          f"captions: --record --captions burns the caption into the picture's bottom strip alone (changed {changed})")


def captions(mk3, data, workdir, snaps, face_dat):
    captions_in_the_window(mk3, data, workdir, snaps[1], snaps[5])
    captions_headless(mk3, data, workdir)


def keyboard_as_mouse(mk3, data, workdir, snaps):
    """Fast-forward held by F12 alone once Alt is let go, then let go; on
    the boards Space, Return and the keypad's Enter press where the pointer
    is, and the arrows alone take the pointer to the next button: each
    press has the effect of the session's click there."""
    cwd = os.path.join(workdir, "keyboard")
    saves = os.path.join(cwd, "saves")
    os.makedirs(cwd)
    boards = [as_shown(s)[0] for s in snaps[1:5]]
    process = start_mk3(mk3, data, cwd, ["--save-dir", saves])
    try:
        window, process = opened_window(process, "keyboard: the window opens")
        if window is None:
            return
        wait_for_focus(window)
        geo = geometry(window)
        xdotool("keydown", "--window", window, "alt")
        xdotool("keydown", "--window", window, "F12")
        xdotool("keyup", "--window", window, "alt")
        xdotool("mousemove", "--window", window, *to_window(geo, *PARK))
        ok, _ = wait_for_picture(boards[0], geo, (BANNER_BOX, PARK_BOX), 40, process)
        xdotool("keyup", "--window", window, "F12")
        if not check(ok, "keyboard: board 1 comes with F12 held, Alt let go"):
            return
        xdotool("key", "--window", window, "F12")
        end = time.time() + 5
        while time.time() < end and not glob.glob(os.path.join(saves, "mk3-*.png")):
            time.sleep(0.1)
        check(len(glob.glob(os.path.join(saves, "mk3-*.png"))) == 1,
              "keyboard: F12 let go ends fast-forward, and F12 then saves the picture")

        # The session's first three clicks, (365, 203) twice and (400, 283).
        xdotool("mousemove", "--window", window, *to_window(geo, 365, 203))
        moves = ["Right"] * 4 + ["shift+Right"] * 3 + ["Down"] * 10
        for n, (keys, (x, y)) in enumerate(((["space"], (365, 203)), (["Return"], (365, 203)),
                                            (moves + ["KP_Enter"], (400, 283)))):
            time.sleep(0.5)
            for key in keys:
                xdotool("key", "--window", window, key)
            ok, _ = wait_for_picture(boards[n + 1], geo, (BANNER_BOX, (x - 2, y - 2, x + 12, y + 22)), 10, process)
            check(ok, f"keyboard: {keys[-1]} at ({x}, {y}) is the session's click {n + 1} there")
        chord(window, "ctrl+q")
        process.communicate(timeout=10)
    finally:
        end_if_running(process)


def no_display(mk3, data):
    """Without a display to open a window on, whether none is named or the
    one named has no server, the run stops with status 1 and one line that
    says so and what to do; what it suggests plays."""
    base = {k: v for k, v in program_env(data).items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for what, env, said in (
            ("no DISPLAY", base, r"mk3: no display: set DISPLAY, or play the demo with --headless --demo"),
            ("a DISPLAY with no server", dict(base, DISPLAY=":65000"),
             r"mk3: no display could be opened at DISPLAY=:65000 \(.*\): start the program on a display, or "
             r"play without one with --headless --demo, or --headless --mouse FILE")):
        result = subprocess.run([mk3, "--data", data], env=env, capture_output=True, timeout=30)
        err = result.stderr.decode()
        check(result.returncode == 1 and re.fullmatch(said + "\n", err),
              f"{what}: the run stops (status {result.returncode}) and says what to do, in one line: {err!r}")
        demo = subprocess.run([mk3, "--data", data, "--headless", "--demo"], env=env, capture_output=True, timeout=60)
        check(demo.returncode == 0, f"{what}: --headless --demo, as suggested, plays (status {demo.returncode})")


def endings(mk3, data, workdir, snaps, face_dat):
    for how, status in (("close", 0), *((key, 0) for key in KEYS_THAT_END), ("SIGINT", 130), ("SIGTERM", 143),
                        ("SIGHUP", 129)):
        ending_by(mk3, data, workdir, how, status)
    no_display(mk3, data)
    message_box_on_refusal(mk3, workdir)
    board1_then_quit(mk3, data, workdir, snaps, face_dat)


def window_titled(pattern, timeout, process):
    """The window whose whole title matches pattern, and its title; None
    when none comes within timeout seconds or the program ends."""
    end = time.time() + timeout
    while time.time() < end and process.poll() is None:
        for found in xdotool("search", "--name", ".").split():
            title = window_title(found)
            if re.fullmatch(pattern, title):
                return found, title
        time.sleep(0.2)
    return None, None


def open_from_inside(mk3, data, workdir):
    """A file dropped on the window, or a link pasted into it with Ctrl+V,
    plays from the program's start in a fresh run, the title saying that
    a shared session plays; Ctrl+L copies the playing session's link, not
    the last kept one's."""
    cwd = os.path.join(workdir, "open")
    os.makedirs(cwd)
    demo = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets", "sessions", "demo.txt")
    shared = r"a shared session plays; the mouse takes over at its end - " + re.escape(TITLE)
    # The user's own last session, which is not the one that plays.
    own = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sessions", "picks-2.txt")
    shutil.copy(own, os.path.join(data, "last-session.txt"))
    link = subprocess.run([mk3, "--share-link", demo], capture_output=True, text=True).stdout.strip()
    check(link.startswith("#s="), f"mk3 --share-link gives the #s= part without a page set ({link[:20]!r})")
    for how in ("drop", "paste"):
        env = program_env(cwd)
        if how == "drop":
            env["MK3_TEST_DROP"] = demo
        process = subprocess.Popen([mk3, "--data", data], cwd=cwd, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        process.started_as = ([mk3, "--data", data], cwd)
        try:
            if how == "paste":
                window, process = opened_window(process, f"{how}: the window opens")
                if window is None:
                    return
                subprocess.run(["xclip", "-selection", "clipboard"], input=link.encode(), check=True, timeout=10)
                chord(window, "ctrl+v")
            # The run the drop or the paste ended gives way to a fresh one.
            window, title = window_titled(shared, 30, process)
            if not check(window is not None, f"{how}: the session plays, the title says so"):
                return
            if how == "paste":
                chord(window, "ctrl+l")
                copied = wait_for_title(window, r"link copied: .*", 5)
                pasted = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                                        text=True, timeout=10).stdout
                check(copied.startswith("link copied") and pasted == link,
                      f"Ctrl+L copies the playing session's link (title {copied!r})")
            chord(window, "ctrl+q")
            try:
                process.communicate(timeout=20)
            except subprocess.TimeoutExpired:
                check(False, f"{how}: Ctrl+Q ends the shared session")
                return
            check(process.returncode == 0, f"{how}: the shared session ends with status 0 "
                                           f"(got {process.returncode})")
        finally:
            end_if_running(process)
    check(open(os.path.join(data, "last-session.txt")).read() == open(own).read(),
          "a shared session leaves last-session.txt as it was")


def signs(mk3, data, workdir, snaps, face_dat):
    signs_and_help(mk3, data, workdir, snaps[1])
    keyboard_as_mouse(mk3, data, workdir, snaps)
    open_from_inside(mk3, data, workdir)


def recording(mk3, data, workdir, snaps, face_dat):
    record_key_keeps_the_fades(mk3, data, workdir, snaps[0], snaps[1])
    record_key_then_signal(mk3, data, workdir)


def session(mk3, data, workdir, snaps, face_dat):
    # The fast-forward's bound is the opening as the whole session took it
    # in the same display and under the same load.
    opening = whole_session(mk3, data, workdir, face_dat, snaps)
    fast_forward_opening(mk3, data, workdir, snaps[1], opening)


def replay(mk3, data, workdir, snaps, face_dat):
    replays(mk3, data, workdir, LINK_MAKER[0])


def window_manager(mk3, data, workdir, snaps, face_dat):
    fullscreen_under_a_window_manager(mk3, data, workdir, snaps[1])
    kept_fullscreen(mk3, data, workdir)
    keys_held_before_the_start(mk3, data, workdir)


def other_screens(mk3, data, workdir, snaps, face_dat):
    if shutil.which("Xvfb") is None:
        check(False, "Xvfb is installed (Debian package xvfb)")
        return
    for size in ((1366, 768), (1920, 1080)):
        for with_wm in (False, True):
            one_screen(mk3, data, workdir, size, with_wm, snaps[1])


# The share link maker the replays make their link with (--link-maker).
LINK_MAKER = [None]

# The cases in groups that share nothing but the headless reference: each
# group can run as a process of its own, on an X server of its own, beside
# the others (--only GROUP). Without --only every group runs, in this order.
GROUPS = {
    "endings": endings,
    "signs": signs,
    "recording": recording,
    "session": session,
    "replay": replay,
    "window-manager": window_manager,
    "screens": other_screens,
    "captions": captions,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mk3")
    parser.add_argument("--data")
    parser.add_argument("--list-groups", action="store_true",
                        help="print the names of the groups, one a line, and run nothing")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--only", choices=GROUPS, help="run one group of the cases")
    parser.add_argument("--xvfb", metavar="WxH", help="run on an X server of its own of that size, not on DISPLAY")
    parser.add_argument("--link-maker", help="the program's share link maker (tests/support/share_link_maker)")
    args = parser.parse_args()
    LINK_MAKER[0] = args.link_maker and os.path.abspath(args.link_maker)
    if args.list_groups:
        print("\n".join(GROUPS))
        return 0
    if not args.mk3 or not args.data:
        parser.error("--mk3 and --data are required")
    with contextlib.ExitStack() as stack:
        if args.xvfb:
            stack.enter_context(own_display(*map(int, args.xvfb.split("x"))))
        if not os.environ.get("DISPLAY"):
            print("window_test: no DISPLAY; run it under xvfb-run, or with --xvfb WxH")
            return 2
        mk3 = os.path.abspath(args.mk3)

        with work_folder("mk3-window-test-", keep=args.keep) as workdir:
            face_dat, snaps = run_headless(mk3, fresh_data(args.data, workdir), workdir)
            # Each group in a folder of its own with its own data, as when
            # it runs alone: what one group leaves there cannot reach another.
            for name, group in GROUPS.items():
                if args.only in (None, name):
                    folder = os.path.join(workdir, name)
                    os.makedirs(folder)
                    group(mk3, fresh_data(args.data, folder), folder, snaps, face_dat)
    return finish()

if __name__ == "__main__":
    sys.exit(main())
