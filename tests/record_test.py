#!/usr/bin/python3
# --record, headless, on the demo session and a session of the tests:
#
#  - two runs give the same GIF byte for byte and videos that decode to the
#    same frames;
#  - the GIF's frame shown at each of ten moments is the --snap-at snapshot
#    of that moment (but for the arrow, which snapshots leave out), and so
#    is the video's frame of that moment, every source pixel's colour found
#    again in the decoded 1280 x 960 picture (the WebM is lossless: the
#    nearest colour of the palette; the MP4 within a few levels);
#  - the GIF's delays add up to the run's length (its trace's last moment)
#    within 10 ms, none under 2 hundredths, and it has no loop extension;
#    a cut (--record-from, --record-to) is as long as asked;
#  - the videos are 1280 x 960 at a constant 60 frames a second, as many as
#    the run is long.
#  - sized for sharing: the whole demo's GIF under 5.74 MB, what gifsicle -O3
#    made of the GIF written before only the changed pixels were kept (its
#    time is said, not held: speed is the benchmark's, bench_record);
#    its MP4 within 3 MB, at an average PSNR of 50 dB or more and no frame
#    under 40 dB against the lossless WebM's frames, paired by number.
#
# usage: record_test.py --mk3 PATH --data DIR --session FILE
import argparse
import concurrent.futures
import filecmp
import math
import os
import subprocess
import sys
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from mk3test import W, H, check, finish, fresh_data, work_folder  # noqa: E402

# The arrow's size: where a snapshot and a recorded frame differ, it is
# under the arrow, which the recording shows and the snapshots do not.
ARROW_W, ARROW_H = 12, 19
# Moments of the demo in milliseconds, all in the graphics mode: the logo,
# the title, the boards, the reveal, the finale, the afterword. Multiples of
# 50 ms are moments a 60 fps frame is taken at.
DEMO_MOMENTS = [2000, 5000, 10000, 13800, 18000, 23000, 30000, 35000, 50000, 67900]
CUT_FROM, CUT_TO = 32000, 40000
# The shared files' bounds: the GIF (exact) in bytes and seconds of a run
# that makes it, the MP4 (small, not exact) in bytes and in dB against the
# exact frames.
GIF_LIMIT = 5_740_000
MP4_LIMIT, MP4_AVERAGE_DB, MP4_WORST_DB = 3_000_000, 50.0, 40.0


def run(args, mk3, data, what):
    result = subprocess.run([mk3, "--headless", "--data", data] + args, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    check(result.returncode == 0, f"{what}: status {result.returncode} {result.stderr.strip()}")
    return result


def run_length_ms(trace):
    with open(trace) as f:
        return int(f.read().splitlines()[-1].split()[0]) / 1000


def gif_frames(path):
    """[(start_ms, duration_ms, RGB image)], and whether it has a loop extension."""
    im = Image.open(path)
    loops = "loop" in im.info
    frames, start = [], 0
    try:
        while True:
            duration = im.info.get("duration", 0)
            frames.append((start, duration, im.convert("RGB")))
            start += duration
            im.seek(im.tell() + 1)
    except EOFError:
        pass
    return frames, loops


def gif_frame_at(frames, ms):
    for start, duration, image in frames:
        if start <= ms < start + duration:
            return image
    return frames[-1][2]


def differences_fit_the_arrow(a, b):
    """Whether the pixels that differ fit in one arrow-sized box; the box."""
    box = [W, H, -1, -1]
    pa, pb = a.load(), b.load()
    for y in range(H):
        for x in range(W):
            if pa[x, y] != pb[x, y]:
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    if box[2] < 0:
        return True, None
    return box[2] - box[0] < ARROW_W and box[3] - box[1] < ARROW_H, box


def video_frames(path, numbers):
    """The decoded 1280 x 960 RGB frames of these numbers, in order."""
    select = "+".join(f"eq(n\\,{n})" for n in numbers)
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vf", f"select={select}", "-vsync", "0",
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    size = 2 * W * 2 * H * 3
    return [Image.frombytes("RGB", (2 * W, 2 * H), raw[i * size:(i + 1) * size]) for i in range(len(raw) // size)]


def video_probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height,r_frame_rate,nb_read_frames", "-of", "default=nw=1", path],
                         capture_output=True, text=True, check=True).stdout
    return dict(line.split("=", 1) for line in out.split())


def frame_digests(path):
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "framemd5", "-"], capture_output=True,
                         text=True, check=True).stdout
    return [line.split(",")[-1].strip() for line in out.splitlines() if not line.startswith("#")]


def video_matches(frame, snapshot, palette, tolerance=None):
    """Whether every source pixel of the snapshot (but under the arrow) is
    found again in the decoded frame, at the centre of its 2 x 2 block: the
    colour of the snapshot's palette nearest to it is the snapshot's colour
    (or, with a tolerance, it is within that many levels of it). Returns
    (ok, the largest difference of a pixel found, the number not found)."""
    colours = sorted(set(palette))
    # Nearest-neighbour halving takes pixel (2x + 1, 2y + 1) of each block.
    small = frame.resize((W, H), Image.NEAREST)
    bands = ImageChops.difference(small, snapshot).split()
    difference = ImageChops.lighter(ImageChops.lighter(bands[0], bands[1]), bands[2])
    decoded, wanted, levels = small.load(), snapshot.load(), difference.load()
    missed, worst, box = 0, 0, [W, H, -1, -1]
    for y in range(H):
        for x in range(W):
            d = levels[x, y]
            if d <= 3 and tolerance is None or tolerance is not None and d <= tolerance:
                worst = max(worst, d)
                continue
            if tolerance is None:
                got = decoded[x, y]
                nearest = min(colours, key=lambda c: sum((g - v) ** 2 for g, v in zip(got, c)))
                if nearest == wanted[x, y]:
                    worst = max(worst, d)
                    continue
            box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
            missed += 1
    fits = not missed or (box[2] - box[0] < ARROW_W and box[3] - box[1] < ARROW_H)
    return fits, worst, missed


def psnr_by_frame(path, reference):
    """The PSNR of every frame of path against reference's, frames paired
    by their numbers (the two containers round their times apart)."""
    stats = path + ".psnr"
    subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-i", reference, "-lavfi",
                    f"[0]setpts=N/60/TB[a];[1]setpts=N/60/TB[b];[a][b]psnr=stats_file={stats}", "-f", "null", "-"],
                   check=True)
    values = []
    for line in open(stats):
        value = line.split("psnr_avg:")[1].split()[0]
        values.append(100.0 if value == "inf" else float(value))
    return values


def check_gif(gif, length_ms, what):
    frames, loops = gif_frames(gif)
    total = sum(d for _, d, _ in frames)
    check(abs(total - length_ms) <= 10, f"{what}: delays add up to {total} ms, the run is {length_ms:.1f} ms")
    check(min(d for _, d, _ in frames) >= 20, f"{what}: no frame under 2 hundredths ({len(frames)} frames)")
    check(not loops, f"{what}: no loop extension, so it plays once")
    return frames


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mk3", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--session", required=True)
    args = parser.parse_args()
    with work_folder("mk3-record-test-") as work:
        data = fresh_data(args.data, work)
        join = lambda name: os.path.join(work, name)  # noqa: E731
        moments = ",".join(str(ms) for ms in DEMO_MOMENTS)
        # The demo, twice to each file, the first time with its snapshots;
        # a cut of another session, to GIF and MP4, twice. These runs are
        # independent: they run side by side, each with its data of its own.
        cut = ["--mouse", args.session, "--record-from", str(CUT_FROM), "--record-to", str(CUT_TO)]
        runs = []
        for n in (1, 2):
            extra = ["--snap", join("snap"), "--snap-at", moments, "--trace", join("trace")] if n == 1 else []
            runs.append((["--demo", "--record", join(f"demo{n}.gif")] + extra, f"demo to GIF ({n})"))
            runs.append((["--demo", "--record", join(f"demo{n}.webm")], f"demo to WebM ({n})"))
            snaps = ["--snap", join("cut-snap"), "--snap-at", "36000"] if n == 1 else []
            runs.append((cut + ["--record", join(f"cut{n}.gif")] + snaps, f"cut to GIF ({n})"))
            runs.append((cut + ["--record", join(f"cut{n}.mp4")], f"cut to MP4 ({n})"))

        def run_apart(i):
            own = join(f"run-{i}")
            os.makedirs(own)
            run(runs[i][0], args.mk3, fresh_data(args.data, own), runs[i][1])

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(run_apart, range(len(runs))))
        # The two runs whose time is said run alone.
        started = time.monotonic()
        run(["--demo", "--record", join("demo.mp4")], args.mk3, data, "demo to MP4")
        mp4_seconds = time.monotonic() - started
        started = time.monotonic()
        run(["--demo", "--record", join("demo3.gif")], args.mk3, data, "demo to GIF (3)")
        gif_seconds = time.monotonic() - started
        gif_size, mp4_size = os.path.getsize(join("demo1.gif")), os.path.getsize(join("demo.mp4"))
        # The time is said only: a sanitizer build takes ten times as long.
        check(gif_size < GIF_LIMIT, f"demo GIF: {gif_size} bytes (under {GIF_LIMIT}), made in {gif_seconds:.2f} s")
        psnr = psnr_by_frame(join("demo.mp4"), join("demo1.webm"))
        average = sum(psnr) / len(psnr)
        check(mp4_size <= MP4_LIMIT and average >= MP4_AVERAGE_DB and min(psnr) >= MP4_WORST_DB,
              f"demo MP4: {mp4_size} bytes (within {MP4_LIMIT}) in {mp4_seconds:.1f} s, PSNR {average:.2f} dB "
              f"on average (>= {MP4_AVERAGE_DB}), {min(psnr):.2f} dB at worst (>= {MP4_WORST_DB}), "
              f"{len(psnr)} frames")
        check(filecmp.cmp(join("demo1.gif"), join("demo2.gif"), shallow=False), "two runs: the same GIF")
        check(frame_digests(join("demo1.webm")) == frame_digests(join("demo2.webm")),
              "two runs: WebMs of the same frames")
        length = run_length_ms(join("trace"))
        frames = check_gif(join("demo1.gif"), length, "demo GIF")

        taken = sorted(e for e in os.listdir(join("snap")) if e.startswith("t") and e.endswith(".png"))
        check(len(taken) == len(DEMO_MOMENTS), f"{len(taken)} snapshots for {len(DEMO_MOMENTS)} moments")
        webm = video_frames(join("demo1.webm"), [ms * 60 // 1000 for ms in DEMO_MOMENTS])
        check(len(webm) == len(DEMO_MOMENTS), f"{len(webm)} WebM frames decoded at the moments")
        probe = video_probe(join("demo1.webm"))
        check(probe.get("width") == "1280" and probe.get("height") == "960" and probe.get("r_frame_rate") == "60/1",
              f"WebM is 1280 x 960 at 60 frames a second: {probe}")
        check(abs(int(probe.get("nb_read_frames", 0)) - length * 60 / 1000) <= 1,
              f"WebM has {probe.get('nb_read_frames')} frames for {length:.0f} ms")
        for ms, name, frame in zip(DEMO_MOMENTS, taken, webm):
            snapshot = Image.open(join(os.path.join("snap", name)))
            palette = [tuple(snapshot.getpalette()[3 * i:3 * i + 3]) for i in range(16)]
            snapshot = snapshot.convert("RGB")
            ok, box = differences_fit_the_arrow(gif_frame_at(frames, ms), snapshot)
            check(ok, f"GIF at {ms} ms is the snapshot" + (f" but under the arrow at {box[:2]}" if box else ""))
            ok, worst, missed = video_matches(frame, snapshot, palette)
            check(ok, f"WebM at {ms} ms is the snapshot, colours within {worst}"
                  + (f" ({missed} pixels differ, under the arrow)" if missed else ""))

        # The cut of the other session.
        check(filecmp.cmp(join("cut1.gif"), join("cut2.gif"), shallow=False), "two cuts: the same GIF")
        check(frame_digests(join("cut1.mp4")) == frame_digests(join("cut2.mp4")), "two cuts: MP4s of the same frames")
        cut_frames = check_gif(join("cut1.gif"), CUT_TO - CUT_FROM, "cut GIF")
        probe = video_probe(join("cut1.mp4"))
        check(probe.get("nb_read_frames") == str((CUT_TO - CUT_FROM) * 60 // 1000),
              f"MP4 of the cut: {probe.get('nb_read_frames')} frames for {CUT_TO - CUT_FROM} ms")
        name = [e for e in os.listdir(join("cut-snap")) if e.startswith("t")][0]
        snapshot = Image.open(os.path.join(join("cut-snap"), name))
        palette = [tuple(snapshot.getpalette()[3 * i:3 * i + 3]) for i in range(16)]
        snapshot = snapshot.convert("RGB")
        ok, box = differences_fit_the_arrow(gif_frame_at(cut_frames, 36000 - CUT_FROM), snapshot)
        check(ok, "cut GIF at 36000 ms is the snapshot")
        mp4 = video_frames(join("cut1.mp4"), [(36000 - CUT_FROM) * 60 // 1000])
        # The MP4 is not lossless: its picture is near the snapshot's.
        error = ImageChops.difference(mp4[0], snapshot.resize((2 * W, 2 * H), Image.NEAREST))
        squares = sum(n * (i % 256) ** 2 for i, n in enumerate(error.histogram()))
        db = 10 * math.log10(255 ** 2 * 3 * 4 * W * H / squares) if squares else 100.0
        check(db >= MP4_WORST_DB, f"MP4 at 36000 ms is the snapshot at a PSNR of {db:.1f} dB")
    return finish()


if __name__ == "__main__":
    sys.exit(main())
