# What the Python test scripts share: the reporter of their checks, their
# work folder, a fresh copy of the data, and the mk3 window as the X display
# shows it (found by its title, laid out at the largest whole scale).
#
# A script imports it after putting this folder on its path:
#   sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
#   import mk3test

import contextlib
import ctypes
import os
import re
import shutil
import subprocess
import tempfile
import time

TITLE = "MORAVINKA 3 - Let's make our faces with me!"
W, H = 640, 480

failures = []


def check(ok, what):
    """Reports one check, "ok" or "FAIL", and notes a failure for finish()."""
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def finish():
    """The last line of the report and the script's exit status."""
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


@contextlib.contextmanager
def work_folder(prefix, keep=False):
    """A fresh folder in the temporary folder, removed afterwards unless asked
    to keep it or a check failed (then its path is printed)."""
    work = tempfile.mkdtemp(prefix=prefix)
    try:
        yield work
    finally:
        if keep or failures:
            print("work folder kept:", work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def fresh_data(source, workdir):
    """A copy of the data folder in workdir, without any FACE.DAT of earlier runs."""
    data = os.path.join(workdir, "data")
    shutil.copytree(source, data)
    if os.path.exists(os.path.join(data, "FACE.DAT")):
        os.remove(os.path.join(data, "FACE.DAT"))
    return data


# --- the window on the X display ----------------------------------------------

def start_xvfb(width, height):
    """Starts an X server of its own at that size (Xvfb) and returns it with
    its display (":N"), or None for the display when it did not start. The
    server picks a free display number itself (-displayfd), so that tests
    running side by side never race for one."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                               "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, (":" + number.decode().strip()) if number.strip() else None


@contextlib.contextmanager
def own_display(width, height):
    """An X server of its own at that size, DISPLAY while it lasts."""
    server, display = start_xvfb(width, height)
    saved = os.environ.get("DISPLAY")
    if display:
        os.environ["DISPLAY"] = display
    else:
        os.environ.pop("DISPLAY", None)  # the server did not start: the test says there is no display
    try:
        yield os.environ.get("DISPLAY")
    finally:
        server.terminate()
        server.wait()
        if saved is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = saved


def display_env(display):
    """The environment for an X tool: this process's, or the same on the
    given display (so that threads on several X servers need not share
    DISPLAY)."""
    return None if display is None else dict(os.environ, DISPLAY=display)


def xdotool(*args, display=None):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True,
                          env=display_env(display)).stdout


def find_window(timeout=60, display=None):
    """The program's window, by its title; None when none comes within
    timeout seconds. The bound only stops a hang: with the whole suite
    running side by side a window has taken most of half a minute."""
    end = time.time() + timeout
    while time.time() < end:
        # The title may say something first ("a shared session plays; ... - TITLE").
        ids = xdotool("search", "--name", "^(.* - )?" + TITLE.replace("'", ".") + "$", display=display).split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    return None


def chord(window, keys):
    """Presses a chord such as "ctrl+q" on the window: the modifiers first,
    each its own event, then the key. Handed the chord whole, xdotool has
    now and then delivered the key ahead of its modifier.

    The keys are let go in the X server too, whatever became of the window:
    xdotool sends a focused window's keys through the server, and a window
    that Ctrl+Q closed on the key's press takes no release, so the keys
    would stay down there for the next case's window. The server drops the
    release of a key that is not down."""
    *modifiers, key = keys.split("+")
    for m in modifiers:
        xdotool("keydown", "--window", window, m)
    xdotool("keydown", "--window", window, key)
    releases = [key, *reversed(modifiers)]
    for k in releases:
        xdotool("keyup", "--window", window, k)
    xdotool(*[word for k in releases for word in ("keyup", k)])


def wait_for_focus(window, timeout=10):
    """Waits until the window has had the keyboard for a moment, so that
    keys sent to a window that has only just appeared are not sent ahead
    of its focus."""
    end = time.time() + timeout
    while time.time() < end:
        if xdotool("getwindowfocus").strip() == str(window):
            time.sleep(0.4)
            return True
        time.sleep(0.05)
    return False


def geometry(window):
    """The window's inside on the screen: x, y, width, height. xwininfo says
    where it really is also when a window manager has put a frame around it."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), int(values["Width"]),
            int(values["Height"]))


def picture(geo):
    """Where the window lays out its picture: the largest 4:3 rectangle that
    fits, centred (host/display/frame_layout.h): left, top, width, height."""
    _, _, width, height = geo
    if width * 3 <= height * 4:
        pw, ph = width, (width * 3 + 2) // 4
    else:
        pw, ph = (height * 4 + 1) // 3, height
    return (width - pw) // 2, (height - ph) // 2, pw, ph


def first_window_size(screen_width, screen_height):
    """A new window's size: the picture as large as fits in 9/10 of the
    screen, a whole-number scale when 2 x or more fits."""
    room_width, room_height = screen_width * 9 // 10, screen_height * 9 // 10
    whole = min(room_width // W, room_height // H)
    if whole >= 2:
        return W * whole, H * whole
    return picture((0, 0, room_width, room_height))[2:]


def layout(geo):
    """The picture's scale, left and top in the window."""
    left, top, pw, _ = picture(geo)
    return round(pw / W, 3), left, top


def to_window(geo, x, y):
    """The window's point at the centre of the program's pixel (x, y)."""
    left, top, pw, ph = picture(geo)
    return left + (2 * x + 1) * pw // (2 * W), top + (2 * y + 1) * ph // (2 * H)


def as_shown(snapshot):
    """A headless snapshot (a PIL image) as the window shows it, with its 16
    colours: the snapshot's palette holds the window's very colours."""
    palette = snapshot.getpalette()[:48]
    return snapshot.convert("RGB"), [tuple(palette[i * 3:i * 3 + 3]) for i in range(16)]


def send_close_request(window_id, display=None):
    """WM_DELETE_WINDOW, as a window manager sends it (Xvfb has none), on
    DISPLAY or the display given."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None if display is None else display.encode())
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window_id)
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.l[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window_id), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def find_message_box(timeout=15, alive=lambda: True, display=None):
    """The window id of mk3's message box on the X display (DISPLAY, or the
    one given), or None when
    none appears within timeout (or alive() turns false). xdotool's search
    misses the box (it is no client window of a window manager's): the
    root's children tell its name."""
    end = time.time() + timeout
    while time.time() < end and alive():
        tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True,
                              env=display_env(display)).stdout
        found = re.search(r'^\s*(0x[0-9a-f]+) "mk3":', tree, re.M)
        if found:
            return int(found.group(1), 16)
        time.sleep(0.1)
    return None


def program_env(folder, base=None, message_boxes=False):
    """The environment a test starts the window program in: its kept
    settings in folder/config (none from the user's own, none left there).
    Unless message_boxes is set, MK3_NO_MESSAGE_BOX keeps a failure's
    message box away: a test that does not look for one would wait for its
    click until its time runs out. MK3_NO_CAPTIONS keeps the captions off
    unless asked for."""
    env = dict(os.environ if base is None else base)
    env["XDG_CONFIG_HOME"] = os.path.join(os.path.abspath(folder), "config")
    # The English captions stay off: the pictures the tests compare are the
    # program's alone (the captions' own test lets them on).
    env["MK3_NO_CAPTIONS"] = "1"
    if message_boxes:
        env.pop("MK3_NO_MESSAGE_BOX", None)
    else:
        env["MK3_NO_MESSAGE_BOX"] = "1"
    return env
