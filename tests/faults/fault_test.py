#!/usr/bin/python3
# Faults made on purpose while mk3 runs, one row of the table each: how the
# fault is made, what the user must see (the status, the line on standard
# error, the closing text screen) and what must not be lost (FACE.DAT as it
# was before the run, or the one the run wrote, whole).
#
# The window's rows run on an X server of their own (Xvfb), so that one can
# be killed mid-run, and as a desktop menu starts the program: standard
# error not a terminal, message boxes on (a failure that shows one must
# show it; the row closes it). Each row has a deadline of its own, so that
# a run that hangs fails its row by name. The full disks and the read-only
# folder are small tmpfs mounts in a private mount namespace (unshare).
# Every row runs on every machine the suite is for: one that cannot (no
# Xvfb, no namespace, no libfaketime) fails by name with what it lacks.
# Every row runs in a private temporary folder, which must be empty at the
# end.
#
# usage: fault_test.py --mk3 PATH --data DIR --tmp DIR [--only NAME]
import argparse
import concurrent.futures
import glob
import os
import pty
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import mk3test  # noqa: E402
from mk3test import check, finish, fresh_data, program_env, send_close_request, start_xvfb  # noqa: E402

LOST = "the display connection was lost"
# The demo session's run, at the window's original speed, reaches its
# scenes about these many seconds after its start; a row waits for a
# scene's snapshot, so these bound the waits only.
SCENE_WAIT = 90
# A FACE.DAT of 60 half-widths (and the 61st value nobody reads), unlike
# the one the demo makes: it must be found again byte for byte.
SENTINEL = b"".join(b" 30 \r\n" for _ in range(61))
# The window keeps its session beside FACE.DAT: a folder made read-only
# under the run loses that too.
# How long a row may take from its start to the end of its run.
ROW_DEADLINE = 150
# A lost display ends the run within this many seconds.
LOST_ENDS_WITHIN = 3

report_lock = threading.Lock()


class Run:
    """One row's run: its folder, its data, its X server if any."""

    def __init__(self, row, args):
        self.row = row
        self.args = args
        self.work = tempfile.mkdtemp(prefix=re.sub(r"[^A-Za-z0-9.]+", "-", row["name"]) + "-")
        self.data = fresh_data(args.data, self.work)
        with open(os.path.join(self.data, "FACE.DAT"), "wb") as f:
            f.write(SENTINEL)
        self.snap = os.path.join(self.work, "snap")
        os.makedirs(self.snap)
        self.trace = os.path.join(self.work, "trace.txt")
        self.env = program_env(self.work, message_boxes=True)
        # The window's demos end by themselves, as they did before the end
        # offered another session.
        self.env["MK3_NO_END_OFFER"] = "1"
        self.xvfb = None
        self.process = None
        self.lines = []
        self.deadline = time.monotonic() + row.get("deadline", ROW_DEADLINE)
        self.fault_at = None  # when the fault was made, for the rows that time the end
        self.ended_at = None
        self.terminal = None  # standard error's terminal, for a row started from one

    def left_s(self, most=None):
        left = max(0.0, self.deadline - time.monotonic())
        return left if most is None else min(most, left)

    def note(self, ok, what):
        self.lines.append((ok, f"{self.row['name']}: {what}"))
        return ok

    def start_display(self):
        self.xvfb, display = start_xvfb(1280, 1024)
        self.env["DISPLAY"] = display or ":none"
        self.env.pop("WAYLAND_DISPLAY", None)

    def start(self, command, stdout=subprocess.PIPE, terminal=False):
        """Starts the row's run; with terminal set, standard error is a
        terminal of its own (a pseudo-terminal read on a thread), as when
        the program is started from a shell."""
        self.started = time.monotonic()
        stderr = subprocess.PIPE
        if terminal:
            master, stderr = pty.openpty()
            self.terminal = {"data": b""}

            def read_terminal():
                while True:
                    try:
                        chunk = os.read(master, 4096)
                    except OSError:  # EIO once the program's side is closed
                        break
                    if not chunk:
                        break
                    self.terminal["data"] += chunk
                os.close(master)
            self.terminal["reader"] = threading.Thread(target=read_terminal, daemon=True)
        # A group of its own, so that whatever the run started goes with it
        # when a row gives up on it (SDL shows a message box from a child
        # process of its own, which holds the run's pipes).
        self.process = subprocess.Popen(command, cwd=self.work, env=self.env, stdout=stdout, stderr=stderr,
                                        start_new_session=True)
        if terminal:
            os.close(stderr)
            self.terminal["reader"].start()

    def mk3(self, *extra):
        return [self.args.mk3, "--data", self.data, "--trace", self.trace, "--snap", self.snap, *extra]

    def wait_for_scene(self, scene, timeout=SCENE_WAIT):
        """Until the snapshot at the scene's entry is there (the snapshots
        are written as the scenes begin; the trace is buffered)."""
        end = time.time() + self.left_s(timeout)
        while time.time() < end and self.process.poll() is None:
            if glob.glob(os.path.join(self.snap, f"*-{scene}.png")):
                return True
            time.sleep(0.05)
        return self.note(False, f"reaches {scene}")

    def wait_for_face_dat(self, timeout=SCENE_WAIT):
        """Until board 1 has put its FACE.DAT in place."""
        path = os.path.join(self.data, "FACE.DAT")
        end = time.time() + self.left_s(timeout)
        while time.time() < end and self.process.poll() is None:
            with open(path, "rb") as f:
                if f.read() != SENTINEL:
                    return True
            time.sleep(0.05)
        return self.note(False, "board 1 writes FACE.DAT")

    def window_id(self):
        return mk3test.find_window(timeout=self.left_s(30), display=self.env["DISPLAY"])

    def kill_display(self):
        self.fault_at = time.monotonic()
        self.xvfb.kill()

    def close_message_box(self):
        """The box a failure shows when standard error is no terminal: it is
        there while the program waits, and closing it ends the run."""
        box = mk3test.find_message_box(timeout=self.left_s(), alive=lambda: self.process.poll() is None,
                                       display=self.env["DISPLAY"])
        if not self.note(box is not None, "the failure is shown in a message box"):
            return
        self.note(self.process.poll() is None, "the program waits while its message box is open")
        send_close_request(box, display=self.env["DISPLAY"])

    def finish(self):
        timeout = max(1.0, self.left_s())
        if self.row.get("lost") and self.fault_at is not None:
            # A run that outlives its lost display hangs: it is not waited for.
            timeout = max(1.0, min(timeout, self.fault_at + 4 * LOST_ENDS_WITHIN - time.monotonic()))
        try:
            out, err = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill_group()
            out, err = self.process.communicate()
            self.note(False, f"ends within its deadline ({timeout:.0f} s)")
        self.ended_at = time.monotonic()
        if self.terminal is not None:
            self.terminal["reader"].join(timeout=5)
            err = self.terminal["data"].replace(b"\r\n", b"\n")
        return self.process.returncode, (out or b"").decode("latin-1"), (err or b"").decode("latin-1")

    def group_left(self, wait_s=2.0):
        """Whether a process of the run's group is still there after
        wait_s: a process killed as its parent ends is gone from the table
        only once init has reaped it."""
        end = time.monotonic() + wait_s
        while True:
            try:
                os.killpg(self.process.pid, 0)
            except ProcessLookupError:
                return False
            if time.monotonic() >= end:
                return True
            time.sleep(0.05)

    def kill_group(self):
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def close(self):
        if self.process:
            self.kill_group()
            self.process.wait()
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.kill()
        if self.xvfb:
            self.xvfb.wait()
        if self.process and self.process.stdout:
            self.process.stdout.close()
        if self.process and self.process.stderr:
            self.process.stderr.close()


# --- how each fault is made: (run) -> None, while mk3 runs --------------------

def kill_display(scene, after_s):
    def act(run):
        if run.wait_for_scene(scene):
            time.sleep(after_s)
            run.kill_display()
    return act


def press_key(run, key):
    window = run.window_id()
    if not run.note(window is not None, "the window is found"):
        return None
    mk3test.xdotool("key", "--window", window, key, display=run.env["DISPLAY"])
    return window


def record_then(scene, record_s, end):
    """Ctrl+F12 once the scene begins; after record_s the display is killed
    ("display") or the close button pressed ("close")."""
    def act(run):
        if not run.wait_for_scene(scene):
            return
        window = press_key(run, "ctrl+F12")
        if window is None:
            return
        time.sleep(record_s)
        if end == "display":
            run.kill_display()
            return
        send_close_request(window, display=run.env["DISPLAY"])
    return act


def remove_data_file(scene, name):
    def act(run):
        if run.wait_for_scene(scene):
            os.remove(os.path.join(run.data, name))
    return act


def cut_data_file(scene, name, keep):
    def act(run):
        if run.wait_for_scene(scene):
            with open(os.path.join(run.data, name), "r+b") as f:
                f.truncate(keep)
    return act


def replace_face_dat(contents, then_end_at=None):
    """Between board 1 and the reveal: FACE.DAT replaced whole (renamed into
    place, as an editor saves). Optionally SIGTERM once a scene is reached."""
    def act(run):
        if not run.wait_for_face_dat():
            return
        temp = os.path.join(run.data, "face.new")
        with open(temp, "wb") as f:
            f.write(contents)
        os.rename(temp, os.path.join(run.data, "FACE.DAT"))
        run.expected_face = contents
        if then_end_at and run.wait_for_scene(then_end_at):
            run.process.send_signal(signal.SIGTERM)
    return act


def signal_while_box_shown(sig):
    """The signal once the failure's message box is up."""
    def act(run):
        box = mk3test.find_message_box(timeout=run.left_s(30), alive=lambda: run.process.poll() is None,
                                       display=run.env["DISPLAY"])
        if run.note(box is not None, "the failure is shown in a message box"):
            run.process.send_signal(sig)
    return act


def stop_and_continue(scene, stopped_s):
    def act(run):
        if not run.wait_for_scene(scene):
            return
        time.sleep(0.5)
        run.process.send_signal(signal.SIGSTOP)
        time.sleep(stopped_s)
        run.process.send_signal(signal.SIGCONT)
        run.continued = True
        time.sleep(4)
        run.process.send_signal(signal.SIGTERM)
    return act


# libfaketime (Debian package faketime) moves the wall clock under the
# running program; the steady clock the pacing reads is left alone.
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def sanitizer_runtime(program):
    """The AddressSanitizer runtime the program links, or None. It must be
    the first library loaded, so a library preloaded into a sanitizer build
    comes after it."""
    linked = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    found = re.search(r"^\s*libasan\.so\S* => (\S+)", linked, re.M)
    return found.group(1) if found else None


def with_faked_wall_clock(run):
    run.clock_file = os.path.join(run.work, "faketime")
    with open(run.clock_file, "w") as f:
        f.write("+0\n")
    preload = [p for p in (sanitizer_runtime(run.args.mk3), FAKETIME_LIBRARY) if p]
    run.env.update(LD_PRELOAD=":".join(preload), FAKETIME_TIMESTAMP_FILE=run.clock_file, FAKETIME_NO_CACHE="1",
                   FAKETIME_DONT_FAKE_MONOTONIC="1")
    return run.mk3()


def jump_wall_clock(scene, after_s):
    """The wall clock a day forward, after_s into the scene, then two days
    back."""
    def act(run):
        if not run.wait_for_scene(scene):
            return
        time.sleep(after_s)
        run.jumps_us = []
        for offset in ("+1d", "-1d"):
            with open(run.clock_file, "w") as f:
                f.write(offset + "\n")
            run.jumps_us.append(int((time.monotonic() - run.started) * 1e6))
            time.sleep(1.2)
        run.process.send_signal(signal.SIGTERM)
    return act


def screenshot_into_read_only_folder(run, key="F12"):
    """F12 (or another key) once FACE.DAT's folder has been made read-only
    under the running program (run.sh below remounts it when asked), then the
    close button."""
    if not run.wait_for_face_dat():
        return
    open(os.path.join(run.work, "make-read-only"), "w").close()
    end = time.time() + 10
    while not os.path.exists(os.path.join(run.work, "read-only")) and time.time() < end:
        time.sleep(0.05)
    window = run.window_id()
    if not run.note(window is not None, "the window is found"):
        return
    mk3test.xdotool("key", "--window", window, key, display=run.env["DISPLAY"])
    time.sleep(1.5)
    send_close_request(window, display=run.env["DISPLAY"])


# --- commands run in a private mount namespace --------------------------------

# Fills the tmpfs mounted on $1 to its last byte.
FILL = 'dd if=/dev/zero of="$1/.fill" bs=4096 2>/dev/null; dd if=/dev/zero of="$1/.fill2" bs=1 2>/dev/null; '


def in_namespace(script, *args):
    return [*NAMESPACE, "sh", "-c", script, "sh", *args]


def snapshots_on_full_disk(run):
    return in_namespace('mount -t tmpfs -o size=256k tmpfs "$1" && ' + FILL + 'shift; exec "$@"', run.snap,
                        *run.mk3("--headless", "--demo"))


def gif_on_full_disk(run):
    # The GIF's folder alone on a small tmpfs: the recording fills it.
    full = os.path.join(run.work, "full")
    os.makedirs(full)
    return in_namespace('mount -t tmpfs -o size=256k tmpfs "$1" && shift; exec "$@"', full,
                        *run.mk3("--headless", "--demo", "--record", os.path.join(full, "demo.gif")))


def face_dat_on_full_disk(run):
    # The data folder on a tmpfs of its own, full; FACE.DAT is copied out
    # at the end, since the tmpfs goes with the namespace.
    full = os.path.join(run.work, "full")
    os.makedirs(full)
    script = ('mount -t tmpfs -o size=4m tmpfs "$1" && cp -p "$2"/* "$1" && ' + FILL +
              'd="$1"; out="$2"; shift 2; "$@"; s=$?; cp "$d/FACE.DAT" "$out/FACE.DAT"; '
              'ls -a "$d" > "$out/../left-in-folder.txt"; exit $s')
    return in_namespace(script, full, run.data, run.args.mk3, "--headless", "--demo", "--data", full)


def recording_on_full_disk(run):
    """The data folder on a tmpfs with room for a little recording only; the
    window's demo, with the folder given by --data."""
    full = os.path.join(run.work, "full")
    os.makedirs(full)
    pages = sum((os.path.getsize(f) + 4095) // 4096 for f in glob.glob(os.path.join(run.data, "*")))
    script = ('mount -t tmpfs -o size=' + str(pages * 4 + 256) + 'k tmpfs "$1" && cp -p "$2"/* "$1" && '
              'd="$1"; out="$2"; shift 2; "$@"; s=$?; cp "$d/FACE.DAT" "$out/FACE.DAT"; exit $s')
    return in_namespace(script, full, run.data, run.args.mk3, "--demo", "--data", full, "--snap", run.snap)


def read_only_later(run):
    script = ('mount --bind "$1" "$1" && { "$3" --data "$1" --demo & pid=$!; '
              'while [ ! -e "$2/make-read-only" ] && kill -0 $pid 2>/dev/null; do sleep 0.05; done; '
              'mount -o remount,bind,ro "$1" && touch "$2/read-only"; wait $pid; }')
    return in_namespace(script, run.data, run.work, run.args.mk3)


# --- outputs given what is not a plain file, and inputs from someone else -----

# The outputs a headless run can be given a name for, with a word of what
# each must hold: --trace, --record (a GIF) and --save-session.
OUTPUTS = (("--trace", "trace", b"0 scene StartupCheck"), ("--record", "demo.gif", b"GIF89a"),
           ("--save-session", "session", b"# mk3 session"))


def outputs_through_links(run):
    """Each output a symbolic link to an old file, with a file of the
    temporary file's name beside that: the old file is replaced whole, the
    link stays, the other file is not touched."""
    args = []
    for option, name, _ in OUTPUTS:
        victim = os.path.join(run.work, "old-" + name)
        for path in (victim, victim + ".part"):
            with open(path, "wb") as f:
                f.write(b"old\n")
        os.symlink(victim, os.path.join(run.work, name))
        args += [option, os.path.join(run.work, name)]
    return [run.args.mk3, "--headless", "--demo", "--data", run.data, *args]


def check_outputs_through_links(run, status, out, err):
    for _, name, start in OUTPUTS:
        link, victim = os.path.join(run.work, name), os.path.join(run.work, "old-" + name)
        run.note(os.path.islink(link) and os.readlink(link) == victim, f"{name}: the link stays")
        run.note(open(victim, "rb").read().startswith(start), f"{name}: the file it names is the new {name}")
        run.note(open(victim + ".part", "rb").read() == b"old\n", f"{name}: the file named {name}.part is untouched")
    left = [n for n in os.listdir(run.work) if ".part" in n and not n.endswith(".part")]
    run.note(not left, f"no temporary file is left (got {left})")


class FifoReader:
    """A FIFO with a reader from before the run to its end: a write end is
    held too, so that the reader never sees an end between two writers."""

    def __init__(self, path):
        os.mkfifo(path)
        self.path = path
        self.read_end = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self.write_end = os.open(path, os.O_WRONLY)
        self.data = b""
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        import select
        while True:
            ready, _, _ = select.select([self.read_end], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(self.read_end, 65536)
                except BlockingIOError:
                    chunk = b""
                self.data += chunk
            elif self.stop.is_set():
                break

    def finish(self):
        self.stop.set()
        self.thread.join(timeout=10)
        os.close(self.write_end)
        os.close(self.read_end)
        return self.data


def outputs_into_fifos_and_devices(into_fifos):
    """Each output written through, none replaced: the outputs named in
    into_fifos into FIFOs that are read, the others into /dev/null (the
    recording by a link to it, for its name's ending)."""
    def command(run):
        run.fifos = {name: FifoReader(os.path.join(run.work, name)) for name in into_fifos}
        os.symlink("/dev/null", os.path.join(run.work, "null.gif"))
        args = []
        for option, name, _ in OUTPUTS:
            device = os.path.join(run.work, "null.gif") if option == "--record" else "/dev/null"
            args += [option, run.fifos[name].path if name in run.fifos else device]
        return [run.args.mk3, "--headless", "--demo", "--data", run.data, *args]

    def check(run, status, out, err):
        for _, name, start in OUTPUTS:
            if name not in run.fifos:
                continue
            data = run.fifos[name].finish()
            run.note(stat.S_ISFIFO(os.lstat(run.fifos[name].path).st_mode), f"{name}: the FIFO stays a FIFO")
            run.note(data.startswith(start) and len(data) > 500, f"{name}: its reader got it ({len(data)} bytes)")
        run.note(stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null stays a device")
        run.note(os.path.islink(os.path.join(run.work, "null.gif")), "the link to /dev/null stays")
        run.note(not [n for n in os.listdir(run.work) if ".part" in n], "no temporary file is made beside them")
    return command, check


def unread_fifo_trace(run):
    os.mkfifo(os.path.join(run.work, "trace"))
    return [run.args.mk3, "--headless", "--demo", "--data", run.data, "--trace", os.path.join(run.work, "trace")]


def output_onto_full_disk(option, name):
    """The output's folder a small tmpfs, an old file of the output's name
    in it, then filled to its last byte: the output fails, the old file is
    as it was and nothing else is left beside it."""
    def command(run):
        full = os.path.join(run.work, "full")
        os.makedirs(full)
        script = ('mount -t tmpfs -o size=256k tmpfs "$1" && printf "old\\n" > "$1/$2" && ' + FILL +
                  'd="$1"; out="$3"; name="$2"; shift 3; "$@"; s=$?; cp "$d/$name" "$out/old-kept"; '
                  'ls -a "$d" > "$out/left-in-folder.txt"; exit $s')
        return in_namespace(script, full, name, run.work, run.args.mk3, "--headless", "--demo", "--data", run.data,
                            option, os.path.join(full, name))

    def check(run, status, out, err):
        run.note(open(os.path.join(run.work, "old-kept"), "rb").read() == b"old\n", f"the old {name} is as it was")
        listing = sorted(open(os.path.join(run.work, "left-in-folder.txt")).read().split())
        run.note(listing == sorted([".", "..", ".fill", ".fill2", name]), f"nothing else is left ({listing})")
    return command, check


def link_of(script):
    """A session link that carries script (raw DEFLATE, base64url)."""
    import base64
    import zlib
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(script) + packer.flush()
    return "#s=" + base64.urlsafe_b64encode(packed).decode().rstrip("=")


def headless_with(mouse):
    return lambda run: [run.args.mk3, "--headless", "--data", run.data, "--mouse", mouse(run)]


def data_file_as(name, target):
    def command(run):
        os.remove(os.path.join(run.data, name))
        os.symlink(target, os.path.join(run.data, name))
        return [run.args.mk3, "--headless", "--demo", "--data", run.data]
    return command


def data_file_of(name, size):
    def command(run):
        with open(os.path.join(run.data, name), "r+b") as f:
            f.truncate(size)
        return [run.args.mk3, "--headless", "--demo", "--data", run.data]
    return command


def settings_file_as(kind):
    """The window's mk3.conf a FIFO nobody writes or a link to /dev/zero."""
    def command(run):
        folder = os.path.join(run.env["XDG_CONFIG_HOME"], "mk3")
        os.makedirs(folder)
        path = os.path.join(folder, "mk3.conf")
        if kind == "fifo":
            os.mkfifo(path)
        else:
            os.symlink("/dev/zero", path)
        return run.mk3("--demo")
    return command


def end_at_scene(scene):
    def act(run):
        if run.wait_for_scene(scene):
            run.process.send_signal(signal.SIGTERM)
    return act


def no_raw_escapes(run, status, out, err):
    run.note("\x1b" not in err and "\x07" not in err, "standard error holds no escape or bell byte")
    run.note(len(err) < 400, f"standard error is short ({len(err)} characters)")


def replace_face_dat_by(make):
    """Between board 1 and the reveal: FACE.DAT replaced by what make puts
    at a path (a link to /dev/zero, a file of a gigabyte)."""
    def act(run):
        if not run.wait_for_face_dat():
            return
        temp = os.path.join(run.data, "face.new")
        make(temp)
        os.rename(temp, os.path.join(run.data, "FACE.DAT"))
    return act


def sparse_gigabyte(path):
    with open(path, "wb") as f:
        f.truncate(1 << 30)


# A link of 1 000 lines that each wait 100 000 000 ms (the issue's own).
LONG_WAIT_LINK = "#s=7ccxDQAACMCwHxVIAP_mSAgu6Ha168o9mpmZmZmZmZmZmZmZmZmZmZmZmZmZmZmZmZmZmZmZmV96AA"
# A script of the longest allowed: an hour of waits, 3.6 s a line.
HOUR_SCRIPT = "".join("3600 320 240 0\n" for _ in range(1000))


# --- the table -----------------------------------------------------------------
#
# name      the row
# needs     "x": an X server of its own; "ns": a private mount namespace;
#           "faketime": libfaketime, to move the wall clock
# command   the command line, from the run (default: mk3 --demo with its
#           trace and snapshots, in the window)
# terminal  standard error is a terminal (started from a shell, where no
#           message box is shown)
# act       what is done to the run while it goes on
# status    the exit status
# stderr    a pattern one line of standard error must match (and only one
#           line may, when once is set)
# also      with once: a pattern other lines of standard error may match
#           (the session the window keeps, in the same read-only folder)
# screen    words the closing text screen must hold
# face      "before": FACE.DAT is the one before the run, byte for byte;
#           "demo": the demo's, whole; "replaced": what the row put there;
#           None: not looked at (the row put something there not to read)
# recorded  a recording of the record key in the data folder, completed:
#           it plays at least this many seconds
# box       the failure is shown in a message box, which the row closes
# lost      the display is lost: the run ends within LOST_ENDS_WITHIN s of
#           the kill, and no message box is shown (there is no screen)
# alone     no process of the run is left once it has ended (a message
#           box's included)
# check     (run, status, out, err): the row's own checks, noted on the run
# took_under  the run ends within this many seconds of its start
# deadline  the row's own deadline in seconds (default ROW_DEADLINE)

CASES = [
    dict(name="display killed during the logo's fade", needs={"x"}, act=kill_display("LogoScene", 0.6),
         status=1, stderr=LOST, screen=LOST, face="before", lost=True),
    dict(name="display killed while the record key records", needs={"x"},
         act=record_then("LogoScene", 2.0, "display"),
         status=1, stderr=LOST, screen=LOST, face="before", recorded=1.5, lost=True),
    dict(name="display killed during board 1", needs={"x"}, act=kill_display("Board1Scene", 2.0),
         status=1, stderr=LOST, screen=LOST, face="before", lost=True),
    dict(name="display killed during the reveal", needs={"x"}, act=kill_display("RevealScene", 1.0),
         status=1, stderr=LOST, screen=LOST, face="demo", lost=True),
    dict(name="display killed in a live session waiting on board 1", needs={"x"},
         command=lambda run: run.mk3(), act=kill_display("Board1Scene", 3.0),
         status=1, stderr=LOST, screen=LOST, face="before", lost=True),
    dict(name="display killed in full screen during board 1", needs={"x"},
         command=lambda run: run.mk3("--demo", "--fullscreen"), act=kill_display("Board1Scene", 2.0),
         status=1, stderr=LOST, screen=LOST, face="before", lost=True),
    dict(name="display killed during board 1, started from a terminal", needs={"x"}, terminal=True,
         act=kill_display("Board1Scene", 2.0),
         status=1, stderr=LOST, screen=LOST, face="before", lost=True),
    dict(name="data file removed while the program runs", needs={"x"},
         act=remove_data_file("Board1Scene", "ANI1.SPR"), box=True,
         status=1, stderr=r"^mk3: File not found: /\S*/ANI1\.SPR$", screen="File not found", face="demo"),
    dict(name="data file cut short while the program runs", needs={"x"},
         act=cut_data_file("Board1Scene", "ANI1.SPR", 100), box=True,
         status=1, stderr=r"^mk3: Broken block file /\S*/ANI1\.SPR", screen="Broken block file ANI1.SPR", face="demo"),
    dict(name="FACE.DAT replaced by garbage before the reveal", needs={"x"},
         act=replace_face_dat(b"\x00\xff\x13garbage\x1a" * 40), box=True,
         status=1, stderr=r"^mk3: Not a number in \S*FACE\.DAT", screen="Not a number in FACE.DAT", face="replaced"),
    dict(name="FACE.DAT replaced by the widest numbers before the reveal", needs={"x"},
         act=replace_face_dat(b"".join(b" 32767 \r\n -32768 \r\n" for _ in range(31)), then_end_at="FinaleScene"),
         status=143, screen="", face="replaced"),
    dict(name="SIGTERM while a refused start shows its message box", needs={"x"},
         command=lambda run: [run.args.mk3, "--data", os.path.join(run.work, "no-such-folder")],
         act=signal_while_box_shown(signal.SIGTERM), alone=True,
         status=143, stderr=r"^mk3: data directory '\S*/no-such-folder' not found$", face="before"),
    dict(name="SIGTERM while a fatal error's message box is up", needs={"x"},
         act=lambda run: (remove_data_file("Board1Scene", "ANI1.SPR")(run), signal_while_box_shown(signal.SIGTERM)(run)),
         alone=True, status=143, stderr=r"^mk3: File not found: /\S*/ANI1\.SPR$", screen="File not found", face="demo"),
    # These two read the wall's time in the trace: a run of the user's, not
    # the demo, whose trace is on the replay's own clock.
    dict(name="stopped 3 s and continued in the window", needs={"x"}, act=stop_and_continue("LogoScene", 3.0),
         command=lambda run: run.mk3(),
         status=143, screen="", face="before", paced_after_stop=True),
    dict(name="the wall clock jumping a day forward and back in the window", needs={"x", "faketime"},
         command=with_faked_wall_clock, act=jump_wall_clock("LogoScene", 4.0),
         status=143, screen="", face="before", paced_throughout=True),
    dict(name="trace into /dev/full", needs=set(),
         command=lambda run: [run.args.mk3, "--headless", "--demo", "--data", run.data, "--trace", "/dev/full"],
         status=4, stderr=r"^mk3: cannot write /dev/full: No space left on device$", once=True,
         screen="MORAVINKA", face="demo"),
    dict(name="text screen into /dev/full", needs=set(),
         command=lambda run: [run.args.mk3, "--headless", "--demo", "--data", run.data], stdout="/dev/full",
         status=4, stderr=r"^mk3: cannot write standard output: No space left on device$", once=True,
         face="demo"),
    dict(name="standard output a pipe closed after one line", needs=set(),
         command=lambda run: ["bash", "-c", '"$@" | head -1 >/dev/null; exit ${PIPESTATUS[0]}', "bash",
                              run.args.mk3, "--headless", "--demo", "--data", run.data],
         status=0, face="demo", quiet=True),
    dict(name="standard output closed", needs=set(),
         command=lambda run: ["sh", "-c", 'exec "$@" >&-', "sh",
                              run.args.mk3, "--headless", "--demo", "--data", run.data, "--trace", run.trace],
         status=0, face="demo", quiet=True, trace_ends="exit 0"),
    dict(name="snapshots into a full disk", needs={"ns"}, command=snapshots_on_full_disk,
         status=4, stderr=r"^mk3: cannot write .*/snap/[^ ]+: No space left on device$", once=True,
         screen="MORAVINKA", face="demo"),
    dict(name="a GIF recording into a full disk", needs={"ns"}, command=gif_on_full_disk,
         status=4, stderr=r"^mk3: cannot write .*/demo\.gif: No space left on device$", once=True,
         screen="MORAVINKA", face="demo"),
    dict(name="FACE.DAT onto a full disk", needs={"ns"}, command=face_dat_on_full_disk,
         status=1, stderr=r"^mk3: Cannot write /\S*/FACE\.DAT: No space left on device$", once=True,
         screen="Cannot write FACE.DAT", face="before", nothing_left=True),
    dict(name="F12 into a read-only folder", needs={"x", "ns"}, command=read_only_later,
         act=screenshot_into_read_only_folder,
         status=4, stderr=r"^mk3: cannot write .*/mk3-\d{8}-\d{6}\.png: Read-only file system$", once=True,
         face="demo"),
    dict(name="Ctrl+F12 into a read-only folder", needs={"x", "ns"}, command=read_only_later,
         act=lambda run: screenshot_into_read_only_folder(run, "ctrl+F12"),
         status=4, stderr=r"^mk3: cannot write .*/mk3-\d{8}-\d{6}\.webm: .*Read-only file system$", once=True,
         face="demo"),
    dict(name="the record key's recording filling the disk", needs={"x", "ns"}, command=recording_on_full_disk,
         act=record_then("LogoScene", 4.0, "close"),
         status=4, stderr=r"^mk3: cannot write .*/mk3-\d{8}-\d{6}\.webm: .*No space left on device$",
         face="before"),
    dict(name="outputs through symbolic links", needs=set(), command=outputs_through_links,
         status=0, quiet=True, face="demo", check=check_outputs_through_links),
    dict(name="the trace and a GIF into FIFOs, the session into a device", needs=set(),
         command=outputs_into_fifos_and_devices({"trace", "demo.gif"})[0],
         check=outputs_into_fifos_and_devices({"trace", "demo.gif"})[1], status=0, quiet=True, face="demo"),
    dict(name="the trace and a GIF into devices, the session into a FIFO", needs=set(),
         command=outputs_into_fifos_and_devices({"session"})[0],
         check=outputs_into_fifos_and_devices({"session"})[1], status=0, quiet=True, face="demo"),
    dict(name="a trace into a FIFO nobody reads", needs=set(), command=unread_fifo_trace,
         status=2, stderr=r"^mk3: cannot write trace '.*/trace': nobody reads from the FIFO$", face="before"),
    dict(name="a trace onto a full disk", needs={"ns"}, command=output_onto_full_disk("--trace", "trace")[0],
         check=output_onto_full_disk("--trace", "trace")[1],
         status=4, stderr=r"^mk3: cannot write .*/trace: No space left on device$", once=True, face="demo"),
    dict(name="a kept session onto a full disk", needs={"ns"},
         command=output_onto_full_disk("--save-session", "session")[0],
         check=output_onto_full_disk("--save-session", "session")[1],
         status=4, stderr=r"^mk3: cannot write .*/session: No space left on device$", once=True, face="demo"),
    dict(name="a WebM recording onto a full disk", needs={"ns"},
         command=output_onto_full_disk("--record", "demo.webm")[0],
         check=output_onto_full_disk("--record", "demo.webm")[1],
         status=4, stderr=r"^mk3: cannot write .*/demo\.webm: .*No space left on device", once=True, face="demo"),
    # The MP4's header is written as it is opened: refused before the play.
    dict(name="an MP4 recording onto a full disk", needs={"ns"},
         command=output_onto_full_disk("--record", "demo.mp4")[0],
         check=output_onto_full_disk("--record", "demo.mp4")[1],
         status=2, stderr=r"^mk3: cannot write recording '.*/demo\.mp4': No space left on device$", face="before"),
    dict(name="a GIF recording onto a full disk, an old one there", needs={"ns"},
         command=output_onto_full_disk("--record", "demo.gif")[0],
         check=output_onto_full_disk("--record", "demo.gif")[1],
         status=4, stderr=r"^mk3: cannot write .*/demo\.gif: No space left on device$", once=True, face="demo"),
    dict(name="a link of 1 000 long waits", needs=set(), deadline=10, command=headless_with(lambda r: LONG_WAIT_LINK),
         status=2, stderr=r"^mk3: session link refused: its script's line 1: the script runs past 60 minutes",
         face="before"),
    # About a third of a second natively, most of it the drawing before
    # board 1; the bound leaves room for the sanitizer build.
    dict(name="a script of an hour's waits plays out at once", needs=set(), deadline=20,
         command=headless_with(lambda r: (open(os.path.join(r.work, "hour.txt"), "w").write(HOUR_SCRIPT),
                                          os.path.join(r.work, "hour.txt"))[1]),
         status=3, stderr=r"^mk3: the run is still going 120 virtual seconds after", once=True, face="before",
         took_under=5.0),
    dict(name="/dev/zero as a mouse script", needs=set(), deadline=10, command=headless_with(lambda r: "/dev/zero"),
         status=2, stderr=r"^mk3: cannot read mouse script '/dev/zero': not a regular file$", face="before"),
    dict(name="a link with escape codes in a line", needs=set(), deadline=10,
         command=headless_with(lambda r: link_of(b"100 10 10 0\n\x1b]0;PWNED\x07\x1b[2J" + b"x" * 20000 + b"\n")),
         status=2, stderr=r"^mk3: session link refused: its script's line 2: expected DELAY_MS X Y BUTTONS: "
                          r"\\x1b\]0;PWNED\\x07\\x1b\[2Jxxx+\.\.\.$", face="before", check=no_raw_escapes),
    dict(name="a data file that is /dev/zero", needs=set(), deadline=20, command=data_file_as("ANI1.SPR", "/dev/zero"),
         status=1, stderr=r"^mk3: start-up check: ANI1\.SPR not found in ", once=True, face="before"),
    dict(name="a data file of 2 MiB", needs=set(), deadline=20, command=data_file_of("ANI1.SPR", 2 << 20),
         status=1, stderr=r"^mk3: File too large: /\S*/ANI1\.SPR \(more than 1 MiB\)$", once=True,
         screen="File too large", face="demo"),
    dict(name="mk3.conf a FIFO nobody writes", needs={"x"}, command=settings_file_as("fifo"),
         act=end_at_scene("LogoScene"), status=143, stderr=r"mk3\.conf: ignored, it is not a regular file$",
         once=True, screen="", face="before"),
    dict(name="mk3.conf a link to /dev/zero", needs={"x"}, command=settings_file_as("zero"),
         act=end_at_scene("LogoScene"), status=143, stderr=r"mk3\.conf: ignored, it is not a regular file$",
         once=True, screen="", face="before"),
    dict(name="FACE.DAT replaced by a link to /dev/zero before the reveal", needs={"x"},
         act=replace_face_dat_by(lambda p: os.symlink("/dev/zero", p)), box=True,
         status=1, stderr=r"^mk3: File not found: /\S*/FACE\.DAT$", screen="File not found", face=None),
    dict(name="FACE.DAT replaced by a gigabyte before the reveal", needs={"x"},
         act=replace_face_dat_by(sparse_gigabyte), box=True,
         status=1, stderr=r"^mk3: File too large: /\S*/FACE\.DAT \(more than 1 MiB\)$", screen="File too large",
         face=None),
]


def demo_face_dat(args):
    """The FACE.DAT the demo makes, from a headless run."""
    work = tempfile.mkdtemp(prefix="demo-")
    try:
        data = fresh_data(args.data, work)
        subprocess.run([args.mk3, "--headless", "--demo", "--data", data], capture_output=True, check=True)
        with open(os.path.join(data, "FACE.DAT"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(work)


def delays_after_stop(trace):
    """The 'delay N' lines of the trace: (time, N, time until the next line)."""
    rows = []
    lines = [line.split(" ", 2) for line in open(trace).read().splitlines()]
    for i, parts in enumerate(lines[:-1]):
        if len(parts) >= 3 and parts[1] == "delay":
            rows.append((int(parts[0]), int(parts[2]), int(lines[i + 1][0]) - int(parts[0])))
    return rows


def run_row(row, args, demo_face):
    run = Run(row, args)
    run.expected_face = None
    run.continued = False
    try:
        if "x" in row["needs"]:
            run.start_display()
        command = row.get("command", lambda r: r.mk3("--demo"))(run)
        stdout = subprocess.PIPE
        if row.get("stdout"):
            stdout = open(row["stdout"], "wb")
        run.start(command, stdout=stdout, terminal=row.get("terminal", False))
        if stdout is not subprocess.PIPE:
            stdout.close()
        if row.get("act"):
            row["act"](run)
        if row.get("box"):
            run.close_message_box()
        status, out, err = run.finish()
        err_lines = err.splitlines()
        if row.get("lost") and run.fault_at is not None:
            took = run.ended_at - run.fault_at
            run.note(took <= LOST_ENDS_WITHIN, f"the run ends within {LOST_ENDS_WITHIN} s of the display's loss "
                     f"(took {took:.2f} s)")
        if row.get("lost") or row.get("alone"):
            run.note(not run.group_left(), "no process of the run is left")

        run.note(status == row["status"], f"status {row['status']} (got {status})")
        run.note(status < 128 or status == 143, "no abort, no core")
        for bad in ("terminate called", "Resource deadlock", "X connection to", "Aborted"):
            run.note(bad not in err, f"standard error has no '{bad}'")
        if row.get("stderr"):
            matching = [line for line in err_lines if re.search(row["stderr"], line)]
            wanted = "exactly one line" if row.get("once") else "a line"
            run.note(len(matching) == 1 if row.get("once") else bool(matching),
                     f"{wanted} on standard error matches {row['stderr']!r} (got {err_lines})")
            if row.get("once"):
                others = [line for line in err_lines if not re.search(row["stderr"], line)
                          and not (row.get("also") and re.search(row["also"], line))]
                run.note(not others, f"standard error holds that line alone (got {others} besides)")
        if row.get("quiet"):
            run.note(err == "", f"standard error is empty (got {err!r})")
        if row.get("screen") is not None and stdout is subprocess.PIPE:
            run.note(row["screen"] in out, f"the closing text screen holds {row['screen']!r}")
            run.note("\n" in out and len(out.splitlines()) >= 20, "the closing text screen is printed whole")

        if row["face"] is not None:
            with open(os.path.join(run.data, "FACE.DAT"), "rb") as f:
                face = f.read()
            expected = {"before": SENTINEL, "demo": demo_face, "replaced": run.expected_face}[row["face"]]
            run.note(face == expected, f"FACE.DAT is {row['face']} ({len(face)} bytes, byte for byte)")
        if row.get("check"):
            row["check"](run, status, out, err)
        if row.get("took_under"):
            took = run.ended_at - run.started
            run.note(took < row["took_under"], f"the run ends within {row['took_under']} s (took {took:.2f} s)")
        left = [n for n in os.listdir(run.data) if ".tmp" in n]
        run.note(not left, f"no half-written file left in the data folder (got {left})")
        if row.get("nothing_left"):
            listing = open(os.path.join(run.work, "left-in-folder.txt")).read().split()
            run.note(not [n for n in listing if ".tmp" in n], f"no half-written FACE.DAT on the full disk ({listing})")
        if row.get("recorded"):
            files = glob.glob(os.path.join(run.data, "mk3-????????-??????.webm"))
            if run.note(len(files) == 1, f"the recording is kept in the data folder (got {files})"):
                probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                        "-show_entries", "stream=nb_read_frames", "-of", "default=nw=1:nk=1",
                                        files[0]], capture_output=True, text=True)
                frames = int(probe.stdout.strip() or 0)
                run.note(probe.returncode == 0 and not probe.stderr and frames >= row["recorded"] * 60,
                         f"the recording is completed and plays: {frames / 60:.2f} s, no decoding error "
                         f"({probe.stderr.strip()!r})")
                run.note(f"recording saved as {files[0]}" in err, "standard error says the recording is saved")
        if row.get("trace_ends"):
            last = open(run.trace).read().splitlines()[-1].split(" ", 1)[1]
            run.note(last == row["trace_ends"], f"the trace ends with '{row['trace_ends']}' (got '{last}')")
        if row.get("paced_throughout"):
            # The jumps land in the logo's fade-in, pauses and nothing else.
            # The pauses from the first jump on took their time (a pause timed
            # by the wall clock would end at once after the jump forward) and
            # went on after the jump back (or it would wait out the day).
            delays = [d for d in delays_after_stop(run.trace) if d[0] >= run.jumps_us[0] - 100_000]
            paused = sum(d[1] for d in delays[:-1])
            took = delays[-1][0] - delays[0][0] if delays else 0
            run.note(len(delays) >= 20 and took >= paused * 0.98 - 20000,
                     f"the {len(delays)} pauses after the jump forward took their {paused / 1e6:.2f} s "
                     f"({took / 1e6:.2f} s)")
            after = [d for d in delays if d[0] > run.jumps_us[1] + 100_000]
            run.note(len(after) >= 10, f"the pauses go on after the jump back ({len(after)} of them)")
        if row.get("paced_after_stop"):
            # After the stop the pauses take their time: the trace's clock
            # moves at least by their sum (drawing only adds to it). Had
            # they made up the stopped seconds, many would come at once.
            delays = delays_after_stop(run.trace)
            stop = max(range(len(delays)), key=lambda i: delays[i][2]) if delays else 0
            run.note(bool(delays) and delays[stop][2] >= 2_500_000, "the trace shows the stop")
            after = delays[stop + 1:]
            if run.note(len(after) >= 20, f"the program went on after the continue ({len(after)} pauses)"):
                paused = sum(d[1] for d in after[:-1])
                took = after[-1][0] - after[0][0]
                run.note(took >= paused * 0.98 - 20000,
                         f"the pauses after the continue took their {paused / 1e6:.2f} s ({took / 1e6:.2f} s)")
    except Exception as e:  # a row that breaks is a failed row, the others still run
        run.note(False, f"the row runs ({e!r})")
    finally:
        run.close()
        with report_lock:
            for ok, what in run.lines:
                check(ok, what)
        if not [ok for ok, _ in run.lines if not ok]:
            shutil.rmtree(run.work, ignore_errors=True)
        else:
            print("work folder kept:", run.work)


def namespace_command():
    """How to get a private mount namespace here, or None."""
    if not shutil.which("unshare"):
        return None
    for command in (["unshare", "-m", "--propagation", "private"], ["unshare", "-r", "-m", "--propagation", "private"]):
        probe = subprocess.run([*command, "sh", "-c", "mount -t tmpfs tmpfs /mnt"], capture_output=True)
        if probe.returncode == 0:
            return command
    return None


NAMESPACE = None


def main():
    global NAMESPACE
    parser = argparse.ArgumentParser()
    parser.add_argument("--mk3", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--tmp", required=True, help="where the run makes its private temporary folder")
    parser.add_argument("--only", help="run the rows whose name holds this")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    args.mk3, args.data, args.tmp = (os.path.abspath(p) for p in (args.mk3, args.data, args.tmp))

    # The rows' folders go in a folder of this run's own inside --tmp, so
    # that what is left can be told and nothing else there is touched.
    os.makedirs(args.tmp, exist_ok=True)
    private = tempfile.mkdtemp(prefix="mk3-faults-", dir=args.tmp)
    os.environ["TMPDIR"] = private
    tempfile.tempdir = private

    # Every row runs: one that needs what the machine lacks fails, by name
    # and with what is missing (tools/setup/install-deps.sh --tests
    # installs all of it).
    lacking = {}
    if not (shutil.which("Xvfb") and shutil.which("xdotool")):
        lacking["x"] = "no Xvfb and xdotool for its window (Debian packages xvfb, xdotool)"
    if not os.path.exists(FAKETIME_LIBRARY):
        lacking["faketime"] = f"no {FAKETIME_LIBRARY} to move the wall clock (Debian package faketime)"
    NAMESPACE = namespace_command()
    if not NAMESPACE:
        lacking["ns"] = "no private mount namespace for its small tmpfs (unshare -m, and unshare -r -m, failed)"

    rows = [r for r in CASES if not args.only or args.only in r["name"]]
    if not rows:
        check(False, f"a row's name holds {args.only!r}")
    runnable = []
    for r in rows:
        missing = sorted(r["needs"] & lacking.keys())
        if missing:
            check(False, f"{r['name']}: cannot run here: " + "; ".join(lacking[n] for n in missing))
        else:
            runnable.append(r)

    demo_face = demo_face_dat(args)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for future in [pool.submit(run_row, r, args, demo_face) for r in runnable]:
            future.result()

    # A failed row keeps its folder to look at; otherwise nothing may be left.
    if not mk3test.failures:
        left = os.listdir(private)
        check(not left, f"the temporary folder is left empty (got {left})")
        shutil.rmtree(private, ignore_errors=True)
    elif not os.listdir(private):
        os.rmdir(private)
    return finish()


if __name__ == "__main__":
    sys.exit(main())
